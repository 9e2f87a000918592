/*
 * Finds, reads, checks, saves and deletes preset files in one folder, going to disk on every call.
 * list() reads each matching file through read(), which hands the bytes to Vst3PresetFile::read,
 * and keeps the ones the caller's check accepts. save() checks the name with nameProblem() before
 * writing through a temporary file. Failures come back as messages, and an empty text means
 * success.
 */
#include "preferences/UserPresets.h"

#include "preferences/Vst3PresetFile.h"

#include <algorithm>

// Windows uses the Documents folder; every other system uses the hidden .vst3/presets tree in the
// home folder.
juce::File UserPresets::defaultFolder()
{
#if JUCE_WINDOWS
    const auto root = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                          .getChildFile("VST3 Presets");
#else
    const auto root = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                          .getChildFile(".vst3")
                          .getChildFile("presets");
#endif
    // The vendor's and the plug-in's names as the VST3 factory publishes them.
    return root.getChildFile("Tallowbark Industries").getChildFile("Quillmere");
}

UserPresets::UserPresets(juce::File presetFolder) : folder(std::move(presetFolder)) {}

UserPresets::Listing UserPresets::list(const StateCheck& isReadable) const
{
    Listing listing;
    // Only the folder's own files are searched, not its subfolders, and symbolic links are not
    // followed.
    for (const auto& file :
         folder.findChildFiles(juce::File::findFiles, false, juce::String("*") + extension,
                               juce::File::FollowSymlinks::no))
    {
        // A file that fails to read, is of another class, or holds a state the check rejects is
        // counted as unreadable and not listed.
        const auto state = read(file);
        if (state && isReadable(*state))
            listing.presets.push_back({file.getFileNameWithoutExtension(), file});
        else
            ++listing.unreadable;
    }
    std::sort(listing.presets.begin(), listing.presets.end(),
              [](const Entry& a, const Entry& b)
              {
                  // Names equal apart from letter case are then ordered case-sensitively, so ties
                  // get a fixed order: "ABC" comes before "abc".
                  const auto order = a.name.compareIgnoreCase(b.name);
                  return order != 0 ? order < 0 : a.name < b.name;
              });
    return listing;
}

std::optional<juce::MemoryBlock> UserPresets::read(const juce::File& file) const
{
    const auto size = file.getSize();
    juce::MemoryBlock data;
    // getSize() is 0 for a missing or empty file, so both are refused before any load, as is any
    // file above 1,048,576 bytes.
    if (size <= 0 || size > largestFile || !file.loadFileAsData(data))
        return {};
    return Vst3PresetFile::read(data, Vst3PresetFile::quillmereClassId());
}

juce::String UserPresets::nameProblem(const juce::String& name)
{
    if (name.trim().isEmpty())
        return "A preset needs a name.";
    if (name != name.trim())
        return "A preset's name cannot begin or end with a space.";
    // The limit counts UTF-8 bytes, not letters: 100 two-byte letters make 200 bytes and pass, but
    // 101 fail.
    if (name.getNumBytesAsUTF8() > 200)
        return "That name is too long for a file name: keep it under 200 letters.";
    for (const auto character : name)
        if (character < 32 || juce::String("<>:\"/\\|?*").containsChar(character))
            return "A preset's name cannot hold any of < > : \" / \\ | ? * or control characters.";
    if (name.endsWithChar('.'))
        return "A preset's name cannot end with a dot.";
    // Windows keeps these for devices, with any extension.
    static const juce::StringArray devices{
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // Only the part before the first dot is compared, ignoring case, so "nul.txt" and
    // "Com1.backup" are refused while "COM10" is allowed.
    if (devices.contains(name.upToFirstOccurrenceOf(".", false, false), true))
        return "\"" + name + "\" names a device on Windows: choose another name.";
    return {};
}

juce::File UserPresets::fileFor(const juce::String& name) const
{
    return folder.getChildFile(name + extension);
}

juce::String UserPresets::save(const juce::String& name, const juce::MemoryBlock& state) const
{
    if (const auto problem = nameProblem(name); problem.isNotEmpty())
        return problem;
    const auto target = fileFor(name);
    const auto failed = [&]
    {
        return "Could not save the preset \"" + name + "\" in " + folder.getFullPathName() +
               ": check that the folder can be written to.";
    };
    if (!folder.createDirectory())
        return failed();
    // The temporary file lies beside the target and is removed with the TemporaryFile object. Only
    // overwriteTargetFileWithTemporary() replaces the preset, so a failed write leaves an old one
    // in place.
    juce::TemporaryFile temporary(target);
    const auto file = Vst3PresetFile::write(state, Vst3PresetFile::quillmereClassId());
    if (!temporary.getFile().replaceWithData(file.getData(), file.getSize()) ||
        !temporary.overwriteTargetFileWithTemporary())
        return failed();
    return {};
}

juce::String UserPresets::remove(const Entry& preset) const
{
    // A file that is already gone counts as removed.
    if (!preset.file.existsAsFile() || preset.file.deleteFile())
        return {};
    return "Could not delete the preset \"" + preset.name + "\" (" + preset.file.getFullPathName() +
           "): check that its folder can be written to.";
}
