/*
 * Checks that the preset files shipped beside the plug-in match the factory presets and behave
 * like a host's own files. Each test loads the built plug-in through PluginHost and compares
 * normalised parameter values element by element. One vector comes from a fresh PluginSettings
 * given a preset's settings, the other from the hosted instance's parameters. The VST3 files must
 * load to those values. The LV2 preset bundle must list every preset as a program. Damaged files
 * must leave the current values alone. The preset writer must fail with one line of output, and
 * files saved by the editor and by a host must load in the other.
 */
#include "PluginHost.h"
#include "PluginSettings.h"
#include "preferences/Vst3PresetFile.h"
#include "processor/PresetLibrary.h"
#include "processor/TBIAudioProcessor.h"
#include "resources/FactoryPresets.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Bundle and folder paths come from build-time macros, so these tests run against what the build
// produced.
const juce::File vst3Bundle{QUILLMERE_VST3_BUNDLE};
#if JUCE_PLUGINHOST_LV2
const juce::File lv2Bundle{QUILLMERE_LV2_BUNDLE};
#endif
const juce::File presetsFolder{QUILLMERE_PRESETS_DIR};

// A preset's file is its name plus ".vstpreset" in the "vst3" subfolder, so the name doubles as a
// file name.
juce::File vst3PresetOf(const FactoryPresets::Preset& preset)
{
    return presetsFolder.getChildFile("vst3").getChildFile(juce::String(preset.name) +
                                                           ".vstpreset");
}

/** The values (normalised) a preset gives our own processor. */
std::vector<float> valuesOf(const FactoryPresets::Preset& preset)
{
    // Values are read back through getValue, so they are normalised to 0..1 and can be compared
    // with what a host reports.
    PluginSettings settings;
    for (const auto& [name, value] : preset.settings)
        settings.assign(name, value);
    std::vector<float> values;
    for (const auto* parameter : settings.processor().getParameters())
        values.push_back(parameter->getValue());
    return values;
}

/** The same values as the hosted plug-in holds them. */
std::vector<float> valuesOf(juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    // The order here must match the processor's getParameters order, because EXPECT_EQ compares
    // the two vectors position by position.
    for (const auto* name : {"Dry", "Wet", "Count", "Delay", "TimeSpread", "Feedback", "Shift Path",
                             "Shift", "Shift Style", "Post Limiter", "Tempo Sync", "Note"})
        values.push_back(PluginHost::parameter(instance, name).getValue());
    return values;
}
} // namespace

TEST(PresetFiles, EveryVst3PresetLoadsIntoTheBuiltPlugInWithItsValues)
{
    // Loaded once at 48 kHz with 512-sample blocks, and reused for every preset. Each file must
    // therefore set every value rather than rely on a fresh instance.
    const auto instance = PluginHost::load(vst3Bundle, 48000.0, 512);
    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE(preset.name);
        juce::MemoryBlock file;
        ASSERT_TRUE(vst3PresetOf(preset).loadFileAsData(file));
        ASSERT_TRUE(PluginHost::loadVst3Preset(*instance, file));
        EXPECT_EQ(valuesOf(*instance), valuesOf(preset));
    }
    // A file left behind by a removed preset makes this count exceed the preset list.
    EXPECT_EQ(presetsFolder.getChildFile("vst3").getNumberOfChildFiles(juce::File::findFiles),
              static_cast<int>(FactoryPresets::all().size()))
        << "no file of a preset that is gone";
}

