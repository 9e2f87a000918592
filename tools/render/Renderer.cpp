#include "Renderer.h"

#include "PluginHost.h"
#include "RenderError.h"

namespace
{
juce::AudioChannelSet channelSet(int numChannels)
{
    return numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}
} // namespace

juce::Optional<juce::AudioPlayHead::PositionInfo> Renderer::TempoPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm(tempo);
    info.setIsPlaying(true);
    return info;
}

Renderer::Renderer(PluginSettings& settings, const RenderOptions& renderOptions, int numChannels,
                   double rate)
    : options(renderOptions), sampleRate(rate), playHead(renderOptions.bpm),
      outputChannels(numChannels == 1 && renderOptions.stereo ? 2 : numChannels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channelSet(numChannels));
    layout.outputBuses.add(channelSet(outputChannels));
    if (options.plugin != juce::File())
        prepareHosted(settings, layout);
    else
    {
        auto& quillmere = settings.processor();
        quillmere.setBusesLayout(layout);
        quillmere.setRateAndBufferSizeDetails(sampleRate, options.blockSize);
        quillmere.prepareToPlay(sampleRate, options.blockSize);
        processor = &quillmere;
        bypassThroughProcessor = options.bypass;
    }
    processor->setPlayHead(&playHead);
    compensation = options.compensateLatency ? processor->getLatencySamples() : 0;

    // The built-in processor holds the same settings and answers for a hosted bundle too, whose
    // host may not ask (JUCE's LV2 hosting reports no tail).
    auto& quillmere = settings.processor();
    quillmere.setFallbackTempo(options.bpm);
    quillmere.setRateAndBufferSizeDetails(sampleRate, options.blockSize);
    ringing = quillmere.getTailLengthSeconds();
    tail = options.tailSeconds.value_or(std::min(ringing, longestDefaultTail));
}

Renderer::~Renderer()
{
    if (processor != nullptr)
    {
        processor->releaseResources();
        processor->setPlayHead(nullptr);
    }
}

void Renderer::prepareHosted(PluginSettings& settings,
                             const juce::AudioProcessor::BusesLayout& layout)
{
    try
    {
        hosted = PluginHost::load(options.plugin, sampleRate, options.blockSize);
    }
    catch (const PluginHost::ShadowedBundle& e)
    {
        throw RenderError(e.what());
    }
    catch (const std::exception& e)
    {
        throw RenderError(std::string(e.what()) + " (build it with make, or check --plugin)");
    }
    if (!hosted->setBusesLayout(layout))
        throw RenderError("the plug-in in " + options.plugin.getFullPathName().toStdString() +
                          " refuses a " + std::to_string(layout.getMainInputChannels()) +
                          "-channel layout");

    // Prepared first: JUCE's LV2 hosting makes a new instance when it is prepared, and gives it
    // the ports as the old one last ran with them, so a value set before would be lost.
    hosted->prepareToPlay(sampleRate, options.blockSize);

    // Hosts may list extra parameters of their own (bypass, program), so match by name. Only
    // values moved from the default are sent, as the plug-in starts at its defaults: a default
    // sent through JUCE's LV2 hosting would come back snapped to its parameter's step.
    for (auto* reference : settings.processor().getParameters())
    {
        try
        {
            auto& parameter = PluginHost::parameter(*hosted, reference->getName(100));
            if (reference->getValue() != reference->getDefaultValue())
                parameter.setValueNotifyingHost(reference->getValue());
        }
        catch (const std::exception&)
        {
            throw RenderError(options.plugin.getFullPathName().toStdString() +
                              " is not a Quillmere bundle of this version: it has no parameter \"" +
                              reference->getName(100).toStdString() + "\"");
        }
    }
    if (auto* bypass = hosted->getBypassParameter())
        bypass->setValueNotifyingHost(options.bypass ? 1.0f : 0.0f);
    else if (options.bypass)
        throw RenderError("the hosted plug-in offers no bypass");

    // A hosted plug-in receives parameter values with the next processed block. One block of
    // silence delivers them; preparing again then starts the engine from rest with those values
    // and the latency that goes with them, which reaches the host asynchronously.
    juce::AudioBuffer<float> silence(outputChannels, options.blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    hosted->processBlock(silence, midi);
    hosted->releaseResources();
    hosted->prepareToPlay(sampleRate, options.blockSize);
    PluginHost::deliverHostNotifications();
    processor = hosted.get();
}

juce::AudioBuffer<float> Renderer::render(const juce::AudioBuffer<float>& input,
                                          const std::function<void(double)>& progress)
{
    const auto numChannels = outputChannels;
    const auto inputLength = input.getNumSamples();
    const auto outputLength = inputLength + static_cast<int>(std::lround(tail * sampleRate));
    const auto totalLength = outputLength + compensation;

    juce::AudioBuffer<float> output(numChannels, outputLength);
    juce::AudioBuffer<float> block(numChannels, options.blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < totalLength; start += options.blockSize)
    {
        const auto n = std::min(options.blockSize, totalLength - start);
        block.setSize(numChannels, n, false, false, true);
        block.clear();
        const auto fromInput = std::clamp(inputLength - start, 0, n);
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            block.copyFrom(ch, 0, input, ch, start, fromInput);

        if (bypassThroughProcessor)
            processor->processBlockBypassed(block, midi);
        else
            processor->processBlock(block, midi);
        midi.clear();

        // Sample s of the processed stream lands at s - compensation in the output.
        const auto skip = std::max(0, compensation - start);
        const auto destination = start + skip - compensation;
        const auto count = std::min(n - skip, outputLength - destination);
        if (count > 0)
            for (int ch = 0; ch < numChannels; ++ch)
                output.copyFrom(ch, destination, block, ch, skip, count);

        progress(static_cast<double>(start + n) / static_cast<double>(totalLength));
    }
    return output;
}
