#pragma once

#include <string>
#include <utility>
#include <vector>

/** Quillmere's factory presets: the data of factory-presets.json, built into the program. */
class FactoryPresets
{
public:
    /** A short name and the ten parameter values, each the text quillmere-render's --set takes
        (a number in the parameter's units or one of its value texts), in the data's order. */
    struct Preset
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> settings;
    };

    /** All of them, in the data's order. */
    static const std::vector<Preset>& all();

    /** The preset called name, compared without regard to case; nullptr if there is none. */
    static const Preset* find(const std::string& name);

    /** The names, quoted and separated by commas, for messages. */
    static std::string quotedNames();

    /** Reads presets from JSON text: an array of objects with a "name" and an object of
        "settings". Throws std::runtime_error saying what is wrong and where. */
    static std::vector<Preset> parse(const std::string& json);
};
