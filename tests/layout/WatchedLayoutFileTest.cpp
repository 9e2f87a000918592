/*
 * Tests the drop-and-watch path of the layout. loadDroppedFiles takes only the first dropped path
 * and refuses it when the path or the file's first bytes fail early tests; a refusal leaves the
 * layout, the change count and any existing watch as they were. An accepted file is loaded and a
 * watch holding its path and modification time is put in the shared InstanceStorage. Each
 * timerCallback compares the file's current time with the watched one and reloads on any
 * difference, falling back to the embedded layout when the text is bad. setTime pins every file's
 * time so no comparison depends on the clock.
 */
#include "LayoutTestSupport.h"

#include "layout/WatchedLayoutFile.h"

#include <gtest/gtest.h>

#include <string>

// Files dropped on the editor, and the watch that reloads them when they change.

// ---------------------------------------------------------------- dropped files

TEST_F(LayoutTest, DroppedValidFileIsLoadedAndWatched)
{
    const auto file = writeFile(
        "good.json", document(R"({"Wet Knob": {"bounds": {"x": 5, "y": 6, "w": 7, "h": 8}}})"));
    // The sub-second part shows how much precision the watch keeps: watchedTime gives
    // 1600000000123456789 ns here, or 1600000000123000000 on Windows where times are held to the
    // millisecond.
    setTime(file, 1600000000, 123456789);
    EXPECT_TRUE(drop(file));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(layout->boundsByName.at("Wet Knob"), Rect(5, 6, 7, 8));
    EXPECT_EQ(layout->uiWidth, 500);
    // The watch is kept in the storage rather than in the layout, so it is checked there.
    ASSERT_NE(storage->layoutWatch, nullptr);
    EXPECT_EQ(storage->layoutWatch->path, file.getFullPathName().toStdString());
    EXPECT_EQ(storage->layoutWatch->modificationTime, watchedTime(1600000000, 123456789));
}

TEST_F(LayoutTest, DroppedFilesThatAreRefused)
{
    const std::string valid = document("");
    const std::string noType = R"({"Constants": {)" + std::string(requiredConstants) + "}}";
    std::string binary;
    // 3000 bytes of non-text content, the same on every run.
    for (int i = 0; i < 3000; ++i)
        binary.push_back(static_cast<char>((i * 53 + 1) & 0xff));
    // Every case fails before anything is loaded: a leading space or an array where the first
    // character must be a brace, a missing, lowercase, numeric or null FileType, nesting 100000
    // levels deep, and padding alone already as long as Layout::maxFileBytes.
    const struct
    {
        const char* name;
        std::string content;
    } refused[] = {
        {"empty.json", ""},
        {"space.json", " " + valid},
        {"array.json", "[" + valid + "]"},
        {"binary.png", binary},
        {"brace-binary.bin", "{" + binary},
        {"syntax.json", "{\"FileType\": \"LAYOUT\", "},
        {"notype.json", noType},
        {"lower.json",
         R"({"FileType": "layout", "Constants": {)" + std::string(requiredConstants) + "}}"},
        {"number.json", R"({"FileType": 5})"},
        {"null.json", R"({"FileType": null})"},
        {"deep.json", R"({"FileType": "LAYOUT", "x": )" + std::string(100000, '[') +
                          std::string(100000, ']') + "}"},
        {"huge.json",
         R"({"FileType": "LAYOUT", "pad": ")" + std::string(Layout::maxFileBytes, ' ') + "\"}"},
    };
    for (const auto& entry : refused)
    {
        const auto file = writeFile(entry.name, entry.content);
        EXPECT_FALSE(drop(file)) << entry.name;
        EXPECT_EQ(counter.count, 0) << entry.name;
        EXPECT_EQ(storage->layoutWatch, nullptr) << entry.name;
        // No refused drop loads anything, so the fixture's fresh layout keeps its embedded values
        // after every case.
        expectEmbedded();
    }

    // Refusals on the path itself: no paths, an empty path, a relative path, a missing file and a
    // folder.
    EXPECT_FALSE(layout->loadDroppedFiles({}));
    EXPECT_FALSE(layout->loadDroppedFiles(juce::StringArray("")));
    EXPECT_FALSE(layout->loadDroppedFiles(juce::StringArray("relative/layout.json")));
    EXPECT_FALSE(drop(folder.getChildFile("missing.json")));
    EXPECT_FALSE(drop(folder)); // a folder
    EXPECT_EQ(storage->layoutWatch, nullptr);
}