#if JUCE_PLUGINHOST_LV2
// Both bundles are linked into a fresh temporary folder, so the host finds the preset bundle next
// to the plug-in it describes.
TEST(PresetFiles, TheLv2PresetBundleListsThePresetsAndEachSetsItsValues)
{
    // The two bundles side by side, as in ~/.lv2 or /usr/lib/lv2.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("quillmere-lv2-presets", "");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(lv2Bundle.createSymbolicLink(folder.getChildFile(lv2Bundle.getFileName()), true));
    const auto presetBundle = presetsFolder.getChildFile("lv2/Quillmere-presets.lv2");
    ASSERT_TRUE(
        presetBundle.createSymbolicLink(folder.getChildFile("Quillmere-presets.lv2"), true));

    {
        const auto instance =
            PluginHost::load(folder.getChildFile(lv2Bundle.getFileName()), 48000.0, 512);
        // Prepared before processBlock is called below.
        instance->prepareToPlay(48000.0, 512);
        ASSERT_EQ(instance->getNumPrograms(), static_cast<int>(FactoryPresets::all().size()));
        int found = 0;
        for (int program = 0; program < instance->getNumPrograms(); ++program)
        {
            // A program whose name matches no factory preset is skipped. The count check after the
            // loop still requires every preset to be found.
            const auto* preset =
                FactoryPresets::find(instance->getProgramName(program).toStdString());
            if (preset == nullptr)
                continue;
            SCOPED_TRACE(preset->name);
            ++found;
            instance->setCurrentProgram(program);
            // The plug-in tells the host its new values while it runs.
            juce::AudioBuffer<float> silence(2, 512);
            silence.clear();
            juce::MidiBuffer midi;
            instance->processBlock(silence, midi);
            // Runs only after the block has been processed, so the values read next reflect the
            // program change.
            PluginHost::deliverHostNotifications();
            EXPECT_EQ(valuesOf(*instance), valuesOf(*preset));
        }
        EXPECT_EQ(found, static_cast<int>(FactoryPresets::all().size()));
    }
    // Deleted after the inner scope ends, so the hosted instance is destroyed before its bundle
    // links are removed.
    folder.deleteRecursively();
}
#endif

// A known good file is loaded first. Then each broken variant is offered, and the values must stay
// exactly as the good file left them.
TEST(PresetFiles, ADamagedOrForeignPresetFileChangesNothing)
{
    const auto& preset = FactoryPresets::all().front();
    juce::MemoryBlock good;
    ASSERT_TRUE(vst3PresetOf(preset).loadFileAsData(good));

    // Each case edits its own copy, so later cases never see earlier damage.
    const auto damaged = [&](auto change)
    {
        auto copy = good;
        change(copy);
        return copy;
    };
    const struct
    {
        const char* what;
        juce::MemoryBlock file;
    } cases[] = {
        {"empty", {}},
        {"cut short", damaged([](juce::MemoryBlock& m) { m.setSize(m.getSize() / 2); })},
        {"another plug-in's class", damaged([](juce::MemoryBlock& m) { m[10] = 'X'; })},
        {"no chunk list", damaged([](juce::MemoryBlock& m) { m.setSize(48 + 20); })},
        {"garbled state",
         damaged([](juce::MemoryBlock& m) { std::fill(m.begin() + 60, m.begin() + 120, '#'); })},
        {"random bytes", damaged(
                             [](juce::MemoryBlock& m)
                             {
                                 // A fixed seed makes the random bytes the same on every run.
                                 juce::Random random(5);
                                 for (auto& byte : m)
                                     byte = static_cast<char>(random.nextInt(256));
                             })},
    };

    const auto instance = PluginHost::load(vst3Bundle, 48000.0, 512);
    ASSERT_TRUE(PluginHost::loadVst3Preset(*instance, good));
    const auto before = valuesOf(*instance);
    for (const auto& c : cases)
    {
        // The return value is ignored on purpose: only the unchanged values are checked, whether
        // or not the load reports failure.
        PluginHost::loadVst3Preset(*instance, c.file);
        EXPECT_EQ(valuesOf(*instance), before) << c.what;
    }
}

// The writer is run as a child process with a plain file where its output folder should be.
TEST(PresetFiles, AFolderThatCannotBeWrittenIsAOneLineErrorAndNoFile)
{
    // A file where the writer wants a folder: it cannot be made, even by root.
    const auto blocker = juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .getNonexistentChildFile("quillmere-presets-blocker", "");
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));

    juce::ChildProcess writer;
    ASSERT_TRUE(writer.start(juce::StringArray{
        QUILLMERE_PRESET_WRITER, vst3Bundle.getFullPathName(), blocker.getFullPathName()}));
    const auto output = writer.readAllProcessOutput();
    // Gives the child process up to 60 seconds to finish before the test fails.
    ASSERT_TRUE(writer.waitForProcessToFinish(60000));
    EXPECT_EQ(writer.getExitCode(), 1u);
    EXPECT_TRUE(output.contains("cannot create the folder")) << output;
    // After trimming, no newline may remain, so the whole message is a single line.
    EXPECT_EQ(output.trim().indexOfChar('\n'), -1) << output;
    // The blocking file must be untouched, so a failed run writes nothing over it.
    EXPECT_EQ(blocker.loadFileAsString(), "not a folder");
    blocker.deleteFile();
}

