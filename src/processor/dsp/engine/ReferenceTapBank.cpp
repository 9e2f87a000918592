/*
 * Computes the sixteen taps one sample and one tap at a time from their single-tap classes, kept
 * in three parallel per-channel vectors indexed by tap. Prepare builds the lines and shifters.
 * Render records the control in currentControl so that each line's feedbackProcessor can step that
 * control's feedback shift smoother while the line runs. IsSilent and StaysSilent tell the engine
 * whether the bank may sleep, and RenderSilence then moves every smoother, phase and line position
 * as Render would on zeros, without computing the sums.
 */
#include "dsp/engine/ReferenceTapBank.h"

#include "dsp/engine/TapControl.h"

#include <utility>

void ReferenceTapBank::Prepare(float sampleRate, int lineLength, double delayCoefficient)
{
    // Built aside and swapped in, so that a failed allocation leaves the bank as it was.
    PerTap<FractionalDelayWithFeedback> newTaps;
    PerTap<FrequencyShift> newTapShifters;
    PerTap<FrequencyShift> newFeedbackShifters;
    for (int ch = 0; ch < numChannels; ++ch)
        for (int t = 0; t < numTaps; ++t)
        {
            // Every line starts with the same length and coefficient; delays and feedback are set
            // later through SetDelay and SetFeedback.
            auto tap = std::make_shared<FractionalDelayWithFeedback>(sampleRate, lineLength);
            tap->SetDelayCoefficient(delayCoefficient);
            // The shifter inside the loop glides with its own smoother, stepped per fed-back
            // sample.
            tap->feedbackProcessor = [this, ch, t](float x)
            {
                // The lambda reads feedbackShifters through this at call time, so after the swap
                // below it reaches the new shifters; currentControl must already be set by Render
                // when a line runs.
                auto& smoother = currentControl->feedbackShiftSmoothers[ch][t];
                auto& shifter = *feedbackShifters[ch][static_cast<size_t>(t)];
                smoother.snapNext = false;
                shifter.SetFrequency(smoother.Next());
                return shifter.ProcessSingle(x);
            };
            newTaps[ch].push_back(std::move(tap));
            newTapShifters[ch].push_back(std::make_shared<FrequencyShift>(sampleRate));
            newFeedbackShifters[ch].push_back(std::make_shared<FrequencyShift>(sampleRate));
        }

    std::swap(taps, newTaps);
    std::swap(tapShifters, newTapShifters);
    std::swap(feedbackShifters, newFeedbackShifters);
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
    currentControl = &control;
    for (int ch = 0; ch < channelCount; ++ch)
    {
        auto* samples = channels[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            auto sum = 0.0f;
            for (size_t t = 0; t < numTaps; ++t)
            {
                auto& shiftSmoother = control.tapShiftSmoothers[ch][t];
                shiftSmoother.snapNext = false;
                tapShifters[ch][t]->SetFrequency(shiftSmoother.Next());
                // Per tap: the input shifter, then the line, whose feedback runs the second
                // shifter, then the gain. The sum builds up from tap 0 to tap 7, an order of float
                // additions the vectorised bank has to match bit for bit.
                const auto o = taps[ch][t]->ProcessSample(tapShifters[ch][t]->ProcessSingle(x));
                auto& gainSmoother = control.tapGainSmoothers[ch][t];
                gainSmoother.snapNext = false;
                sum = sum + o * gainSmoother.Next();
            }
            // The wet sum overwrites the input sample in place.
            samples[i] = sum;
        }
    }
}

bool ReferenceTapBank::IsSilent(int channelCount) const
{
    // Returns false at the first tap whose line is not silent or whose shifters are not at rest.
    for (int ch = 0; ch < channelCount; ++ch)
        for (size_t t = 0; t < numTaps; ++t)
            if (!taps[ch][t]->IsSilent() || !tapShifters[ch][t]->IsAtRest() ||
                !feedbackShifters[ch][t]->IsAtRest())
                return false;
    return true;
}

bool ReferenceTapBank::StaysSilent(int channelCount) const
{
    // Checks only the lines, since IsSilent already required every shifter at rest.
    for (int ch = 0; ch < channelCount; ++ch)
        for (const auto& tap : taps[ch])
            if (!tap->ReadsOnlyZeros())
                return false;
    return true;
}

void ReferenceTapBank::RenderSilence(int channelCount, int numSamples, TapControl& control)
{
    // Each glide and each shifter's phase is its own chain from sample to sample, so each runs
    // through the whole stretch at once.
    const auto glide = [numSamples](OnePoleSmoother& smoother)
    {
        smoother.snapNext = false;
        // Stops stepping once current equals target.
        for (int i = 0; i < numSamples && smoother.current != smoother.target; ++i)
            smoother.Next();
    };
    const auto shift = [numSamples](OnePoleSmoother& smoother, FrequencyShift& shifter)
    {
        smoother.snapNext = false;
        int i = 0;
        for (; i < numSamples && smoother.current != smoother.target; ++i)
        {
            shifter.SetFrequency(smoother.Next());
            shifter.AdvancePhase();
        }
        // An arrived glide gives the same frequency for every sample left.
        shifter.SetFrequency(smoother.current);
        // For 512 samples with a glide that arrives after 100 steps, this advances the phase by
        // the remaining 412 samples at the arrived frequency, so all 512 advances take place.
        shifter.AdvancePhase(numSamples - i);
    };
    for (int ch = 0; ch < channelCount; ++ch)
        for (size_t t = 0; t < numTaps; ++t)
        {
            shift(control.tapShiftSmoothers[ch][t], *tapShifters[ch][t]);
            // What the line's feedbackProcessor does, on the zeros it would be given.
            shift(control.feedbackShiftSmoothers[ch][t], *feedbackShifters[ch][t]);
            // Moves the line's position over the stretch; the feedback shifter was already
            // advanced above for the same samples.
            taps[ch][t]->ProcessSilence(numSamples);
            glide(control.tapGainSmoothers[ch][t]);
        }
}
