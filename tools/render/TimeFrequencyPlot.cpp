/*
 * Draws a picture of the input and output spectrograms stacked one above the other, and saves it
 * as a PNG. draw works out one shared length and duration, has panel turn each signal into a grid
 * of windowed-FFT columns coloured by heat, and has axes draw titles, gridlines and labels over
 * each panel. write renders the PNG into a temporary file and replaces the target only once that
 * has succeeded.
 */
#include "TimeFrequencyPlot.h"

#include "RenderError.h"

#include "BinaryData.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr int fftOrder = 11;
// 2048-point frames: at 48 kHz each bin spans 48000 / 2048 ≈ 23.4 Hz.
constexpr int fftSize = 1 << fftOrder;
constexpr int plotWidth = 1000;
constexpr int plotHeight = 300;
constexpr int left = 70, right = 20, titleHeight = 34, top = titleHeight + 36, gap = 56,
              bottom = 46;
// Levels below -100 dB are clamped here, and heat maps -100..0 dB onto 0..1.
constexpr float floorDb = -100.0f;
constexpr double topFrequency = 12000.0;

const juce::Colour background{0xff14161b};
const juce::Colour ink{0xffd8dde6};
const juce::Colour grid{0x40ffffff};

juce::Font font(float height)
{
    // Static, so the embedded typeface is created once and reused by every later call.
    static const auto typeface = juce::Typeface::createSystemTypefaceFor(
        BinaryData::InterUIBold_otf, BinaryData::InterUIBold_otfSize);
    return juce::Font(typeface).withHeight(height);
}

// Dark blue through violet and orange to pale yellow: loudness reads at a glance.
juce::Colour heat(float level)
{
    const juce::Colour stops[] = {juce::Colour(0xff0b0d17), juce::Colour(0xff2a1b5c),
                                  juce::Colour(0xff8c2a7a), juce::Colour(0xffe0593a),
                                  juce::Colour(0xfff5b83d), juce::Colour(0xfffdf5c4)};
    // Scaling by 4.999 keeps index within 0..4, so index + 1 stays inside the six stops; level 0.5
    // gives 2.4995, blending the third stop almost halfway toward the fourth.
    const auto position = juce::jlimit(0.0f, 1.0f, level) * 4.999f;
    const auto index = static_cast<int>(position);
    return stops[index].interpolatedWith(stops[index + 1], position - static_cast<float>(index));
}

/** Levels in dB, one column per plot pixel, bins mapped linearly up to topFrequency. */
juce::Image panel(const juce::AudioBuffer<float>& signal, double sampleRate, int length)
{
    juce::dsp::FFT fft(fftOrder);
    juce::dsp::WindowingFunction<float> window(fftSize, juce::dsp::WindowingFunction<float>::hann,
                                               false);
    juce::Image image(juce::Image::RGB, plotWidth, plotHeight, false);
    // Twice fftSize because the frequency-only transform works in place on a buffer of 2 * size.
    std::vector<float> frame(2 * fftSize);
    const auto maxFrequency = std::min(topFrequency, sampleRate / 2.0);

    for (int x = 0; x < plotWidth; ++x)
    {
        // Column x is centred on sample x / plotWidth * length; with length 96000, x = 500 centres
        // on 48000, so the frame spans samples 46976..49023.
        const auto centre = static_cast<int>(static_cast<double>(x) / plotWidth * length);
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < fftSize; ++i)
        {
            const auto s = centre - fftSize / 2 + i;
            // Samples outside the signal stay zero, so the ends, and any columns past a shorter
            // signal's end, are zero-padded.
            if (s < 0 || s >= signal.getNumSamples())
                continue;
            auto sum = 0.0f;
            for (int ch = 0; ch < signal.getNumChannels(); ++ch)
                sum += signal.getSample(ch, s);
            // Channels are averaged to one mono frame.
            frame[static_cast<size_t>(i)] = sum / static_cast<float>(signal.getNumChannels());
        }
        window.multiplyWithWindowingTable(frame.data(), fftSize);
        fft.performFrequencyOnlyForwardTransform(frame.data(), true);

        for (int y = 0; y < plotHeight; ++y)
        {
            // Row 0 is the top, holding the highest frequency: at 48 kHz, y = 0 gives about 11980
            // Hz, which is bin 511.
            const auto frequency = (1.0 - (y + 0.5) / plotHeight) * maxFrequency;
            const auto bin = static_cast<size_t>(frequency / sampleRate * fftSize);
            // A sine of amplitude A peaks near A * fftSize / 4 after a Hann window, so this
            // scaling puts a full-scale sine near 0 dB.
            const auto magnitude = frame[bin] / (fftSize / 4.0f);
            const auto db = juce::Decibels::gainToDecibels(magnitude, floorDb);
            image.setPixelAt(x, y, heat((db - floorDb) / -floorDb));
        }
    }
    return image;
}

