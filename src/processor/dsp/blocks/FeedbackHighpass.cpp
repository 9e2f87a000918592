#include "dsp/blocks/FeedbackHighpass.h"

double FeedbackHighpass::PrewarpedGain(float sampleRate)
{
    // pi / fs is rounded to float before use: the cutoff constant is part of the sound.
    const auto piOverSampleRate =
        static_cast<float>(dspConstants::pi / static_cast<double>(sampleRate));
    return tanApprox(static_cast<double>(piOverSampleRate) * 1600.0);
}

FeedbackHighpass::FeedbackHighpass(float sampleRate)
    : gain(PrewarpedGain(sampleRate)), denominator(Denominator(gain))
{
}