TEST_F(LayoutTest, RefusedDropKeepsTheCurrentWatch)
{
    const auto good = writeFile("good.json", document(""));
    ASSERT_TRUE(drop(good));
    const auto bad = writeFile("bad.json", "nope");
    // Refusing bad.json must not drop the watch on good.json or the layout it loaded.
    EXPECT_FALSE(drop(bad));
    ASSERT_NE(storage->layoutWatch, nullptr);
    EXPECT_EQ(storage->layoutWatch->path, good.getFullPathName().toStdString());
    EXPECT_EQ(layout->uiWidth, 500);
}

TEST_F(LayoutTest, OnlyTheFirstDroppedFileCounts)
{
    const auto bad = writeFile("bad.json", "not a layout");
    const auto good = writeFile("good.json", document(""));
    // Only the first path counts: a bad first path is refused even with a good one after it, and a
    // good first path is accepted with a bad one after it.
    EXPECT_FALSE(
        layout->loadDroppedFiles(juce::StringArray(bad.getFullPathName(), good.getFullPathName())));
    EXPECT_EQ(storage->layoutWatch, nullptr);
    EXPECT_TRUE(
        layout->loadDroppedFiles(juce::StringArray(good.getFullPathName(), bad.getFullPathName())));
    EXPECT_EQ(storage->layoutWatch->path, good.getFullPathName().toStdString());
}

TEST_F(LayoutTest, DroppedLayoutWithWrongTypesIsWatchedButFallsBack)
{
    // This passes the drop tests (an opening brace and FileType LAYOUT), so it is watched, but the
    // string width makes the load fall back: two emissions, a status message and the embedded
    // layout, while the watch stays so a later fix is picked up.
    const auto file =
        writeFile("types.json", R"({"FileType": "LAYOUT", "Constants": {"UI WIDTH": "wide"}})");
    EXPECT_TRUE(drop(file));
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(layout->statusMessage, "Failed to load file, reset");
    expectEmbedded();
    ASSERT_NE(storage->layoutWatch, nullptr);
}

TEST_F(LayoutTest, DroppedFileWithByteOrderMarkIsAccepted)
{
    // A UTF-8 byte order mark before the opening brace does not count as the first character.
    const auto file = writeFile("bom.json", "\xEF\xBB\xBF" + document(""));
    EXPECT_TRUE(drop(file));
    EXPECT_EQ(layout->uiWidth, 500);
}

// ---------------------------------------------------------------- the watch

TEST_F(LayoutTest, ReloadsWhenTheFileChanges)
{
    const auto file = writeFile("watched.json",
                                document(R"({"A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}}})"));
    // Pinned before the drop so the first tick sees the same time as the watch.
    setTime(file, 1700000000, 0);
    ASSERT_TRUE(drop(file));

    counter.count = 0;
    layout->timerCallback(); // unchanged: nothing happens
    EXPECT_EQ(counter.count, 0);

    writeFile("watched.json", document(R"({"A": {"bounds": {"x": 2, "y": 2, "w": 2, "h": 2}}})"));
    // Only 250 ms later, which is still a change at millisecond as well as nanosecond precision.
    setTime(file, 1700000000, 250000000);
    layout->timerCallback();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(layout->boundsByName.at("A"), Rect(2, 2, 2, 2));
    EXPECT_EQ(storage->layoutWatch->modificationTime, watchedTime(1700000000, 250000000));

    // The watch now holds the new time, so a further tick reloads nothing.
    layout->timerCallback();
    EXPECT_EQ(counter.count, 1);
}

