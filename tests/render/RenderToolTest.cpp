/*
 * End-to-end tests that start the command-line render tool as a child process and check the audio
 * files, state files, messages and exit codes it produces. The RenderTool fixture gives each test
 * a new temporary folder, writes WAV inputs into it, runs the tool with the test's arguments plus
 * --quiet, and reads the outputs back through JUCE's audio formats. Inputs are impulses, so an
 * echo can be timed by the first non-zero sample, or noise from a fixed seed, so that runs and
 * hosts can be compared sample for sample. Where plug-in hosting is built, the same renders also
 * run through the VST3 and LV2 bundles given with --plugin.
 */
#include "processor/TBIAudioProcessor.h"

#include "support/TemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// The paths of the tool and the bundles come from compile-time definitions, so the tests run the
// files the build produced.
const juce::File tool{QUILLMERE_RENDER_TOOL};
const juce::File vst3Bundle{QUILLMERE_VST3_BUNDLE};
#if JUCE_PLUGINHOST_LV2
const juce::File lv2Bundle{QUILLMERE_LV2_BUNDLE};
#endif

// The Windows build writes no FLAC; AIFF is its other format.
#if JUCE_USE_FLAC
const char* const otherFormat = ".flac";
#else
const char* const otherFormat = ".aiff";
#endif

// What one run of the tool gave; run() reports its own failures as exitStatus -1 with the reason
// in output, so an ASSERT_EQ against 0 fails and prints why.
struct Result
{
    int exitStatus;
    juce::String output;
};

// GoogleTest builds a new fixture for each test, so each test starts with its own empty folder,
// and TearDown removes it with everything the tool wrote.
struct RenderTool : testing::Test
{
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    /** Runs the tool; with home set (not on Windows), as a user whose home folder that is. */
    Result run(juce::StringArray arguments, const juce::File& home = {}) const
    {
        // The argument list is the whole command line, so the tool's path must come first.
        arguments.insert(0, tool.getFullPathName());
        if (home != juce::File())
        {
            // Prefixing env and HOME=... makes the tool see that folder as the user's home; after
            // both inserts the line reads env HOME=... tool args.
            arguments.insert(0, "HOME=" + home.getFullPathName());
            arguments.insert(0, "env");
        }
        // Added to every run, after the test's own arguments.
        arguments.add("--quiet");
        juce::ChildProcess process;
        if (!process.start(arguments))
            return {-1, "could not start " + tool.getFullPathName()};
        // Lines end in CR LF on Windows.
        const auto output = process.readAllProcessOutput().replace("\r\n", "\n");
        // Waits up to 60000 ms; a render that hangs fails the test instead of stalling the suite.
        if (!process.waitForProcessToFinish(60000))
            return {-1, "still running after a minute"};
        return {static_cast<int>(process.getExitCode()), output};
    }

