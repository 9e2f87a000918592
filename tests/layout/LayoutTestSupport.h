#pragma once

#include "layout/Layout.h"
#include "layout/WatchedLayoutFile.h"
#include "processor/InstanceStorage.h"
#include "support/TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#if !JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <memory>
#include <string>

// What the layout tests and the watched-file tests share: a layout over fresh storage, documents,
// and files in a temporary folder.

using Rect = juce::Rectangle<int>;

/** Counts emissions of a layout's `changed`. */
struct ChangeCounter : Signals::Trackable
{
    void onChanged() { ++count; }
    int count = 0;
};

const char* const requiredConstants =
    R"("UI WIDTH": 500, "UI HEIGHT": 400, "UI BORING HEIGHT": 76, "UI BANNER HEIGHT": 42)";

/** A valid document with the required constants, the given components and extra constants. */
inline std::string document(const std::string& components, const std::string& extraConstants = {})
{
    std::string text = R"({"FileType": "LAYOUT", "Constants": {)" + std::string(requiredConstants);
    if (!extraConstants.empty())
        text += ", " + extraConstants;
    text += "}";
    if (!components.empty())
        text += R"(, "Components": )" + components;
    return text + "}";
}

class LayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        storage = std::make_shared<InstanceStorage>();
        layout = std::make_unique<Layout>(storage);
        layout->changed.connect(&counter, &ChangeCounter::onChanged);
        folder = makeTemporaryFolder("quillmere_layout_test");
        ASSERT_TRUE(folder.isDirectory());
    }

    void TearDown() override
    {
        layout.reset();
        folder.deleteRecursively();
    }

    /** Loads text; true when it was valid (no fallback). */
    bool loads(const std::string& text)
    {
        counter.count = 0;
        layout->load(text);
        const bool valid = layout->statusMessage.empty();
        EXPECT_EQ(counter.count, valid ? 1 : 2) << text;
        return valid;
    }

    void expectEmbedded() const
    {
        EXPECT_EQ(layout->uiWidth, 808);
        EXPECT_EQ(layout->uiHeight, 712);
        EXPECT_EQ(layout->getConstant("READOUT FONT SIZE"), 21);
        EXPECT_EQ(layout->boundsByName.size(), 15u);
        EXPECT_EQ(layout->boundsByName.at("Wet Knob"), Rect(457, 82, 72, 72));
    }

    juce::File writeFile(const std::string& name, const std::string& content) const
    {
        const auto file = folder.getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(content.data(), content.size()));
        return file;
    }

    static void setTime(const juce::File& file, long seconds, long nanoseconds)
    {
#if JUCE_WINDOWS
        ASSERT_TRUE(file.setLastModificationTime(
            juce::Time(static_cast<juce::int64>(seconds) * 1000 + nanoseconds / 1000000)));
#else
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
#endif
    }

    /** A file time as the watch holds it: to the nanosecond, or to the millisecond on Windows.
     */
    static long long watchedTime(long seconds, long nanoseconds)
    {
#if JUCE_WINDOWS
        nanoseconds -= nanoseconds % 1000000;
#endif
        return seconds * 1000000000LL + nanoseconds;
    }

    bool drop(const juce::File& file)
    {
        counter.count = 0;
        return layout->loadDroppedFiles(juce::StringArray(file.getFullPathName()));
    }

    std::shared_ptr<InstanceStorage> storage;
    std::unique_ptr<Layout> layout;
    ChangeCounter counter;
    juce::File folder;
};
