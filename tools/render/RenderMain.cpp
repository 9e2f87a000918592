/*
 * Command-line entry for rendering. The arguments become RenderOptions, and run applies the
 * settings in a fixed order: state file, then preset, then each --set, before it saves a state,
 * lists parameters or renders. A render checks the output name, reads the input, builds a Renderer
 * around the settings, writes the result and can draw a spectrogram titled with the settings. A
 * RenderError becomes a message on stderr and that error's own exit status; any other standard
 * exception gives status 1.
 */
#include "AudioFiles.h"
#include "PluginSettings.h"
#include "RenderError.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "TimeFrequencyPlot.h"
#include "resources/FactoryPresets.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <unistd.h>

namespace
{
/** A bar on stderr that redraws in place; only when stderr is a terminal. */
class ProgressBar
{
public:
    // isatty keeps the bar off when stderr goes to a file or pipe, where the carriage returns
    // would pile up.
    explicit ProgressBar(bool enabled) : shown(enabled && isatty(STDERR_FILENO) != 0) {}

    void update(double fraction)
    {
        const auto percent = static_cast<int>(fraction * 100.0);
        // Drawing only when the whole percent changes limits output to at most 101 draws, however
        // many blocks are processed.
        if (!shown || percent == lastPercent)
            return;
        lastPercent = percent;
        // For example, 37 percent fills 37 * 40 / 100 = 14 of the 40 cells and shows the other 26
        // as dots.
        const auto filled = percent * width / 100;
        std::cerr << "\r[" << std::string(static_cast<size_t>(filled), '#')
                  << std::string(static_cast<size_t>(width - filled), '.') << "] " << percent << "%"
                  << std::flush;
        // The newline at 100 percent leaves the finished bar on its own line, so later messages
        // start below it.
        if (percent == 100)
            std::cerr << "\n";
    }

private:
    static constexpr int width = 40;
    bool shown;
    int lastPercent = -1;
};

void listPresets()
{
    for (const auto& preset : FactoryPresets::all())
    {
        // Each preset starts from fresh default settings, so nothing from an earlier preset
        // carries over.
        PluginSettings settings;
        for (const auto& [name, value] : preset.settings)
            settings.assign(name, value);
        std::cout << preset.name << ": " << settings.summary() << "\n";
    }
}

int run(const RenderOptions& options)
{
    if (options.listPresets)
    {
        listPresets();
        return 0;
    }

    PluginSettings settings;
    if (options.stateToLoad != juce::File())
        settings.loadState(options.stateToLoad);
    // Kept outside the if so the spectrogram title further down can name the preset.
    const auto* preset = FactoryPresets::find(options.preset.toStdString());
    if (options.preset.isNotEmpty())
    {
        if (preset == nullptr)
            throw RenderError("unknown preset \"" + options.preset.toStdString() +
                                  "\"; the presets are " + FactoryPresets::quotedNames(),
                              2);
        for (const auto& [name, value] : preset->settings)
            settings.assign(name, value);
    }
    // The --set values are applied last, so they override both the state file and the preset.
    for (const auto& [name, value] : options.assignments)
        settings.assign(name, value);
    // Saving comes before the --list-parameters return, so a state can be saved without rendering.
    if (options.stateToSave != juce::File())
        settings.saveState(options.stateToSave);

    if (options.listParameters)
    {
        std::cout << settings.describe();
        return 0;
    }

    AudioFiles files;
    // Checked before the read, so a bad output name fails before any input is read or rendered.
    files.checkWritable(options.input, options.output, options.floatOutput);
    auto input = files.read(options.input);

    Renderer renderer(settings, options, input.samples.getNumChannels(), input.sampleRate);
    // The note is printed only when no --tail was given and the default cap cuts the ringing
    // short.
    if (!options.tailSeconds && renderer.ringingSeconds() > renderer.tailSeconds())
    {
        const auto ringing = std::isinf(renderer.ringingSeconds())
                                 ? juce::String("for ever")
                                 : "for " + juce::String(renderer.ringingSeconds(), 1) + " s";
        std::cerr << "quillmere-render: with these settings the echoes ring " << ringing
                  << "; rendering " << renderer.tailSeconds()
                  << " s of them after the input (--tail sets another length)\n";
    }
    ProgressBar progress(!options.quiet);
    // The output keeps the input's sample rate.
    AudioFiles::Audio output{renderer.render(input.samples, [&](double f) { progress.update(f); }),
                             input.sampleRate};

    files.write(options.output, output, options.floatOutput);
    if (options.spectrogram != juce::File())
    {
        // The settings name the render: the preset's name first, marked when --set changed it.
        auto title = settings.summary();
        if (preset != nullptr)
            title = juce::String(preset->name) + (options.assignments.empty() ? "" : " (changed)") +
                    ": " + title;
        TimeFrequencyPlot::write(
            TimeFrequencyPlot::draw(input.samples, output.samples, input.sampleRate, title),
            options.spectrogram);
    }
    return 0;
}

int renderMain(const juce::StringArray& arguments)
{
    // JUCE's message and GUI support is set up for the whole run and torn down on every return
    // path.
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        const auto options = RenderOptions::parse(arguments);
        if (options.help)
        {
            std::cout << RenderOptions::usage();
            return 0;
        }
        return run(options);
    }
    catch (const RenderError& e)
    {
        std::cerr << "quillmere-render: " << e.what() << "\n";
        return e.exitStatus();
    }
    catch (const std::exception& e)
    {
        std::cerr << "quillmere-render: " << e.what() << "\n";
        return 1;
    }
}
} // namespace

// Windows hands main() its arguments in the local code page, which cannot spell every file name;
// wmain() has them as they were typed.
#if JUCE_WINDOWS
int wmain(int argc, wchar_t** argv)
{
    // argv + 1 skips the program name, as the POSIX loop does by starting at 1.
    return renderMain(juce::StringArray(argv + 1, argc - 1));
}
#else
int main(int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    return renderMain(arguments);
}
#endif
