/*
 * Hosts the built VST3 bundle through JUCE's plug-in hosting and checks what a host would see: the
 * factory's identity, parameter names and default texts, state round trips, reported latency and
 * tail, accepted bus layouts, processing and bypass, tempo-synced tap timing and editor sizing.
 * The HostedPlugin fixture loads a new instance on each call to load. Its helpers push parameter
 * changes through one processed block, because the changes reach the plug-in only then. Several
 * tests then release and prepare again, so that processing starts from silence with the settings
 * already in place. On Windows, further helpers read native windows and screen pixels to check the
 * editor as it appears on a real screen.
 */
#include "PluginHost.h"

#include "support/ScopedApplicationData.h"
#include "support/TempoPlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <vector>
#endif

namespace
{
// The bundle path comes from the build as a macro, so the tests run the binary just built.
const juce::File bundle{QUILLMERE_VST3_BUNDLE};

struct HostedPlugin : testing::Test
{
    // Every call returns a new, separate instance, so tests that need two independent plug-ins
    // (state transfer, mono against stereo) call it twice.
    std::unique_ptr<juce::AudioPluginInstance> load(double sampleRate = 48000.0,
                                                    int blockSize = 512)
    {
        return PluginHost::load(bundle, sampleRate, blockSize);
    }

    // Parameter changes reach a VST3 plug-in with the next processed block, as in a DAW.
    static void processOneBlock(juce::AudioPluginInstance& instance, int numSamples = 64)
    {
        juce::AudioBuffer<float> buffer(2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock(buffer, midi);
    }

    /** The plug-in's preferences file in the application-data folder in use. */
    static juce::File preferencesFile()
    {
        // The path is resolved on every call, so it follows whatever application-data folder is in
        // force at that moment, such as the one a ScopedApplicationData puts in place.
        return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
            .getChildFile("Tallowbark/Orrery_pref.json");
    }

    /** Stores an editor size in the preferences, as a choice in the plug-in's menu does. */
    static bool storeEditorSize(int percent)
    {
        const auto file = preferencesFile();
        // Returns false if either the folder or the file can't be written; the file is replaced as
        // a whole, so a stored size never mixes with an earlier one. For 150 the text is
        // {"EDITORSIZE": 150}.
        return file.getParentDirectory().createDirectory() &&
               file.replaceWithText("{\"EDITORSIZE\": " + juce::String(percent) + "}");
    }

    static void setPostLimiter(juce::AudioPluginInstance& instance, bool on)
    {
        // The parameter is reached by its name, and the switch is sent as the two ends of the
        // normalised range, 0 for off and 1 for on.
        auto& parameter = PluginHost::parameter(instance, "Post Limiter");
        parameter.setValueNotifyingHost(on ? 1.0f : 0.0f);
    }
};

#if JUCE_WINDOWS
/** Under the test of screen scales, this process stands for a DAW aware of each screen's scale,
    as current Windows DAWs are: JUCE's hosting takes a process for one when it is an application,
    and nothing here ever creates the application. */
juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}
// Evaluated during static initialisation, before any test runs; the bool exists only to force the
// lambda to run. Without the environment variable, the application factory is left alone.
const bool awareOfScreenScales = []
{
    if (juce::SystemStats::getEnvironmentVariable("QUILLMERE_SCREEN_SCALE", {}).isNotEmpty())
        juce::JUCEApplicationBase::createInstance = noApplication;
    return true;
}();

/** The largest window among a window's descendants: the plug-in's own window inside the host's. */
HWND largestChildWindow(void* handle)
{
    struct Largest
    {
        HWND window = nullptr;
        long area = 0;
    } largest;
    // EnumChildWindows visits every descendant, not just direct children. A lambda without
    // captures converts to the plain callback it needs, and the LPARAM carries a pointer to the
    // running maximum.
    EnumChildWindows(
        static_cast<HWND>(handle),
        [](HWND child, LPARAM found) -> BOOL
        {
            RECT r;
            auto& largestSoFar = *reinterpret_cast<Largest*>(found);
            // The comparison is strict, so among windows of equal area the first one visited is
            // kept, and windows with an empty client rectangle are never chosen.
            if (GetClientRect(child, &r) &&
                (r.right - r.left) * (r.bottom - r.top) > largestSoFar.area)
                largestSoFar = {child, (r.right - r.left) * (r.bottom - r.top)};
            // Returning TRUE keeps the enumeration going over all descendants.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&largest));
    return largest.window;
}

/** What the screen shows in a rectangle of physical pixels, one 0x00RRGGBB value a pixel. */
std::vector<std::uint32_t> screenPixels(const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    // The capture is drawn into an off-screen bitmap selected into a memory DC, and the old object
    // is selected back before GetDIBits, which needs the bitmap not to be selected into any DC.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for a top-down layout, so the first row of the vector is the top row
    // of the rectangle.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    // 32-bit BI_RGB rows need no padding, so the vector of width times height words holds the
    // whole image.
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    // Each GDI object created or borrowed above is released here, in reverse order of creation.
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The top byte is masked off, so only colour counts. When the sizes differ, only the common prefix
// is compared.
int differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += (a[i] & 0xffffff) != (b[i] & 0xffffff) ? 1 : 0;
    return count;
}
#endif
} // namespace

TEST_F(HostedPlugin, FactoryPublishesTheIdentity)
{
    const auto description = PluginHost::describe(bundle);
    // The name, maker, category and version are what the factory publishes, read without creating
    // an instance.
    EXPECT_EQ(description.name, "Quillmere");
    EXPECT_EQ(description.descriptiveName, "Quillmere");
    EXPECT_EQ(description.manufacturerName, "Tallowbark Industries");
    EXPECT_EQ(description.category, "Fx");
    EXPECT_EQ(description.version, QUILLMERE_VERSION);
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
}

TEST_F(HostedPlugin, ListsTheParametersWithTheirDefaultTexts)
{
    const auto instance = load();
    const std::pair<const char*, const char*> expected[] = {
        {"Dry", "-3.00"},           {"Wet", "-3.00"},       {"Count", "4"},
        {"Delay", "50.00"},         {"TimeSpread", "1.62"}, {"Feedback", "50.00"},
        {"Shift Path", "FEEDBACK"}, {"Shift", "333.00"},    {"Shift Style", "OUT"},
        {"Post Limiter", "On"},     {"Tempo Sync", "Off"},  {"Note", "1/16"}};

    const auto& parameters = instance->getParameters();
    // The size is checked before the loop so that the indexed reads below cannot run past the end.
    ASSERT_EQ(parameters.size(), 13)
        << "the ten parameters, tempo sync's two and the wrapper's bypass, no MIDI CCs";
    for (int index = 0; index < 12; ++index)
    {
        // getName is given 100 characters, enough that no expected name comes back shortened.
        EXPECT_EQ(parameters[index]->getName(100), expected[index].first) << index;
        EXPECT_EQ(parameters[index]->getCurrentValueAsText(), expected[index].second)
            << expected[index].first;
    }
    // The wrapper's bypass is the last parameter, after the plug-in's own twelve.
    EXPECT_EQ(parameters[12], instance->getBypassParameter());
}

TEST_F(HostedPlugin, StateSavedByTheHostRestoresIntoAnotherInstance)
{
    const auto source = load();
    const std::pair<const char*, float> changes[] = {
        {"Dry", 0.2f},          {"Count", 0.9f},        {"Delay", 0.33f},     {"Shift Path", 0.0f},
        {"Shift Style", 0.75f}, {"Post Limiter", 0.0f}, {"Tempo Sync", 1.0f}, {"Note", 0.6f}};
    for (const auto& [name, value] : changes)
        PluginHost::parameter(*source, name).setValueNotifyingHost(value);
    // Without this block the changes would not yet have reached the plug-in, and the saved state
    // would hold the defaults.
    processOneBlock(*source);

    juce::MemoryBlock state;
    source->getStateInformation(state);

    const auto target = load();
    target->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // The target is processed once as well, so that its parameters report what it now holds before
    // they are read.
    processOneBlock(*target);

    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(target->getParameters()[index]->getCurrentValueAsText(),
                  source->getParameters()[index]->getCurrentValueAsText())
            << source->getParameters()[index]->getName(100);
    // These two are checked by text because their normalised values (0.0 and 0.6) don't show which
    // choice they land on.
    EXPECT_EQ(PluginHost::parameter(*target, "Shift Path").getCurrentValueAsText(), "INPUT");
    EXPECT_EQ(PluginHost::parameter(*target, "Note").getCurrentValueAsText(), "1/8D");
}

TEST_F(HostedPlugin, ReportsTheLimiterLatencyAfterPreparing)
{
    const struct
    {
        double sampleRate;
        bool limiterOn;
        // The expected latencies equal one millisecond of samples with the fraction dropped: 44100
        // Hz gives 44.1, so 44; 48000 Hz gives 48. With the limiter off, the latency is zero.
        int latency;
    } cases[] = {
        {44100.0, true, 44}, {48000.0, true, 48}, {44100.0, false, 0}, {48000.0, false, 0}};

    for (const auto& c : cases)
    {
        const auto instance = load(c.sampleRate);
        setPostLimiter(*instance, c.limiterOn);
        processOneBlock(*instance);
        // The latency is read after a fresh preparation, so the limiter setting delivered by the
        // previous block is in force when it is computed.
        instance->releaseResources();
        instance->prepareToPlay(c.sampleRate, 512);
        // The wrapper reports a latency change asynchronously, as DAWs expect.
        PluginHost::deliverHostNotifications();
        EXPECT_EQ(instance->getLatencySamples(), c.latency)
            << c.sampleRate << " Hz, Post Limiter " << c.limiterOn;
    }
}

TEST_F(HostedPlugin, AcceptsMonoOrStereoLayoutsAndMonoToStereo)
{
    using Set = juce::AudioChannelSet;
    const struct
    {
        const char* what;
        Set in, out;
        bool accepted;
    } cases[] = {{"mono/mono", Set::mono(), Set::mono(), true},
                 {"stereo/stereo", Set::stereo(), Set::stereo(), true},
                 {"mono/stereo", Set::mono(), Set::stereo(), true},
                 {"stereo/mono", Set::stereo(), Set::mono(), false},
                 {"5.1/5.1", Set::create5point1(), Set::create5point1(), false}};

    const auto instance = load();
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        // Stereo in with mono out and surround layouts must be refused; only mono/mono,
        // stereo/stereo and mono into stereo are accepted.
        EXPECT_EQ(instance->checkBusesLayoutSupported(layout), c.accepted) << c.what;
    }
}

TEST_F(HostedPlugin, ProcessesAudioAndBypassesThroughTheHost)
{
    constexpr int blockSize = 512;
    const auto instance = load(48000.0, blockSize);
    // Prepared again on purpose: the latency check below expects the default limiter's 48 samples
    // at 48 kHz, and that value is delivered only after preparation.
    instance->prepareToPlay(48000.0, blockSize);
    PluginHost::deliverHostNotifications();
    ASSERT_EQ(instance->getLatencySamples(), 48);

    // A fixed seed makes the noise, and so any failure, the same on every run.
    juce::Random random(3);
    std::vector<float> input, output;
    // Both channels get the same sample, and input and output grow across calls, so sample indices
    // stay aligned over both runs.
    const auto run = [&](int numBlocks)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = random.nextFloat() - 0.5f;
                input.push_back(x);
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, x);
            }
            instance->processBlock(buffer, midi);
            output.insert(output.end(), buffer.getReadPointer(0),
                          buffer.getReadPointer(0) + blockSize);
        }
    };

    run(20);
    double difference = 0.0;
    // The factor 0.70794578 is the default dry level of -3 dB as a gain (10 to the power of
    // -3/20). If the output were only the delayed dry signal, the mean difference would be near
    // zero.
    for (size_t i = 48; i < output.size(); ++i)
        difference += std::abs(output[i] - input[i - 48] * 0.70794578f);
    EXPECT_GT(difference / static_cast<double>(output.size()), 0.01)
        << "the echoes are missing: the output is only the dry signal";

    // Bypass is switched through the host's own parameter, not the plug-in's, so the wrapper's
    // bypass path is what gets tested.
    instance->getBypassParameter()->setValueNotifyingHost(1.0f);
    // Bypass output is checked only from this index onward, so the earlier samples with their
    // echoes don't count.
    const auto bypassStart = output.size();
    run(20);
    // After the 10 ms crossfade the host's bypass leaves the input, delayed by the latency.
    for (auto i = bypassStart + 4800; i < output.size(); ++i)
        ASSERT_NEAR(output[i], input[i - 48], 1e-6f) << i;
}

