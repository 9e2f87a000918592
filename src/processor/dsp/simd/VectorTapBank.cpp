/*
 * Runs the taps through one instruction set's vector kernel, keeping every tap as a lane of
 * VectorTapState and the delay lines as rows of all lanes side by side. Prepare must come first:
 * it builds the state and clears the lines. SetDelay and SetFeedback write lane targets, taken at
 * once until the first render. Render and RenderSilence copy TapControl's shift and gain smoothers
 * into the lanes, run the kernel, then copy the glided values back. IsSilent lets the caller pick
 * RenderSilence once every filter state is zero and no tap can yet reach a non-zero row.
 */
#include "dsp/simd/VectorTapBank.h"

#include "dsp/blocks/FeedbackHighpass.h"
#include "dsp/blocks/OnePoleSmoother.h"
#include "dsp/engine/TapControl.h"
#include "dsp/simd/VectorKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// Only the first count entries are checked, so count must not exceed Size.
template <typename Sample, size_t Size>
bool allZero(const Sample (&values)[Size], int count)
{
    return std::all_of(values, values + count, [](Sample v) { return v == Sample(0); });
}

// As FeedbackHighpass::IsAtRest: states that no output can tell from zero.
template <size_t Size>
bool allNegligible(const double (&states)[Size], int count)
{
    return std::all_of(states, states + count,
                       [](double v) { return std::abs(v) < FeedbackHighpass::negligibleState; });
}

// Both parity slots of the input and of every stage of both allpass chains must hold zeros, as
// must the delayed quadrature.
bool isAtRest(const VectorTapState::Splitters& splitters, int lanes)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        if (!allZero(splitters.input[slot], lanes))
            return false;
        for (int k = 0; k < 4; ++k)
            if (!allZero(splitters.chainA[slot][k], lanes) ||
                !allZero(splitters.chainB[slot][k], lanes))
                return false;
    }
    return allZero(splitters.delayedA, lanes);
}

using ControlSmoothers = TapControl::TapSmoothers;

// Tap t of channel ch is lane ch * lanesPerChannel + t; with eight lanes a channel, channel 1's
// tap 3 is lane 11.
void loadLanes(const ControlSmoothers& from, VectorTapState::Smoothers<float>& to, int channels)
{
    for (int ch = 0; ch < channels; ++ch)
        for (int t = 0; t < TapControl::numTaps; ++t)
        {
            const auto lane = ch * VectorTapState::lanesPerChannel + t;
            to.current[lane] = from[ch][t].current;
            to.target[lane] = from[ch][t].target;
            to.coefficient[lane] = from[ch][t].coefficient;
        }
}

// Only current comes back: targets and coefficients stay TapControl's to set, and the next render
// loads them again.
void storeLanes(const VectorTapState::Smoothers<float>& from, ControlSmoothers& to, int channels)
{
    for (int ch = 0; ch < channels; ++ch)
        for (int t = 0; t < TapControl::numTaps; ++t)
            to[ch][t].current = from.current[ch * VectorTapState::lanesPerChannel + t];
}
} // namespace

// Both entry points come from the kernel table row for path.
VectorTapBank::VectorTapBank(EnginePath path)
    : kernel(findVectorKernel(path)->render), silenceKernel(findVectorKernel(path)->silence)
{
}

void VectorTapBank::Prepare(float sampleRate, int lineLength, double delayCoefficient)
{
    // A line length of 0 or less becomes 1, so every lane has at least one row.
    const auto length = std::max(1, lineLength);
    const auto size = static_cast<size_t>(numChannels) * numTaps * static_cast<size_t>(length);
    // Everything that can throw comes first, into locals: a failed allocation leaves the bank as
    // it was. Hosts prepare again at the same rate often; the lines they have are then cleared
    // where they are (below, once nothing can fail). Either way they are cleared here, so that the
    // audio thread never meets a fresh page.
    const auto keepLines = lines != nullptr && state != nullptr && state->length == length;
    // Both the new state and the new lines are built before anything is changed, so a throw leaves
    // the old ones in use.
    auto newState = std::make_unique<VectorTapState>();
    decltype(lines) newLines;
    if (!keepLines)
        newLines.reset(new (rowAlignment) float[size]());

    auto& s = *newState;
    s.length = length;
    // Fresh or cleared lines hold only zeros, so the zero run already covers the whole line and
    // StaysSilent can hold at once.
    s.zeroRun[0] = s.zeroRun[1] = length;
    s.sampleRate = sampleRate;
    s.highpassGain = FeedbackHighpass::PrewarpedGain(sampleRate);
    s.highpassDenominator = FeedbackHighpass::Denominator(s.highpassGain);

    // The feedback gain glides over 20 ms, whatever delayCoefficient the caller gives the delay
    // glide.
    const auto feedbackCoefficient =
        smoothingCoefficient(smoothingSamples(0.02f, static_cast<double>(sampleRate)));
    for (int lane = 0; lane < lanes; ++lane)
    {
        s.feedbackGain.coefficient[lane] = feedbackCoefficient;
        s.delay.coefficient[lane] = delayCoefficient;
    }

    if (keepLines)
        std::memset(lines.get(), 0, size * sizeof(float));
    else
        lines = std::move(newLines);
    s.lines = lines.get();
    state = std::move(newState);
    // Until the first StoreControl, SetDelay and SetFeedback put each lane's current value on its
    // target, so the first block does not glide up from zero.
    std::fill(std::begin(feedbackSnap), std::end(feedbackSnap), true);
    std::fill(std::begin(delaySnap), std::end(delaySnap), true);
    // SetDelay never stores length itself, since it rejects delays of length or more.
    std::fill(std::begin(delaySamples), std::end(delaySamples), length);
}

