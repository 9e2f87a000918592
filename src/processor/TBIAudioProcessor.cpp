#include "processor/TBIAudioProcessor.h"

#include "editor/TBIAudioProcessorEditor.h"
#include "preferences/Preferences.h"
#include "processor/ParameterTable.h"
#include "processor/Parameters.h"
#include "processor/SavedState.h"

#include "dsp/blocks/FAST.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A host may send any float as a normalised value, and JUCE's parameters keep a NaN as they get
// it. Every reader takes NaN as the bottom of the range, so the engine's conversions to whole
// samples, taps and styles, and the saved state, always see a number inside the range.
float valueOf(const juce::AudioParameterFloat& parameter)
{
    const auto value = parameter.get();
    return std::isnan(value) ? parameter.range.start : value;
}

juce::NormalisableRange<float> rangeOf(const ParameterInfo& parameter)
{
    return {parameter.minimum, parameter.maximum, parameter.step};
}
} // namespace

//==============================================================================
TBIAudioProcessor::TBIAudioProcessor(EnginePath enginePath)
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      instanceStorage(std::make_shared<InstanceStorage>()),
      randomEngine(static_cast<std::mt19937::result_type>(randomDevice())), engine(enginePath)
{
    using juce::AudioParameterBool;
    using juce::AudioParameterBoolAttributes;
    using juce::AudioParameterFloat;
    using juce::AudioParameterFloatAttributes;
    using juce::ParameterID;
    namespace index = ParameterIndex;

    const auto floatParameter = [](size_t i, AudioParameterFloatAttributes attributes = {})
    {
        const auto& info = parameterTable[i];
        return new AudioParameterFloat(ParameterID{info.name, 0}, info.name, rangeOf(info),
                                       info.defaultValue, std::move(attributes));
    };
    const auto boolParameter = [](size_t i, AudioParameterBoolAttributes attributes = {})
    {
        const auto& info = parameterTable[i];
        return new AudioParameterBool(ParameterID{info.name, 0}, info.name,
                                      info.defaultValue != 0.0f, std::move(attributes));
    };

    addParameter(dryParam = floatParameter(index::dry));
    addParameter(wetParam = floatParameter(index::wet));
    addParameter(countParam = floatParameter(
                     index::count,
                     AudioParameterFloatAttributes().withStringFromValueFunction(countToText)));
    addParameter(delayParam = floatParameter(index::delay));
    addParameter(timeSpreadParam = floatParameter(index::timeSpread));
    addParameter(feedbackParam = floatParameter(index::feedback));
    addParameter(shiftPathParam = boolParameter(
                     index::shiftPath,
                     AudioParameterBoolAttributes().withStringFromValueFunction(shiftPathToText)));
    addParameter(shiftParam = floatParameter(index::shift));
    addParameter(shiftStyleParam = floatParameter(
                     index::shiftStyle, AudioParameterFloatAttributes().withStringFromValueFunction(
                                            shiftStyleToText)));
    addParameter(postLimiterParam = boolParameter(index::postLimiter));
    addParameter(tempoSyncParam = boolParameter(index::tempoSync));
    addParameter(noteParam =
                     floatParameter(index::note, AudioParameterFloatAttributes()
                                                     .withStringFromValueFunction(noteToText)
                                                     .withValueFromStringFunction(textToNote)));

    // The standalone program has no host to give a tempo; it starts with the one last set.
    if (int hundredths = 0;
        wrapperType == wrapperType_Standalone && readPreference(ownTempoPreferenceKey, &hundredths))
        setFallbackTempo(hundredths / 100.0);
}

TBIAudioProcessor::~TBIAudioProcessor() = default;

const juce::String TBIAudioProcessor::getName() const
{
    return "Quillmere";
}

//==============================================================================
void TBIAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (engine.Prepare(sampleRate, maximumExpectedSamplesPerBlock, postLimiterParam->get()))
        setLatencySamples(engine.GetLatencySamples());
}

void TBIAudioProcessor::releaseResources() {}

//==============================================================================
// The engine sets its own flush-to-zero mode for every block.
void TBIAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    renderBlock(buffer, true);
}

void TBIAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    renderBlock(buffer, false);
}

