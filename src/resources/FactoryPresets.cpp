/*
 * Parses the built-in presets text once, at the first call to all(), into a vector that find and
 * quotedNames then search and list. parse checks every entry and throws on the first bad one, so a
 * throw leaves all() with no presets; because a static's initialisation that throws does not
 * complete, the next call to all() parses again.
 */
#include "resources/FactoryPresets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

// The text of factory-presets.json, built in by CMake.
extern const char* const factoryPresetsJson;

namespace
{
// Characters pass through unsigned char because std::tolower is undefined for negative values
// other than EOF.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](unsigned char x, unsigned char y)
                                              { return std::tolower(x) == std::tolower(y); });
}

const FactoryPresets::Preset* findIn(const std::vector<FactoryPresets::Preset>& presets,
                                     const std::string& name)
{
    for (const auto& preset : presets)
        if (sameIgnoringCase(preset.name, name))
            return &preset;
    return nullptr;
}
} // namespace

const std::vector<FactoryPresets::Preset>& FactoryPresets::all()
{
    static const auto presets = parse(factoryPresetsJson);
    return presets;
}

const FactoryPresets::Preset* FactoryPresets::find(const std::string& name)
{
    return findIn(all(), name);
}

std::string FactoryPresets::quotedNames()
{
    std::string names;
    for (const auto& preset : all())
        names += (names.empty() ? "\"" : ", \"") + preset.name + "\"";
    return names;
}

std::vector<FactoryPresets::Preset> FactoryPresets::parse(const std::string& json)
{
    // With exceptions off, malformed text gives a discarded value, which is not an array, so it
    // reports the same error. ordered_json keeps each object's keys in the text's order.
    const auto data = nlohmann::ordered_json::parse(json, nullptr, false);
    if (!data.is_array())
        throw std::runtime_error("the factory presets are not a JSON array of presets");

    std::vector<Preset> presets;
    for (const auto& entry : data)
    {
        // The count of accepted presets plus one is the entry's position, since any earlier
        // rejected entry would already have thrown.
        const auto where = "factory preset " + std::to_string(presets.size() + 1);
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("settings") || !entry["settings"].is_object())
            throw std::runtime_error(where + " needs a \"name\" text and a \"settings\" object");

        Preset preset{entry["name"].get<std::string>(), {}};
        // The name is also a file name, and the first field of quillmere-render's list.
        if (!std::all_of(preset.name.begin(), preset.name.end(),
                         [](unsigned char c)
                         { return std::isalnum(c) != 0 || c == ' ' || c == '-'; }))
            throw std::runtime_error(where + ": \"" + preset.name +
                                     "\" may hold only letters, digits, spaces and hyphens");
        // An empty name passes the all_of check, so it is rejected here. Duplicates are found
        // without regard to case, so "Warm" and "warm" clash.
        if (preset.name.empty() || findIn(presets, preset.name) != nullptr)
            throw std::runtime_error(where + " needs a name of its own, not \"" + preset.name +
                                     "\"");
        for (const auto& [parameter, value] : entry["settings"].items())
        {
            if (!value.is_number() && !value.is_string())
                throw std::runtime_error("\"" + preset.name + "\" gives \"" + parameter +
                                         "\" neither a number nor a value text");
            // A number is kept as its JSON text, so 0.5 becomes "0.5"; a string is kept without
            // its quotes.
            preset.settings.emplace_back(parameter, value.is_string() ? value.get<std::string>()
                                                                      : value.dump());
        }
        presets.push_back(std::move(preset));
    }
    return presets;
}
