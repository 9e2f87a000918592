#include "dsp/blocks/FeedbackHighpass.h"

#include "EnginePathTest.h"
#include "SignalMeasure.h"
#include "dsp/engine/DelayEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

using namespace signal_measure;

TEST(TanApprox, FollowsTanOverTheUsedRange)
{
    // The formula's own value at 0.5 (tan 0.5 = 0.5463025); 1e-6 separates it from both.
    EXPECT_NEAR(tanApprox(0.5), 0.546291, 1e-6);
    // 1600 Hz at 8 kHz and above means w <= 0.63; the approximation stays within 0.01 % there
    // and within 0.1 % up to 1.2.
    for (double w = 0.001; w < 1.2; w += 0.001)
        ASSERT_NEAR(tanApprox(w) / std::tan(w), 1.0, w < 0.63 ? 1e-4 : 1e-3) << "w = " << w;
}

double gainAt(double hz, double sampleRate)
{
    // Settle for half a second, then measure over a tenth of a second (whole cycles of
    // multiples of 10 Hz).
    const int settle = static_cast<int>(sampleRate / 2.0);
    const int count = static_cast<int>(sampleRate / 10.0);
    const auto in = sine(hz, sampleRate, settle + count);
    FeedbackHighpass filter(static_cast<float>(sampleRate));
    std::vector<float> out;
    for (const float x : in)
        out.push_back(filter.ProcessSample(static_cast<double>(x)));
    return decibels(toneAmplitude(out, static_cast<size_t>(settle), static_cast<size_t>(count), hz,
                                  sampleRate));
}

TEST(FeedbackHighpass, IsA1600HertzQOfOneHighpassAtEverySampleRate)
{
    // Q = 1: unity gain at the cutoff, the +1.25 dB peak half an octave above, 12 dB/octave
    // below (-48.2 dB four octaves down), close to unity high above. Tolerances 0.05 dB at the
    // cutoff and the peak, 0.3 dB far below it, 0.15 dB in the passband.
    struct Point
    {
        double hz;
        double db;
        double tolerance;
    };
    const Point points[] = {
        {1600.0, 0.0, 0.05}, {2260.0, 1.25, 0.05}, {100.0, -48.16, 0.3}, {10000.0, 0.0, 0.15}};
    for (const double sampleRate : {44100.0, 48000.0, 96000.0})
        for (const auto& p : points)
            EXPECT_NEAR(gainAt(p.hz, sampleRate), p.db, p.tolerance)
                << "gain at " << p.hz << " Hz, sample rate " << sampleRate;
}

TEST(FeedbackHighpass, RemovesDc)
{
    FeedbackHighpass filter(48000.0f);
    float out = 1.0f;
    for (int i = 0; i < 48000; ++i)
        out = filter.ProcessSample(0.5);
    EXPECT_NEAR(out, 0.0f, 1e-7f) << "a constant input must decay to 0";
}

TEST(FeedbackHighpass, NonFiniteInputOrStateDoesNotLockTheFilter)
{
    // A non-finite input counts as 0; the largest finite inputs, of alternating sign, drive the
    // integrators past the double range. Either would otherwise leave NaN in them for good
    // (inf - inf). No output may be NaN, and after the bad samples the output must converge on
    // that of a filter that never saw them (within 1e-6 once the start-up transient has decayed).
    FeedbackHighpass filter(48000.0f);
    FeedbackHighpass clean(48000.0f);
    constexpr auto largest = std::numeric_limits<double>::max();
    for (const double x :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
          largest, -largest, largest, -largest})
        ASSERT_FALSE(std::isnan(filter.ProcessSample(x)))
            << "the high-pass produced NaN from " << x;
    float difference = 0.0f;
    for (const float x : sine(5000.0, 48000.0, 9600))
    {
        const float y = filter.ProcessSample(static_cast<double>(x));
        ASSERT_FALSE(std::isnan(y)) << "the high-pass produced NaN";
        difference = std::fabs(y - clean.ProcessSample(static_cast<double>(x)));
    }
    EXPECT_LT(difference, 1e-6f) << "the filter did not recover after the bad samples";
}

class FeedbackHighpassInTheEngine : public EnginePathTest
{
};

// Below a 3.2 kHz rate the cutoff lies above Nyquist and the filter is unstable: with feedback
// driving it, its integrators grow past the double range within seconds, and only the guard on
// them keeps NaN out of the loops. The engine accepts such rates, so every path must keep its
// output finite there.
TEST_P(FeedbackHighpassInTheEngine, KeepsTheOutputFiniteWhereTheFilterIsUnstable)
{
    constexpr int blockSize = 256;
    EngineParameters parameters;
    parameters.count = 8.0f;
    parameters.delay = 20.0f;
    parameters.feedback = 50.0f;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const double rate : {2000.0, 3000.0})
    {
        DelayEngine engine(GetParam());
        ASSERT_TRUE(engine.Prepare(rate, blockSize, false));
        // A second of noise, then silence for the repeats.
        int nonFinite = 0;
        std::vector<float> left(blockSize), right(blockSize);
        for (int block = 0; block < 50; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                left[static_cast<size_t>(i)] = block * blockSize < rate ? noise(random) : 0.0f;
                right[static_cast<size_t>(i)] = block * blockSize < rate ? noise(random) : 0.0f;
            }
            float* channels[] = {left.data(), right.data()};
            engine.Process(channels, 2, blockSize, true, parameters, FixedSwitch(false));
            for (int i = 0; i < blockSize; ++i)
                nonFinite += !std::isfinite(left[static_cast<size_t>(i)]) +
                             !std::isfinite(right[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(nonFinite, 0) << "samples that are not finite at " << rate << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FeedbackHighpassInTheEngine, testing::ValuesIn(allEnginePaths),
                         EnginePathTest::Name);

} // namespace