void TBIAudioProcessor::renderBlock(juce::AudioBuffer<float>& buffer, bool active)
{
    applyEditorRequests();

    if (!engine.IsPrepared())
        return;

    updateLatencyForLimiter();
    followTempo();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    auto ins = std::min({getTotalNumInputChannels(), numChannels, DelayEngine::numChannels});
    const auto outs = std::min(getTotalNumOutputChannels(), numChannels);

    // A mono input with a stereo output feeds both channels' taps, as the same signal on both
    // inputs would.
    if (ins == 1 && outs >= DelayEngine::numChannels)
    {
        FAST::Copy(numSamples, buffer.getReadPointer(0), buffer.getWritePointer(1));
        ins = DelayEngine::numChannels;
    }

    for (int ch = ins; ch < outs; ++ch)
        FAST::Zero(numSamples, buffer.getWritePointer(ch));

    if (numSamples <= 0 || ins < 1)
        return;

    float* channels[DelayEngine::numChannels]{};
    for (int ch = 0; ch < ins; ++ch)
        channels[ch] = buffer.getWritePointer(ch);
    runEngine(channels, ins, numSamples, active);
}

void TBIAudioProcessor::updateLatencyForLimiter()
{
    if (engine.FollowPostLimiter(postLimiterParam->get()))
        setLatencySamples(engine.GetLatencySamples());
}

void TBIAudioProcessor::followTempo()
{
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            if (const auto bpm = position->getBpm();
                bpm.hasValue() && std::isfinite(*bpm) && *bpm > 0.0)
                hostTempo.store(std::clamp(*bpm, minimumTempo, maximumTempo));
    const auto fromHost = hostTempo.load();
    tempo.store(fromHost > 0.0 ? fromHost : fallbackTempo.load());
}

void TBIAudioProcessor::setFallbackTempo(double beatsPerMinute)
{
    if (!std::isfinite(beatsPerMinute))
        return;
    fallbackTempo.store(std::clamp(beatsPerMinute, minimumTempo, maximumTempo));
    // Until a host gives one, this is the tempo of the next block, and of the tail asked before.
    if (hostTempo.load() <= 0.0)
        tempo.store(fallbackTempo.load());
}

void TBIAudioProcessor::runEngine(float** channels, int numChannels, int numSamples, bool active)
{
    engine.Process(channels, numChannels, numSamples, active, readParameters(), postLimiterSwitch);
}

EngineParameters TBIAudioProcessor::readParameters() const
{
    EngineParameters parameters;
    parameters.dry = valueOf(*dryParam);
    parameters.wet = valueOf(*wetParam);
    parameters.count = valueOf(*countParam);
    parameters.delay = valueOf(*delayParam);
    parameters.timeSpread = valueOf(*timeSpreadParam);
    parameters.feedback = valueOf(*feedbackParam);
    parameters.shiftPath = shiftPathParam->get();
    parameters.shift = valueOf(*shiftParam);
    parameters.shiftStyle = valueOf(*shiftStyleParam);
    parameters.sync = tempoSyncParam->get();
    parameters.note = valueOf(*noteParam);
    parameters.tempo = tempo.load();
    return parameters;
}

//==============================================================================
void TBIAudioProcessor::applyEditorRequests()
{
    // The message thread may be carrying out requests itself; then they wait for the next block,
    // which never waits for it. Most blocks find none and claim nothing.
    auto& storage = *instanceStorage;
    if (!storage.hasRequests() || storage.requestsBusy.exchange(true, std::memory_order_acquire))
        return;
    // Clear before acting, so a request raised meanwhile is acted on once, by the next block.
    if (storage.resetRequested.exchange(false))
        resetParameters();
    if (storage.randomizeRequested.exchange(false))
        randomizeParameters();
    storage.requestsBusy.store(false, std::memory_order_release);
}

void TBIAudioProcessor::applyOverdueEditorRequests(juce::uint32 overdueAfterMilliseconds)
{
    const auto waited = juce::Time::getMillisecondCounter() - instanceStorage->requestRaisedAt;
    if (instanceStorage->hasRequests() && waited >= overdueAfterMilliseconds)
        applyEditorRequests();
}

void TBIAudioProcessor::resetParameters()
{
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;

        const auto value = ranged->convertFrom0to1(ranged->getDefaultValue());
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            *f = value;
        else if (auto* b = dynamic_cast<juce::AudioParameterBool*>(parameter))
            *b = value != 0.0f;
    }
}