// Synced, the host's tempo spaces the taps: with every tap but the first silenced by "Count" and
// then all eight heard, each answers an impulse (t + 1) notes after it, to the sample (rounded
// down), at every tempo, rate and note value.
TEST_F(HostedPlugin, SyncedTapsLandOnTheBeatAtTheHostsTempo)
{
    const struct
    {
        const char* note;
        int quartersNumerator, quartersDenominator;
    } notes[] = {{"1/16", 1, 4}, {"1/8T", 1, 3}, {"1/8D", 3, 4}};
    // One instance serves all 36 combinations; each pass prepares it again, so nothing carries
    // over from the previous tempo or rate.
    const auto instance = load();
    const auto set = [&](const char* name, const juce::String& text)
    {
        auto& parameter = PluginHost::parameter(*instance, name);
        // Values are set from their texts, so the test is independent of how each parameter maps
        // its range.
        parameter.setValueNotifyingHost(parameter.getValueForText(text));
    };
    set("Dry", "-18");
    set("Feedback", "0");
    set("Shift", "0");
    set("Post Limiter", "0");
    set("Tempo Sync", "1");
    for (const auto tempo : {90.0, 120.0, 137.5, 174.0})
        for (const auto rate : {44100.0, 48000.0, 96000.0})
            for (const auto& note : notes)
            {
                SCOPED_TRACE(testing::Message()
                             << tempo << " BPM, " << rate << " Hz, " << note.note);
                TempoPlayHead playHead(tempo);
                // The play head is a local of this pass and the instance points to it; it is
                // cleared after the loops, so the instance never keeps a pointer to a destroyed
                // object.
                instance->setPlayHead(&playHead);
                set("Note", note.note);
                // Example at 137.5 BPM, 48000 Hz and a sixteenth (a quarter of a quarter note): 1
                // × 1 × 60 × 48000 × 2 / (4 × 275) = 5,760,000 / 1100 = 5236 samples, the fraction
                // dropped by integer division. Every tempo here is a whole number of half beats,
                // so tempo × 2 converts exactly.
                const auto spacing = [&](int taps)
                {
                    // Tempo in half beats a minute keeps the product whole.
                    return static_cast<long long>(taps) * note.quartersNumerator * 60 *
                           static_cast<long long>(rate) * 2 /
                           (note.quartersDenominator * static_cast<long long>(tempo * 2));
                };
                // Eight notes later plus a margin: in that example, spacing(8) = 41890 and length
                // = 41954, rounded up to whole 512-sample blocks by the loop.
                const auto length = static_cast<int>(spacing(8)) + 64;
                std::vector<float> outputs[2];
                for (const auto count : {"1", "8"})
                {
                    set("Count", count);
                    // Released first, as a DAW does, so the plug-in prepares afresh.
                    instance->releaseResources();
                    instance->prepareToPlay(rate, 512);
                    std::vector<float> output;
                    juce::AudioBuffer<float> buffer(2, 512);
                    juce::MidiBuffer midi;
                    for (int start = 0; start < length; start += 512)
                    {
                        buffer.clear();
                        if (start == 0)
                            for (int ch = 0; ch < 2; ++ch)
                                buffer.setSample(ch, 0, 1.0f);
                        instance->processBlock(buffer, midi);
                        output.insert(output.end(), buffer.getReadPointer(0),
                                      buffer.getReadPointer(0) + 512);
                    }
                    // Indexes the two runs: "1" stores into outputs[0], "8" into outputs[1].
                    outputs[count[0] == '8'] = output;
                }
                const auto& one = outputs[0];
                const auto& eight = outputs[1];
                const auto first =
                    std::find_if(one.begin(), one.end(), [](float x) { return x != 0.0f; }) -
                    one.begin();
                // With one tap, the first non-zero sample must fall exactly on the first note; the
                // impulse was at sample 0.
                EXPECT_EQ(first, spacing(1));
                // All eight taps are the first one's answer, (t + 1) notes late.
                double largest = 0.0;
                for (int i = 0; i < length; ++i)
                {
                    double sum = 0.0;
                    for (int t = 0; t < 8; ++t)
                        if (const auto from = i - spacing(t + 1) + spacing(1); from >= 0)
                            sum += one[static_cast<size_t>(from)];
                    largest = std::max(largest, std::abs(sum - eight[static_cast<size_t>(i)]));
                }
                EXPECT_LT(largest, 1.0e-5);
            }
    instance->setPlayHead(nullptr);
}