void axes(juce::Graphics& g, juce::Rectangle<int> area, double seconds, double sampleRate,
          const juce::String& title)
{
    g.setColour(ink);
    g.setFont(font(15.0f));
    g.drawText(title, area.getX(), area.getY() - 26, area.getWidth(), 20,
               juce::Justification::centredLeft);

    g.setFont(font(11.0f));
    // Uses the same limit as panel, so gridlines line up with the rows.
    const auto maxFrequency = std::min(topFrequency, sampleRate / 2.0);
    for (double f = 0.0; f <= maxFrequency; f += 2000.0)
    {
        // Labels every 2 kHz, counted up from the bottom edge.
        const auto y = area.getBottom() - static_cast<int>(f / maxFrequency * area.getHeight());
        g.setColour(grid);
        g.drawHorizontalLine(y, static_cast<float>(area.getX()),
                             static_cast<float>(area.getRight()));
        g.setColour(ink);
        g.drawText(juce::String(f / 1000.0, 0) + " kHz", 0, y - 7, area.getX() - 8, 14,
                   juce::Justification::centredRight);
    }

    // Label spacing widens with duration to avoid crowding: a 30 s render gets labels at 0, 5, …,
    // 30 s.
    const auto step = seconds > 20.0 ? 5.0 : (seconds > 8.0 ? 2.0 : 1.0);
    for (double t = 0.0; t <= seconds; t += step)
    {
        const auto x = area.getX() + static_cast<int>(t / seconds * area.getWidth());
        g.setColour(grid);
        g.drawVerticalLine(x, static_cast<float>(area.getY()),
                           static_cast<float>(area.getBottom()));
        g.setColour(ink);
        g.drawText(juce::String(t, 0) + " s", x - 30, area.getBottom() + 4, 60, 14,
                   juce::Justification::centred);
    }
}
} // namespace

juce::Image TimeFrequencyPlot::draw(const juce::AudioBuffer<float>& input,
                                    const juce::AudioBuffer<float>& output, double sampleRate,
                                    const juce::String& title)
{
    // Both panels use the longer buffer's length, so their time axes match.
    const auto length = std::max(input.getNumSamples(), output.getNumSamples());
    const auto seconds = length / sampleRate;
    const auto width = left + plotWidth + right;
    // With these constants the picture is 1090 by 772 pixels.
    const auto height = top + 2 * plotHeight + gap + bottom;

    juce::Image image(juce::Image::RGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(background);
    g.setColour(ink);
    g.setFont(font(13.0f));
    g.drawFittedText(title, left, 8, plotWidth, titleHeight - 8, juce::Justification::centredLeft,
                     2, 1.0f);

    const juce::Rectangle<int> inputArea(left, top, plotWidth, plotHeight);
    // The output panel sits one gap below the input panel; that gap leaves room for its title,
    // drawn 26 px above it.
    const auto outputArea = inputArea.translated(0, plotHeight + gap);
    g.drawImageAt(panel(input, sampleRate, length), inputArea.getX(), inputArea.getY());
    g.drawImageAt(panel(output, sampleRate, length), outputArea.getX(), outputArea.getY());
    axes(g, inputArea, seconds, sampleRate, "Input");
    axes(g, outputArea, seconds, sampleRate, "Quillmere output");
    return image;
}

void TimeFrequencyPlot::write(const juce::Image& image, const juce::File& file)
{
    juce::TemporaryFile temporary(file);
    juce::PNGImageFormat png;
    bool written = false;
    if (auto stream = temporary.getFile().createOutputStream())
        written = png.writeImageToStream(image, *stream) && (stream->flush(), true);
    // Either a failed write or a failed replace throws, and the target is left untouched.
    if (!written || !temporary.overwriteTargetFileWithTemporary())
        throw RenderError("cannot write the spectrogram " + file.getFullPathName().toStdString() +
                          ": check that its folder exists and is writable");
}