TEST_F(LayoutTest, ReloadsWhenOnlyWholeSecondsDiffer)
{
    // Whole-second timestamps (as on many file systems): the nanoseconds are 0 every time.
    const auto file = writeFile("seconds.json",
                                document(R"({"A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}}})"));
    setTime(file, 1700000000, 0);
    ASSERT_TRUE(drop(file));

    writeFile("seconds.json", document(R"({"A": {"bounds": {"x": 3, "y": 3, "w": 3, "h": 3}}})"));
    // Only the whole seconds change.
    setTime(file, 1700000001, 0);
    counter.count = 0;
    layout->timerCallback();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(layout->boundsByName.at("A"), Rect(3, 3, 3, 3));

    // Same sub-second part, whole seconds apart.
    writeFile("seconds.json", document(R"({"A": {"bounds": {"x": 4, "y": 4, "w": 4, "h": 4}}})"));
    setTime(file, 1700000000, 0); // even backwards in time
    // A reload follows any difference in time, not only a later one.
    layout->timerCallback();
    EXPECT_EQ(layout->boundsByName.at("A"), Rect(4, 4, 4, 4));
}

TEST_F(LayoutTest, SameTimeMeansNoReload)
{
    const auto file =
        writeFile("same.json", document(R"({"A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}}})"));
    setTime(file, 1700000000, 42);
    ASSERT_TRUE(drop(file));
    writeFile("same.json", document(R"({"A": {"bounds": {"x": 9, "y": 9, "w": 9, "h": 9}}})"));
    // The content changed but the time did not; the watch goes by time alone, so the old bounds
    // stay.
    setTime(file, 1700000000, 42);
    counter.count = 0;
    layout->timerCallback();
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(layout->boundsByName.at("A"), Rect(1, 1, 1, 1));
}

TEST_F(LayoutTest, InvalidSaveShowsEmbeddedAndTheFixRestores)
{
    const auto file =
        writeFile("edit.json", document(R"({"A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}}})"));
    setTime(file, 1700000000, 0);
    ASSERT_TRUE(drop(file));

    writeFile("edit.json",
              document(R"({"A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1)")); // syntax error
    // The broken save falls back to the embedded layout with two emissions, yet stays watched, so
    // the fix saved next is loaded and clears the status message.
    setTime(file, 1700000010, 0);
    counter.count = 0;
    layout->timerCallback();
    EXPECT_EQ(counter.count, 2);
    expectEmbedded();

    writeFile("edit.json", document(R"({"A": {"bounds": {"x": 7, "y": 7, "w": 7, "h": 7}}})"));
    setTime(file, 1700000020, 0);
    layout->timerCallback();
    EXPECT_EQ(layout->boundsByName.at("A"), Rect(7, 7, 7, 7));
    EXPECT_TRUE(layout->statusMessage.empty());
}

TEST_F(LayoutTest, ReloadSkipsTheFirstCharacterAndFileTypeTests)
{
    const auto file = writeFile("edit.json", document(""));
    setTime(file, 1700000000, 0);
    ASSERT_TRUE(drop(file));
    // A drop would refuse this text for the leading spaces and the missing FileType, but a reload
    // does not test them; the second UI WIDTH, 321, is the value that ends up in the layout.
    writeFile("edit.json", "  " + std::string(R"({"Constants": {)") + requiredConstants +
                               R"(, "UI WIDTH": 321}})");
    setTime(file, 1700000001, 0);
    layout->timerCallback();
    EXPECT_EQ(layout->uiWidth, 321);
}

