#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

/** Look-ahead peak limiter with a ceiling of -1.5 dBFS (0.84139514).

    The peak of the newest sample (never below the ceiling) is held for holdSamples + 1 samples;
    an envelope follows the held peak with a 0.5 ms attack and a 7.5 ms release (one-pole, jumping
    the last 0.01), and the gain is ceiling / envelope, at most 1. The gain is applied to the
    sample from holdSamples earlier (1 ms), so the reduction starts before a peak arrives.
    Signals below the ceiling pass with gain exactly 1, merely delayed. A step overshoots the
    ceiling briefly (about 0.859 for a full-scale step) because the attack is slower than the
    look-ahead. A NaN input never reaches the envelope (it compares as no peak).

    The ring buffer is a power of two so wrapping is a mask. A request of 0 (sample rates below
    750 Hz) still gets one sample, and the hold is at least one sample, so the limiter works and
    its latency is true at any sample rate. */
class Limiter
{
public:
    /** requestedSize is rounded up to a power of two (at least 1). */
    Limiter(double sampleRate, unsigned requestedSize);

    /** Limits one sample; the result is the input from holdSamples earlier. */
    float ProcessSample(float x) { return step(state, lookaheadBuffer.data(), x); }

    /** ProcessSample on numSamples samples of data, in place. */
    void ProcessBlock(float* data, int numSamples)
    {
        // On a copy, which the loop keeps in registers: the compiler cannot tell that data never
        // overlaps the state.
        auto s = state;
        float* const buffer = lookaheadBuffer.data();
        for (int i = 0; i < numSamples; ++i)
            data[i] = step(s, buffer, data[i]);
        state = s;
    }

    /** ProcessBlock on two limiters at once, sample by sample. */
    static void ProcessPair(Limiter& a, float* dataA, Limiter& b, float* dataB, int numSamples)
    {
        auto sa = a.state;
        auto sb = b.state;
        float* const bufferA = a.lookaheadBuffer.data();
        float* const bufferB = b.lookaheadBuffer.data();
        for (int i = 0; i < numSamples; ++i)
        {
            dataA[i] = a.step(sa, bufferA, dataA[i]);
            dataB[i] = b.step(sb, bufferB, dataB[i]);
        }
        a.state = sa;
        b.state = sb;
    }

    /** Whether silence in gives silence out with no change but the passing of time: nothing
        waiting in the look-ahead, and the envelope and gain at rest. */
    bool IsAtRest() const
    {
        // The gain is 1 and would be computed as 1 again, whether or not it was computed yet.
        return state.heldPeak == threshold && state.envelope == static_cast<float>(threshold) &&
               state.gain == 1.0f &&
               std::all_of(lookaheadBuffer.begin(), lookaheadBuffer.end(),
                           [](float x) { return x == 0.0f; });
    }

    /** What ProcessBlock does to numSamples samples of silence when the limiter is at rest: the
        output would be zeros, and only the hold count and the write position move. */
    void SkipSilence(int numSamples)
    {
        if (numSamples <= 0)
            return;
        const auto cycle = static_cast<long long>(holdSamples) + 1;
        state.holdCounter = static_cast<int>(
            (static_cast<long long>(state.holdCounter) - 1 + numSamples) % cycle + 1);
        state.writeIndex = static_cast<int>(static_cast<unsigned>(state.writeIndex + numSamples) &
                                            (static_cast<unsigned>(bufferSize) - 1u));
    }

    /** The look-ahead and hold time in samples (1 ms, truncated; at least 1). */
    int GetHoldSamples() const { return holdSamples; }

    /** The hold a limiter built for sampleRate has. */
    static int HoldSamplesFor(double sampleRate);

    /** The ring buffer length, a power of two. */
    int GetBufferSize() const { return bufferSize; }

    /** The delay to report and to give the dry path: min(holdSamples, bufferSize). */
    int GetLatencySamples() const { return std::min(holdSamples, bufferSize); }

private:
    /** What changes from sample to sample. */
    struct State
    {
        float envelope;
        double heldPeak;
        int holdCounter = 0;
        int writeIndex = 0;
        // The gain of the envelope with these bits; none yet (a NaN's bits) at first.
        std::uint32_t gainEnvelopeBits = 0xffffffffu;
        float gain = 1.0f;
    };

    static std::uint32_t bitsOf(float x)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }

    float step(State& s, float* buffer, float x) const
    {
        const float magnitude = std::fabs(x);
        const float peak =
            static_cast<double>(magnitude) > threshold ? magnitude : static_cast<float>(threshold);
        if (static_cast<unsigned>(s.holdCounter) > static_cast<unsigned>(holdSamples) ||
            static_cast<double>(peak) > s.heldPeak)
        {
            s.heldPeak = static_cast<double>(peak);
            s.holdCounter = 0;
        }
        ++s.holdCounter;
        const auto held = static_cast<float>(s.heldPeak);
        float e = s.envelope;
        if (std::fabs(held - e) < 0.01f)
            e = held;
        s.envelope = (held - e) * (held > e ? attackCoefficient : releaseCoefficient) + e;
        // The division is done again only when the envelope moved (compared as bits).
        const auto envelopeBits = bitsOf(s.envelope);
        if (envelopeBits != s.gainEnvelopeBits)
        {
            s.gainEnvelopeBits = envelopeBits;
            s.gain =
                std::min(1.0f, static_cast<float>(threshold / static_cast<double>(s.envelope)));
        }
        const float gain = s.gain;
        const unsigned mask = static_cast<unsigned>(bufferSize) - 1u;
        const float out = gain * buffer[static_cast<unsigned>(s.writeIndex - holdSamples) & mask];
        buffer[static_cast<size_t>(s.writeIndex)] = x;
        s.writeIndex = static_cast<int>(static_cast<unsigned>(s.writeIndex + 1) & mask);
        return out;
    }

    float attackCoefficient;
    float releaseCoefficient;
    double threshold;
    int holdSamples;
    int bufferSize;
    State state;
    std::vector<float> lookaheadBuffer;
};
