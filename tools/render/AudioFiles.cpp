/*
 * Reads one mono or stereo input into a float buffer with its sample rate, and writes a rendered
 * buffer back out in the format its extension names. One format manager, filled in the
 * constructor, serves both directions. checkWritable runs before the render, so that a bad output
 * name, --float with a non-WAV name, an output that is the input, or a missing folder fails before
 * any work is done. write goes through a temporary file beside the target and replaces the target
 * only once every sample has been written.
 */
#include "AudioFiles.h"

#include "RenderError.h"

#include <filesystem>

namespace
{
// Full path as std::string, used to build RenderError messages.
std::string path(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// The Windows build leaves FLAC and Ogg Vorbis out, as their libraries are not built for it.
#if JUCE_USE_FLAC && JUCE_USE_OGGVORBIS
constexpr const char* readable = "a WAV, AIFF, FLAC or Ogg Vorbis file";
constexpr const char* writableExtensions[] = {".wav", ".aiff", ".aif", ".flac"};
constexpr const char* writable = ".wav, .aiff or .flac";
#else
constexpr const char* readable = "a WAV or AIFF file (this build reads no FLAC or Ogg Vorbis)";
constexpr const char* writableExtensions[] = {".wav", ".aiff", ".aif"};
constexpr const char* writable = ".wav or .aiff (this build writes no FLAC)";
#endif
} // namespace

AudioFiles::AudioFiles()
{
    // read and formatFor look formats up in this manager, so they find nothing until it has been
    // filled here.
    formats.registerBasicFormats();
}

AudioFiles::Audio AudioFiles::read(const juce::File& file)
{
    if (!file.existsAsFile())
        throw RenderError("input " + path(file) + " does not exist");

    // The reader is owned here and freed when read returns or throws. A null reader means no
    // registered format recognised the file.
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        throw RenderError("cannot read " + path(file) + ": not " + readable + ", or damaged");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw RenderError(path(file) + " has " + std::to_string(reader->numChannels) +
                          " channels; Quillmere takes mono or stereo (mix it down first)");
    // Bounding the length keeps the int casts in setSize below within range. A sample rate of zero
    // or less is refused at the same point.
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2 || reader->sampleRate <= 0)
        throw RenderError(path(file) + " is too long or has no valid sample rate");

    Audio audio;
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize(static_cast<int>(reader->numChannels),
                          static_cast<int>(reader->lengthInSamples));
    // Reads every sample from position 0 into the whole buffer. The two true flags fill both the
    // left and the right channel from the reader.
    if (!reader->read(&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true))
        throw RenderError("reading " + path(file) + " failed part-way");
    return audio;
}

juce::AudioFormat* AudioFiles::formatFor(const juce::File& output)
{
    // The extension must be on this build's writable list before the format is looked up, so a
    // name such as .ogg is refused even where a reader for it is registered.
    for (const auto* extension : writableExtensions)
        if (output.hasFileExtension(extension))
            return formats.findFormatForFileExtension(output.getFileExtension());
    throw RenderError("cannot write " + path(output) + ": unknown output format, name it " +
                      writable);
}

void AudioFiles::checkWritable(const juce::File& input, const juce::File& output, bool floatSamples)
{
    // Called only so that it throws on an unknown extension; the returned format is not needed
    // here.
    formatFor(output);
    if (floatSamples && !output.hasFileExtension(".wav"))
        throw RenderError("--float writes WAV only; name the output .wav");

    std::error_code error;
    // equivalent also catches two different paths that name the same file. With the error_code it
    // returns false instead of throwing when the output does not exist yet, and then the plain
    // comparison decides.
    if (input == output ||
        std::filesystem::equivalent(std::filesystem::u8path(path(input)),
                                    std::filesystem::u8path(path(output)), error))
        throw RenderError("OUTPUT " + path(output) +
                          " is the INPUT file; choose another name so the input is kept");

    if (!output.getParentDirectory().isDirectory())
        throw RenderError("cannot write " + path(output) + ": its folder does not exist");
}

void AudioFiles::write(const juce::File& output, const Audio& audio, bool floatSamples)
{
    auto* format = formatFor(output);
    // If any step below throws, the target is not replaced, so an existing output file stays as it
    // was.
    juce::TemporaryFile temporary(output);
    const auto failed = [&]
    {
        return RenderError("cannot write " + path(output) +
                           ": check that its folder is writable and has space");
    };

    {
        // The inner scope destroys the writer, which closes the stream it owns, before the
        // temporary file replaces the target.
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            throw failed();
        // Float output is 32-bit; otherwise samples are written as 24-bit integers.
        const auto bits = floatSamples ? 32 : 24;
        std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
            stream.get(), audio.sampleRate, static_cast<unsigned>(audio.samples.getNumChannels()),
            bits, {}, 0));
        if (writer == nullptr)
            throw RenderError("cannot write " + path(output) + " as " +
                              format->getFormatName().toStdString() + " at " +
                              std::to_string(static_cast<int>(audio.sampleRate)) + " Hz");
        stream.release(); // the writer owns it now
        if (!writer->writeFromAudioSampleBuffer(audio.samples, 0, audio.samples.getNumSamples()))
            throw failed();
    }

    if (!temporary.overwriteTargetFileWithTemporary())
        throw failed();
}
