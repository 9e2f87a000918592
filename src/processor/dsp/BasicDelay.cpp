#include "BasicDelay.h"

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
        static_cast<int>(wrapIndex(static_cast<int>(readPosition(writeIndex, delay.current))));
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

float BasicDelay::readPosition(int at, float d) const
{
    float p = static_cast<float>(at) - d;
    if (p < 0.0f)
        p += static_cast<float>(length);
    if (p >= static_cast<float>(length))
        p -= static_cast<float>(length);
    return p;
}

void BasicDelay::ProcessInPlace(int numSamples, float* data)
{
    if (numSamples <= 0)
        return;
    // Local copies, which the loop keeps in registers: the compiler cannot tell that data never
    // overlaps them.
    auto glide = delay;
    auto position = writeIndex;
    float* const samples = buffer.data();
    for (int i = 0; i < numSamples; ++i)
    {
        samples[position] = data[i];
        // The read position lies in [0, length), so its whole part is its floor and the sample
        // after it wraps at most once.
        const float p = readPosition(position, glide.Next());
        const int whole = static_cast<int>(p);
        const int next = static_cast<int>(p + 1.0f);
        const float below = samples[whole];
        const float above = samples[next < length ? next : next - length];
        data[i] = (above - below) * (p - static_cast<float>(whole)) + below;
        position = position + 1 < length ? position + 1 : 0;
    }
    glide.snapNext = false;
    delay = glide;
    writeIndex = position;
}

size_t BasicDelay::wrapIndex(int i) const
{
    if (i < 0)
        i += length;
    return static_cast<size_t>(i % length);
}