    // Writes the buffer as a 32-bit WAV in the test folder and returns its path.
    juce::File write(const juce::String& name, const juce::AudioBuffer<float>& samples,
                     double sampleRate = 48000.0) const
    {
        const auto target = file(name);
        juce::WavAudioFormat wav;
        // The writer takes ownership of the released stream; the writer, and with it the file, is
        // closed when unique_ptr goes out of scope at return, so the file is complete before the
        // caller hands it to the tool.
        auto stream = target.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.release(), sampleRate,
                                static_cast<unsigned>(samples.getNumChannels()), 32, {}, 0));
        writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples());
        return target;
    }

    // Reads any format registerBasicFormats knows, which covers the tool's WAV, AIFF and, where
    // built, FLAC outputs, into a buffer of the file's own channel count and length.
    static juce::AudioBuffer<float> read(const juce::File& source)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(source));
        juce::AudioBuffer<float> samples(static_cast<int>(reader->numChannels),
                                         static_cast<int>(reader->lengthInSamples));
        // The two trues ask the reader for both its left and right channels, so stereo files fill
        // both channels of the buffer.
        reader->read(&samples, 0, samples.getNumSamples(), 0, true, true);
        return samples;
    }

    // A single sample of height at index 0 on each channel and silence after it; with the default
    // 0.5, an echo shows up as the first non-zero sample after it.
    static juce::AudioBuffer<float> impulse(int numChannels, int length, float height = 0.5f)
    {
        juce::AudioBuffer<float> samples(numChannels, length);
        samples.clear();
        for (int ch = 0; ch < numChannels; ++ch)
            samples.setSample(ch, 0, height);
        return samples;
    }

    // Always stereo, with values in [-0.5, 0.5); the fixed seed 11 makes every call give the same
    // samples, which lets separate runs be compared byte for byte.
    static juce::AudioBuffer<float> noise(int length)
    {
        juce::AudioBuffer<float> samples(2, length);
        juce::Random random(11);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                samples.setSample(ch, i, random.nextFloat() - 0.5f);
        return samples;
    }

    // Returns -1 for a channel that is silent throughout.
    static int firstNonZero(const juce::AudioBuffer<float>& samples, int channel)
    {
        for (int i = 0; i < samples.getNumSamples(); ++i)
            if (samples.getSample(channel, i) != 0.0f)
                return i;
        return -1;
    }

    // Spaces and letters beyond ASCII in every path the tool is given.
    const juce::File folder =
        makeTemporaryFolder(juce::String::fromUTF8("quillmere render t\xc3\xabst \xcf\x88"));
};

// A way to run the renderer: plugin holds the extra arguments, empty for the built-in processor.
struct RenderHost
{
    const char* name;
    juce::StringArray plugin;
};

/** The processor built into the tool, and the built plug-ins run through --plugin. */
std::vector<RenderHost> renderHosts()
{
    return
    {
        {"built-in", {}}, {"VST3", {"--plugin", vst3Bundle.getFullPathName()}},
#if JUCE_PLUGINHOST_LV2
            {"LV2", {"--plugin", lv2Bundle.getFullPathName()}},
#endif
    };
}

// Dry at -18, one tap, no feedback and Shift at 0; the tests expect the first non-zero output
// sample to be that tap's echo, so these settings leave nothing before it.
const juce::StringArray onlyFirstTap{"--set",   "Dry=-18", "--set",      "Wet=0", "--set",
                                     "Count=1", "--set",   "Feedback=0", "--set", "Shift=0"};
} // namespace

// Runs once with latency compensation and once without, and checks the output length and where the
// first echo falls.
TEST_F(RenderTool, OutputIsAlignedWithTheInputLikeABounce)
{
    const auto input = write("in.wav", impulse(2, 48000));
    auto arguments = onlyFirstTap;
    arguments.addArray(
        {"--tail", "0.5", input.getFullPathName(), file("out.wav").getFullPathName()});
    ASSERT_EQ(run(arguments).exitStatus, 0);
    const auto out = read(file("out.wav"));
    // A tail of 0.5 s at 48000 Hz adds 24000 samples after the 48000 of the input.
    EXPECT_EQ(out.getNumSamples(), 48000 + 24000) << "input plus the tail";
    EXPECT_EQ(firstNonZero(out, 0), 3883) << "the first tap's delay, with the latency removed";

    // Moves the flag from the end of the list to before the INPUT and OUTPUT paths: with size n,
    // index n-1 goes to n-3, so the list ends ... --no-latency-compensation in out.
    arguments.add("--no-latency-compensation");
    arguments.move(arguments.size() - 1, arguments.size() - 3);
    ASSERT_EQ(run(arguments).exitStatus, 0);
    // Without compensation the echo arrives 48 samples later, the latency the first run removed;
    // channel 1 checks the other side.
    EXPECT_EQ(firstNonZero(read(file("out.wav")), 1), 3883 + 48);
}

