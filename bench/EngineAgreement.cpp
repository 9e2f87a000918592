// How closely every vector path follows the reference engine over a long run. The vector paths'
// own sine and cosine are within an ulp of the C library's; a one-ulp difference rarely changes
// the float that follows, but once it does, the feedback keeps it. This counts how often that
// happens: all paths run in lockstep with the reference on the same input and the same parameter
// changes, and every output sample is compared bit for bit. The reference never sleeps; every
// other engine, the reference's own path among them, sleeps through silence whenever it can, and
// each minute ends in 40 s of silence in which the settings change while it sleeps. Every second
// minute the taps are synced to a random note while the tempo sweeps from 60 to 180 BPM, block by
// block.
// With --write FILE.wav it also writes the reference engine's output there (32-bit float), which
// is how the Windows build's reference is compared with the Linux build's.
// Usage: quillmere_engine_agreement [MINUTES [--write FILE.wav]]   (default 60 minutes of 48 kHz
//        stereo audio)
#include "dsp/engine/DelayEngine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// A new random setting every five seconds; the style steps through all seven in turn.
constexpr int blocksPerSetting = static_cast<int>(5 * sampleRate) / blockSize;
// Each minute: 20 s of noise and silence by turns, second by second, then 40 s of silence.
constexpr long long blocksPerMinute = static_cast<long long>(60 * sampleRate) / blockSize;
constexpr long long blocksSounding = static_cast<long long>(20 * sampleRate) / blockSize;

struct Agreement
{
    EnginePath path;
    std::unique_ptr<DelayEngine> engine;
    std::vector<float> left, right;
    long long blocksAsleep = 0;
    long long differing = 0;
    double largest = 0.0;
    double firstSeconds = -1.0;

    void compare(float mine, float theirs, double seconds)
    {
        if (std::memcmp(&mine, &theirs, sizeof mine) == 0)
            return;
        ++differing;
        largest =
            std::max(largest, std::fabs(static_cast<double>(mine) - static_cast<double>(theirs)));
        if (firstSeconds < 0.0)
            firstSeconds = seconds;
    }
};

/** A writer of 32-bit float stereo WAV to path (relative to the working folder), or null. */
std::unique_ptr<juce::AudioFormatWriter> floatWavWriter(const char* path)
{
    const auto file =
        juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path));
    auto stream = file.createOutputStream();
    if (stream == nullptr || !stream->setPosition(0) || stream->truncate().failed())
        return nullptr;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), sampleRate, 2, 32, {}, 0));
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}

