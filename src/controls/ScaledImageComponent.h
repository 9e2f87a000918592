#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image component that draws its image from the version made for the screen's pixel scale
    (see ScaledArtwork), in the same place the 1x image would take. */
class ScaledImageComponent : public juce::ImageComponent
{
public:
    ScaledImageComponent() = default;

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScaledImageComponent)
};
