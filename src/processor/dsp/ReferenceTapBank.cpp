/*
 * Runs each channel's taps one sample at a time: a tap's input goes through its own frequency
 * shifter into a fractional delay whose feedback path passes through a second shifter, and the tap
 * outputs, weighted by smoothed gains, are summed into the channel's sample. Prepare builds every
 * tap and shifter and must come before Render. Render stores the control the feedback lambdas
 * read.
 */
#include "ReferenceTapBank.h"

#include "TapControl.h"

// Replaces every tap and shifter with new objects, so any earlier delay, feedback or shifter state
// is dropped.
void ReferenceTapBank::Prepare(float sampleRate, int lineLength, double delayCoefficient)
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        taps[ch].resize(numTaps);
        tapShifters[ch].resize(numTaps);
        feedbackShifters[ch].resize(numTaps);
        for (int t = 0; t < numTaps; ++t)
        {
            auto& tap = taps[ch][static_cast<size_t>(t)];
            tap = std::make_shared<FractionalDelayWithFeedback>(sampleRate, lineLength);
            tap->SetDelayCoefficient(delayCoefficient);
            tapShifters[ch][static_cast<size_t>(t)] = std::make_shared<FrequencyShift>(sampleRate);
            feedbackShifters[ch][static_cast<size_t>(t)] =
                std::make_shared<FrequencyShift>(sampleRate);

            // The shifter inside the loop glides with its own smoother, stepped per fed-back
            // sample.
            tap->feedbackProcessor = [this, ch, t](float x)
            {
                // currentControl is set only by Render, so this lambda relies on being called from
                // within Render's ProcessSample calls.
                auto& smoother = currentControl->feedbackShiftSmoothers[ch][t];
                auto& shifter = *feedbackShifters[ch][static_cast<size_t>(t)];
                smoother.snapNext = false;
                shifter.SetFrequency(smoother.Next());
                return shifter.ProcessSingle(x);
            };
        }
    }
}

void ReferenceTapBank::SetDelay(int ch, int t, int samples)
{
    taps[ch][static_cast<size_t>(t)]->SetDelay(samples);
}

void ReferenceTapBank::SetFeedback(int ch, int t, float gain)
{
    taps[ch][static_cast<size_t>(t)]->SetFeedback(gain);
}

int ReferenceTapBank::GetDelaySamples(int ch, int t) const
{
    return taps[ch][static_cast<size_t>(t)]->GetDelaySamples();
}

void ReferenceTapBank::Render(float* const* channels, int channelCount, int numSamples,
                              TapControl& control)
{
    // This has to be set before any tap runs, because each tap's feedback lambda reads its
    // smoothers through this pointer.
    currentControl = &control;
    for (int ch = 0; ch < channelCount; ++ch)
    {
        auto* samples = channels[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            auto sum = 0.0f;
            // Taps are summed in index order, and each smoother steps once per sample.
            for (size_t t = 0; t < numTaps; ++t)
            {
                auto& shiftSmoother = control.tapShiftSmoothers[ch][t];
                shiftSmoother.snapNext = false;
                tapShifters[ch][t]->SetFrequency(shiftSmoother.Next());
                const auto o = taps[ch][t]->ProcessSample(tapShifters[ch][t]->ProcessSingle(x));
                auto& gainSmoother = control.tapGainSmoothers[ch][t];
                gainSmoother.snapNext = false;
                sum = sum + o * gainSmoother.Next();
            }
            // The input sample is overwritten, so no dry signal is kept.
            samples[i] = sum;
        }
    }
}
