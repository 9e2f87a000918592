/*
 * Checks the VST3 preset file format and the user-preset folder built on it. Vst3PresetFile writes
 * a plug-in state under a 32-character class id and reads it back only for that id. Truncated
 * files and offsets or sizes pointing outside the data are refused. UserPresets checks names
 * before saving, lists readable presets sorted by name while counting the files it skips, replaces
 * a saved file whole, reports failures with the name and path, and treats removing a file that is
 * already gone as success. The fixture works in a temporary folder that is deleted after each
 * test.
 */
#include "preferences/UserPresets.h"
#include "preferences/Vst3PresetFile.h"

#include "support/ScopedApplicationData.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
const juce::String classId = Vst3PresetFile::quillmereClassId();

// Only the text's UTF-8 bytes are kept; getNumBytesAsUTF8 leaves out the terminating null.
juce::MemoryBlock bytes(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

struct UserPresetsTest : testing::Test
{
    // Removes the presets folder after each test, so saves from one test never appear in another's
    // listing.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = makeTemporaryFolder("quillmere presets").getChildFile("Quillmere");
    UserPresets presets{folder};
    // Any state with something in it reads; the processor's own check lives with the processor.
    const UserPresets::StateCheck anyState = [](const juce::MemoryBlock& state)
    { return state.getSize() > 0; };
};
} // namespace

// The class the VST3 factory publishes: hosts list only the files of that class.
TEST(Vst3PresetFile, NamesQuillmeresClassAndReadsBackTheStateItWrote)
{
    EXPECT_EQ(classId, "ABCDEF019182FAEB544C424B514C5752");
    const auto state = bytes("VC2! a state");
    const auto file = Vst3PresetFile::write(state, classId);
    // In the written file the class id starts right after the first 8 bytes.
    EXPECT_EQ(juce::String(static_cast<const char*>(file.getData()) + 8, 32), classId);
    const auto read = Vst3PresetFile::read(file, classId);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, state);
    // A different class id reads as no preset, so files of other plug-ins in the same folder are
    // skipped.
    EXPECT_FALSE(Vst3PresetFile::read(file, "00000000000000000000000000000000").has_value())
        << "another plug-in's preset";
}

// A file cut short anywhere, or with its offsets and sizes pointing outside it, is no preset:
// nothing is read outside the data.
TEST(Vst3PresetFile, ADamagedFileIsNoPreset)
{
    const auto good = Vst3PresetFile::write(bytes("VC2! some state of a preset"), classId);
    // Every prefix, from zero bytes up to one byte short of the whole file, must be refused.
    for (size_t length = 0; length < good.getSize(); ++length)
        EXPECT_FALSE(Vst3PresetFile::read(juce::MemoryBlock(good.getData(), length), classId))
            << "cut to " << length << " bytes";
    // Offset of the 64-bit chunk-list position, stored right after the 8 header bytes and the
    // 32-character id.
    const auto listOffset = static_cast<size_t>(8 + 32);
    // Writes value as a little-endian 64-bit number at at in a copy of the good file.
    // swapIfBigEndian makes the memcpy produce little-endian bytes on any machine.
    const auto damaged = [&](size_t at, juce::int64 value)
    {
        auto copy = good;
        const auto little = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint64>(value));
        std::memcpy(copy.begin() + at, &little, sizeof little);
        return copy;
    };
    // The list position read from the good file. The list's entries start 8 bytes after it, and in
    // the first entry the chunk's offset sits 4 bytes in and its size 12 bytes in, as the cases
    // below use.
    const auto list = static_cast<size_t>(
        juce::ByteOrder::littleEndianInt64(static_cast<const char*>(good.getData()) + listOffset));
    const struct
    {
        const char* what;
        juce::MemoryBlock file;
    } cases[] = {
        {"list beyond the end", damaged(listOffset, 1 << 30)},
        {"list before the header", damaged(listOffset, 3)},
        {"chunk beyond the end", damaged(list + 8 + 4, 1 << 30)},
        {"chunk of a huge size", damaged(list + 8 + 12, juce::int64(1) << 62)},
        {"chunk of a negative size", damaged(list + 8 + 12, -5)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Vst3PresetFile::read(c.file, classId).has_value()) << c.what;
}

TEST(UserPresetsNames, NamesThatAFileCannotHoldAreRefusedWithAReason)
{
    // These cover empty or blank names, leading or trailing spaces, path separators, characters
    // Windows forbids, a trailing dot, and device names alone, with an extension or in lower case.
    const char* const refused[] = {"",      "   ",  " lead",   "lead ", "a/b",     "a\\b",
                                   "a:b",   "why?", "star*",   "<x>",   "q\"uote", "pipe|",
                                   "dots.", "CON",  "nul.txt", "com1"};
    for (const auto* name : refused)
        EXPECT_TRUE(UserPresets::nameProblem(juce::String::fromUTF8(name)).isNotEmpty()) << name;
    // 201 characters is too long, and a tab is refused.
    EXPECT_TRUE(UserPresets::nameProblem(juce::String::repeatedString("x", 201)).isNotEmpty());
    EXPECT_TRUE(UserPresets::nameProblem("tab\there").isNotEmpty());
    // Non-ASCII letters, an inner dot, and a name that only begins with a device name are
    // accepted.
    for (const auto* name : {"Lead", "My Dub 2", "Caf\xc3\xa9 \xcf\x88", "a.b", "Console"})
        EXPECT_TRUE(UserPresets::nameProblem(juce::String::fromUTF8(name)).isEmpty()) << name;
}

