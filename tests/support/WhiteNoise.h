#pragma once

#include <cstddef>
#include <random>
#include <vector>

/** count samples of white noise, uniform on [-peak, peak], from a Mersenne twister seeded with
    seed: the same samples on every platform and in every run. */
inline std::vector<float> whiteNoise(std::size_t count, float peak, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-peak, peak);
    std::vector<float> samples(count);
    for (auto& sample : samples)
        sample = uniform(random);
    return samples;
}
