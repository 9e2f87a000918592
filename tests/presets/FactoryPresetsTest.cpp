#include "FactoryPresets.h"
#include "PluginSettings.h"

#include "processor/Parameters.h"

#include <gtest/gtest.h>

#include <set>

TEST(FactoryPresets, ShowEveryStyleOnEachPathWithAllTenValuesOnTheParametersGrids)
{
    const auto& presets = FactoryPresets::all();
    EXPECT_GE(presets.size(), 16u);
    EXPECT_LE(presets.size(), 24u);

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
            if (number != nullptr && std::isdigit(static_cast<unsigned char>(value.back())))
            {
                EXPECT_NEAR(number->get(), std::stod(value), 1e-4) << name;
            }
        }
        EXPECT_EQ(named.size(), 10u) << "all ten parameters, each once";
        EXPECT_EQ(preset.settings.size(), 10u);

        const auto& parameters = settings.processor().getParameters();
        stylesAndPaths.emplace(parameters[8]->getCurrentValueAsText(),
                               parameters[6]->getCurrentValueAsText());
    }
    EXPECT_EQ(stylesAndPaths.size(), shiftStyleNames.size() * 2);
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
