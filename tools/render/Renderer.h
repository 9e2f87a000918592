#pragma once

#include "PluginSettings.h"
#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Runs Quillmere (built in, or a hosted bundle) over a whole signal in host-sized blocks, the
    way a DAW bounces a track: with a tail for the echoes and the reported latency removed. */
class Renderer
{
public:
    Renderer(PluginSettings& settings, const RenderOptions& options, int numChannels,
             double sampleRate);
    ~Renderer();

    /** The input followed by the tail, processed (in stereo for a mono input with --stereo);
        progress receives the fraction done. */
    juce::AudioBuffer<float> render(const juce::AudioBuffer<float>& input,
                                    const std::function<void(double)>& progress);

    /** Samples dropped from the start of the output to align it with the input. */
    int latencyCompensation() const { return compensation; }

    /** The tail rendered when --tail does not say: at most this many seconds. */
    static constexpr double longestDefaultTail = 60.0;

    /** The silence appended after the input, in seconds. */
    double tailSeconds() const { return tail; }

    /** How long the echoes of these settings ring (infinity: for ever), as the plug-in reports. */
    double ringingSeconds() const { return ringing; }

private:
    void prepareHosted(PluginSettings& settings, const juce::AudioProcessor::BusesLayout& layout);

    /** The song's tempo, as a DAW's transport gives it. */
    struct TempoPlayHead final : juce::AudioPlayHead
    {
        explicit TempoPlayHead(double beatsPerMinute) : tempo(beatsPerMinute) {}
        juce::Optional<PositionInfo> getPosition() const override;
        double tempo;
    };

    const RenderOptions& options;
    double sampleRate;
    TempoPlayHead playHead;
    int outputChannels;
    std::unique_ptr<juce::AudioPluginInstance> hosted;
    juce::AudioProcessor* processor = nullptr;
    bool bypassThroughProcessor = false;
    int compensation = 0;
    double ringing = 0.0;
    double tail = 0.0;
};
