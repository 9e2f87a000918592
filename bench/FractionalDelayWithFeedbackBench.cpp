/*
 * Times FractionalDelayWithFeedback::ProcessSample per sample on a 512-sample block of noise, with
 * a 12000-sample delay and 0.7 feedback. It runs once with a FeedbackShift in the feedback path
 * and once with no feedback processor installed. engineLine sets both lines up the same way and
 * runLine times them, so the two results differ only by the shifter. Flush-to-zero is switched on
 * for each whole run.
 */
#include "BenchSignals.h"

#include "dsp/blocks/FractionalDelayWithFeedback.h"
#include "dsp/blocks/FrequencyShift.h"
#include "dsp/blocks/OnePoleSmoother.h"
#include "dsp/engine/ScopedFlushToZero.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr size_t blockSize = 512;
constexpr float sampleRate = 48000.0f;

/** The feedback path the engine installs: a smoother step, SetFrequency and the shifter. */
struct FeedbackShift
{
    OnePoleSmoother frequency;
    FrequencyShift shifter{sampleRate};

    float operator()(float x)
    {
        frequency.snapNext = false;
        shifter.SetFrequency(frequency.Next());
        return shifter.ProcessSingle(x);
    }
};

std::unique_ptr<FractionalDelayWithFeedback> engineLine(FeedbackShift* feedbackShift)
{
    auto line = std::make_unique<FractionalDelayWithFeedback>(sampleRate, 8 * 48000);
    line->SetDelayCoefficient(smoothingCoefficient(smoothingSamples(0.1f, 48000.0)));
    // 12000 samples is 0.25 s at 48 kHz.
    line->SetDelay(12000);
    line->SetFeedback(0.7f);
    if (feedbackShift != nullptr)
    {
        feedbackShift->frequency.coefficient =
            smoothingCoefficient(smoothingSamples(0.0425f, 48000.0));
        feedbackShift->frequency.SetTarget(333.0f);
        // The lambda keeps the raw pointer, so the FeedbackShift must outlive the line; in the
        // shifter benchmark it is declared first and so is destroyed last.
        line->feedbackProcessor = [feedbackShift](float x) { return (*feedbackShift)(x); };
    }
    return line;
}

void runLine(benchmark::State& state, FractionalDelayWithFeedback& line)
{
    const auto in = benchNoise(blockSize);
    std::vector<float> out(blockSize);
    for (auto _ : state)
    {
        for (size_t i = 0; i < blockSize; ++i)
            out[i] = line.ProcessSample(in[i]);
        // Both calls keep the stores to out from being dropped as unused.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportTimePerSample(state, blockSize);
}

void FractionalDelayWithFeedback_ShifterInLoop(benchmark::State& state)
{
    ScopedFlushToZero flushToZero(true);
    FeedbackShift feedbackShift;
    auto line = engineLine(&feedbackShift);
    runLine(state, *line);
}
BENCHMARK(FractionalDelayWithFeedback_ShifterInLoop);

/** The line alone (identity feedback processor), to separate its cost from the shifter's. */
void FractionalDelayWithFeedback_IdentityInLoop(benchmark::State& state)
{
    ScopedFlushToZero flushToZero(true);
    auto line = engineLine(nullptr);
    runLine(state, *line);
}
BENCHMARK(FractionalDelayWithFeedback_IdentityInLoop);

} // namespace
