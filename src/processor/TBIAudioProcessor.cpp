#include "processor/TBIAudioProcessor.h"

#include "editor/TBIAudioProcessorEditor.h"
#include "preferences/Preferences.h"
#include "processor/Parameters.h"

#include "dsp/blocks/FAST.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

namespace
{
// The saved state's element. The name is the one every saved project already holds, whatever it
// says: a reader that asked for another would lose them all.
constexpr const char* stateTag = "Orrery_XML";
// Which release wrote a state, so that a later one can tell. Readers look up the parameters'
// attributes by name and pass over this one, as over any they do not know.
constexpr const char* versionAttribute = "Quillmere_Version";
// The preset the values came from, and whether any has changed since it loaded; absent when they
// come from none.
constexpr const char* presetAttribute = "Quillmere_Preset";
constexpr const char* presetChangedAttribute = "Quillmere_Preset_Changed";

juce::String attributeName(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName(50).replaceCharacter(' ', '_');
}

// A host may send any float as a normalised value, and JUCE's parameters keep a NaN as they get
// it. Every reader takes NaN as the bottom of the range, so the engine's conversions to whole
// samples, taps and styles, and the saved state, always see a number inside the range.
float valueOf(const juce::AudioParameterFloat& parameter)
{
    const auto value = parameter.get();
    return std::isnan(value) ? parameter.range.start : value;
}

// JUCE's XML reader has three faults that a damaged project could reach: it steps over a
// multi-byte sequence by its first byte alone, so text that is not valid UTF-8 makes it read past
// the end of the text; a processing instruction ("<?...?>") followed by text inside an element
// makes it loop for ever; and a character reference ("&#" and digits) that the end of the text
// cuts off makes it step over the end of the text. A saved state holds none of these (its only
// instruction is the declaration before the element, and JUCE closes every reference it writes), so
// such text is unreadable. The reader itself refuses text of length 0 or less.
bool isSafeForTheXmlReader(const char* text, int length)
{
    if (length <= 0)
        return true;
    if (!juce::CharPointer_UTF8::isValidString(text, length))
        return false;

    // The reader's text ends at the first zero byte, whatever the stored length says.
    auto view = std::string_view(text, static_cast<size_t>(length));
    view = view.substr(0, view.find('\0'));
    for (auto reference = view.find("&#"); reference != std::string_view::npos;
         reference = view.find("&#", reference + 2))
    {
        auto end = reference + 2;
        if (end < view.size() && (view[end] == 'x' || view[end] == 'X'))
            ++end;
        while (end < view.size() && std::isxdigit(static_cast<unsigned char>(view[end])) != 0)
            ++end;
        if (end == view.size())
            return false;
    }

    for (auto open = view.find('<'); open != std::string_view::npos;
         open = view.find('<', open + 1))
    {
        const auto next = open + 1 < view.size() ? view[open + 1] : '\0';
        if (next != '?' && next != '!')
            return view.find("<?", open) == std::string_view::npos;
    }
    return true;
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
    using juce::NormalisableRange;
    using juce::ParameterID;
    namespace id = ParameterIDs;

    addParameter(
        dryParam = new AudioParameterFloat(ParameterID{id::dry, 0}, id::dry, -18.0f, 3.0f, -3.0f));
    addParameter(
        wetParam = new AudioParameterFloat(ParameterID{id::wet, 0}, id::wet, -18.0f, 3.0f, -3.0f));
    addParameter(countParam = new AudioParameterFloat(
                     ParameterID{id::count, 0}, id::count, NormalisableRange<float>(1.0f, 8.0f),
                     4.0f,
                     AudioParameterFloatAttributes().withStringFromValueFunction(countToText)));
    addParameter(delayParam = new AudioParameterFloat(ParameterID{id::delay, 0}, id::delay, 10.0f,
                                                      250.0f, 50.0f));
    addParameter(timeSpreadParam = new AudioParameterFloat(
                     ParameterID{id::timeSpread, 0}, id::timeSpread, 0.125f, 1.61803f, 1.61803f));
    addParameter(feedbackParam = new AudioParameterFloat(ParameterID{id::feedback, 0}, id::feedback,
                                                         0.0f, 100.0f, 50.0f));
    addParameter(shiftPathParam = new AudioParameterBool(
                     ParameterID{id::shiftPath, 0}, id::shiftPath, true,
                     AudioParameterBoolAttributes().withStringFromValueFunction(shiftPathToText)));
    addParameter(shiftParam = new AudioParameterFloat(ParameterID{id::shift, 0}, id::shift, 0.0f,
                                                      666.0f, 333.0f));
    addParameter(
        shiftStyleParam = new AudioParameterFloat(
            ParameterID{id::shiftStyle, 0}, id::shiftStyle, NormalisableRange<float>(0.0f, 6.0f),
            2.0f, AudioParameterFloatAttributes().withStringFromValueFunction(shiftStyleToText)));
    addParameter(postLimiterParam = new AudioParameterBool(ParameterID{id::postLimiter, 0},
                                                           id::postLimiter, true));
    addParameter(tempoSyncParam =
                     new AudioParameterBool(ParameterID{id::tempoSync, 0}, id::tempoSync, false));
    // Whole steps: the knob, the host's automation and randomize move from one note to the next.
    addParameter(
        noteParam = new AudioParameterFloat(
            ParameterID{id::note, 0}, id::note,
            NormalisableRange<float>(0.0f, static_cast<float>(noteValues.size() - 1), 1.0f),
            static_cast<float>(defaultNoteIndex),
            AudioParameterFloatAttributes()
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
    juce::XmlElement xml(stateTag);
    for (auto* parameter : getParameters())
    {
        const auto name = attributeName(*parameter);
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            xml.setAttribute(name, static_cast<double>(valueOf(*f)));
        else if (auto* b = dynamic_cast<juce::AudioParameterBool*>(parameter))
            xml.setAttribute(name, b->get() ? 1 : 0);
    }
    xml.setAttribute(versionAttribute, QUILLMERE_VERSION);
    const auto& preset = instanceStorage->currentPreset;
    if (const auto presetName = preset.getName(); presetName.isNotEmpty())
    {
        xml.setAttribute(presetAttribute, presetName);
        xml.setAttribute(presetChangedAttribute, preset.isModified(normalisedValues()) ? 1 : 0);
    }
    destData.reset();
    copyXmlToBinary(xml, destData);
}

std::unique_ptr<juce::XmlElement> TBIAudioProcessor::readState(const void* data,
                                                               int sizeInBytes) const
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*>(data);
    const auto storedLength = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (!isSafeForTheXmlReader(bytes + 8, juce::jmin(sizeInBytes - 8, storedLength)))
        return {};

    auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(stateTag))
        return {};
    return xml;
}

std::vector<float> TBIAudioProcessor::valuesOfState(const juce::XmlElement& xml) const
{
    std::vector<float> values;
    for (auto* parameter : getParameters())
    {
        const auto name = attributeName(*parameter);
        const auto present = xml.hasAttribute(name);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        const auto defaultValue = ranged->convertFrom0to1(ranged->getDefaultValue());

        if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
        {
            auto value = present ? xml.getDoubleAttribute(name) : static_cast<double>(defaultValue);
            // Text that is no number reads as 0; clamping in double keeps huge values finite.
            if (std::isnan(value))
                value = 0.0;
            const auto& range = f->range;
            values.push_back(static_cast<float>(juce::jlimit(
                static_cast<double>(range.start), static_cast<double>(range.end), value)));
        }
        else if (dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr)
            values.push_back(xml.getIntAttribute(name, defaultValue != 0.0f ? 1 : 0) != 0 ? 1.0f
                                                                                          : 0.0f);
    }
    return values;
}

std::optional<std::vector<float>> TBIAudioProcessor::valuesOfState(const void* data,
                                                                   int sizeInBytes) const
{
    if (const auto xml = readState(data, sizeInBytes))
        return valuesOfState(*xml);
    return {};
}

void TBIAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = readState(data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto values = valuesOfState(*xml);
    size_t index = 0;
    for (auto* parameter : getParameters())
    {
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
            *f = values[index++];
        else if (auto* b = dynamic_cast<juce::AudioParameterBool*>(parameter))
            *b = values[index++] != 0.0f;
    }
    instanceStorage->currentPreset.restore(xml->getStringAttribute(presetAttribute),
                                           xml->getIntAttribute(presetChangedAttribute) != 0,
                                           normalisedValues());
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