// Without --tail the render length follows the processor's own tail length, and an endless tail is
// cut at 60 s with a message.
TEST_F(RenderTool, WithoutTailTheEchoesRingOutAsLongAsThePluginSaysUpToAMinute)
{
    const auto input = write("in.wav", impulse(2, 4800));
    const auto output = file("out.wav");
    {
        auto arguments = onlyFirstTap;
        arguments.addArray(
            {"--set", "Feedback=40", input.getFullPathName(), output.getFullPathName()});
        const auto result = run(arguments);
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_EQ(result.output, "");

        // Builds the processor directly with the same settings, so the expected length comes from
        // the same getTailLengthSeconds the tool asks for.
        TBIAudioProcessor quillmere;
        *quillmere.dryParam = -18.0f;
        *quillmere.wetParam = 0.0f;
        *quillmere.countParam = 1.0f;
        *quillmere.feedbackParam = 40.0f;
        *quillmere.shiftParam = 0.0f;
        quillmere.setRateAndBufferSizeDetails(48000.0, 512);
        const auto tail = quillmere.getTailLengthSeconds();
        ASSERT_GT(tail, 1.0);
        // Output length is the 4800 input samples plus the tail rounded to whole samples at 48000
        // Hz.
        EXPECT_EQ(read(output).getNumSamples(), 4800 + std::lround(tail * 48000.0));
    }
    {
        const auto result =
            run({"--preset", "Metallic Ring", input.getFullPathName(), output.getFullPathName()});
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_EQ(result.output, "quillmere-render: with these settings the echoes ring for ever; "
                                 "rendering 60 s of them after the input (--tail sets another "
                                 "length)\n");
        // The 60 s cap gives 4800 + 2880000 samples.
        EXPECT_EQ(read(output).getNumSamples(), 4800 + 60 * 48000);
    }
}

// Names of settings match in any case, and choices can be given as text; the saved state shows
// what each text became.
TEST_F(RenderTool, MonoStaysMonoAndSettingsGoByValueOrText)
{
    const auto input = write("in.wav", impulse(1, 4800));
    const auto output = file(juce::String("out") + otherFormat);
    const auto result =
        run({"--set", "Delay=120", "--set", "shift style=wander", "--set", "Shift Path=INPUT",
             "--set", "Post Limiter=off", "--save-state", file("state.bin").getFullPathName(),
             "--tail", "0", input.getFullPathName(), output.getFullPathName()});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(read(output).getNumChannels(), 1);

    juce::MemoryBlock state;
    ASSERT_TRUE(file("state.bin").loadFileAsData(state));
    TBIAudioProcessor restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(restored.delayParam->get(), 120.0f);
    // The text wander is stored as the value 6.
    EXPECT_EQ(restored.shiftStyleParam->get(), 6.0f);
    // Shift Path=INPUT leaves the boolean false, and Post Limiter=off stores false as well.
    EXPECT_FALSE(restored.shiftPathParam->get());
    EXPECT_FALSE(restored.postLimiterParam->get());
}

// Synced echoes keep the time --bpm gives (120 without it), in the built-in processor and in the
// plug-ins, which get it from the renderer's transport as from a DAW's.
TEST_F(RenderTool, SyncedEchoesKeepTheTempoOfBpmInEveryHost)
{
    // At 48000 Hz a 1/8 note is half a beat: 120 bpm gives 0.25 s = 12000 samples, 90 bpm gives
    // 60/90/2 s = 16000, and 137.5 bpm gives 10472.7, of which the test expects the whole part
    // 10472.
    const auto input = write("in.wav", impulse(2, 4800));
    const auto hosts = renderHosts();
    const std::pair<juce::StringArray, int> tempi[] = {
        {{}, 12000}, {{"--bpm", "137.5"}, 10472}, {{"--bpm", "90"}, 16000}};
    for (const auto& host : hosts)
        for (const auto& [bpm, arrival] : tempi)
        {
            auto arguments = onlyFirstTap;
            arguments.addArray({"--set", "Post Limiter=Off", "--set", "Tempo Sync=On", "--set",
                                "Note=1/8", "--tail", "1", "--float"});
            // Adds nothing for the built-in processor, --plugin and a bundle for the others.
            arguments.addArray(host.plugin);
            arguments.addArray(bpm);
            const auto out = file("out.wav");
            arguments.addArray({input.getFullPathName(), out.getFullPathName()});
            const auto result = run(arguments);
            ASSERT_EQ(result.exitStatus, 0) << host.name << ": " << result.output;
            EXPECT_EQ(firstNonZero(read(out), 0), arrival)
                << host.name << " " << bpm.joinIntoString(" ");
        }
    // A tempo of 12 is below the accepted range, so the message must name the 20 to 999 limits.
    EXPECT_NE(run({"--bpm", "12", input.getFullPathName(), file("x.wav").getFullPathName()})
                  .output.indexOf("--bpm needs a tempo from 20 to 999"),
              -1);
    // --list-parameters reports settings after --set has been applied, so the Note value shows as
    // now 1/4T.
    const auto listed = run({"--set", "Note=1/4T", "--list-parameters"}).output;
    EXPECT_TRUE(listed.contains("Tempo Sync    Off or On") && listed.contains("now 1/4T"))
        << listed;
}