void TBIAudioProcessor::randomizeParameters()
{
    // generate_canonical<double, 53> takes two 32-bit outputs per draw, the first as low word.
    const auto draw = [this] { return std::generate_canonical<double, 53>(randomEngine); };
    const auto randomizeFloat = [&draw](juce::AudioParameterFloat& parameter)
    {
        const auto& range = parameter.range;
        const auto start = static_cast<double>(range.start);
        const auto end = static_cast<double>(range.end);
        parameter = static_cast<float>(start + draw() * (end - start));
    };
    const auto randomizeBool = [&draw](juce::AudioParameterBool& parameter)
    { parameter = draw() >= 0.5; };

    randomizeFloat(*countParam);
    // Synced, the note is the delay: it takes the delay's draw, so every other draw stays the same,
    // and every note value is as likely as the next.
    if (tempoSyncParam->get())
        *noteParam =
            static_cast<float>(std::floor(draw() * static_cast<double>(noteValues.size())));
    else
        randomizeFloat(*delayParam);
    randomizeBool(*shiftPathParam);
    randomizeFloat(*timeSpreadParam);
    randomizeFloat(*feedbackParam);
    randomizeFloat(*shiftParam);
    randomizeFloat(*shiftStyleParam);
}

//==============================================================================
// Hosts ask when they start processing, and JUCE's VST3 wrapper has no notice for a changed tail
// (only a latency change restarts the plug-in, which would cut the sound at every turn of a
// knob), so each answer is the tail of the settings at that moment.
double TBIAudioProcessor::getTailLengthSeconds() const
{
    const auto sampleRate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    return DelayEngine::TailSeconds(readParameters(), postLimiterParam->get(), sampleRate);
}
bool TBIAudioProcessor::acceptsMidi() const
{
    return true;
}
bool TBIAudioProcessor::producesMidi() const
{
    return false;
}
bool TBIAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* TBIAudioProcessor::createEditor()
{
    return new TBIAudioProcessorEditor(*this);
}
bool TBIAudioProcessor::hasEditor() const
{
    return true;
}

int TBIAudioProcessor::getNumPrograms()
{
    return 1;
}
int TBIAudioProcessor::getCurrentProgram()
{
    return 0;
}
void TBIAudioProcessor::setCurrentProgram(int) {}

const juce::String TBIAudioProcessor::getProgramName(int index)
{
    // A nameless program fails VST3 validation and shows as a blank preset name in hosts.
    return index == 0 ? "Default" : juce::String();
}

void TBIAudioProcessor::changeProgramName(int, const juce::String&) {}

bool TBIAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    return ((output == mono || output == stereo) && input == output) ||
           (input == mono && output == stereo);
}

//==============================================================================
void TBIAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    SavedState state;
    for (auto* parameter : getParameters())
    {
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            state.values.push_back(valueOf(*f));
        else if (auto* b = dynamic_cast<juce::AudioParameterBool*>(parameter))
            state.values.push_back(b->get() ? 1.0f : 0.0f);
    }
    const auto& preset = instanceStorage->currentPreset;
    state.preset = preset.getName();
    state.presetChanged = state.preset.isNotEmpty() && preset.isModified(normalisedValues());
    state.write(destData);
}

std::optional<std::vector<float>> TBIAudioProcessor::valuesOfState(const void* data,
                                                                   int sizeInBytes) const
{
    if (auto state = SavedState::read(data, sizeInBytes))
        return std::move(state->values);
    return {};
}

void TBIAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto state = SavedState::read(data, sizeInBytes);
    if (!state)
        return;

    size_t index = 0;
    for (auto* parameter : getParameters())
    {
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            *f = state->values[index++];
        else if (auto* b = dynamic_cast<juce::AudioParameterBool*>(parameter))
            *b = state->values[index++] != 0.0f;
    }
    instanceStorage->currentPreset.restore(state->preset, state->presetChanged, normalisedValues());
}

void TBIAudioProcessor::loadPreset(const juce::String& name, const std::vector<float>& values)
{
    // The parameters valuesOfState gives a value, in the same order.
    size_t index = 0;
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        const auto stored = dynamic_cast<juce::AudioParameterFloat*>(parameter) != nullptr ||
                            dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr;
        if (!stored || index >= values.size())
            continue;
        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost(ranged->convertTo0to1(values[index++]));
        ranged->endChangeGesture();
    }
    instanceStorage->currentPreset.loaded(name, normalisedValues());
}

std::vector<float> TBIAudioProcessor::normalisedValues() const
{
    std::vector<float> values;
    for (const auto* parameter : getParameters())
        values.push_back(parameter->getValue());
    return values;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TBIAudioProcessor();
}
