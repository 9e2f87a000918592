#include "resources/FactoryPresets.h"
#include "PluginSettings.h"

#include "processor/Parameters.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

/** Two programmes of music-like test signal, the same on both channels, at -25 dB RMS. */
struct Programme
{
    const char* name;
    std::vector<float> samples;
};

void scaleTo(std::vector<float>& samples, double rmsDecibels)
{
    double sum = 0.0;
    for (const auto x : samples)
        sum += static_cast<double>(x) * static_cast<double>(x);
    const auto rms = std::sqrt(sum / static_cast<double>(samples.size()));
    const auto gain = static_cast<float>(std::pow(10.0, rmsDecibels / 20.0) / rms);
    for (auto& x : samples)
        x *= gain;
}

/** Pink noise: white noise through a sum of one-pole low-passes, one every 1.3 octaves from
    15 Hz, each weighted by the inverse square root of its cutoff. Between 20 Hz and 20 kHz the
    spectrum falls 2.8 dB an octave, within 2.5 dB of pink noise's 3. */
std::vector<float> pinkNoise(int length, std::mt19937& random)
{
    std::uniform_real_distribution<float> white(-1.0f, 1.0f);
    constexpr int poles = 11;
    double feedback[poles];
    double weight[poles];
    for (int k = 0; k < poles; ++k)
    {
        const auto octaves = 1.3 * k;
        feedback[k] = std::exp(-2.0 * juce::MathConstants<double>::pi * 10.0 *
                               std::pow(2.0, octaves + 0.65) / sampleRate);
        weight[k] = 1.0 / std::sqrt(std::pow(2.0, octaves));
    }
    double state[poles]{};
    std::vector<float> samples(static_cast<size_t>(length));
    for (auto& x : samples)
    {
        const auto w = static_cast<double>(white(random));
        double sum = 0.0;
        for (int k = 0; k < poles; ++k)
        {
            state[k] = feedback[k] * state[k] + (1.0 - feedback[k]) * w;
            sum += state[k] * weight[k];
        }
        x = static_cast<float>(sum);
    }
    return samples;
}

/** Short bursts of noise that decay within about 60 ms, four a second: a drum loop's shape. */
std::vector<float> percussiveLoop(int length, std::mt19937& random)
{
    std::uniform_real_distribution<float> white(-1.0f, 1.0f);
    const int period = static_cast<int>(sampleRate / 4.0);
    std::vector<float> samples(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        const auto sinceHit = static_cast<double>(i % period) / sampleRate;
        samples[static_cast<size_t>(i)] =
            white(random) * static_cast<float>(std::exp(-sinceHit / 0.015));
    }
    return samples;
}

