#include "EnginePathTest.h"
#include "dsp/simd/VectorKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** How far apart a and b are, in units of the last place of b (as a double). */
double ulpsApart(double a, long double b)
{
    if (a == b)
        return 0.0;
    const auto nearest = std::fabs(static_cast<double>(b));
    const double last = std::nextafter(nearest, INFINITY) - nearest;
    return static_cast<double>(std::fabs(a - b) / last);
}

/** Whether a is within ulps units of the last place of b, or within 2^-63 of it. MinGW's C
    library reduces phases near multiples of pi with a 66-bit pi (the processor's own sine), so
    where the sine crosses zero its results, double and long double, are off by up to 2^-64 or
    so: billions of ulps of so small a value, nothing to a sample. */
bool near(double a, long double b, double ulps)
{
    return ulpsApart(a, b) <= ulps || std::fabs(a - b) <= 0x1p-63L;
}

/** Phases the shifters produce, [0, 2 pi): the ends, every twelfth of a turn and its neighbours
    (where the series switches), and many at random; then a few outside, which they never make. */
std::vector<double> testPhases()
{
    std::vector<double> phases = {0.0, 1e-300, 2.2250738585072014e-308, 1e-9,
                                  std::nextafter(twoPi, 0.0)};
    for (int k = 0; k <= 12; ++k)
    {
        double p = k * (twoPi / 12.0);
        for (int step = 0; step < 4; ++step)
            p = std::nextafter(p, 0.0);
        for (int step = 0; step < 8; ++step, p = std::nextafter(p, 7.0))
            if (p >= 0.0 && p < twoPi)
                phases.push_back(p);
        // Halfway between twelfths, where the nearest one changes.
        phases.push_back((k + 0.5) * (twoPi / 12.0));
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(0.0, twoPi);
    while (phases.size() < 200000)
        phases.push_back(uniform(random));
    for (double outside : {twoPi, 7.0, 100.0, 1e6, -0.5, -1e-300})
        phases.push_back(outside);
    while (phases.size() % 8 != 0)
        phases.push_back(uniform(random));
    return phases;
}

class VectorKernelSinCos : public EnginePathTest
{
};
} // namespace

// Within 1 ulp of the C library's sine and cosine, which the straightforward engine uses, mostly
// equal, and so close that the shifter's output, rounded to float, is the same; within 1.4 ulp of
// the exact values (long double's, 11 bits finer), and SSE2's, from quarter turns, within 0.85.
// Where the sine or cosine crosses zero, MinGW's library is further off than that (near()).
TEST_P(VectorKernelSinCos, AgreesWithTheCLibrary)
{
    const auto phases = testPhases();
    const auto count = static_cast<int>(phases.size());
    std::mt19937 random(11);
    std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
    const auto& kernel = *findVectorKernel(GetParam());
    for (const bool oneChannel : {false, true})
    {
        SCOPED_TRACE(oneChannel ? "one channel" : "both channels");
        const double exactUlps = kernel.path == EnginePath::sse2 ? 0.85 : 1.4;
        std::vector<double> sines(phases.size());
        std::vector<double> cosines(phases.size());
        kernel.sinCos(phases.data(), sines.data(), cosines.data(), count, oneChannel);

        EXPECT_EQ(std::signbit(sines[0]), false) << "sin(0) is +0";
        EXPECT_EQ(cosines[0], 1.0);
        int differentDoubles = 0;
        int differentProducts = 0;
        for (size_t i = 0; i < phases.size(); ++i)
        {
            const double sine = std::sin(phases[i]);
            const double cosine = std::cos(phases[i]);
            const auto phase = static_cast<long double>(phases[i]);
            ASSERT_TRUE(near(sines[i], sine, 1.0)) << "sin(" << phases[i] << ")";
            ASSERT_TRUE(near(cosines[i], cosine, 1.0)) << "cos(" << phases[i] << ")";
            ASSERT_TRUE(near(sines[i], std::sin(phase), exactUlps)) << "sin(" << phases[i] << ")";
            ASSERT_TRUE(near(cosines[i], std::cos(phase), exactUlps)) << "cos(" << phases[i] << ")";
            differentDoubles += (sines[i] != sine) + (cosines[i] != cosine);
            const double inPhase = signal(random);
            const double quadrature = signal(random);
            differentProducts += static_cast<float>(inPhase * cosines[i] - quadrature * sines[i]) !=
                                 static_cast<float>(inPhase * cosine - quadrature * sine);
        }
        // Most are the very same double: 89.0 % of these on the AVX2, AVX-512 and NEON kernels,
        // 97.0 % on SSE2. A correction that is off by one ulp in one twelfth of the turn
        // brings the share down to 85.5 %.
        EXPECT_LT(differentDoubles, 0.12 * 2.0 * count);
        EXPECT_EQ(differentProducts, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, VectorKernelSinCos,
                         testing::ValuesIn(EnginePathTest::VectorPaths()), EnginePathTest::Name);
