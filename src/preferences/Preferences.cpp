#include "preferences/Preferences.h"

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>

namespace
{

/** A preferences file is a few bytes; anything larger than this is not one and reads as absent. */
constexpr std::size_t maxPreferencesFileBytes = 1 << 20;

/** Documents nested deeper than this read as absent; the parse stops at the first level beyond. */
constexpr int maxNestingDepth = 64;

/** The data model's conversion; values that do not fit an int do not read. */
std::optional<int> toInt(const nlohmann::json& value)
{
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    switch (value.type())
    {
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::number_integer:
    {
        const auto v = value.get<std::int64_t>();
        if (v < lowest || v > highest)
            return std::nullopt;
        return static_cast<int>(v);
    }
    case nlohmann::json::value_t::number_unsigned:
    {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(highest))
            return std::nullopt;
        return static_cast<int>(v);
    }
    case nlohmann::json::value_t::number_float:
    {
        const double t = std::trunc(value.get<double>());
        if (!std::isfinite(t) || t < static_cast<double>(lowest) ||
            t > static_cast<double>(highest))
            return std::nullopt;
        return static_cast<int>(t);
    }
    default:
        return std::nullopt;
    }
}

/** The preferences file's document, or nothing when the file is absent, unreadable, too large,
    not JSON or nested too deep. Never throws. */
std::optional<nlohmann::json> readDocument(const juce::File& file)
{
    // Read through JUCE, which opens the file by its wide name on Windows: the C++ streams
    // there go through the local code page, which cannot spell every user's folder.
    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
        return std::nullopt;

    // One byte beyond the limit tells a file that is too large from one that just fits.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock(bytes,
                               static_cast<juce::pointer_sized_int>(maxPreferencesFileBytes) + 1);
    if (stream.getStatus().failed() || bytes.getSize() > maxPreferencesFileBytes)
        return std::nullopt;
    const std::string text(static_cast<const char*>(bytes.getData()), bytes.getSize());

    try
    {
        return nlohmann::json::parse(text,
                                     [](int depth, nlohmann::json::parse_event_t, nlohmann::json&)
                                     {
                                         if (depth > maxNestingDepth)
                                             throw std::length_error("nested too deep");
                                         return true;
                                     });
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

juce::File preferencesFile()
{
    return juce::File(juce::String::fromUTF8(preferencesFilePath().c_str()));
}
} // namespace

std::string preferencesFilePath()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    return folder.getFullPathName().toStdString() + "/Tallowbark/Orrery_pref.json";
}

bool readPreference(const std::string& key, int* out)
{
    try
    {
        // Only creates an empty file (and its folders) when nothing exists at the path.
        const auto file = preferencesFile();
        if (!file.exists())
            (void)file.create();

        const auto document = readDocument(file);
        if (!document)
            return false;
        const auto& root = *document;
        if (!root.is_object())
            return false;
        const auto found = root.find(key);
        if (found == root.end())
            return false;
        const auto value = toInt(*found);
        if (!value)
            return false;
        if (out != nullptr)
            *out = *value;
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool writePreference(const std::string& key, int value)
{
    try
    {
        const auto file = preferencesFile();
        if (!file.getParentDirectory().createDirectory())
            return false;

        // A file that does not read as an object holds nothing to keep.
        nlohmann::json root = nlohmann::json::object();
        if (auto document = readDocument(file); document && document->is_object())
            root = std::move(*document);
        root[key] = value;

        const juce::TemporaryFile temporary(file);
        const auto text = root.dump(4) + "\n";
        if (!temporary.getFile().replaceWithData(text.data(), text.size()))
            return false;
        return temporary.overwriteTargetFileWithTemporary();
    }
    catch (...)
    {
        return false;
    }
}