// A host that gives a mono track a stereo output gets stereo echoes: mono in equals stereo in with
// the same signal on both channels, bit for bit.
TEST_F(HostedPlugin, AMonoInputWithAStereoOutputGetsTheEchoesOfTheSameSignalOnBothChannels)
{
    using Set = juce::AudioChannelSet;
    const auto mono = load(44100.0, 256);
    const auto stereo = load(44100.0, 256);
    // Only this instance gets the mono-in layout; the other keeps its stereo default, and the test
    // requires the layout to be accepted.
    ASSERT_TRUE(mono->setBusesLayout({{Set::mono()}, {Set::stereo()}}));
    for (auto* instance : {mono.get(), stereo.get()})
    {
        // Both instances get the same shift settings before preparation, so they start from
        // identical states.
        PluginHost::parameter(*instance, "Shift Style").setValueNotifyingHost(0.0f);
        PluginHost::parameter(*instance, "Shift Path").setValueNotifyingHost(0.0f);
        instance->prepareToPlay(44100.0, 256);
    }
    // Confirms the layout took effect, so the comparison below really sets mono against stereo.
    ASSERT_EQ(mono->getTotalNumInputChannels(), 1);
    juce::Random random(9);
    juce::MidiBuffer midi;
    bool stereoEchoes = false;
    for (int block = 0; block < 400; ++block)
    {
        juce::AudioBuffer<float> monoBuffer(2, 256), stereoBuffer(2, 256);
        monoBuffer.clear();
        for (int i = 0; i < 256; ++i)
        {
            // A hundred blocks of noise, then three hundred of silence so the echoes play out; the
            // buffer stays two channels wide, with channel 1 cleared, for the mono instance.
            const auto x = block < 100 ? random.nextFloat() - 0.5f : 0.0f;
            monoBuffer.setSample(0, i, x);
            stereoBuffer.setSample(0, i, x);
            stereoBuffer.setSample(1, i, x);
        }
        mono->processBlock(monoBuffer, midi);
        stereo->processBlock(stereoBuffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(std::memcmp(monoBuffer.getReadPointer(ch), stereoBuffer.getReadPointer(ch),
                                  256 * sizeof(float)),
                      0)
                << "block " << block << ", channel " << ch;
        // Records whether the two channels ever differ; identical channels in every block would
        // mean the echoes are not stereo.
        stereoEchoes =
            stereoEchoes || std::memcmp(stereoBuffer.getReadPointer(0),
                                        stereoBuffer.getReadPointer(1), 256 * sizeof(float)) != 0;
    }
    EXPECT_TRUE(stereoEchoes);
}

TEST_F(HostedPlugin, ReportsATailThatOutlastsTheEchoesOfFullScaleInput)
{
    // A host stops calling an effect once the reported tail has passed after its input fell
    // silent. For each setting, after each of three full-scale inputs (an impulse, a second of
    // noise, a second of a tone at half the sample rate, where shifting loops keep their slowest
    // echoes), the echoes must fall below -100 dB within the tail, and the tail must not be far
    // longer than the slowest of them takes.
    struct Setting
    {
        const char* what;
        float delay, timeSpread, count, feedback;
        bool shiftInTheLoop;
        float shift, style;
    };
    const Setting finite[] = {
        {"short, no feedback", 20.0f, 1.0f, 2.0f, 0.0f, false, 333.0f, 2.0f},
        {"long, 30 %", 250.0f, 1.615f, 8.0f, 30.0f, false, 333.0f, 2.0f},
        {"60 %, shifting OUT in the loops", 100.0f, 1.0f, 4.0f, 60.0f, true, 333.0f, 2.0f},
        {"80 %, shift at the inputs", 60.0f, 1.0f, 3.0f, 80.0f, false, 150.0f, 0.0f},
        {"80 %, shifting UP in the loops", 40.0f, 1.0f, 2.0f, 80.0f, true, 40.0f, 0.0f},
        {"82 %, eight short taps shifting UP", 20.0f, 0.5f, 8.0f, 82.0f, true, 333.0f, 0.0f},
        {"75 %, wandering in the loops", 180.0f, 1.005f, 4.0f, 75.0f, true, 40.0f, 6.0f}};
    const Setting sustained[] = {
        {"100 %", 50.0f, 1.61803f, 4.0f, 100.0f, true, 333.0f, 2.0f},
        {"90 %, shift at the inputs", 30.0f, 1.0f, 4.0f, 90.0f, false, 100.0f, 0.0f},
        {"85 %, shifting UP in the loops", 20.0f, 0.5f, 8.0f, 85.0f, true, 333.0f, 0.0f}};

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const auto prepared = [&](const Setting& s)
    {
        auto instance = load(sampleRate, blockSize);
        const auto set = [&](const char* name, float value, float low, float high) {
            // Maps each plain value linearly onto 0 to 1 over the given bounds: a Delay of 20 in
            // 10 to 250 sends 10 / 240, about 0.042.
            PluginHost::parameter(*instance, name)
                .setValueNotifyingHost((value - low) / (high - low));
        };
        set("Delay", s.delay, 10.0f, 250.0f);
        set("TimeSpread", s.timeSpread, 0.125f, 1.61803f);
        set("Count", s.count, 1.0f, 8.0f);
        set("Feedback", s.feedback, 0.0f, 100.0f);
        set("Shift Path", s.shiftInTheLoop ? 1.0f : 0.0f, 0.0f, 1.0f);
        set("Shift", s.shift, 0.0f, 666.0f);
        set("Shift Style", s.style, 0.0f, 6.0f);
        // This block delivers the settings; the release and preparation after it clear what that
        // block left in the engine.
        processOneBlock(*instance);
        // From silence again, with the settings in place from the first sample.
        instance->releaseResources();
        instance->prepareToPlay(sampleRate, blockSize);
        return instance;
    };

    // Noise and tone each last one second of samples; the noise lambda shares one generator, so
    // each setting receives a different stretch of noise.
    const int second = static_cast<int>(sampleRate);
    juce::Random random(24);
    const struct
    {
        const char* name;
        std::function<float(int)> sample;
        int length;
    } inputs[] = {
        {"an impulse", [](int) { return 1.0f; }, 1},
        {"noise", [&random](int) { return random.nextFloat() * 2.0f - 1.0f; }, second},
        {"a tone at half the rate", [](int i) { return i % 2 == 0 ? 1.0f : -1.0f; }, second}};
    // Seconds from the end of the input to the last block above -100 dB, within seconds.
    const auto heardAfter =
        [&](juce::AudioPluginInstance& instance, const auto& input, double seconds)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        int lastAudibleEnd = 0;
        // Runs for the input plus the given seconds, in whole blocks, so the last block may reach
        // past end.
        const auto end = input.length + static_cast<int>(seconds * sampleRate);
        for (int start = 0; start < end; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = start + i < input.length ? input.sample(start + i) : 0.0f;
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, x);
            }
            instance.processBlock(buffer, midi);
            // A magnitude of 1e-5 is -100 dB. Audibility is counted per block, so the result can
            // overstate the real time by up to one block, about 10.7 ms at 48 kHz.
            if (buffer.getMagnitude(0, blockSize) >= 1.0e-5f)
                lastAudibleEnd = start + blockSize;
        }
        // Clamped at zero, so an input whose echoes end while it is still playing counts as heard
        // for no time after it.
        return static_cast<double>(std::max(0, lastAudibleEnd - input.length)) / sampleRate;
    };

    for (const auto& s : finite)
    {
        double longest = 0.0;
        double tail = 0.0;
        for (const auto& input : inputs)
        {
            // A new instance for each input, so no echo of one input reaches into the next.
            const auto instance = prepared(s);
            tail = instance->getTailLengthSeconds();
            ASSERT_TRUE(std::isfinite(tail)) << s.what;
            // Listening a second past the reported tail is what lets an echo that outlasts the
            // tail be caught.
            const auto heard = heardAfter(*instance, input, tail + 1.0);
            EXPECT_LE(heard, tail) << s.what << ", after " << input.name
                                   << ": echoes above -100 dB after the reported tail";
            longest = std::max(longest, heard);
        }
        // tail is the value the last input's instance reported; a tail more than twice the longest
        // heard time plus a second counts as too long.
        EXPECT_LE(tail, 2.0 * longest + 1.0) << s.what << ": heard for " << longest << " s";
    }

    for (const auto& s : sustained)
    {
        const auto instance = prepared(s);
        // Settings that sustain must report an infinite tail, and the impulse's echoes must still
        // be above -100 dB after 59 of the 60 seconds.
        EXPECT_EQ(instance->getTailLengthSeconds(), std::numeric_limits<double>::infinity())
            << s.what;
        EXPECT_GT(heardAfter(*instance, inputs[0], 60.0), 59.0)
            << s.what << ": the echoes died away after all";
    }
}

