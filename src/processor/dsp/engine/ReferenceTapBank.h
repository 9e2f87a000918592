#pragma once

#include "dsp/blocks/FractionalDelayWithFeedback.h"
#include "dsp/blocks/FrequencyShift.h"
#include "dsp/engine/TapBank.h"

#include <memory>
#include <vector>

/** The taps written straight from their single-tap classes: per tap a FrequencyShift in front of
    a FractionalDelayWithFeedback whose feedbackProcessor runs a second FrequencyShift, one sample
    and one tap at a time. The vectorised bank is compared with its output bit for bit. */
class ReferenceTapBank final : public TapBank
{
public:
    void Prepare(float sampleRate, int lineLength, double delayCoefficient) override;
    void SetDelay(int ch, int t, int samples) override;
    void SetFeedback(int ch, int t, float gain) override;
    int GetDelaySamples(int ch, int t) const override;
    void Render(float* const* channels, int channelCount, int numSamples,
                TapControl& control) override;
    bool IsSilent(int channelCount) const override;
    bool StaysSilent(int channelCount) const override;
    void RenderSilence(int channelCount, int numSamples, TapControl& control) override;

private:
    template <typename Object>
    using PerTap = std::vector<std::shared_ptr<Object>>[numChannels];

    PerTap<FractionalDelayWithFeedback> taps;
    PerTap<FrequencyShift> tapShifters;
    PerTap<FrequencyShift> feedbackShifters;
    // The control whose feedback shift smoothers the lines' feedbackProcessors step; set by
    // Render before any line runs.
    TapControl* currentControl = nullptr;
};
