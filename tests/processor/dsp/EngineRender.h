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

/** Where each of the eight taps joins the output, per channel: renders of an impulse with "Count"
    1 to 8 first differ from the render with one tap fewer at the new tap's arrival (length when
    the tap never sounds). */
inline std::array<std::array<size_t, 2>, 8> tapArrivals(double sampleRate,
                                                        EngineParameters parameters, size_t length)
{
    std::vector<float> impulse(length, 0.0f);
    impulse[0] = 1.0f;
    Stereo previous{std::vector<float>(length), std::vector<float>(length)};
    std::array<std::array<size_t, 2>, 8> arrivals{};
    for (int count = 1; count <= 8; ++count)
    {
        parameters.count = static_cast<float>(count);
        const auto out =
            render(fastestEnginePath(), sampleRate, 512, parameters, false, {impulse, impulse});
        for (size_t ch = 0; ch < 2; ++ch)
            arrivals[static_cast<size_t>(count - 1)][ch] = static_cast<size_t>(
                std::mismatch(out[ch].begin(), out[ch].end(), previous[ch].begin()).first -
                out[ch].begin());
        previous = out;
    }
    return arrivals;
}

} // namespace engine_render