TEST_F(HostedPlugin, OpensScalesAndClosesItsEditorTenTimesInARow)
{
    // Opening the editor creates the preferences file: in a folder of the test's own.
    const ScopedApplicationData applicationData;
    // Stops the test if the private folder could not be set up, so no real preferences are
    // touched.
    ASSERT_TRUE(applicationData.isInPlace());
    const auto instance = load();
    ASSERT_TRUE(instance->hasEditor());

    for (int opening = 0; opening < 10; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr) << "opening " << opening;
        EXPECT_EQ(editor->getWidth(), 808) << "opening " << opening;
        EXPECT_EQ(editor->getHeight(), 712) << "opening " << opening;
        // What the host does on a 200 % display: the whole face at twice the size, not cropped.
        editor->setScaleFactor(2.0f);
        // Gives the editor's asynchronous resize time to happen before its size is read.
        PluginHost::deliverHostNotifications(20);
        EXPECT_EQ(editor->getWidth(), 1616) << "opening " << opening;
        EXPECT_EQ(editor->getHeight(), 1424) << "opening " << opening;
        editor.reset();
        PluginHost::deliverHostNotifications(20);
        // Checks that destroying the editor also cleared the instance's pointer to it, before the
        // next opening.
        EXPECT_EQ(instance->getActiveEditor(), nullptr) << "opening " << opening;
    }
    const auto preferences = preferencesFile();
    // Opening the editor must write its preferences into the test's folder, not into the user's
    // real one.
    EXPECT_TRUE(preferences.isAChildOf(applicationData.folder));
    EXPECT_TRUE(preferences.existsAsFile()) << "the plug-in's own editor was not opened";
}