EngineParameters randomSetting(std::mt19937& random, int index)
{
    const auto within = [&random](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(random); };
    EngineParameters p;
    p.dry = within(-18.0f, 3.0f);
    p.wet = within(-12.0f, 3.0f);
    p.count = within(1.0f, 8.0f);
    p.delay = within(10.0f, 250.0f);
    p.timeSpread = within(0.125f, 1.61803f);
    p.feedback = within(0.0f, 100.0f);
    p.shiftPath = within(0.0f, 1.0f) < 0.5f;
    p.shift = within(0.0f, 666.0f);
    p.shiftStyle = static_cast<float>(index % 7);
    return p;
}
} // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 60.0;
    const auto blocks = static_cast<long long>(minutes * 60.0 * sampleRate / blockSize);
    std::unique_ptr<juce::AudioFormatWriter> output;
    bool written = true;
    if (argc > 3 && std::strcmp(argv[2], "--write") == 0 &&
        (output = floatWavWriter(argv[3])) == nullptr)
    {
        std::fprintf(stderr, "quillmere_engine_agreement: cannot write %s\n", argv[3]);
        return 1;
    }
    const FixedSwitch postLimiter(true);

    DelayEngine reference(EnginePath::reference);
    reference.Prepare(sampleRate, blockSize, true);
    reference.AllowSleep(false);
    std::vector<Agreement> paths;
    for (const auto path : allEnginePaths)
        if (isAvailable(path))
        {
            Agreement a{path, std::make_unique<DelayEngine>(path), {}, {}};
            a.engine->Prepare(sampleRate, blockSize, true);
            a.left.resize(blockSize);
            a.right.resize(blockSize);
            paths.push_back(std::move(a));
        }

    std::mt19937 random(2026);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    std::vector<float> left(blockSize), right(blockSize);
    EngineParameters setting;
    for (long long block = 0; block < blocks; ++block)
    {
        const auto inMinute = block % blocksPerMinute;
        if (block % blocksPerSetting == 0)
        {
            setting = randomSetting(random, static_cast<int>(block / blocksPerSetting));
            // The long silence starts with little feedback and short delays, so that the echoes
            // die away to zeros and the engines fall asleep; in its second half the settings
            // change freely while they sleep (a delay longer than the zeros so far wakes them).
            if (inMinute >= blocksSounding && inMinute < 2 * blocksSounding)
            {
                setting.feedback = std::min(setting.feedback, 20.0f);
                setting.delay = std::min(setting.delay, 30.0f);
                setting.timeSpread = std::min(setting.timeSpread, 1.0f);
            }
        }
        const auto minute = block / blocksPerMinute;
        setting.sync = minute % 2 == 1;
        if (setting.sync)
        {
            if (block % blocksPerSetting == 0)
                setting.note = static_cast<float>(random() % noteValues.size());
            setting.tempo = 60.0 + 120.0 * static_cast<double>(inMinute) / blocksPerMinute;
        }
        // Noise for a second, then a second of silence, so the echoes also ring out alone.
        const bool sounding = inMinute < blocksSounding &&
                              (block * blockSize / static_cast<long long>(sampleRate)) % 2 == 0;
        for (int i = 0; i < blockSize; ++i)
        {
            left[static_cast<size_t>(i)] = sounding ? noise(random) : 0.0f;
            right[static_cast<size_t>(i)] = sounding ? noise(random) : 0.0f;
        }
        for (auto& a : paths)
        {
            std::copy(left.begin(), left.end(), a.left.begin());
            std::copy(right.begin(), right.end(), a.right.begin());
            float* channels[] = {a.left.data(), a.right.data()};
            a.engine->Process(channels, 2, blockSize, true, setting, postLimiter);
            a.blocksAsleep += a.engine->IsAsleep() ? 1 : 0;
        }
        float* channels[] = {left.data(), right.data()};
        reference.Process(channels, 2, blockSize, true, setting, postLimiter);
        if (output)
        {
            const float* referenceOutput[] = {left.data(), right.data()};
            written = output->writeFromFloatArrays(referenceOutput, 2, blockSize) && written;
        }

        for (auto& a : paths)
            for (size_t i = 0; i < static_cast<size_t>(blockSize); ++i)
            {
                const auto at = static_cast<double>(block * blockSize) + static_cast<double>(i);
                a.compare(a.left[i], left[i], at / sampleRate);
                a.compare(a.right[i], right[i], at / sampleRate);
            }
    }

    output.reset(); // completes the file's header
    if (!written)
    {
        std::fprintf(stderr, "quillmere_engine_agreement: could not write all of %s\n", argv[3]);
        return 1;
    }
    const auto samples = blocks * blockSize * 2;
    std::printf("%.1f minutes of 48 kHz stereo audio (%lld samples), a new setting every 5 s, "
                "every second minute synced to a sweeping tempo, 40 s of silence every minute; "
                "the reference never sleeps\n",
                minutes, samples);
    for (const auto& a : paths)
    {
        const auto asleep = static_cast<double>(a.blocksAsleep * blockSize) / sampleRate;
        if (a.differing == 0)
            std::printf("%-9s every sample equals the reference engine's, bit for bit (asleep "
                        "%.0f s)\n",
                        nameOf(a.path), asleep);
        else
            std::printf("%-9s %lld samples differ (%.6f %%), the largest by %.3g, the first after "
                        "%.1f s\n",
                        nameOf(a.path), a.differing,
                        100.0 * static_cast<double>(a.differing) / static_cast<double>(samples),
                        a.largest, a.firstSeconds);
    }
    return 0;
}