// Bad files never stop the list: each is skipped and counted. Files of another kind, and folders,
// are no presets at all.
TEST_F(UserPresetsTest, ListsTheReadablePresetsByNameAndCountsTheRest)
{
    const auto state = bytes("VC2! a state");
    for (const auto* name : {"beta", "Alpha", "\xc3\xa9t\xc3\xa9 \xcf\x88", "gamma"})
        ASSERT_TRUE(presets.save(juce::String::fromUTF8(name), state).isEmpty()) << name;

    const auto file = [this](const char* name) { return folder.getChildFile(name); };
    const auto good = Vst3PresetFile::write(state, classId);
    // Four damaged files are added: one empty, one cut in half, one from a foreign class, and one
    // a byte over largestFile. A .txt file and a folder named like a preset are added too, and
    // neither of those counts as a preset.
    ASSERT_TRUE(file("empty.vstpreset").create().wasOk());
    ASSERT_TRUE(file("cut.vstpreset").replaceWithData(good.getData(), good.getSize() / 2));
    const auto foreign = Vst3PresetFile::write(state, "0123456789ABCDEF0123456789ABCDEF");
    ASSERT_TRUE(file("foreign.vstpreset").replaceWithData(foreign.getData(), foreign.getSize()));
    juce::MemoryBlock huge(static_cast<size_t>(UserPresets::largestFile) + 1, true);
    huge.copyFrom(good.getData(), 0, good.getSize());
    ASSERT_TRUE(file("huge.vstpreset").replaceWithData(huge.getData(), huge.getSize()));
    ASSERT_TRUE(file("notes.txt").replaceWithText("not a preset"));
    ASSERT_TRUE(file("folder.vstpreset").createDirectory());

    const auto listing = presets.list(anyState);
    std::vector<juce::String> names;
    for (const auto& preset : listing.presets)
        names.push_back(preset.name);
    // Sorting ignores letter case, so "Alpha" comes before "beta", and the non-ASCII name comes
    // after the ASCII ones.
    EXPECT_EQ(names,
              (std::vector<juce::String>{"Alpha", "beta", "gamma",
                                         juce::String::fromUTF8("\xc3\xa9t\xc3\xa9 \xcf\x88")}));
    // The four counted files are the empty, cut, foreign and oversized ones.
    EXPECT_EQ(listing.unreadable, 4);

    const auto rejected = presets.list([](const juce::MemoryBlock&) { return false; });
    EXPECT_TRUE(rejected.presets.empty());
    // 8 = the four saved presets refused by the check plus the four damaged files.
    EXPECT_EQ(rejected.unreadable, 8) << "a state the processor cannot read counts too";
}

// Saving again replaces the file whole and leaves nothing beside it; a folder that cannot be made
// is named in the message and nothing is written.
TEST_F(UserPresetsTest, SavingReplacesWholeAndSaysWhatFailed)
{
    // The longer second save must fully replace the first, leaving exactly one file in the folder.
    ASSERT_TRUE(presets.save("Lead", bytes("VC2! first")).isEmpty());
    ASSERT_TRUE(presets.save("Lead", bytes("VC2! second, longer")).isEmpty());
    EXPECT_EQ(*presets.read(presets.fileFor("Lead")), bytes("VC2! second, longer"));
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // An invalid name is turned away with a message before anything is written.
    EXPECT_TRUE(presets.save("a/b", bytes("VC2!")).contains("cannot hold"));

    // A plain file sits where the parent folder would go, so the presets folder cannot be made.
    // The message must name the preset and that path, and the blocking file must keep its text.
    const auto blocked = folder.getSiblingFile("blocked");
    ASSERT_TRUE(blocked.replaceWithText("a file where the folder would be"));
    const UserPresets nowhere(blocked.getChildFile("Quillmere"));
    const auto failure = nowhere.save("Lead", bytes("VC2!"));
    EXPECT_TRUE(failure.contains("Lead") && failure.contains(blocked.getFullPathName()) &&
                failure.contains("can be written"))
        << failure;
    EXPECT_EQ(blocked.loadFileAsString(), "a file where the folder would be");

    // Removing a listed preset deletes its file, and removing it a second time still reports no
    // problem.
    const auto preset = presets.list(anyState).presets.front();
    EXPECT_TRUE(presets.remove(preset).isEmpty());
    EXPECT_FALSE(preset.file.exists());
    EXPECT_TRUE(presets.remove(preset).isEmpty()) << "a file already gone is no failure";
}

// The folder that VST3 hosts list: under the home folder on Linux, the documents on Windows.
TEST(UserPresetsFolder, IsTheOneVst3HostsList)
{
    // The redirected data folder also stands in as the home folder here. The expected path under
    // it depends on the platform, followed by the vendor and plug-in folders.
    ScopedApplicationData home;
    ASSERT_TRUE(home.isInPlace());
#if JUCE_WINDOWS
    const auto expected = home.folder.getChildFile("Documents/VST3 Presets");
#else
    const auto expected = home.folder.getChildFile(".vst3/presets");
#endif
    EXPECT_EQ(UserPresets::defaultFolder(),
              expected.getChildFile("Tallowbark Industries").getChildFile("Quillmere"));
}