TEST_F(LayoutTest, MissingFileIsSkippedAndStaysWatched)
{
    const auto file =
        writeFile("gone.json", document(R"({"A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}}})"));
    setTime(file, 1700000000, 0);
    ASSERT_TRUE(drop(file));
    const auto path = file.getFullPathName().toStdString();

    // Moved away: nothing is reloaded, nothing falls back, the watch stays.
    const auto moved = folder.getChildFile("moved.json");
    // With the file gone, ticks skip it: no reload, no fallback, and the watch keeps both its path
    // and its time.
    ASSERT_TRUE(file.moveFileTo(moved));
    counter.count = 0;
    for (int i = 0; i < 3; ++i)
        layout->timerCallback();
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(layout->boundsByName.at("A"), Rect(1, 1, 1, 1));
    ASSERT_NE(storage->layoutWatch, nullptr);
    EXPECT_EQ(storage->layoutWatch->path, path);
    // 1700000000 s held as nanoseconds, unchanged by the failed ticks.
    EXPECT_EQ(storage->layoutWatch->modificationTime, 1700000000LL * 1000000000LL);

    // It comes back with new content and a new time: reloaded.
    writeFile("gone.json", document(R"({"A": {"bounds": {"x": 8, "y": 8, "w": 8, "h": 8}}})"));
    // setTime goes through the original path, which writeFile has just re-created.
    setTime(file, 1700000005, 0);
    layout->timerCallback();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(layout->boundsByName.at("A"), Rect(8, 8, 8, 8));
}

TEST_F(LayoutTest, WatchedFileGrownHugeFallsBack)
{
    const auto file = writeFile("grow.json", document(""));
    setTime(file, 1700000000, 0);
    ASSERT_TRUE(drop(file));
    // Padding past Layout::maxFileBytes fails the reload's size test; unlike a drop, the watch
    // stays and the layout falls back.
    writeFile("grow.json", document("") + std::string(Layout::maxFileBytes, ' '));
    setTime(file, 1700000001, 0);
    counter.count = 0;
    layout->timerCallback();
    EXPECT_EQ(counter.count, 2);
    expectEmbedded();
    EXPECT_NE(storage->layoutWatch, nullptr);
}

TEST_F(LayoutTest, TheWatchOutlivesTheReader)
{
    const auto file = writeFile("shared.json",
                                document(R"({"A": {"bounds": {"x": 1, "y": 1, "w": 1, "h": 1}}})"));
    setTime(file, 1700000000, 0);
    ASSERT_TRUE(drop(file));
    // Destroying the layout leaves the watch in the shared storage.
    layout.reset();

    // A new editor's reader starts from the embedded layout and does not reload an unchanged file.
    Layout next(storage);
    ChangeCounter nextCounter;
    next.changed.connect(&nextCounter, &ChangeCounter::onChanged);
    // A new layout starts from the embedded one even though a watch exists.
    EXPECT_EQ(next.uiWidth, 808);
    // The file's time still equals the watched one, so nothing is reloaded.
    next.timerCallback();
    EXPECT_EQ(nextCounter.count, 0);
    EXPECT_EQ(next.uiWidth, 808);

    // Only the time changes, yet the watched file is now read for the first time by this layout,
    // giving its width of 500.
    setTime(file, 1700000001, 0);
    next.timerCallback();
    EXPECT_EQ(nextCounter.count, 1);
    EXPECT_EQ(next.uiWidth, 500);
}

TEST_F(LayoutTest, ModificationTimeHelper)
{
    const auto file = writeFile("t.json", "{}");
    setTime(file, 1234567890, 987654321);
    // The helper returns an optional time in the watch's units; it is empty for a missing file and
    // for an empty path.
    const auto time = layoutFileModificationTime(file.getFullPathName().toStdString());
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(*time, watchedTime(1234567890, 987654321));
    EXPECT_FALSE(
        layoutFileModificationTime(folder.getChildFile("none").getFullPathName().toStdString()));
    EXPECT_FALSE(layoutFileModificationTime(""));
}