// With --stereo a mono file comes out as the stereo echoes that a stereo file holding the same
// signal on both channels gives, sample for sample; --help says so.
TEST_F(RenderTool, AMonoFileRendersToStereoEchoesWithStereo)
{
    // mono and both channels of doubled hold the same noise channel, so the two inputs carry the
    // same signal.
    const auto stereoNoise = noise(24000);
    juce::AudioBuffer<float> mono(1, 24000), doubled(2, 24000);
    mono.copyFrom(0, 0, stereoNoise, 0, 0, 24000);
    doubled.copyFrom(0, 0, stereoNoise, 0, 0, 24000);
    doubled.copyFrom(1, 0, stereoNoise, 0, 0, 24000);
    const juce::StringArray settings{
        "--set", "Shift Style=UP", "--set", "Shift Path=INPUT", "--tail", "1", "--float"};
    auto fromMono = settings;
    fromMono.addArray(
        {"--stereo", write("mono.wav", mono).getFullPathName(), file("a.wav").getFullPathName()});
    auto fromStereo = settings;
    fromStereo.addArray(
        {write("doubled.wav", doubled).getFullPathName(), file("b.wav").getFullPathName()});
    ASSERT_EQ(run(fromMono).exitStatus, 0);
    ASSERT_EQ(run(fromStereo).exitStatus, 0);
    const auto a = read(file("a.wav"));
    const auto b = read(file("b.wav"));
    ASSERT_EQ(a.getNumChannels(), 2);
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    // Compares the raw float bytes, so the two renders must match exactly, not just closely.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch),
                              static_cast<size_t>(a.getNumSamples()) * sizeof(float)),
                  0)
            << "channel " << ch;
    // The two output channels must differ; a copy of the mono channel into both would pass the
    // comparison above but fail here.
    EXPECT_NE(std::memcmp(a.getReadPointer(0), a.getReadPointer(1),
                          static_cast<size_t>(a.getNumSamples()) * sizeof(float)),
              0)
        << "the echoes are stereo";
    EXPECT_TRUE(run({"--help"}).output.contains("A mono INPUT\ngives a mono OUTPUT"));
}

// Renders with settings and saves the state, then renders from that state and saves it again; both
// the audio and the state files must match byte for byte.
TEST_F(RenderTool, SavedStateRendersLikeTheSettingsThatMadeIt)
{
    const auto input = write("in.wav", noise(9600));
    const auto state = file("state.bin").getFullPathName();
    ASSERT_EQ(run({"--set", "Shift Style=STAR", "--set", "Feedback=80", "--save-state", state,
                   "--tail", "1", input.getFullPathName(), file("a.wav").getFullPathName()})
                  .exitStatus,
              0);
    ASSERT_EQ(run({"--state", state, "--save-state", file("again.bin").getFullPathName(), "--tail",
                   "1", input.getFullPathName(), file("b.wav").getFullPathName()})
                  .exitStatus,
              0);
    EXPECT_TRUE(file("a.wav").hasIdenticalContentTo(file("b.wav")));
    EXPECT_TRUE(file("state.bin").hasIdenticalContentTo(file("again.bin")));
}