TEST_F(HostedPlugin, TheEditorEndsAtTheChosenSizeTimesTheHostsScaleOnce)
{
    const ScopedApplicationData applicationData;
    ASSERT_TRUE(applicationData.isInPlace());
    const auto instance = load();

    const struct
    {
        int percent;
        float hostScale;
        int width, height;
    } cases[] = {{100, 1.0f, 808, 712},   {150, 1.0f, 1212, 1068}, {75, 1.0f, 606, 534},
                 {100, 1.25f, 1010, 890}, {100, 1.5f, 1212, 1068}, {100, 2.0f, 1616, 1424},
                 {150, 2.0f, 2424, 2136}, {125, 1.5f, 1515, 1335}, {200, 1.0f, 1616, 1424}};
    for (const auto& c : cases)
    {
        // The size is stored before each editor opens, since the editor reads the chosen
        // percentage when it is created.
        ASSERT_TRUE(storeEditorSize(c.percent));
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        PluginHost::deliverHostNotifications(20);
        // A scale of 1.0 is not sent, so these cases test the chosen size alone. Example: 125 % at
        // a host scale of 1.5 gives 808 × 1.875 = 1515 by 712 × 1.875 = 1335.
        if (c.hostScale != 1.0f)
        {
            editor->setScaleFactor(c.hostScale);
            PluginHost::deliverHostNotifications(20);
        }
        EXPECT_EQ(editor->getWidth(), c.width)
            << c.percent << " % at a host scale of " << c.hostScale;
        EXPECT_EQ(editor->getHeight(), c.height)
            << c.percent << " % at a host scale of " << c.hostScale;
        editor.reset();
        PluginHost::deliverHostNotifications(20);
    }
}

