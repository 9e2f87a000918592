/*
 * Loads a plug-in bundle through JUCE's hosting: formatFor picks the format by extension, and
 * identifierFor turns the bundle into what that format expects. describeWith then takes the
 * bundle's first published type, and load creates the instance with the same format object. For
 * LV2 bundles, load scans the default LV2 folders for another bundle declaring the same URI and
 * throws ShadowedBundle before creating anything. After creating, it checks in /proc/self/maps
 * that the bundle's own binary was mapped. The preset helpers reach the VST3 client through an
 * ExtensionsVisitor, and parameter finds a hosted parameter by its name.
 */
#include "PluginHost.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace
{
// Each call returns a new format object. Any extension other than the ones handled here throws,
// and the message names what is accepted, which depends on whether LV2 hosting is compiled in.
std::unique_ptr<juce::AudioPluginFormat> formatFor(const juce::File& bundle)
{
    if (bundle.hasFileExtension(".vst3"))
        return std::make_unique<juce::VST3PluginFormat>();
#if JUCE_PLUGINHOST_LV2
    if (bundle.hasFileExtension(".lv2"))
        return std::make_unique<juce::LV2PluginFormat>();
    const std::string expected = "a .vst3 or .lv2 bundle";
#else
    const std::string expected = "a .vst3 bundle";
#endif
    throw std::runtime_error("cannot host " + bundle.getFullPathName().toStdString() +
                             ": expected " + expected);
}

#if JUCE_PLUGINHOST_LV2

// LV2 hosting names a plug-in by its URI: the one the bundle's manifest declares as a plug-in.
juce::String lv2UriOf(const juce::File& bundle)
{
    // A missing manifest loads as an empty string, so the URI comes back empty.
    const auto manifest = bundle.getChildFile("manifest.ttl").loadFileAsString();
    const auto declaration = manifest.indexOf("a lv2:Plugin");
    if (declaration < 0)
        return {};
    // The URI is the last "<...>" before the first "a lv2:Plugin". For example, "<urn:q>\n    a
    // lv2:Plugin ;" gives start at '<' and end at '>', so the result is "urn:q".
    const auto start = manifest.substring(0, declaration).lastIndexOfChar('<');
    const auto end = manifest.indexOfChar(start, '>');
    return start >= 0 && end > start ? manifest.substring(start + 1, end) : juce::String();
}

// The library that the bundle's manifest names as the plug-in's binary.
juce::File lv2BinaryOf(const juce::File& bundle)
{
    // This reads the text between the first "lv2:binary <" and the next ">". The manifest writer
    // emits exactly this form, so "lv2:binary <Quillmere.so>" gives the file Quillmere.so inside
    // the bundle.
    const auto name = bundle.getChildFile("manifest.ttl")
                          .loadFileAsString()
                          .fromFirstOccurrenceOf("lv2:binary <", false, false)
                          .upToFirstOccurrenceOf(">", false, false);
    // An empty name means there was no lv2:binary entry; it yields a default File, not the bundle
    // folder.
    return name.isEmpty() ? juce::File() : bundle.getChildFile(juce::URL::removeEscapeChars(name));
}

// std::filesystem::equivalent compares the files themselves, so a symlink or a differently spelt
// path to the same bundle still matches. The error_code overload makes a missing path compare
// false instead of throwing.
bool isSameFile(const juce::File& a, const juce::File& b)
{
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::u8path(a.getFullPathName().toStdString()),
                                       std::filesystem::u8path(b.getFullPathName().toStdString()),
                                       error);
}

// JUCE's LV2 hosting loads every bundle of the default folders (~/.lv2, /usr/lib/lv2, ...) before
// the one it is given, and lilv ignores a later bundle that declares a plug-in URI it already
// knows. Another copy of the plug-in there would run in place of the bundle: this finds it.
juce::File lv2CopyInTheWay(const juce::File& bundle, juce::LV2PluginFormat& format)
{
    const auto uri = lv2UriOf(bundle);
    const auto locations = format.getDefaultLocationsToSearch();
    // Folders are visited in the format's search order, and the first other bundle with the same
    // URI is returned.
    for (int i = 0; i < locations.getNumPaths(); ++i)
    {
        // The bundle itself is skipped by identity, not by name, so a link to it does not count as
        // a copy.
        const auto folder = locations[i];
        for (const auto& other : folder.findChildFiles(juce::File::findDirectories, false))
            if (!isSameFile(other, bundle) && lv2UriOf(other) == uri)
                return other;
        // Folders after the bundle's own load after it.
        if (isSameFile(folder, bundle.getParentDirectory()))
            break;
    }
    return {};
}
#endif

// For LV2, the bundle's parent folder is searched first so that the format's world has loaded the
// bundle, and the plug-in is then named by its manifest URI.
juce::String identifierFor(const juce::File& bundle, juce::AudioPluginFormat& format)
{
#if JUCE_PLUGINHOST_LV2
    if (dynamic_cast<juce::LV2PluginFormat*>(&format) != nullptr)
    {
        format.searchPathsForPlugins(
            juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), false, true);
        return lv2UriOf(bundle);
    }
#else
    juce::ignoreUnused(format);
#endif
#if JUCE_WINDOWS
    // JUCE's VST3 hosting on Windows takes the module inside a bundle, not the bundle itself.
    if (bundle.isDirectory())
        return bundle.getChildFile("Contents")
            .getChildFile("x86_64-win")
            .getChildFile(bundle.getFileName())
            .getFullPathName();
