#pragma once

#include "EnginePath.h"
#include "TapBank.h"
#include "VectorTapState.h"

#include <memory>

/** The sixteen taps as sixteen vector lanes (eight per channel), run by the kernel compiled for
    the chosen instruction set. Its output equals ReferenceTapBank's bit for bit: the same
    arithmetic, reordered only where the taps are independent. */
class VectorTapBank final : public TapBank
{
public:
    /** path must be a vector path that isAvailable() accepts. */
    explicit VectorTapBank(EnginePath path);

    void Prepare(float sampleRate, int lineLength, double delayCoefficient) override;
    void SetDelay(int ch, int t, int samples) override;
    void SetFeedback(int ch, int t, float gain) override;
    int GetDelaySamples(int ch, int t) const override;
    void Render(float* const* channels, int channelCount, int numSamples,
                TapControl& control) override;

private:
    static constexpr int lanes = VectorTapState::lanes;

    VectorTapKernel kernel;
    std::unique_ptr<VectorTapState> state;
    std::unique_ptr<float[]> lines;
    // While set, a line's next target is taken at once (the first block after preparation).
    bool feedbackSnap[lanes]{};
    bool delaySnap[lanes]{};
    int delaySamples[lanes]{};
};