void VectorTapBank::SetDelay(int ch, int t, int samples)
{
    // An out-of-range delay is ignored: the lane keeps its earlier target.
    if (samples < 0 || samples >= state->length)
        return;
    const auto lane = ch * VectorTapState::lanesPerChannel + t;
    delaySamples[lane] = samples;
    state->delay.target[lane] = static_cast<double>(samples);
    if (delaySnap[lane])
        state->delay.current[lane] = state->delay.target[lane];
}

void VectorTapBank::SetFeedback(int ch, int t, float gain)
{
    const auto lane = ch * VectorTapState::lanesPerChannel + t;
    // A NaN gain becomes 0 before the smoother can carry it into the feedback.
    state->feedbackGain.target[lane] = std::isnan(gain) ? 0.0f : gain;
    if (feedbackSnap[lane])
        state->feedbackGain.current[lane] = state->feedbackGain.target[lane];
}

int VectorTapBank::GetDelaySamples(int ch, int t) const
{
    return delaySamples[ch * VectorTapState::lanesPerChannel + t];
}

void VectorTapBank::LoadControl(const TapControl& control, int channelCount)
{
    auto& s = *state;
    loadLanes(control.tapShiftSmoothers, s.tapShift, channelCount);
    loadLanes(control.feedbackShiftSmoothers, s.feedbackShift, channelCount);
    loadLanes(control.tapGainSmoothers, s.tapGain, channelCount);
}

void VectorTapBank::StoreControl(TapControl& control, int channelCount)
{
    auto& s = *state;
    storeLanes(s.tapShift, control.tapShiftSmoothers, channelCount);
    storeLanes(s.feedbackShift, control.feedbackShiftSmoothers, channelCount);
    storeLanes(s.tapGain, control.tapGainSmoothers, channelCount);
    // Only the lanes of the channels just rendered stop snapping; a channel not yet rendered still
    // takes its first targets at once.
    for (int lane = 0; lane < channelCount * VectorTapState::lanesPerChannel; ++lane)
    {
        feedbackSnap[lane] = false;
        delaySnap[lane] = false;
    }
}

void VectorTapBank::Render(float* const* channels, int channelCount, int numSamples,
                           TapControl& control)
{
    LoadControl(control, channelCount);
    kernel(*state, channels, channelCount, numSamples);
    StoreControl(control, channelCount);
}

bool VectorTapBank::IsSilent(int channelCount) const
{
    const auto& s = *state;
    const auto lanesInUse = channelCount * VectorTapState::lanesPerChannel;
    // The cheap checks of the filter and splitter states come first; any non-zero value means the
    // next sample could be non-zero.
    if (!allZero(s.lastOutput, lanesInUse) || !allNegligible(s.highpassS1, lanesInUse) ||
        !allNegligible(s.highpassS2, lanesInUse) || !isAtRest(s.tapSplitters, lanesInUse) ||
        !isAtRest(s.feedbackSplitters, lanesInUse))
        return false;
    return StaysSilent(channelCount);
}

bool VectorTapBank::StaysSilent(int channelCount) const
{
    const auto& s = *state;
    // The rows a line may read before its delay changes again: as far back as its delay now or
    // the one it glides to, and the row after.
    for (int lane = 0; lane < channelCount * VectorTapState::lanesPerChannel; ++lane)
    {
        const auto farthest = std::max(s.delay.current[lane], s.delay.target[lane]);
        const auto run = s.zeroRun[lane / VectorTapState::lanesPerChannel];
        // A lane reads back as far as ceil of its larger delay plus one row. With a current delay
        // of 100.3 and a target of 200, the zero run must exceed 201; a run of exactly 201 fails.
        if (!(static_cast<double>(run) > std::ceil(farthest) + 1.0))
            return false;
    }
    return true;
}

void VectorTapBank::RenderSilence(int channelCount, int numSamples, TapControl& control)
{
    LoadControl(control, channelCount);
    silenceKernel(*state, channelCount, numSamples);
    StoreControl(control, channelCount);
}
