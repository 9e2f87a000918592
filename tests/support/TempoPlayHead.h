#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** A host's transport as a play head: playing, at tempo, or giving no tempo at all. */
struct TempoPlayHead final : juce::AudioPlayHead
{
    explicit TempoPlayHead(std::optional<double> beatsPerMinute = {}) : tempo(beatsPerMinute) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (tempo)
            info.setBpm(*tempo);
        info.setIsPlaying(true);
        return info;
    }

    std::optional<double> tempo;
};
