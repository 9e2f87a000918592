// quillmere-presets: writes the factory presets as preset files for VST3 and LV2 hosts, from the
// data built into it, by running the built plug-in and Quillmere's own processor, so that the
// state in each file is what the plug-in saves.
#include "PluginHost.h"
#include "PluginSettings.h"
#include "RenderError.h"
#include "preferences/Vst3PresetFile.h"
#include "processor/ParameterTable.h"
#include "processor/SavedState.h"
#include "resources/FactoryPresets.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
const juce::String pluginUri = "https://tallowbark.org/plugins/quillmere";
const juce::String lv2BundleName = "Quillmere-presets.lv2";
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void writeFile(const juce::File& file, const juce::MemoryBlock& data)
{
    juce::TemporaryFile temporary(file);
    if (!temporary.getFile().replaceWithData(data.getData(), data.getSize()) ||
        !temporary.overwriteTargetFileWithTemporary())
        throw RenderError("cannot write " + file.getFullPathName().toStdString() +
                          ": check that its folder is writable");
}

void createFolder(const juce::File& folder)
{
    if (!folder.createDirectory())
        throw RenderError("cannot create the folder " + folder.getFullPathName().toStdString() +
                          ": check that its parent is writable");
}

/** A processor of our own holding the preset's values, with the preset current under its name,
    so that its state names it: a host that loads the file shows the preset in the editor's menu. */
std::unique_ptr<PluginSettings> settingsOf(const FactoryPresets::Preset& preset)
{
    auto settings = std::make_unique<PluginSettings>();
    for (const auto& [name, value] : preset.settings)
        settings->assign(name, value);
    auto& processor = settings->processor();
    processor.getInstanceStorage()->currentPreset.loaded(juce::String(preset.name),
                                                         processor.normalisedValues());
    return settings;
}

/** The preset file the hosted plug-in writes once it holds our processor's state. */
juce::MemoryBlock hostedPresetFile(juce::AudioPluginInstance& hosted, PluginSettings& settings,
                                   const std::string& name)
{
    juce::MemoryBlock state;
    settings.processor().getStateInformation(state);
    if (!PluginHost::loadVst3Preset(
            hosted, Vst3PresetFile::write(state, Vst3PresetFile::quillmereClassId())))
        throw RenderError("the plug-in refuses the state of \"" + name + "\"");
    return PluginHost::vst3Preset(hosted);
}

/** Loads the file into the hosted plug-in as a host would, and checks that it gives the values
    of ours: a file that does not round-trip never reaches an install. */
void checkVst3Preset(juce::AudioPluginInstance& hosted, const juce::MemoryBlock& file,
                     PluginSettings& settings, const std::string& name)
{
    if (!PluginHost::loadVst3Preset(hosted, file))
        throw RenderError("the plug-in refuses the preset file it wrote for \"" + name + "\"");
    for (auto* parameter : settings.processor().getParameters())
    {
        const auto& loaded = PluginHost::parameter(hosted, parameter->getName(100));
        if (loaded.getValue() != parameter->getValue())
            throw RenderError("the preset file for \"" + name + "\" gives " +
                              parameter->getName(100).toStdString() + " " +
                              loaded.getCurrentValueAsText().toStdString() + ", not " +
                              parameter->getCurrentValueAsText().toStdString());
    }
}

void writeVst3Presets(const juce::File& bundle, const juce::File& folder)
{
    createFolder(folder);
    auto hosted = PluginHost::load(bundle, sampleRate, blockSize);
    hosted->prepareToPlay(sampleRate, blockSize);
    auto checker = PluginHost::load(bundle, sampleRate, blockSize);

    juce::StringArray written;
    for (const auto& preset : FactoryPresets::all())
    {
        auto settings = settingsOf(preset);
        const auto file = hostedPresetFile(*hosted, *settings, preset.name);
        if (file.isEmpty())
            throw RenderError("the plug-in wrote no preset file for \"" + preset.name + "\"");
        checkVst3Preset(*checker, file, *settings, preset.name);
        const auto fileName = juce::String(preset.name) + ".vstpreset";
        writeFile(folder.getChildFile(fileName), file);
        written.add(fileName);
    }
    // A preset renamed or removed from the data leaves no file behind.
    for (const auto& old : folder.findChildFiles(juce::File::findFiles, false, "*.vstpreset"))
        if (!written.contains(old.getFileName()))
            old.deleteFile();
}

