#include "dsp/blocks/BasicDelay.h"

#include "dsp/blocks/SampleFormulas.h"

#include <algorithm>
#include <cmath>

// A zero-length buffer (a zero look-ahead) would have nowhere to write; one sample delays by 0.
BasicDelay::BasicDelay(int bufferLength)
    : length(std::max(1, bufferLength)), buffer(static_cast<size_t>(length), 0.0f)
{
}

void BasicDelay::SetDelay(int samples)
{
    if (samples < 0 || samples >= length)
        return;
    delay.SetTarget(static_cast<float>(samples));
}

void BasicDelay::Reset()
{
    delay.snapNext = true;
    delay.current = delay.target;

    const auto firstPending =
        static_cast<int>(wrapIndex(static_cast<int>(sampleFormulas::readPosition(
            static_cast<float>(writeIndex), delay.current, static_cast<float>(length)))));
    if (writeIndex > firstPending)
    {
        std::fill(buffer.begin() + firstPending, buffer.begin() + writeIndex, 0.0f);
    }
    else if (writeIndex < firstPending)
    {
        std::fill(buffer.begin(), buffer.begin() + writeIndex, 0.0f);
        std::fill(buffer.begin() + firstPending, buffer.end(), 0.0f);
    }
}

void BasicDelay::ProcessInPlace(int numSamples, float* data)
{
    if (numSamples <= 0)
        return;
    // Local copies, which the loops keep in registers: the compiler cannot tell that data never
    // overlaps them.
    auto glide = delay;
    auto position = writeIndex;
    float* const samples = buffer.data();
    // A delay that has arrived on a whole number of samples reads whole positions: the fraction
    // is 0 and the read lags the write by exactly that many samples.
    const auto d = glide.current;
    const auto whole = d == glide.target && d >= 1.0f && d < static_cast<float>(length) &&
                               d == static_cast<float>(static_cast<int>(d))
                           ? static_cast<int>(d)
                           : 0;
    for (int i = 0; i < numSamples;)
    {
        if (whole > 0)
        {
            // A run that wraps nowhere, and short enough that no sample reads a slot that a later
            // sample of the run writes, can write first and then read, as a vector loop.
            const int below = position >= whole ? position - whole : position - whole + length;
            const int run =
                std::min({numSamples - i, length - position, length - 1 - below, length - whole});
            if (run > 0)
            {
                std::copy_n(data + i, run, samples + position);
                for (int j = 0; j < run; ++j)
                    data[i + j] = sampleFormulas::interpolated(samples[below + j],
                                                               samples[below + j + 1], 0.0f);
                i += run;
                position = position + run < length ? position + run : 0;
                continue;
            }
        }
        samples[position] = data[i];
        // The read position lies in [0, length), so its whole part is its floor and the sample
        // after it wraps at most once.
        const float p = sampleFormulas::readPosition(static_cast<float>(position), glide.Next(),
                                                     static_cast<float>(length));
        const int first = static_cast<int>(p);
        const int next = static_cast<int>(p + 1.0f);
        const float below = samples[first];
        const float above = samples[next < length ? next : next - length];
        data[i] = sampleFormulas::interpolated(below, above, p - static_cast<float>(first));
        position = position + 1 < length ? position + 1 : 0;
        ++i;
    }
    glide.snapNext = false;
    delay = glide;
    writeIndex = position;
}

bool BasicDelay::IsSilent() const
{
    return delay.current == delay.target &&
           std::all_of(buffer.begin(), buffer.end(), [](float x) { return x == 0.0f; });
}

void BasicDelay::SkipSilence(int numSamples)
{
    if (numSamples <= 0)
        return;
    writeIndex = static_cast<int>((static_cast<long long>(writeIndex) + numSamples) % length);
    delay.snapNext = false;
}

size_t BasicDelay::wrapIndex(int i) const
{
    if (i < 0)
        i += length;
    return static_cast<size_t>(i % length);
}
