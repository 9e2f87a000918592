#pragma once

#include "support/WhiteNoise.h"

#include <benchmark/benchmark.h>

#include <vector>

/** Uniform white noise in [-0.5, 0.5], reproducible. */
inline std::vector<float> benchNoise(size_t n)
{
    return whiteNoise(n, 0.5f, 12345);
}

/** Reports the time per processed sample as the counter "per_sample" (printed in ns). */
inline void reportTimePerSample(benchmark::State& state, size_t samplesPerIteration)
{
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(samplesPerIteration),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