// Each host renders the same noise with heavy feedback, eight taps and an odd block size of 333;
// every host's output must stay within 1e-6 of the built-in one, sample by sample.
TEST_F(RenderTool, BuiltInVst3AndLv2GiveTheSameSamples)
{
    const auto input = write("in.wav", noise(24000));
    const juce::StringArray settings{"--set",   "Shift Style=JUMBLE",
                                     "--set",   "Feedback=90",
                                     "--set",   "Count=8",
                                     "--block", "333",
                                     "--float"};
    const auto hosts = renderHosts();

    std::vector<juce::AudioBuffer<float>> outputs;
    for (const auto& host : hosts)
    {
        auto arguments = settings;
        arguments.addArray(host.plugin);
        const auto out = file(juce::String(host.name) + ".wav");
        arguments.addArray({"--tail", "1", input.getFullPathName(), out.getFullPathName()});
        const auto result = run(arguments);
        ASSERT_EQ(result.exitStatus, 0) << host.name << ": " << result.output;
        outputs.push_back(read(out));
    }
    // Host 0 is the built-in processor, the reference for the others.
    for (size_t h = 1; h < outputs.size(); ++h)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < outputs[0].getNumSamples(); ++i)
                ASSERT_NEAR(outputs[h].getSample(ch, i), outputs[0].getSample(ch, i), 1e-6f)
                    << hosts[h].name << " channel " << ch << " sample " << i;
}

// Only channel 0 is compared, over the length of the input, with --tail 0 so no tail is added.
TEST_F(RenderTool, BypassPassesTheInputThrough)
{
    const auto input = write("in.wav", noise(4800));
    ASSERT_EQ(run({"--bypass", "--tail", "0", "--float", input.getFullPathName(),
                   file("out.wav").getFullPathName()})
                  .exitStatus,
              0);
    const auto in = read(input);
    const auto out = read(file("out.wav"));
    for (int i = 0; i < in.getNumSamples(); ++i)
        ASSERT_NEAR(out.getSample(0, i), in.getSample(0, i), 1e-6f) << i;
}

TEST_F(RenderTool, PresetsGoByNameInAnyCaseAndListWithTheirSettings)
{
    const auto list = run({"--list-presets"});
    ASSERT_EQ(list.exitStatus, 0);
    const auto lines = juce::StringArray::fromLines(list.output.trim());
    // At least 16 presets, one per line, each listing its settings.
    EXPECT_GE(lines.size(), 16);
    EXPECT_TRUE(lines.contains("Barber Pole: Dry -4.50 dB, Wet -5.50 dB, Count 4 taps, "
                               "Delay 180.00 ms, TimeSpread 1.00, Feedback 75.00 %, FEEDBACK, "
                               "Shift 40.00 Hz, UP, Post Limiter On"))
        << list.output;

    // The preset comes after a state and before the --set options.
    const auto chosen = run({"--preset", "barber POLE", "--set", "Count=3", "--list-parameters"});
    ASSERT_EQ(chosen.exitStatus, 0) << chosen.output;
    // Feedback and Shift Style come from the preset, while Count=3 replaces the preset's 4 taps
    // because --set is applied after it.
    EXPECT_TRUE(chosen.output.contains("now 75.00")) << chosen.output;
    EXPECT_TRUE(chosen.output.contains("now 3\n")) << chosen.output;
    EXPECT_TRUE(chosen.output.contains("now UP")) << chosen.output;
}

