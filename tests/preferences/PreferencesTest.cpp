/*
 * Exercises reading and writing single integer preferences kept in a JSON file inside the
 * application-data folder. Every test runs against a fresh, redirected data folder. Reading treats
 * empty, malformed, binary, deeply nested, oversized or blocked files as "absent", leaves the
 * output untouched and never changes the file. Numbers are truncated toward zero and values
 * outside the int range are refused. Writing keeps the other keys that could be read, leaves no
 * temporary file behind, and fails without changes when its folder cannot be made.
 */
#include "preferences/Preferences.h"

#include "support/ScopedApplicationData.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

/** Each test with an application-data folder of its own. */
class PreferencesTest : public testing::Test
{
protected:
    // Every test gets its own application-data folder. The assertion stops the test before
    // anything touches the file if the redirect did not take.
    void SetUp() override
    {
        applicationData = std::make_unique<ScopedApplicationData>();
        ASSERT_TRUE(applicationData->isInPlace());
    }

    // The path comes back as a std::string and is decoded as UTF-8, so non-ASCII folder names
    // survive the conversion.
    juce::File prefsFile() const
    {
        return juce::File(juce::String::fromUTF8(preferencesFilePath().c_str()));
    }

    // Makes the folder first, so a test can place any content, even an empty string, at the path
    // before the code under test has run.
    void write(const std::string& content) const
    {
        ASSERT_TRUE(prefsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE(prefsFile().replaceWithData(content.data(), content.size()));
    }

    /** Reads FIRSTLAUNCH into a value that starts at -12345. */
    bool read(int& value) const
    {
        // The sentinel shows whether a read that reports absence left the output untouched.
        value = -12345;
        return readPreference("FIRSTLAUNCH", &value);
    }

    // Raw bytes of the file, used to prove that reading never rewrote it.
    juce::MemoryBlock bytes() const
    {
        juce::MemoryBlock block;
        prefsFile().loadFileAsData(block);
        return block;
    }

    std::unique_ptr<ScopedApplicationData> applicationData;
};

} // namespace

TEST_F(PreferencesTest, PathIsInTheApplicationDataFolder)
{
    // The expected path is the user application-data directory, then the vendor folder, then the
    // file name. The second check is a starts-with test: rfind at position 0 returns 0 only for a
    // prefix.
    const auto expected = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                              .getFullPathName()
                              .toStdString() +
                          "/Tallowbark/Orrery_pref.json";
    EXPECT_EQ(preferencesFilePath(), expected);
    EXPECT_EQ(
        preferencesFilePath().rfind(applicationData->folder.getFullPathName().toStdString(), 0),
        0u);
}

// A first read with nothing on disk creates the folder and an empty file, reports absence and
// keeps the sentinel.
TEST_F(PreferencesTest, FirstReadCreatesFolderAndEmptyFile)
{
    EXPECT_FALSE(prefsFile().getParentDirectory().exists());
    int value;
    EXPECT_FALSE(read(value));
    EXPECT_EQ(value, -12345);
    EXPECT_TRUE(prefsFile().existsAsFile());
    EXPECT_EQ(prefsFile().getSize(), 0);
}

// An empty file reads as absent every time and is never filled in by a read.
TEST_F(PreferencesTest, EmptyFileReadsAsAbsentAndStaysEmpty)
{
    write("");
    int value;
    EXPECT_FALSE(read(value));
    EXPECT_FALSE(read(value));
    EXPECT_EQ(value, -12345);
    EXPECT_EQ(prefsFile().getSize(), 0);
}