juce::String uriOf(const FactoryPresets::Preset& preset)
{
    juce::String slug;
    for (const auto c : juce::String(preset.name).toLowerCase())
        slug << (juce::CharacterFunctions::isLetterOrDigit(c) ? juce::String::charToString(c)
                                                              : "-");
    return pluginUri + "/presets/" + slug;
}

juce::String turtleString(const juce::String& text)
{
    return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

// Turtle decimals: enough digits for the float to read back as itself.
juce::String turtleNumber(float value)
{
    auto text = juce::String(juce::String::formatted("%.9g", static_cast<double>(value)));
    return text.containsAnyOf(".e") ? text : text + ".0";
}

/** A bundle of its own beside the plug-in's, which lilv-based hosts read from the same folders:
    the manifest names the presets, presets.ttl holds each one's value for every control port (by
    symbol), so that any host's preset menu, jalv and lv2apply can use them. */
void writeLv2Presets(const juce::File& folder)
{
    const juce::String prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";
    auto manifest = prefixes;
    auto presets = prefixes;
    for (const auto& preset : FactoryPresets::all())
    {
        auto settings = settingsOf(preset);
        juce::MemoryBlock state;
        settings->processor().getStateInformation(state);
        const auto values = SavedState::read(state.getData(), static_cast<int>(state.getSize()));
        if (!values)
            throw RenderError("the processor's state of \"" + preset.name +
                              "\" does not read back");
        const auto head = "<" + uriOf(preset) + ">\n    a pset:Preset ;\n    lv2:appliesTo <" +
                          pluginUri + "> ;\n    rdfs:label " + turtleString(preset.name) + " ;\n";
        manifest << head << "    rdfs:seeAlso <presets.ttl> .\n\n";
        presets << head << "    lv2:port ";
        for (size_t index = 0; index < parameterTable.size(); ++index)
            presets << (index == 0 ? "[\n" : " , [\n") << "        lv2:symbol "
                    << turtleString(parameterTable[index].symbol) << " ;\n        pset:value "
                    << turtleNumber(values->values[index]) << "\n    ]";
        presets << " .\n\n";
    }

    const auto bundle = folder.getChildFile(lv2BundleName);
    createFolder(bundle);
    // The manifest last: the build takes it as the sign that the bundle is complete.
    writeFile(bundle.getChildFile("presets.ttl"),
              juce::MemoryBlock(presets.toRawUTF8(), presets.getNumBytesAsUTF8()));
    writeFile(bundle.getChildFile("manifest.ttl"),
              juce::MemoryBlock(manifest.toRawUTF8(), manifest.getNumBytesAsUTF8()));
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc != 3)
    {
        std::cerr << "usage: quillmere-presets VST3_BUNDLE OUTPUT_FOLDER\n"
                     "Writes OUTPUT_FOLDER/vst3/NAME.vstpreset for every factory preset and\n"
                     "OUTPUT_FOLDER/lv2/"
                  << lv2BundleName << ".\n";
        return 2;
    }
    try
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto bundle = cwd.getChildFile(juce::String::fromUTF8(argv[1]));
        const auto output = cwd.getChildFile(juce::String::fromUTF8(argv[2]));
        writeVst3Presets(bundle, output.getChildFile("vst3"));
        writeLv2Presets(output.getChildFile("lv2"));
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "quillmere-presets: " << e.what() << "\n";
        return 1;
    }
}
