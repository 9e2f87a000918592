#pragma once

#include "dsp/engine/EnginePathValues.h"
#include "dsp/engine/TapBank.h"
#include "dsp/simd/VectorTapState.h"

#include <memory>
#include <new>

/** The sixteen taps as sixteen vector lanes (eight per channel), run by the kernel compiled for
    the chosen instruction set: ReferenceTapBank's arithmetic, reordered only where the taps are
    independent. Only the sine and cosine of its own (SSE2, AVX2, AVX-512, NEON) differ, within an
    ulp of the C library's; such a difference could change an output float, which the feedback
    would keep. None did in an hour of 48 kHz audio with a new random setting every five seconds,
    on any x86 path (bench/EngineAgreement.cpp). */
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
    bool IsSilent(int channelCount) const override;
    bool StaysSilent(int channelCount) const override;
    void RenderSilence(int channelCount, int numSamples, TapControl& control) override;

private:
    static constexpr int lanes = VectorTapState::lanes;

    // A row of the lines holds one sample of all sixteen lanes: 64 bytes, a cache line, when the
    // rows start on one; otherwise every AVX-512 row access splits across two.
    static constexpr std::align_val_t rowAlignment{64};
    struct AlignedDelete
    {
        void operator()(float* p) const { ::operator delete[](p, rowAlignment); }
    };

    void LoadControl(const TapControl& control, int channelCount);
    void StoreControl(TapControl& control, int channelCount);

    VectorTapKernel kernel;
    VectorTapSilenceKernel silenceKernel;
    std::unique_ptr<VectorTapState> state;
    std::unique_ptr<float[], AlignedDelete> lines;
    // While set, a line's next target is taken at once (the first block after preparation).
    bool feedbackSnap[lanes]{};
    bool delaySnap[lanes]{};
    int delaySamples[lanes]{};
};