TEST_F(PreferencesTest, ValuesAsTable)
{
    struct Row
    {
        const char* content;
        bool found;
        int value;
    };
    // Fractions truncate toward zero (2.9 → 2, −2.9 → −2) and booleans read as 1 or 0. The limits
    // are exact: 2147483647 is kept while 2147483648 is refused. The minimum is written as
    // −2147483647 − 1 because the literal 2147483648 does not fit in an int. Strings, null,
    // arrays, objects, a key in other letter case, a non-object top level, a cut-off document and
    // trailing text all read as absent. A leading UTF-8 byte-order mark is skipped.
    const Row rows[] = {
        {R"({"FIRSTLAUNCH": 1})", true, 1},
        {R"({"FIRSTLAUNCH": 0})", true, 0},
        {R"({"FIRSTLAUNCH": -7})", true, -7},
        {R"({"FIRSTLAUNCH": 2.9})", true, 2},
        {R"({"FIRSTLAUNCH": -2.9})", true, -2},
        {R"({"FIRSTLAUNCH": true})", true, 1},
        {R"({"FIRSTLAUNCH": false})", true, 0},
        {R"({"FIRSTLAUNCH": 2147483647})", true, 2147483647},
        {R"({"FIRSTLAUNCH": -2147483648})", true, -2147483647 - 1},
        {R"({"OTHER": 3, "FIRSTLAUNCH": 4})", true, 4},
        {R"({"FIRSTLAUNCH": "1"})", false, 0},
        {R"({"FIRSTLAUNCH": null})", false, 0},
        {R"({"FIRSTLAUNCH": [1]})", false, 0},
        {R"({"FIRSTLAUNCH": {"a": 1}})", false, 0},
        {R"({"firstlaunch": 1})", false, 0},
        {R"({"FIRSTLAUNCH": 2147483648})", false, 0},
        {R"({"FIRSTLAUNCH": 18446744073709551615})", false, 0},
        {R"({"FIRSTLAUNCH": 1e300})", false, 0},
        {R"({"FIRSTLAUNCH": -1e300})", false, 0},
        {R"({"FIRSTLAUNCH": 1e400})", false, 0},
        {R"([{"FIRSTLAUNCH": 1}])", false, 0},
        {R"("FIRSTLAUNCH")", false, 0},
        {R"(17)", false, 0},
        {R"({"FIRSTLAUNCH": 1)", false, 0},
        {R"({"FIRSTLAUNCH": 1} trailing)", false, 0},
        {"not json at all", false, 0},
        {"\xEF\xBB\xBF{\"FIRSTLAUNCH\": 5}", true, 5},
    };
    for (const auto& row : rows)
    {
        write(row.content);
        int value;
        const bool found = read(value);
        EXPECT_EQ(found, row.found) << row.content;
        // The result must equal the table value when found and the untouched sentinel otherwise.
        // Afterwards the file must still hold exactly the written content.
        EXPECT_EQ(value, row.found ? row.value : -12345) << row.content;
        EXPECT_EQ(bytes().toString().toStdString(), std::string(row.content)) << "file changed";
    }
}

