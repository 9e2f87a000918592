#include "resources/ScaledArtwork.h"

#include "resources/AssetTable.h"

#include <cmath>

namespace ScaledArtwork
{
namespace
{
// The versions ride on the image's own properties, which live with its pixel data: every copy
// of a cached image, and the cache itself, sees them, and they go when the image goes.
const juce::Identifier versionsProperty("quillmereScaledVersions");

/** An embedded version, decoded the first time a screen of its scale draws it: an editor at
    100 % costs no time or memory for art it does not show. */
struct AttachedVersion : juce::ReferenceCountedObject
{
    AttachedVersion(const AssetData& versionAsset, float versionScale)
        : asset(versionAsset), scale(versionScale)
    {
    }

    const juce::Image& getImage()
    {
        if (!image.isValid())
            image = juce::ImageCache::getFromMemory(asset.data, asset.size);
        return image;
    }

    AssetData asset;
    float scale;
    juce::Image image;
};

/** The embedded bytes of that file, or nothing. */
const AssetData* findAsset(const std::string& fileName)
{
    if (!hasAsset(fileName))
        return nullptr;
    const AssetData& asset = getAsset(fileName);
    return asset.data != nullptr && asset.size > 0 ? &asset : nullptr;
}

/** "background.png" with "@2x" becomes "background@2x.png". */
std::string versionFileName(const std::string& fileName, const char* suffix)
{
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return fileName + suffix;
    return fileName.substr(0, dot) + suffix + fileName.substr(dot);
}

const juce::Array<juce::var>* attachedVersions(const juce::Image& image)
{
    const auto* properties = image.getProperties();
    if (properties == nullptr)
        return nullptr;
    const auto* value = properties->getVarPointer(versionsProperty);
    return value != nullptr ? value->getArray() : nullptr;
}
/** The image to draw at a scale, and whether it is a version made for exactly that scale. */
struct Choice
{
    juce::Image image;
    bool madeForTheScale = false;
};

Choice choose(const juce::Image& image, float physicalScale)
{
    const auto* attached = attachedVersions(image);
    // A hair of tolerance: a context's scale comes out of float transforms.
    constexpr float tolerance = 0.01f;
    if (attached == nullptr || attached->isEmpty() || physicalScale <= 1.0f + tolerance)
        return {image};
    auto* chosen = dynamic_cast<AttachedVersion*>(attached->getLast().getObject());
    bool exact = false;
    for (const auto& entry : *attached)
        if (auto* version = dynamic_cast<AttachedVersion*>(entry.getObject());
            version != nullptr && std::abs(version->scale - physicalScale) <= tolerance)
        {
            chosen = version;
            exact = true;
        }
    // Art that does not decode is drawn from the 1x image, as before it existed.
    if (chosen == nullptr || !chosen->getImage().isValid())
        return {image};
    return {chosen->getImage(), exact};
}
} // namespace

juce::Image load(const std::string& fileName)
{
    const auto* asset = findAsset(fileName);
    if (asset == nullptr)
        return {};
    auto image = juce::ImageCache::getFromMemory(asset->data, asset->size);
    if (!image.isValid() || attachedVersions(image) != nullptr)
        return image;

    juce::Array<juce::var> found;
    for (const auto& version : versions)
        if (const auto* versionAsset = findAsset(versionFileName(fileName, version.suffix)))
            found.add(juce::var(new AttachedVersion(*versionAsset, version.scale)));
    image.getProperties()->set(versionsProperty, found);
    return image;
}

juce::Image forScale(const juce::Image& image, float physicalScale)
{
    return choose(image, physicalScale).image;
}

juce::Image prepareToDraw(juce::Graphics& g, const juce::Image& image)
{
    const auto choice = choose(image, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (choice.madeForTheScale)
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    return choice.image;
}

void draw(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> destination,
          juce::Rectangle<int> source)
{
    const juce::Graphics::ScopedSaveState state(g);
    const auto version = prepareToDraw(g, image);
    if (version.getWidth() == image.getWidth())
    {
        g.drawImage(image, destination.getX(), destination.getY(), destination.getWidth(),
                    destination.getHeight(), source.getX(), source.getY(), source.getWidth(),
                    source.getHeight());
        return;
    }
    const auto scaleX = (float)version.getWidth() / (float)image.getWidth();
    const auto scaleY = (float)version.getHeight() / (float)image.getHeight();
    const auto versionSource = source.toFloat()
                                   .transformedBy(juce::AffineTransform::scale(scaleX, scaleY))
                                   .getSmallestIntegerContainer();
    g.drawImage(version.getClippedImage(versionSource), destination.toFloat(),
                juce::RectanglePlacement::stretchToFit);
}
} // namespace ScaledArtwork
