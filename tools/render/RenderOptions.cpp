/*
 * Turns the arguments after the program name into RenderOptions in one left-to-right pass. An
 * option that takes a value consumes the next argument, number options are parsed strictly and
 * range-checked, and any other argument without a leading dash is collected as a positional. File
 * arguments are resolved against the working directory as they are parsed. With --help or either
 * list flag the positionals go unchecked; otherwise exactly two, INPUT and OUTPUT, must remain.
 * Each error throws RenderError with status 2.
 */
#include "RenderOptions.h"

#include "RenderError.h"

namespace
{
juce::File fileArgument(const juce::String& text)
{
    // getChildFile keeps an absolute path as it is and joins a relative one to the current
    // directory, so "out.wav" lands where the tool was run.
    return juce::File::getCurrentWorkingDirectory().getChildFile(text);
}

double numberArgument(const juce::String& option, const juce::String& text)
{
    const auto trimmed = text.trim();
    char* end = nullptr;
    // strtod must use up the whole trimmed text, so "12abc" is refused. An empty text would pass
    // that end test, hence the isEmpty check, and "inf" or "nan" parse but fail isfinite.
    const auto value = std::strtod(trimmed.toRawUTF8(), &end);
    if (trimmed.isEmpty() || *end != '\0' || !std::isfinite(value))
        throw RenderError(
            option.toStdString() + " needs a number, not '" + text.toStdString() + "'", 2);
    return value;
}
} // namespace

const char* RenderOptions::usage()
{
    return R"(usage: quillmere-render [options] INPUT OUTPUT
       quillmere-render --list-parameters [--state FILE] [--preset NAME] [--set NAME=VALUE ...]
       quillmere-render --list-presets

Runs Quillmere over INPUT (WAV, AIFF, FLAC or Ogg Vorbis; mono or stereo) and writes OUTPUT
(.wav, .aiff or .flac, 24-bit) at the input's sample rate, aligned with the input. A mono INPUT
gives a mono OUTPUT (the left channel's echoes), or with --stereo a stereo one: the input feeds
both channels' taps, as a mono track with a stereo output in a DAW.

  --set NAME=VALUE       set a parameter, in its own units or by its value text
                         ("Delay=120", "Shift Style=WANDER", "Shift Path=INPUT"); repeatable
  --state FILE           load a saved Quillmere state first
  --preset NAME          start from a factory preset (see --list-presets; any case), after
                         --state and before the --set options
  --save-state FILE      write the state after the --set options
  --plugin BUNDLE        run a built Quillmere.vst3 or Quillmere.lv2 instead of the built-in one
  --bpm N                the song's tempo in beats a minute, which echoes synced with
                         "Tempo Sync=On" follow (default 120; 20 to 999)
  --stereo               render a mono INPUT to stereo echoes
  --bypass               render through the host's bypass
  --block N              block size in samples (default 512)
  --tail SECONDS         silence appended so the echoes ring out (default: as long as
                         the settings ring, at most 60)
  --float                write 32-bit float WAV
  --no-latency-compensation
                         keep the plug-in's latency at the start of the output
  --spectrogram FILE.png draw input and output spectrograms
  --list-parameters      print the parameters with range, default, unit and current value
  --list-presets         print the factory presets with their settings
  --quiet                no progress bar
  --help                 this text
)";
}

RenderOptions RenderOptions::parse(const juce::StringArray& arguments)
{
    RenderOptions options;
    juce::StringArray positional;

    // Options may come in any order and among the positionals. A repeated value option keeps its
    // last value, and a lone "-" counts as a positional.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto value = [&]() -> juce::String
        {
            // An option at the end with nothing after it is refused instead of reading past the
            // list. Otherwise i is advanced here, so an option and its value are used up in one
            // pass of the loop.
            if (i + 1 >= arguments.size())
                throw RenderError(argument.toStdString() + " needs a value", 2);
            return arguments[++i];
        };

        if (argument == "--set")
        {
            const auto assignment = value();
            // The text is split at the first '=' only, so "A=b=c" gives name "A" and value "b=c".
            // An empty name or value is passed on as it is, for assign to judge.
            if (!assignment.containsChar('='))
                throw RenderError("--set needs NAME=VALUE, not '" + assignment.toStdString() + "'",
                                  2);
            // Each --set appends, keeping command-line order, so a later --set of the same name
            // wins when run applies them in turn.
            options.assignments.emplace_back(assignment.upToFirstOccurrenceOf("=", false, false),
                                             assignment.fromFirstOccurrenceOf("=", false, false));
        }
        else if (argument == "--preset")
            options.preset = value();
        else if (argument == "--state")
            options.stateToLoad = fileArgument(value());
        else if (argument == "--save-state")
            options.stateToSave = fileArgument(value());
        else if (argument == "--plugin")
            options.plugin = fileArgument(value());
        else if (argument == "--spectrogram")
            options.spectrogram = fileArgument(value());
        else if (argument == "--block")
        {
            const auto blockSize = numberArgument(argument, value());
            // The floor test refuses fractions such as 256.5, and the range keeps the int cast
            // exact.
            if (blockSize < 1 || blockSize > 65536 || blockSize != std::floor(blockSize))
                throw RenderError("--block needs a whole number from 1 to 65536", 2);
            options.blockSize = static_cast<int>(blockSize);
        }
        else if (argument == "--tail")
        {
            options.tailSeconds = numberArgument(argument, value());
            // The value is stored before the check, but a throw abandons the whole options object.
            if (*options.tailSeconds < 0 || *options.tailSeconds > 3600)
                throw RenderError("--tail needs a number of seconds from 0 to 3600", 2);
        }
        else if (argument == "--bpm")
        {
            options.bpm = numberArgument(argument, value());
            if (options.bpm < 20 || options.bpm > 999)
                throw RenderError("--bpm needs a tempo from 20 to 999 beats a minute", 2);
        }
        else if (argument == "--stereo")
            options.stereo = true;
        else if (argument == "--float")
            options.floatOutput = true;
        else if (argument == "--no-latency-compensation")
            options.compensateLatency = false;
        else if (argument == "--bypass")
            options.bypass = true;
        else if (argument == "--quiet")
            options.quiet = true;
        else if (argument == "--list-parameters")
            options.listParameters = true;
        else if (argument == "--list-presets")
            options.listPresets = true;
        else if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument.startsWith("-") && argument != "-")
            throw RenderError(
                "unknown option " + argument.toStdString() + " (see quillmere-render --help)", 2);
        else
            positional.add(argument);
    }

    // Help and the listings need no files, so missing or extra positionals are ignored for them.
    if (options.help || options.listParameters || options.listPresets)
        return options;
    // Exactly two are needed; for example, a missing OUTPUT leaves one positional and is refused.
    if (positional.size() != 2)
        throw RenderError("expected INPUT and OUTPUT (see quillmere-render --help)", 2);

    options.input = fileArgument(positional[0]);
    options.output = fileArgument(positional[1]);
    return options;
}