TEST_F(PreferencesTest, OtherKeys)
{
    // The empty string is a valid key, and 3.5 truncates to 3. A failed read for "C" leaves 3 in
    // place, and a null output pointer still reports that the key is present.
    write(R"({"A": 1, "": 2, "B B": 3.5})");
    int value = 0;
    EXPECT_TRUE(readPreference("", &value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(readPreference("B B", &value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(readPreference("C", &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(readPreference("A", nullptr));
}

TEST_F(PreferencesTest, BinaryContentReadsAsAbsentAndIsNotTouched)
{
    std::string binary;
    // A fixed pattern of 4096 non-text bytes.
    for (int i = 0; i < 4096; ++i)
        binary.push_back(static_cast<char>((i * 131 + 7) & 0xff));
    write(binary);
    int value;
    EXPECT_FALSE(read(value));
    EXPECT_EQ(value, -12345);
    const auto after = bytes();
    ASSERT_EQ(after.getSize(), binary.size());
    EXPECT_EQ(std::string(static_cast<const char*>(after.getData()), after.getSize()), binary);
}

TEST_F(PreferencesTest, DeepNestingReadsAsAbsent)
{
    // 200000 nested brackets make the whole document read as absent, even though FIRSTLAUNCH
    // appears before them. The shallow document that follows shows that nesting by itself is not
    // refused.
    std::string deep = "{\"FIRSTLAUNCH\": 1, \"x\": ";
    deep += std::string(200000, '[') + std::string(200000, ']') + "}";
    write(deep);
    int value;
    EXPECT_FALSE(read(value));
    // Moderate nesting elsewhere in the document is fine.
    write(R"({"x": [[[[{"y": [1]}]]]], "FIRSTLAUNCH": 9})");
    EXPECT_TRUE(read(value));
    EXPECT_EQ(value, 9);
}

TEST_F(PreferencesTest, HugeFileReadsAsAbsent)
{
    // 3 << 20 is about three million characters of padding. The file is refused as too large, and
    // its size afterwards shows it was not truncated or rewritten.
    std::string huge = "{\"FIRSTLAUNCH\": 1, \"pad\": \"" + std::string(3 << 20, 'x') + "\"}";
    write(huge);
    int value;
    EXPECT_FALSE(read(value));
    EXPECT_EQ(prefsFile().getSize(), static_cast<juce::int64>(huge.size()));
}

TEST_F(PreferencesTest, FileThatIsAFolderReadsAsAbsent)
{
    // A folder sits where the file should be.
    ASSERT_TRUE(prefsFile().createDirectory());
    int value;
    EXPECT_FALSE(read(value));
    EXPECT_TRUE(prefsFile().isDirectory());
}

TEST_F(PreferencesTest, FolderThatCannotBeCreatedReadsAsAbsent)
{
    // A plain file where the folder "Tallowbark" should be: the folder cannot be made (even as
    // root, unlike a read-only folder).
    const auto blocker = prefsFile().getParentDirectory();
    // The parent of the would-be folder is created so that the blocking file can be written where
    // the folder belongs.
    ASSERT_TRUE(blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));
    int value;
    EXPECT_FALSE(read(value));
    EXPECT_EQ(value, -12345);
    EXPECT_TRUE(blocker.existsAsFile());
    EXPECT_EQ(blocker.loadFileAsString(), "not a folder");
}

TEST_F(PreferencesTest, ReadingNeverChangesTheFileOrItsTime)
{
    write(R"({"FIRSTLAUNCH": 1})");
    // A fixed modification time makes any write by a read visible, even one that puts back the
    // same bytes.
    const auto when = juce::Time(2001, 0, 1, 0, 0);
    ASSERT_TRUE(prefsFile().setLastModificationTime(when));
    int value;
    EXPECT_TRUE(read(value));
    EXPECT_FALSE(readPreference("MISSING", &value));
    EXPECT_EQ(prefsFile().getLastModificationTime(), when);
    EXPECT_EQ(bytes().toString(), R"({"FIRSTLAUNCH": 1})");
}

TEST_F(PreferencesTest, WritingKeepsTheOtherKeysAndReadsBack)
{
    struct Row
    {
        const char* before; // nullptr: no file
        const char* keptKey;
        int keptValue;
    };
    // A null before means the file is deleted and never written. The "OTHER" row expects 2 because
    // 2.5 truncates.
    const Row rows[] = {
        {nullptr, nullptr, 0},
        {"", nullptr, 0},
        {R"({"FIRSTLAUNCH": 1, "EDITORSIZE": 75})", "FIRSTLAUNCH", 1},
        {R"({"OTHER": 2.5})", "OTHER", 2},
        // Nothing in these reads, so there is nothing to keep.
        {"not json at all", nullptr, 0},
        {R"([1, 2])", nullptr, 0},
    };
    for (const auto& row : rows)
    {
        prefsFile().deleteFile();
        if (row.before != nullptr)
            write(row.before);
        // Writing must succeed whatever stood there before: no file, an empty file, valid JSON, or
        // content that cannot be read.
        ASSERT_TRUE(writePreference("EDITORSIZE", 150)) << (row.before ? row.before : "no file");
        int value = 0;
        EXPECT_TRUE(readPreference("EDITORSIZE", &value));
        EXPECT_EQ(value, 150);
        if (row.keptKey != nullptr)
        {
            EXPECT_TRUE(readPreference(row.keptKey, &value)) << row.before;
            EXPECT_EQ(value, row.keptValue) << row.before;
        }
        // Exactly one file in the folder means any temporary file used for the write is gone
        // again.
        EXPECT_EQ(prefsFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1)
            << "a temporary file was left behind";
    }
}

TEST_F(PreferencesTest, AWriteThatCannotHappenFailsAndChangesNothing)
{
    // A plain file where the folder "Tallowbark" should be.
    const auto blocker = prefsFile().getParentDirectory();
    ASSERT_TRUE(blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));
    // The write reports failure, and the blocking file keeps its text.
    EXPECT_FALSE(writePreference("EDITORSIZE", 200));
    EXPECT_EQ(blocker.loadFileAsString(), "not a folder");
}
