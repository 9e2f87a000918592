#include "controls/ScaledImageComponent.h"

#include "resources/ScaledArtwork.h"

void ScaledImageComponent::paint(juce::Graphics& g)
{
    const auto& oneToOne = getImage();
    const auto version =
        ScaledArtwork::forScale(oneToOne, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (version.getWidth() == oneToOne.getWidth())
    {
        juce::ImageComponent::paint(g);
        return;
    }
    const juce::Graphics::ScopedSaveState state(g);
    ScaledArtwork::useResamplingFor(g, version, oneToOne);
    g.setOpacity(1.0f);
    g.drawImage(
        version,
        getImagePlacement().appliedTo(oneToOne.getBounds().toFloat(), getLocalBounds().toFloat()),
        juce::RectanglePlacement::stretchToFit);
}
