#include "dsp/engine/EnginePath.h"
#include "dsp/simd/VectorTapKernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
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

#if defined(QUILLMERE_X86_KERNELS)
template <EnginePath path>
void SinCos_Kernel(benchmark::State& state)
{
    if (!isAvailable(path))
    {
        state.SkipWithError("not on this processor");
        return;
    }
    const auto sinCos = path == EnginePath::avx512 ? sinCosAvx512
                        : path == EnginePath::avx2 ? sinCosAvx2
                                                   : sinCosSse2;
    const auto p = phases();
    std::vector<double> sines(count);
    std::vector<double> cosines(count);
    for (auto _ : state)
    {
        // The registers of both channels, as the engine runs them.
        sinCos(p.data(), sines.data(), cosines.data(), count, false);
        benchmark::DoNotOptimize(sines.data());
        benchmark::DoNotOptimize(cosines.data());
        benchmark::ClobberMemory();
    }
    reportTimePerPhase(state);
}
BENCHMARK(SinCos_Kernel<EnginePath::sse2>)->Name("SinCos_Kernel/sse2");
BENCHMARK(SinCos_Kernel<EnginePath::avx2>)->Name("SinCos_Kernel/avx2");
BENCHMARK(SinCos_Kernel<EnginePath::avx512>)->Name("SinCos_Kernel/avx512");
#endif
} // namespace
