/*
 * Checks that FAST::Zero and FAST::Copy write exactly the first n floats of the destination and
 * leave the rest untouched, and that a count of zero or less changes nothing.
 */
#include "dsp/blocks/FAST.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(FAST, ZeroAndCopyTouchExactlyNFloats)
{
    std::vector<float> data{1.0f, 2.0f, 3.0f, 4.0f};
    FAST::Zero(2, data.data());
    EXPECT_EQ(data, (std::vector<float>{0.0f, 0.0f, 3.0f, 4.0f}));

    const std::vector<float> source{5.0f, 6.0f, 7.0f};
    // Copying three floats overwrites the two zeros and the 3, leaving only the fourth element as
    // it was.
    FAST::Copy(3, source.data(), data.data());
    EXPECT_EQ(data, (std::vector<float>{5.0f, 6.0f, 7.0f, 4.0f}));
}

TEST(FAST, CountsOfZeroOrLessDoNothing)
{
    // A negative count must not turn into a huge unsigned size.
    std::vector<float> data{1.0f, 2.0f};
    const std::vector<float> source{8.0f, 9.0f};
    for (const int n : {0, -1, -1000})
    {
        FAST::Zero(n, data.data());
        FAST::Copy(n, source.data(), data.data());
        // The same vector carries over from one count to the next, so a stray write at any earlier
        // n also fails the later checks.
        EXPECT_EQ(data, (std::vector<float>{1.0f, 2.0f})) << "n = " << n;
    }
}

} // namespace
