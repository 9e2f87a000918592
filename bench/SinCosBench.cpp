#include "dsp/simd/VectorKernel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

// The vector kernels' sine and cosine beside the C library's, in ns per phase: the shifters need
// both of every phase, sixteen phases a sample.
namespace
{
constexpr int count = 4096;

std::vector<double> phases()
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> uniform(0.0, 6.283185307179586);
    std::vector<double> p(count);
    for (auto& phase : p)
        phase = uniform(random);
    return p;
}

void reportTimePerPhase(benchmark::State& state)
{
    state.counters["per_phase"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SinCos_CLibrary(benchmark::State& state)
{
    const auto p = phases();
    std::vector<double> sines(count);
    std::vector<double> cosines(count);
    for (auto _ : state)
    {
        for (size_t i = 0; i < p.size(); ++i)
        {
            sines[i] = std::sin(p[i]);
            cosines[i] = std::cos(p[i]);
        }
        benchmark::DoNotOptimize(sines.data());
        benchmark::DoNotOptimize(cosines.data());
        benchmark::ClobberMemory();
    }
    reportTimePerPhase(state);
}
BENCHMARK(SinCos_CLibrary);

void SinCos_Kernel(benchmark::State& state, const VectorKernel& kernel)
{
    if (!kernel.runsHere())
    {
        state.SkipWithError("not on this processor");
        return;
    }
    const auto p = phases();
    std::vector<double> sines(count);
    std::vector<double> cosines(count);
    for (auto _ : state)
    {
        // The registers of both channels, as the engine runs them.
        kernel.sinCos(p.data(), sines.data(), cosines.data(), count, false);
        benchmark::DoNotOptimize(sines.data());
        benchmark::DoNotOptimize(cosines.data());
        benchmark::ClobberMemory();
    }
    reportTimePerPhase(state);
}

// Every kernel of the table: SinCos_Kernel/sse2 and so on.
const bool registered = []
{
    for (const auto& kernel : vectorKernels)
        benchmark::RegisterBenchmark((std::string("SinCos_Kernel/") + kernel.name).c_str(),
                                     SinCos_Kernel, kernel);
    return true;
}();
} // namespace
