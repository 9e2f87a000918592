/*
 * Paints the image from ScaledArtwork's version for the screen's pixel scale, placed where the 1x
 * image would go.
 */
#include "controls/ScaledImageComponent.h"

#include "resources/ScaledArtwork.h"

void ScaledImageComponent::paint(juce::Graphics& g)
{
    const auto& oneToOne = getImage();
    const juce::Graphics::ScopedSaveState state(g);
    const auto version = ScaledArtwork::prepareToDraw(g, oneToOne);
    // An equal width means the 1x image itself, so the base class paints it.
    if (version.getWidth() == oneToOne.getWidth())
    {
        juce::ImageComponent::paint(g);
        return;
    }
    g.setOpacity(1.0f);
    g.drawImage(
        version,
        getImagePlacement().appliedTo(oneToOne.getBounds().toFloat(), getLocalBounds().toFloat()),
        juce::RectanglePlacement::stretchToFit);
}