#endif
    // On other platforms the bundle path itself serves as the identifier.
    return bundle.getFullPathName();
}

// The format object must be the one that creates the instance: LV2 hosting knows only the
// bundles its own world has loaded.
juce::PluginDescription describeWith(juce::AudioPluginFormat& format, const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> types;
    // Only the first type the format finds is used. An empty result throws, with the bundle path
    // in the message.
    format.findAllTypesForFile(types, identifierFor(bundle, format));
    if (types.isEmpty())
        throw std::runtime_error("no plug-in found in " + bundle.getFullPathName().toStdString());
    return *types.getFirst();
}
} // namespace

juce::PluginDescription PluginHost::describe(const juce::File& bundle)
{
    // The temporary format object is enough here because nothing is instantiated from it.
    return describeWith(*formatFor(bundle), bundle);
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load(const juce::File& bundle,
                                                            double sampleRate, int blockSize)
{
    auto format = formatFor(bundle);
#if JUCE_PLUGINHOST_LV2
    auto* lv2 = dynamic_cast<juce::LV2PluginFormat*>(format.get());
    if (lv2 != nullptr)
    {
        // The check runs before any instance exists, so a shadowed bundle never gets loaded.
        const auto copy = lv2CopyInTheWay(bundle, *lv2);
        if (copy != juce::File())
            throw ShadowedBundle(
                "cannot run " + bundle.getFullPathName().toStdString() +
                ": another copy of its plug-in is installed at " +
                copy.getFullPathName().toStdString() +
                ", which LV2 hosting loads in its place; uninstall that copy or name it instead");
    }
#endif
    juce::String error;
    // The same format object both describes and creates the instance; a fresh one would not know
    // the bundle. On failure, error holds JUCE's reason, which goes into the exception.
    auto instance = format->createInstanceFromDescription(describeWith(*format, bundle), sampleRate,
                                                          blockSize, error);
    if (instance == nullptr)
        throw std::runtime_error("could not load " + bundle.getFullPathName().toStdString() + ": " +
                                 error.toStdString());
#if JUCE_PLUGINHOST_LV2
    if (lv2 != nullptr)
    {
        // Creating the instance can succeed with some other binary, so its mapped libraries are
        // compared with the manifest's binary by file identity. If the mappings cannot be read,
        // the list is empty and this throws.
        const auto binary = lv2BinaryOf(bundle);
        const auto mapped = mappedLibraries();
        const bool ran = std::any_of(mapped.begin(), mapped.end(),
                                     [&binary](const juce::File& library)
                                     { return isSameFile(library, binary); });
        if (!ran)
            throw std::runtime_error("could not load " + bundle.getFullPathName().toStdString() +
                                     ": LV2 hosting did not run its binary " +
                                     binary.getFullPathName().toStdString());
    }
#endif
    return instance;
}

void PluginHost::deliverHostNotifications(int milliseconds)
{
    // This runs the message loop for the given time, 100 ms by default, on the calling thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

juce::MemoryBlock PluginHost::vst3Preset(juce::AudioPluginInstance& instance)
{
    // visitVST3Client is called only when the instance is a VST3 plug-in; for any other format the
    // preset stays empty.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    } visitor;
    instance.getExtensions(visitor);
    return visitor.preset;
}

bool PluginHost::loadVst3Preset(juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        explicit Visitor(const juce::MemoryBlock& presetFile) : data(presetFile) {}
        // Loading succeeds only when a VST3 client exists and accepts the data; otherwise loaded
        // stays false.
        void visitVST3Client(const VST3Client& client) override { loaded = client.setPreset(data); }
        // This reference is to the caller's block, which outlives the visitor because the visitor
        // is local to this call.
        const juce::MemoryBlock& data;
        bool loaded = false;
    } visitor(file);
    instance.getExtensions(visitor);
    return visitor.loaded;
}

juce::AudioProcessorParameter& PluginHost::parameter(juce::AudioPluginInstance& instance,
                                                     const juce::String& name)
{
    // Names are compared after being cut to 100 characters, and the first parameter that matches
    // wins.
    for (auto* candidate : instance.getParameters())
        if (candidate->getName(100) == name)
            return *candidate;
    throw std::runtime_error("the plug-in has no parameter " + name.toStdString());
}

std::vector<juce::File> PluginHost::mappedLibraries()
{
    // Each mapping of a file names it at the end of its line in /proc/self/maps.
    std::vector<juce::File> libraries;
    juce::StringArray lines;
    lines.addLines(juce::File("/proc/self/maps").loadFileAsString());
    for (const auto& line : lines)
    {
        // In a line such as "7f00-7f10 r-xp 00000000 08:01 42 /usr/lib/libm.so.6", this keeps "
        // /usr/lib/libm.so.6" and trim drops the space. Anonymous mappings have no " /" and give
        // an empty path, which is skipped.
        const auto path = line.fromFirstOccurrenceOf(" /", true, false).trim();
        if (path.startsWithChar('/') && path.contains(".so"))
        {
            const juce::File library(path);
            // One library is mapped in several segments, so each path is kept once, in the order
            // it first appears.
            if (std::none_of(libraries.begin(), libraries.end(),
                             [&library](const juce::File& known) { return known == library; }))
                libraries.push_back(library);
        }
    }
    return libraries;
}