/** BS.1770's K-weighting at 48 kHz (a high shelf, then a high-pass), for loudness. */
std::vector<double> kWeighted(const std::vector<float>& x)
{
    const double stages[2][5] = {{1.53512485958697, -2.69169618940638, 1.19839281085285,
                                  -1.69065929318241, 0.73248077421585},
                                 {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621}};
    std::vector<double> y(x.begin(), x.end());
    for (const auto& c : stages)
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (auto& v : y)
        {
            const auto out = c[0] * v + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

/** The mean square of the K-weighted signal from sample from on, in decibels. */
double loudness(const std::vector<float>& x, size_t from)
{
    const auto y = kWeighted(x);
    double sum = 0.0;
    for (auto i = from; i < y.size(); ++i)
        sum += y[i] * y[i];
    return 10.0 * std::log10(sum / static_cast<double>(y.size() - from));
}
} // namespace

TEST(FactoryPresets, ShowEveryStyleOnEachPathWithEveryValueOnTheParametersGrids)
{
    const auto& presets = FactoryPresets::all();
    EXPECT_GE(presets.size(), 16u);
    EXPECT_LE(presets.size(), 24u);
    int synced = 0;

    std::set<std::pair<juce::String, juce::String>> stylesAndPaths;
    for (const auto& preset : presets)
    {
        SCOPED_TRACE(preset.name);
        EXPECT_LE(preset.name.size(), 20u) << "a short name";
        EXPECT_EQ(FactoryPresets::find(juce::String(preset.name).toUpperCase().toStdString()),
                  &preset);

        PluginSettings settings;
        std::set<std::string> named;
        for (const auto& [name, value] : preset.settings)
        {
            ASSERT_NO_THROW(settings.assign(name, value)) << name << "=" << value;
            named.insert(name);
            // A value off the grid would be moved by the host, and then show something else.
            const auto* number =
                dynamic_cast<const juce::AudioParameterFloat*>(&settings.parameterNamed(name));
            char* end = nullptr;
            const auto given = std::strtod(value.c_str(), &end);
            if (number != nullptr && !value.empty() && *end == '\0')
            {
                EXPECT_NEAR(number->get(), given, 1e-4) << name;
            }
        }
        const auto& parameters = settings.processor().getParameters();
        EXPECT_EQ(named.size(), static_cast<size_t>(parameters.size()))
            << "every parameter, each once, so that a preset sets all of them";
        EXPECT_EQ(preset.settings.size(), named.size());
        synced += settings.processor().tempoSyncParam->get() ? 1 : 0;

        stylesAndPaths.emplace(parameters[8]->getCurrentValueAsText(),
                               parameters[6]->getCurrentValueAsText());
    }
    EXPECT_EQ(stylesAndPaths.size(), shiftStyleNames.size() * 2);
    EXPECT_GE(synced, 3) << "presets that show the echoes in time with the song";
}

TEST(FactoryPresets, DataThatIsNotPresetsSaysWhatIsWrong)
{
    const struct
    {
        const char* json;
        const char* message;
    } cases[] = {
        {"{}", "not a JSON array"},
        {"[1, 2", "not a JSON array"},
        {"[{\"settings\": {}}]", "needs a \"name\""},
        {"[{\"name\": \"A\"}]", "\"settings\" object"},
        {"[{\"name\": \"A\", \"settings\": {}}, {\"name\": \"a\", \"settings\": {}}]",
         "a name of its own"},
        {"[{\"name\": \"A\", \"settings\": {\"Delay\": [1]}}]", "neither a number nor a value"},
        {"[{\"name\": \"A/B\", \"settings\": {}}]", "only letters, digits"},
    };
    for (const auto& c : cases)
    {
        try
        {
            FactoryPresets::parse(c.json);
            ADD_FAILURE() << c.json << " was taken";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.json << ": " << e.what();
        }
    }
}

TEST(FactoryPresets, EveryPresetPlaysWithin6DecibelsOfItsInput)
{
    // Choosing a preset must not blast the speakers, nor leave a track far quieter: on pink noise
    // and on a percussive loop, after 20 s in which the feedback builds up, the last 10 s of each
    // preset's output are within 6 dB of the input's loudness.
    constexpr int length = static_cast<int>(20 * sampleRate);
    constexpr size_t measuredFrom = static_cast<size_t>(10 * sampleRate);
    constexpr int blockSize = 512;
    std::mt19937 random(1770);
    Programme programmes[] = {{"pink noise", pinkNoise(length, random)},
                              {"percussive loop", percussiveLoop(length, random)}};
    for (auto& programme : programmes)
        scaleTo(programme.samples, -25.0);

    for (const auto& preset : FactoryPresets::all())
        for (const auto& programme : programmes)
        {
            PluginSettings settings;
            for (const auto& [name, value] : preset.settings)
                settings.assign(name, value);
            auto& quillmere = settings.processor();
            quillmere.setRateAndBufferSizeDetails(sampleRate, blockSize);
            quillmere.prepareToPlay(sampleRate, blockSize);

            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            std::vector<float> output;
            output.reserve(programme.samples.size());
            for (int start = 0; start < length; start += blockSize)
            {
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom(ch, 0, programme.samples.data() + start, blockSize);
                quillmere.processBlock(buffer, midi);
                output.insert(output.end(), buffer.getReadPointer(0),
                              buffer.getReadPointer(0) + blockSize);
            }
            const auto change =
                loudness(output, measuredFrom) - loudness(programme.samples, measuredFrom);
            EXPECT_LE(std::abs(change), 6.0)
                << preset.name << " on " << programme.name << ": " << change << " dB";
        }
}
