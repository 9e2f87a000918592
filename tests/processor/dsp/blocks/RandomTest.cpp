/*
 * Tests BAS::Random, built from a lower bound, an upper bound and a seed, which returns one float
 * per call to Generate. The draw helper collects a run of values for whole-sequence comparisons.
 * The tests pin the first values for seed 4569 and check that a seed repeats its sequence and that
 * another seed does not. They also check that draws stay in range and spread evenly, that an empty
 * range always yields its bound, and that seed 0 does not behave as a fixed seed.
 */
#include "dsp/blocks/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<float> draw(BAS::Random& random, int n)
{
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
        values.push_back(random.Generate());
    return values;
}

TEST(Random, EngineSeedGivesItsKnownFirstValues)
{
    // The shift styles' random behaviour after every preparation starts with these three.
    BAS::Random random(-12.0f, 12.0f, 4569);
    // Exact equality pins the sequence: any change to the generator or to how it uses the seed
    // changes these values.
    EXPECT_EQ(random.Generate(), -9.2218494f);
    EXPECT_EQ(random.Generate(), -2.9917364f);
    EXPECT_EQ(random.Generate(), -4.8660722f);
}

TEST(Random, SameSeedRepeatsAndOtherSeedsDiffer)
{
    BAS::Random a(-12.0f, 12.0f, 4569);
    BAS::Random b(-12.0f, 12.0f, 4569);
    BAS::Random c(-12.0f, 12.0f, 4570);
    const auto first = draw(a, 1000);
    EXPECT_EQ(first, draw(b, 1000)) << "equal seeds must give equal sequences";
    EXPECT_NE(first, draw(c, 1000)) << "a different seed must give a different sequence";
}

TEST(Random, ValuesStayInRangeAndAreUniform)
{
    // 100000 uniform draws on [-12, 12]: the mean's standard error is 0.022, so 0.1 is 4.5 sigma;
    // each quarter of the range should hold 25 % within 1 %.
    BAS::Random random(-12.0f, 12.0f, 4569);
    const auto values = draw(random, 100000);
    double sum = 0.0;
    int quarters[4] = {0, 0, 0, 0};
    for (const float v : values)
    {
        ASSERT_GE(v, -12.0f);
        ASSERT_LE(v, 12.0f);
        sum += static_cast<double>(v);
        // Nested comparisons at -6, 0 and 6 pick the quarter: for example, -3 goes to index 1 and
        // 6 to index 3.
        ++quarters[v < -6.0f ? 0 : v < 0.0f ? 1 : v < 6.0f ? 2 : 3];
    }
    EXPECT_NEAR(sum / static_cast<double>(values.size()), 0.0, 0.1) << "draws are biased";
    for (const int count : quarters)
        EXPECT_NEAR(count / 100000.0, 0.25, 0.01) << "draws are not uniform over the range";
}

TEST(Random, EmptyRangeAlwaysGivesItsValue)
{
    // Lower and upper bound are equal, so every draw must return that single value.
    BAS::Random random(3.5f, 3.5f, 4569);
    for (const float v : draw(random, 100))
        EXPECT_EQ(v, 3.5f);
}

TEST(Random, SeedZeroDrawsASeedFromTheSystem)
{
    // Two system-seeded generators share a seed with probability 2^-32.
    BAS::Random a(0.0f, 1.0f, 0);
    BAS::Random b(0.0f, 1.0f, 0);
    const auto fromA = draw(a, 4);
    EXPECT_NE(fromA, draw(b, 4)) << "seed 0 must not act as a fixed seed";
    // System-seeded draws must still respect the requested [0, 1] range.
    for (const float v : fromA)
    {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

} // namespace
