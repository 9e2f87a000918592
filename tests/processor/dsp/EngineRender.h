#pragma once

#include "dsp/engine/DelayEngine.h"

#include <algorithm>
#include <array>
#include <vector>

/** Offline runs of the whole engine for the DSP tests. */
namespace engine_render
{

using Stereo = std::array<std::vector<float>, 2>;

/** Prepares a fresh engine on path and runs the stereo signal through it in blocks of blockSize
    (the largest block announced) with fixed parameters and a fixed Post Limiter. Returns the
    output; both channels must be equally long. */
inline Stereo render(EnginePath path, double sampleRate, int blockSize,
                     const EngineParameters& parameters, bool postLimiterOn, Stereo signal)
{
    DelayEngine engine(path);
    engine.Prepare(sampleRate, blockSize, postLimiterOn);
    const FixedSwitch postLimiter(postLimiterOn);
    const auto total = static_cast<int>(signal[0].size());
    for (int start = 0; start < total; start += blockSize)
    {
        float* channels[] = {signal[0].data() + start, signal[1].data() + start};
        engine.Process(channels, 2, std::min(blockSize, total - start), true, parameters,
                       postLimiter);
    }
    return signal;
}

} // namespace engine_render
