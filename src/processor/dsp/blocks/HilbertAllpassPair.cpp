/*
 * Builds the two four-section allpass chains from the constant tables, and gives the pair's reset,
 * its rest check and the estimate of how long the slowest section rings.
 */
#include "dsp/blocks/HilbertAllpassPair.h"

#include <algorithm>
#include <cmath>

HilbertAllpassPair::HilbertAllpassPair()
    : chainA{AllpassSection(dspConstants::hilbertChainA[0]),
             AllpassSection(dspConstants::hilbertChainA[1]),
             AllpassSection(dspConstants::hilbertChainA[2]),
             AllpassSection(dspConstants::hilbertChainA[3])},
      chainB{AllpassSection(dspConstants::hilbertChainB[0]),
             AllpassSection(dspConstants::hilbertChainB[1]),
             AllpassSection(dspConstants::hilbertChainB[2]),
             AllpassSection(dspConstants::hilbertChainB[3])}
{
}

void HilbertAllpassPair::Reset()
{
    for (auto& section : chainA)
        section.Reset();
    for (auto& section : chainB)
        section.Reset();
    // delayedA holds chain A's previous output, so it must be cleared too, or the first quadrature
    // sample after a reset would be stale.
    delayedA = 0.0f;
}

bool HilbertAllpassPair::IsAtRest() const
{
    const auto atRest = [](const AllpassSection& section) { return section.IsAtRest(); };
    return delayedA == 0.0f && std::all_of(chainA.begin(), chainA.end(), atRest) &&
           std::all_of(chainB.begin(), chainB.end(), atRest);
}

double HilbertAllpassPair::RingingSamples(double level)
{
    // The poles' radius r = sqrt(slowest) scales the ringing each sample, so r^n = level gives n =
    // ln(level) / ln(r); a level in (0, 1) yields a positive count, and level 1 yields 0.
    return std::log(level) / std::log(std::sqrt(static_cast<double>(slowest)));
}
