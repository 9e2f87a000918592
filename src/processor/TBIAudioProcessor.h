#pragma once

#include "processor/InstanceStorage.h"

#include "dsp/engine/DelayEngine.h"
#include "dsp/engine/LiveSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

/** The processor the host talks to: ten parameters, their saved state, the editor's requests and
    the frequency-shifted multi-tap delay engine. */
class TBIAudioProcessor : public juce::AudioProcessor
{
public:
    /** enginePath picks the engine's implementation; every path gives the same samples, so only
        tests and fuzzing choose one. */
    explicit TBIAudioProcessor(EnginePath enginePath = fastestEnginePath());
    ~TBIAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    /** The value of each parameter, in its own units and the parameters' order, that a saved state
        gives, as setStateInformation sets them; nothing for a state it would not read. */
    std::optional<std::vector<float>> valuesOfState(const void* data, int sizeInBytes) const;

    /** Sets each parameter to its value (own units, the parameters' order) as the user's own turn
        of a control would, one change inside a gesture each, so that hosts record and undo it;
        the preset called name is then current and unchanged. Message thread. */
    void loadPreset(const juce::String& name, const std::vector<float>& values);

    /** Every parameter's normalised value, in order. */
    std::vector<float> normalisedValues() const;

    /** The record shared with every editor of this processor. */
    std::shared_ptr<InstanceStorage> getInstanceStorage() const { return instanceStorage; }

    /** On the message thread: carries out the editor's requests that no audio block has taken
        within overdueAfterMilliseconds (the host sends none while it is stopped or suspended, and
        a standalone program without an audio device never does). Exactly one side takes each
        request. */
    void applyOverdueEditorRequests(juce::uint32 overdueAfterMilliseconds = 100);

    /** The tempo synced taps follow while the host gives none (the standalone program, a renderer,
        a host without a play head): quarter notes a minute, held to the engine's tempo range.
        Until a host gives one, which is then kept while it gives none. */
    void setFallbackTempo(double beatsPerMinute);
    /** The preferences key of the standalone program's own tempo, in hundredths of a beat a
        minute; the program starts with it. */
    static constexpr const char* ownTempoPreferenceKey = "STANDALONETEMPO";
    double getFallbackTempo() const { return fallbackTempo.load(); }

    /** The tempo the last block followed (or will follow, before the first), for the editor. */
    double getTempo() const { return tempo.load(); }

    /** Restarts randomize's generator from a known seed, for reproducible tests and renders. */
    void seedRandomize(std::uint32_t seed) { randomEngine.seed(seed); }

    juce::AudioParameterFloat* wetParam = nullptr;
    juce::AudioParameterFloat* dryParam = nullptr;
    juce::AudioParameterFloat* countParam = nullptr;
    juce::AudioParameterFloat* delayParam = nullptr;
    juce::AudioParameterBool* postLimiterParam = nullptr;
    juce::AudioParameterBool* shiftPathParam = nullptr;
    juce::AudioParameterFloat* timeSpreadParam = nullptr;
    juce::AudioParameterFloat* feedbackParam = nullptr;
    juce::AudioParameterFloat* shiftParam = nullptr;
    juce::AudioParameterFloat* shiftStyleParam = nullptr;
    juce::AudioParameterBool* tempoSyncParam = nullptr;
    juce::AudioParameterFloat* noteParam = nullptr;

private:
    /** "Post Limiter" as the engine polls it: the parameter's own atomic value. */
    class PostLimiterSwitch final : public LiveSwitch
    {
    public:
        explicit PostLimiterSwitch(const TBIAudioProcessor& owner) : processor(owner) {}
        bool IsOn() const override { return processor.postLimiterParam->get(); }

    private:
        const TBIAudioProcessor& processor;
    };

    void renderBlock(juce::AudioBuffer<float>& buffer, bool active);
    void runEngine(float** channels, int numChannels, int numSamples, bool active);
    EngineParameters readParameters() const;
    void applyEditorRequests();
    void resetParameters();
    void randomizeParameters();
    void updateLatencyForLimiter();
    void followTempo();

    std::shared_ptr<InstanceStorage> instanceStorage;
    std::random_device randomDevice;
    std::mt19937 randomEngine;

    std::atomic<double> fallbackTempo{defaultTempo};
    std::atomic<double> tempo{defaultTempo};
    // The host's last tempo; 0 until it gives one.
    std::atomic<double> hostTempo{0.0};

    DelayEngine engine;
    PostLimiterSwitch postLimiterSwitch{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TBIAudioProcessor)
};
