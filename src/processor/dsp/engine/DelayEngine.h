#pragma once

#include "dsp/blocks/BasicDelay.h"
#include "dsp/blocks/Limiter.h"
#include "dsp/blocks/OnePoleSmoother.h"
#include "dsp/engine/EngineParameters.h"
#include "dsp/engine/EnginePath.h"
#include "dsp/engine/LiveSwitch.h"
#include "dsp/engine/TapBank.h"
#include "dsp/engine/TapControl.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

/** The whole audio engine of the plug-in, without the plug-in: per channel eight frequency-shifted
    delay taps, their sum through the optional look-ahead limiter, the dry signal delayed to match,
    and the dry/wet mix with its bypass crossfade.

    Prepare allocates everything; Process allocates, locks and waits on nothing. The taps run on
    the EnginePath chosen at construction; every path gives the same samples. */
class DelayEngine
{
public:
    static constexpr int numChannels = TapBank::numChannels;

    explicit DelayEngine(EnginePath path = fastestEnginePath());
    ~DelayEngine();

    DelayEngine(const DelayEngine&) = delete;
    DelayEngine& operator=(const DelayEngine&) = delete;

    /** Builds the engine for a sample rate and the largest block the caller will send, and
        follows postLimiterOn for the latency. Returns false, and passes audio through unchanged
        until the next valid call, for a rate that is not a positive number up to 768 kHz or a
        block size below 1. Throws std::bad_alloc when memory runs out, and then leaves the engine
        as it was before the call. */
    bool Prepare(double sampleRate, int maximumBlockSize, bool postLimiterOn);

    bool IsPrepared() const { return prepared; }

    /** The latency step at the start of a block: when the switch changed since the last call,
        clears what the dry delays hold and returns true (the latency to report changed). */
    bool FollowPostLimiter(bool on);

    /** The latency to report: the limiter's look-ahead while it is on, else 0. */
    int GetLatencySamples() const;

    /** Processes numSamples samples of the first numChannels (1 or 2) channels in place. active
        false is the host's bypass: a crossfade to the dry signal while the taps keep running.
        Non-finite input samples count as 0; blocks longer than announced run in pieces. */
    void Process(float* const* channels, int numChannels, int numSamples, bool active,
                 const EngineParameters& parameters, const LiveSwitch& postLimiter);

    EnginePath GetPath() const { return path; }

    /** Asleep, the engine passes over exact silence (input zeros and every echo died away to
        zeros) doing only what decides later samples: glides, oscillator phases, random draws and
        line positions move as if every sample had been computed, so every sample after it wakes
        is the same. It wakes at the first input sample that is not zero. Allowed by default;
        tests and benchmarks compare with an engine that never sleeps. */
    void AllowSleep(bool allowed) { sleepAllowed = allowed; }

    bool IsAsleep() const { return asleep; }

    /** How long the output can go on after the input falls silent, in seconds, with these
        settings at this rate: the longest audible tap's delay, the repeats' fall to 100 dB below a
        full-scale input, the shifters' ringing and the limiter's look-ahead. Infinity where the
        feedback can sustain itself. Depends on nothing else, so any thread may ask. */
    static double TailSeconds(const EngineParameters& parameters, bool postLimiterOn,
                              double sampleRate);

private:
    /** silent: how many samples from the piece's start are known to be zero. */
    void ProcessPiece(float* const* channels, int numChannels, int numSamples, int silent,
                      bool active, const EngineParameters& parameters,
                      const LiveSwitch& postLimiter);
    /** The first numSamples samples of the piece, asleep: their outputs are zeros. */
    void Sleep(float* const* channels, int ins, int numSamples, const LiveSwitch& postLimiter);
    /** The samples of the piece from start on, computed. */
    void Compute(float* const* channels, int ins, int start, int numSamples,
                 const LiveSwitch& postLimiter);
    /** Whether everything that could still sound is exact silence. */
    bool CanSleep(int ins) const;

    EnginePath path;
    std::unique_ptr<TapBank> taps;
    TapControl control;

    OnePoleSmoother wetGainSmoothers[numChannels];
    OnePoleSmoother dryGainSmoothers[numChannels];
    std::vector<float> dryBuffers[numChannels];
    std::optional<BasicDelay> dryDelays[numChannels];
    std::optional<Limiter> limiters[numChannels];
    // One block's reads of the Post Limiter switch per channel.
    std::vector<unsigned char> postLimiterReads[numChannels];
    bool lastPostLimiterOn = false;

    bool prepared = false;
    int maximumBlockSize = 0;
    bool sleepAllowed = true;
    bool asleep = false;
    int asleepChannels = 0;

    /** A level in decibels as a gain, 10^(dB / 20) in double rounded to float; kept for the last
        level asked, which is the next block's too. */
    struct Level
    {
        float Of(float decibels)
        {
            if (decibels != lastDecibels)
            {
                lastDecibels = decibels;
                gain = static_cast<float>(std::pow(10.0, static_cast<double>(decibels) * 0.05));
            }
            return gain;
        }
        float lastDecibels = std::numeric_limits<float>::quiet_NaN();
        float gain = 0.0f;
    };
    Level wetLevel;
    Level dryLevel;
};
