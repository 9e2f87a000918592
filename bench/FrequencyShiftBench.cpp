/*
 * Times FrequencyShift::ProcessSingle per sample over a 512-sample noise block, once at a fixed
 * 333 Hz and once retuned by a OnePoleSmoother before every sample. The difference between the two
 * is the cost of the retuning.
 */
#include "BenchSignals.h"

#include "dsp/blocks/FrequencyShift.h"
#include "dsp/blocks/OnePoleSmoother.h"
#include "dsp/engine/ScopedFlushToZero.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr size_t blockSize = 512;

void FrequencyShift_FixedFrequency(benchmark::State& state)
{
    // Flush-to-zero holds for the whole run, so subnormal values in the shifter's state cannot
    // slow the timed loop.
    ScopedFlushToZero flushToZero(true);
    const auto in = benchNoise(blockSize);
    std::vector<float> out(blockSize);
    FrequencyShift shifter(48000.0f);
    shifter.SetFrequency(333.0f);
    for (auto _ : state)
    {
        for (size_t i = 0; i < blockSize; ++i)
            out[i] = shifter.ProcessSingle(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportTimePerSample(state, blockSize);
}
BENCHMARK(FrequencyShift_FixedFrequency);

/** As the engine drives a shifter: a smoother step and SetFrequency before every sample. */
void FrequencyShift_GlidingFrequency(benchmark::State& state)
{
    ScopedFlushToZero flushToZero(true);
    const auto in = benchNoise(blockSize);
    std::vector<float> out(blockSize);
    FrequencyShift shifter(48000.0f);
    OnePoleSmoother frequency;
    frequency.coefficient = smoothingCoefficient(smoothingSamples(0.0425f, 48000.0));
    frequency.SetTarget(0.0f);
    frequency.snapNext = false;
    bool up = true;
    for (auto _ : state)
    {
        // The target flips between +1332 and -1332 Hz on each iteration, so the frequency keeps
        // changing from block to block instead of settling on one value.
        frequency.SetTarget(up ? 1332.0f : -1332.0f);
        up = !up;
        for (size_t i = 0; i < blockSize; ++i)
        {
            shifter.SetFrequency(frequency.Next());
            out[i] = shifter.ProcessSingle(in[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportTimePerSample(state, blockSize);
}
BENCHMARK(FrequencyShift_GlidingFrequency);

} // namespace