// The editor's presets are the hosts' own: a preset saved in the editor loads through JUCE's VST3
// hosting (as a DAW loads a .vstpreset) to the same values, and one a host saved is listed in the
// editor's menu and loads to the host's values. The factory preset files name the same class.
TEST(PresetFiles, TheEditorsPresetsAndTheHostsAreTheSameFiles)
{
    const auto folder = makeTemporaryFolder("quillmere user presets");
    TBIAudioProcessor processor;
    PresetLibrary library(processor, UserPresets(folder));
    library.refresh();
    // An empty string from load or saveAs means success, and the test treats anything else as
    // failure.
    ASSERT_TRUE(library.load(3).isEmpty());
    *processor.feedbackParam = 61.5f;
    *processor.tempoSyncParam = true;
    *processor.noteParam = 12.0f;
    ASSERT_TRUE(library.saveAs("From The Editor").isEmpty());

    juce::MemoryBlock saved;
    // saveAs writes "<name>.vstpreset" into the user folder, the same naming the factory files
    // use.
    ASSERT_TRUE(folder.getChildFile("From The Editor.vstpreset").loadFileAsData(saved));
    const auto instance = PluginHost::load(vst3Bundle, 48000.0, 512);
    ASSERT_TRUE(PluginHost::loadVst3Preset(*instance, saved));
    // The editor's values are read after saving, so they include the three changes made just
    // before saveAs.
    std::vector<float> editorValues;
    for (const auto* parameter : processor.getParameters())
        editorValues.push_back(parameter->getValue());
    EXPECT_EQ(valuesOf(*instance), editorValues);

    PluginHost::parameter(*instance, "Shift").setValueNotifyingHost(0.25f);
    PluginHost::parameter(*instance, "Tempo Sync").setValueNotifyingHost(0.0f);
    juce::AudioBuffer<float> silence(2, 64);
    silence.clear();
    juce::MidiBuffer midi;
    // A block is processed before the host's state is taken, so the two parameter changes are in
    // place when it is saved.
    instance->processBlock(silence, midi);
    const auto fromHost = PluginHost::vst3Preset(*instance);
    ASSERT_TRUE(folder.getChildFile("From The Host.vstpreset")
                    .replaceWithData(fromHost.getData(), fromHost.getSize()));
    // The library must be refreshed to see the file written behind its back.
    library.refresh();
    const auto& entries = library.getEntries();
    const auto found =
        std::find_if(entries.begin(), entries.end(),
                     [](const auto& entry) { return entry.name == "From The Host"; });
    ASSERT_NE(found, entries.end());
    EXPECT_EQ(library.getNumUnreadable(), 0);
    // The library is addressed by index, so the matching entry's position is worked out from the
    // iterator.
    ASSERT_TRUE(library.load(static_cast<int>(found - entries.begin())).isEmpty());
    EXPECT_EQ(processor.normalisedValues(), valuesOf(*instance));

    // A factory preset's file names it, so the menu ticks it after a host loads the file.
    const auto& dubSiren = *FactoryPresets::find("Dub Siren");
    juce::MemoryBlock factory;
    ASSERT_TRUE(vst3PresetOf(dubSiren).loadFileAsData(factory));
    // read is given the plug-in's class id and returns no value for a file that does not match.
    const auto state = Vst3PresetFile::read(factory, Vst3PresetFile::quillmereClassId());
    ASSERT_TRUE(state.has_value());
    processor.setStateInformation(state->getData(), static_cast<int>(state->getSize()));
    // The saved state carries the preset's name, which the editor's menu uses to tick the entry.
    EXPECT_EQ(processor.getInstanceStorage()->currentPreset.getName(), "Dub Siren");
    EXPECT_EQ(processor.normalisedValues(), valuesOf(dubSiren));
    folder.deleteRecursively();
}
