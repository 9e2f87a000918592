#include "EditorTestSupport.h"

#include "preferences/UserPresets.h"
#include "resources/FactoryPresets.h"
#include "support/ScopedApplicationData.h"

#include <algorithm>
#include <vector>

namespace
{
/** A home of its own, in place before the editor is made, so its presets folder is the test's. */
struct OwnHome
{
    ScopedApplicationData home;
};

struct Presets : OwnHome, EditorTest
{
    void SetUp() override { ASSERT_TRUE(home.isInPlace()); }

    std::vector<juce::String> listed()
    {
        std::vector<juce::String> names;
        for (const auto& preset : editor->menuSettings().presets)
            names.push_back(preset.name);
        return names;
    }

    /** The menu's index of the preset called name, or -1. */
    int indexOf(const juce::String& name)
    {
        const auto names = listed();
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }

    std::pair<juce::String, juce::String> readout()
    {
        editor->timerCallback();
        return {childAs<juce::Label>("LastParam")->getText(),
                childAs<juce::Label>("LastValue")->getText()};
    }

    juce::String currentName() const
    {
        return processor.getInstanceStorage()->currentPreset.getName();
    }
};

/** What a host hears: per parameter, the gestures and the values in between. */
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        events.push_back("value " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back("begin " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back("end " + juce::String(index));
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<juce::String> events;
};
} // namespace

// The factory presets are there in every host and the standalone program, installed or not; the
// user's follow, sorted by name, and the current one is ticked.
TEST_F(Presets, TheMenuListsTheFactoryPresetsThenTheUsersByName)
{
    std::vector<juce::String> expected;
    for (const auto& preset : FactoryPresets::all())
        expected.push_back(preset.name);
    EXPECT_EQ(listed(), expected);

    editor->savePreset("zeta");
    editor->savePreset("Alpha");
    expected.push_back("Alpha");
    expected.push_back("zeta");
    EXPECT_EQ(listed(), expected);

    const auto settings = editor->menuSettings();
    EXPECT_EQ(settings.currentPreset, indexOf("Alpha")) << "the preset just saved is current";
    EXPECT_FALSE(settings.presets.back().isFactory);
    EXPECT_TRUE(settings.presets.front().isFactory);
}

// A preset loads as the user's own turns would: one gesture per parameter, so that hosts record
// and undo it; every parameter then holds the preset's value, and the readout names the preset
// for a moment before it is the design's again (empty, as nothing was hovered).
TEST_F(Presets, ChoosingOneSetsEveryParameterInAGestureAndNamesItForAMoment)
{
    HostLog host;
    processor.addListener(&host);
    editor->loadPreset(indexOf("Dub Siren"));
    processor.removeListener(&host);

    std::vector<juce::String> expected;
    for (int index = 0; index < processor.getParameters().size(); ++index)
    {
        expected.push_back("begin " + juce::String(index));
        const auto changes =
            std::count(host.events.begin(), host.events.end(), "value " + juce::String(index));
        for (long n = 0; n < changes; ++n)
            expected.push_back("value " + juce::String(index));
        expected.push_back("end " + juce::String(index));
    }
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(processor.countParam->get(), 2.0f);
    EXPECT_EQ(processor.delayParam->get(), 230.0f);
    EXPECT_EQ(processor.feedbackParam->get(), 92.0f);
    EXPECT_EQ(processor.shiftParam->get(), 180.0f);
    EXPECT_EQ(processor.dryParam->get(), -9.0f);
    EXPECT_FALSE(processor.tempoSyncParam->get());

    EXPECT_EQ(readout(), std::make_pair(juce::String("PRESET"), juce::String("Dub Siren")));
    deliverMessages(static_cast<int>(TBIAudioProcessorEditor::presetNameMilliseconds) + 100);
    EXPECT_EQ(readout(), std::make_pair(juce::String(), juce::String()));

    // A synced preset turns sync on; the next unsynced one off again.
    editor->loadPreset(indexOf("Dotted Drift"));
    EXPECT_TRUE(processor.tempoSyncParam->get());
    EXPECT_EQ(processor.noteParam->getCurrentValueAsText(), "1/8D");
    editor->loadPreset(indexOf("Plain Echo"));
    EXPECT_FALSE(processor.tempoSyncParam->get());
}

TEST_F(Presets, PreviousAndNextStepThroughTheWholeListAndWrap)
{
    editor->savePreset("Mine");
    const auto names = listed();
    const auto last = static_cast<int>(names.size()) - 1;
    ASSERT_EQ(names[static_cast<size_t>(last)], "Mine");

    editor->stepPreset(1);
    EXPECT_EQ(currentName(), names.front()) << "from the last to the first";
    editor->stepPreset(-1);
    EXPECT_EQ(currentName(), "Mine") << "from the first back to the last";
    editor->stepPreset(-1);
    EXPECT_EQ(currentName(), names[static_cast<size_t>(last - 1)]);

    processor.getInstanceStorage()->requestReset();
    EXPECT_TRUE(currentName().isEmpty()) << "reset leaves no preset current";
    editor->stepPreset(1);
    EXPECT_EQ(currentName(), names.front());
    processor.getInstanceStorage()->requestRandomize();
    editor->stepPreset(-1);
    EXPECT_EQ(currentName(), "Mine");
}

// Saving over a preset replaces it; deleting removes the file and leaves the values; the menu
// then no longer lists it.
TEST_F(Presets, SaveReplaceAndDelete)
{
    *processor.feedbackParam = 12.0f;
    editor->savePreset("Keep");
    *processor.feedbackParam = 34.0f;
    editor->savePreset("Keep");
    const auto file = UserPresets().fileFor("Keep");
    ASSERT_TRUE(file.existsAsFile());

    *processor.feedbackParam = 80.0f;
    editor->loadPreset(indexOf("Keep"));
    EXPECT_EQ(processor.feedbackParam->get(), 34.0f);

    editor->deleteCurrentPreset();
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(indexOf("Keep"), -1);
    EXPECT_EQ(processor.feedbackParam->get(), 34.0f);
    EXPECT_TRUE(currentName().isEmpty());

    editor->loadPreset(indexOf("Plain Echo"));
    editor->deleteCurrentPreset();
    EXPECT_EQ(currentName(), "Plain Echo") << "a factory preset is never deleted";
}

// The folder may hold anything; what is no preset of ours is skipped and counted.
TEST_F(Presets, FilesThatAreNoPresetsAreSkippedAndCounted)
{
    const auto folder = UserPresets::defaultFolder();
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(folder.getChildFile("empty.vstpreset").create().wasOk());
    ASSERT_TRUE(folder.getChildFile("junk.vstpreset").replaceWithText("VST3 and nothing else"));
    editor->savePreset("Good");
    // A preset file of ours whose state is no state.
    const auto noState = UserPresets().save("Hollow", juce::MemoryBlock("VC2!", 4));
    ASSERT_TRUE(noState.isEmpty());

    const auto settings = editor->menuSettings();
    EXPECT_EQ(settings.unreadablePresets, 3);
    EXPECT_EQ(settings.presets.back().name, "Good");
    const auto menu = EditorMenu::build(editor->getLookAndFeel(), settings);
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        texts.add(it.getItem().text);
    EXPECT_TRUE(texts.contains("3 files in the folder could not be read"))
        << texts.joinIntoString("|");
}

// A preset that a later release wrote, with settings this one does not know, loads every value
// this one knows.
TEST_F(Presets, APresetOfALaterReleaseLoadsTheValuesThisOneKnows)
{
    juce::XmlElement later("Orrery_XML");
    later.setAttribute("Feedback", 42.5);
    later.setAttribute("Shift_Style", 5.0);
    later.setAttribute("Tempo_Sync", 1);
    later.setAttribute("Note", 13.0);
    later.setAttribute("Some_Later_Knob", 0.75);
    later.setAttribute("Quillmere_Version", "9.0.0");
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(later, state);
    ASSERT_TRUE(UserPresets().save("From The Future", state).isEmpty());

    editor->loadPreset(indexOf("From The Future"));
    EXPECT_EQ(currentName(), "From The Future");
    EXPECT_EQ(processor.feedbackParam->get(), 42.5f);
    EXPECT_EQ(processor.shiftStyleParam->get(), 5.0f);
    EXPECT_TRUE(processor.tempoSyncParam->get());
    EXPECT_EQ(processor.noteParam->getCurrentValueAsText(), "1/4");
    EXPECT_EQ(processor.delayParam->get(), 50.0f) << "what the preset does not hold is the default";
}

// The name and whether a value changed since the preset loaded are kept with the project: the
// menu ticks the preset and marks it changed, after the project is saved and opened again.
TEST_F(Presets, TheNameAndTheChangeMarkSurviveTheProject)
{
    editor->loadPreset(indexOf("Barber Pole"));
    EXPECT_FALSE(editor->menuSettings().currentPresetModified);
    juce::MemoryBlock unchanged;
    processor.getStateInformation(unchanged);

    *processor.feedbackParam = 10.0f;
    EXPECT_TRUE(editor->menuSettings().currentPresetModified);
    *processor.feedbackParam = 75.0f;
    EXPECT_TRUE(editor->menuSettings().currentPresetModified) << "once changed, changed";
    juce::MemoryBlock changed;
    processor.getStateInformation(changed);

    for (const auto& [state, isChanged] :
         {std::make_pair(unchanged, false), std::make_pair(changed, true)})
    {
        TBIAudioProcessor reopened;
        reopened.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        const std::unique_ptr<TBIAudioProcessorEditor> again(
            dynamic_cast<TBIAudioProcessorEditor*>(reopened.createEditorIfNeeded()));
        const auto settings = again->menuSettings();
        ASSERT_GE(settings.currentPreset, 0);
        EXPECT_EQ(settings.presets[static_cast<size_t>(settings.currentPreset)].name,
                  "Barber Pole");
        EXPECT_EQ(settings.currentPresetModified, isChanged);
        const auto menu = EditorMenu::build(again->getLookAndFeel(), settings);
        bool found = false;
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().isTicked && it.getItem().text.startsWith("Barber Pole"))
                found = it.getItem().text == (isChanged ? "Barber Pole *" : "Barber Pole");
        EXPECT_TRUE(found);
        reopened.editorBeingDeleted(again.get());
    }

    // A state restored by the host names its own preset, or none.
    TBIAudioProcessor plain;
    juce::MemoryBlock none;
    plain.getStateInformation(none);
    processor.setStateInformation(none.getData(), static_cast<int>(none.getSize()));
    EXPECT_TRUE(currentName().isEmpty());
    EXPECT_EQ(editor->menuSettings().currentPreset, -1);
}
