#include "EngineRender.h"
#include "SignalMeasure.h"
#include "dsp/engine/DelayEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
/** Where tap t sounds: (t + 1) notes at tempo, in whole samples rounded down, from exact integer
    arithmetic (tempo in half beats a minute). */
size_t expectedArrival(int note, double tempo, double sampleRate, int t)
{
    const auto& value = noteValues[static_cast<size_t>(note)];
    const auto halfBeats = static_cast<long long>(tempo * 2.0);
    return static_cast<size_t>((t + 1) * value.quartersNumerator * 60LL *
                               static_cast<long long>(sampleRate) * 2 /
                               (value.quartersDenominator * halfBeats));
}

EngineParameters echoesAlone()
{
    EngineParameters parameters;
    parameters.dry = -18.0f;
    parameters.wet = 0.0f;
    parameters.feedback = 0.0f;
    parameters.shift = 0.0f;
    parameters.sync = true;
    return parameters;
}

/** A 233.3 Hz tone through the engine in blocks of 256 at 48 kHz, with the parameters of each block
    from setting(block). Returns the largest step between neighbouring output samples from block
    `from` on. */
float largestStep(const std::function<void(int, EngineParameters&)>& setting, int blocks, int from)
{
    constexpr int blockSize = 256;
    DelayEngine engine;
    engine.Prepare(48000.0, blockSize, false);
    const FixedSwitch limiterOff(false);
    auto parameters = echoesAlone();
    parameters.count = 8.0f;
    const auto tone = signal_measure::sine(233.3, 48000.0, blocks * blockSize, 0.5);
    float largest = 0.0f;
    float previous = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        setting(block, parameters);
        std::vector<float> left(tone.begin() + block * blockSize,
                                tone.begin() + (block + 1) * blockSize);
        auto right = left;
        float* channels[] = {left.data(), right.data()};
        engine.Process(channels, 2, blockSize, true, parameters, limiterOff);
        for (const auto x : left)
        {
            if (block >= from)
                largest = std::max(largest, std::abs(x - previous));
            previous = x;
        }
    }
    return largest;
}
} // namespace

// Each tap comes in where the one before it has been joined by it: the renders with one tap more
// first differ at its arrival. Taps whose notes reach beyond the eight-second lines never sound,
// and the taps that fit keep time.
TEST(TempoSync, TapsLandOnTheNoteGridAndThoseBeyondTheLinesStaySilent)
{
    const struct
    {
        double sampleRate;
        double tempo;
        int note;
        int taps; // that fit
    } cases[] = {
        {48000.0, 120.0, 7, 8},  // 1/16: 6000 samples apart
        {44100.0, 137.5, 8, 8},  // 1/8T
        {96000.0, 174.0, 12, 8}, // 1/8D
        {48000.0, 90.0, 15, 7},  // 1/4D: one second, so the eighth tap would need the whole line
        {44100.0, 60.0, 19, 1},  // 1/1: four seconds
        {48000.0, 20.0, 20, 0},  // 1/1D: eighteen seconds
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, " << c.tempo << " BPM, "
                                        << noteValues[static_cast<size_t>(c.note)].name);
        auto parameters = echoesAlone();
        parameters.tempo = c.tempo;
        parameters.note = static_cast<float>(c.note);
        const auto length = std::min(expectedArrival(c.note, c.tempo, c.sampleRate, 7),
                                     static_cast<size_t>(8.0 * c.sampleRate)) +
                            100;
        const auto arrivals = engine_render::tapArrivals(c.sampleRate, parameters, length);
        for (int t = 0; t < 8; ++t)
            for (const auto arrival : arrivals[static_cast<size_t>(t)])
                if (t < c.taps)
                    EXPECT_EQ(arrival, expectedArrival(c.note, c.tempo, c.sampleRate, t))
                        << "tap " << t;
                else
                    EXPECT_EQ(arrival, length)
                        << "tap " << t << " does not fit its line and must stay silent";
    }
}

// The taps follow a tempo change with the glide a change of "Delay" has: a ramp or a jump of the
// tempo bends the repeats no more than the same change of "Delay" (1/16 is "Delay" 15000 / tempo
// with "TimeSpread" 1). The tone is no whole number of hertz: the eight echoes of one, a sixteenth
// apart at 120 BPM, would cancel.
TEST(TempoSync, ATempoChangeStepsNoMoreThanTheSameChangeOfDelay)
{
    const struct
    {
        const char* what;
        std::function<double(int)> tempo;
    } changes[] = {
        {"ramp from 120 to 150 BPM in a second",
         [](int block) { return 120.0 + 30.0 * std::clamp(block - 400, 0, 187) / 187.0; }},
        {"jump from 120 to 174 BPM", [](int block) { return block < 400 ? 120.0 : 174.0; }},
    };
    for (const auto& change : changes)
    {
        const auto synced = largestStep(
            [&](int block, EngineParameters& p)
            {
                p.note = static_cast<float>(defaultNoteIndex);
                p.tempo = change.tempo(block);
            },
            800, 400);
        const auto unsynced = largestStep(
            [&](int block, EngineParameters& p)
            {
                p.sync = false;
                p.timeSpread = 1.0f;
                p.delay = static_cast<float>(15000.0 / change.tempo(block));
            },
            800, 400);
        EXPECT_LE(synced, unsynced * 1.01f) << change.what;
        EXPECT_GT(synced, unsynced * 0.99f) << change.what << ": the taps did not move alike";
    }
}
