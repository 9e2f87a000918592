#include "dsp/blocks/HilbertAllpassPair.h"

#include <algorithm>
#include <cmath>

// The coefficients are single-precision values; nine digits identify each exactly.
HilbertAllpassPair::HilbertAllpassPair()
    : chainA{AllpassSection(0.479400873f), AllpassSection(0.876218498f),
             AllpassSection(0.976597607f), AllpassSection(slowest)},
      chainB{AllpassSection(0.161758497f), AllpassSection(0.733028948f),
             AllpassSection(0.945349693f), AllpassSection(0.990599155f)}
{
}

void HilbertAllpassPair::Reset()
{
    for (auto& section : chainA)
        section.Reset();
    for (auto& section : chainB)
        section.Reset();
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
    return std::log(level) / std::log(std::sqrt(static_cast<double>(slowest)));
}