#if JUCE_WINDOWS
// Windows gives the screen's scale to the window itself (on Linux hosts pass it as the content
// scale, as above). The Windows tests run this under wine at several screen scales.
TEST_F(HostedPlugin, OnTheScreenTheEditorTakesTheScreensScaleOnceAndThePointerFindsItsKnobs)
{
    const ScopedApplicationData applicationData;
    ASSERT_TRUE(applicationData.isInPlace());
    const auto instance = load();
    const auto screenScale = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale;
    // Set by the test that runs this on screens of several scales.
    const auto expectedScale =
        juce::SystemStats::getEnvironmentVariable("QUILLMERE_SCREEN_SCALE", {});
    if (expectedScale.isNotEmpty())
    {
        // Only when the variable is set, so the test also runs on a screen of any scale without
        // it.
        ASSERT_DOUBLE_EQ(screenScale, expectedScale.getDoubleValue());
    }

    for (const int percent : {100, 150})
    {
        ASSERT_TRUE(storeEditorSize(percent));
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        // Puts the editor on the desktop in a native window of its own, as a host would, so the
        // screen's scale applies to it.
        editor->addToDesktop(0);
        editor->setTopLeftPosition(40, 40);
        editor->setVisible(true);
        // A long wait, so the window is created, scaled and painted before it is measured.
        PluginHost::deliverHostNotifications(500);

        // In physical pixels: the design size times the chosen size times the screen's scale,
        // each once.
        const auto width = juce::roundToInt(808.0 * screenScale * percent / 100.0);
        const auto height = juce::roundToInt(712.0 * screenScale * percent / 100.0);
        // Logical size times the screen's scale may differ from the rounded physical size by
        // rounding, so a pixel of tolerance is allowed. The native frame below must match exactly.
        EXPECT_NEAR(editor->getWidth() * screenScale, width, 1.0)
            << percent << " % on a screen at " << screenScale;
        EXPECT_NEAR(editor->getHeight() * screenScale, height, 1.0)
            << percent << " % on a screen at " << screenScale;
        // The host window's largest descendant is taken to be the plug-in's own window, whose
        // physical frame is what is measured.
        HWND plugInWindow = largestChildWindow(editor->getPeer()->getNativeHandle());
        ASSERT_NE(plugInWindow, nullptr);
        RECT frame;
        ASSERT_TRUE(GetWindowRect(plugInWindow, &frame));
        EXPECT_EQ(frame.right - frame.left, width)
            << percent << " % on a screen at " << screenScale;
        EXPECT_EQ(frame.bottom - frame.top, height)
            << percent << " % on a screen at " << screenScale;

        // The pointer on a knob, in the plug-in's window, names it in the readout.
        const auto scale = screenScale * percent / 100.0;
        const auto onScreen = [&frame, scale](int x, int y)
        {
            return POINT{frame.left + juce::roundToInt(x * scale),
                         frame.top + juce::roundToInt(y * scale)};
        };
        // The readout area is given in design coordinates (604, 0 to 804, 60) and converted with
        // the same scale, so it tracks the editor at any size.
        const RECT readout{onScreen(604, 0).x, onScreen(604, 0).y, onScreen(804, 60).x,
                           onScreen(804, 60).y};
        const auto readoutWith = [&](POINT pointer)
        {
            for (const int step : {12, 8, 4, 0})
            {
                // The pointer comes in over four steps, 12 pixels off diagonally down to 0, so the
                // window receives movement events and not just a jump.
                SetCursorPos(pointer.x + step, pointer.y + step);
                PluginHost::deliverHostNotifications(100);
            }
            // A final second lets the readout repaint before it is captured.
            PluginHost::deliverHostNotifications(1000);
            return screenPixels(readout);
        };
        // Screen point (5, 5) lies outside the editor, placed at (40, 40), so this capture shows
        // the readout with nothing named.
        const auto away = readoutWith({5, 5});
        const auto overShift = readoutWith(onScreen(618, 205));
        const auto overFeedback = readoutWith(onScreen(335, 341));
        EXPECT_GT(differingPixels(away, overShift), 100)
            << "nothing named over the Shift knob at " << percent << " % on a screen at "
            << screenScale;
        // Different knobs must show different text, so a readout that shows the same thing
        // whatever the pointer is on fails.
        EXPECT_GT(differingPixels(overShift, overFeedback), 50)
            << "the same name over the Feedback knob at " << percent << " % on a screen at "
            << screenScale;
        editor.reset();
        PluginHost::deliverHostNotifications(50);
    }
}
#endif