// Each bad command must exit non-zero with a one-line message naming the problem, write no output
// and leave the input as it was.
TEST_F(RenderTool, ErrorsSayWhatFailedAndLeaveNoOutput)
{
    const auto input = write("in.wav", impulse(2, 480)).getFullPathName();
    const auto surround = write("surround.wav", impulse(3, 480)).getFullPathName();
    // A file with a .wav name but text inside, so the input exists but cannot be decoded.
    file("garbage.wav").replaceWithText("this is no audio");
    const auto out = file("out.wav").getFullPathName();

    const struct
    {
        const char* what;
        juce::StringArray arguments;
        const char* message;
    } cases[] = {
        {"missing input", {file("none.wav").getFullPathName(), out}, "does not exist"},
        {"unreadable input", {file("garbage.wav").getFullPathName(), out}, "cannot read"},
        {"unknown output format",
         {input, file("out.mp3").getFullPathName()},
         "unknown output format"},
        {"three channels", {surround, out}, "mono or stereo"},
        {"unknown parameter", {"--set", "Colour=3", input, out}, "\"Shift Style\""},
        {"value that is no number", {"--set", "Delay=soon", input, out}, "not a value"},
        {"value out of range", {"--set", "Delay=1000", input, out}, "10 to 250"},
        {"unwritable output", {input, file("missing/out.wav").getFullPathName()}, "folder"},
        {"output is the input", {input, input}, "is the INPUT"},
        {"missing operands", {input}, "expected INPUT and OUTPUT"},
        {"not a state file", {"--state", input, input, out}, "not a saved Quillmere state"},
        {"unknown preset", {"--preset", "Nonesuch", input, out}, "\"Barber Pole\""},
    };

    // The input is read before and after all cases; the case where output and input are the same
    // path must not overwrite it.
    juce::MemoryBlock inputBefore;
    juce::File(input).loadFileAsData(inputBefore);
    for (const auto& c : cases)
    {
        const auto result = run(c.arguments);
        EXPECT_NE(result.exitStatus, 0) << c.what;
        EXPECT_TRUE(result.output.contains(c.message)) << c.what << ": " << result.output;
        // After trimming, no line break may remain, so the message is a single line.
        EXPECT_EQ(result.output.trim().indexOfChar('\n'), -1) << c.what << ": one line";
        EXPECT_FALSE(file("out.wav").exists()) << c.what;
        EXPECT_FALSE(file("out.mp3").exists()) << c.what;
    }

    juce::MemoryBlock inputAfter;
    juce::File(input).loadFileAsData(inputAfter);
    EXPECT_EQ(inputBefore, inputAfter) << "the input is never modified";
    // The folder holds only the three inputs this test wrote: in.wav, surround.wav and
    // garbage.wav.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 3) << "no temporary files left";
}

#if JUCE_PLUGINHOST_LV2
// LV2 hosting loads the bundles of ~/.lv2 and the system's folders before the one it is given, and
// takes the first copy of a plug-in URI: another Quillmere installed there would run in place of
// the named bundle, with nothing to tell the outputs apart when the two are the same build.
TEST_F(RenderTool, RunsTheLv2BundleItIsGivenOrRefusesToNamingTheCopyInTheWay)
{
    // A home folder with a copy of the bundle in its .lv2 folder, which LV2 hosting loads before
    // the bundle given with --plugin.
    const auto input = write("in.wav", impulse(2, 480)).getFullPathName();
    const auto out = file("out.wav").getFullPathName();
    const auto home = file("home");
    const auto decoy = home.getChildFile(".lv2").getChildFile("Quillmere.lv2");
    ASSERT_TRUE(decoy.createDirectory());
    ASSERT_TRUE(lv2Bundle.copyDirectoryTo(decoy));

    // With the copy in the way, the tool must refuse, name the copy's path and write nothing.
    const auto refused = run({"--plugin", lv2Bundle.getFullPathName(), input, out}, home);
    EXPECT_NE(refused.exitStatus, 0);
    EXPECT_TRUE(refused.output.contains(decoy.getFullPathName())) << refused.output;
    // The copy is a separate install, so the message must not suggest building again.
    EXPECT_FALSE(refused.output.contains("build it")) << "building again would not help";
    EXPECT_EQ(refused.output.trim().indexOfChar('\n'), -1) << "one line: " << refused.output;
    EXPECT_FALSE(file("out.wav").exists());

    // Naming the copy itself succeeds, since it is the one that would run.
    const auto installedCopy = run({"--plugin", decoy.getFullPathName(), input, out}, home);
    EXPECT_EQ(installedCopy.exitStatus, 0)
        << "the first copy is the one that runs: " << installedCopy.output;
    EXPECT_TRUE(file("out.wav").exists());
}
#endif
