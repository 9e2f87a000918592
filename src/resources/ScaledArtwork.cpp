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

struct AttachedVersion : juce::ReferenceCountedObject
{
    AttachedVersion(juce::Image versionImage, float versionScale)
        : image(std::move(versionImage)), scale(versionScale)
    {
    }
    juce::Image image;
    float scale;
};

juce::Image decode(const std::string& fileName)
{
    if (!hasAsset(fileName))
        return {};
    const AssetData& asset = getAsset(fileName);
    if (asset.data == nullptr || asset.size <= 0)
        return {};
    return juce::ImageCache::getFromMemory(asset.data, asset.size);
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
} // namespace

juce::Image load(const std::string& fileName)
{
    auto image = decode(fileName);
    if (!image.isValid() || attachedVersions(image) != nullptr)
        return image;

    juce::Array<juce::var> found;
    for (const auto& version : versions)
    {
        auto versionImage = decode(versionFileName(fileName, version.suffix));
        if (versionImage.isValid())
            found.add(juce::var(new AttachedVersion(std::move(versionImage), version.scale)));
    }
    image.getProperties()->set(versionsProperty, found);
    return image;
}

juce::Image forScale(const juce::Image& image, float physicalScale)
{
    const auto* attached = attachedVersions(image);
    // A hair of tolerance: a context's scale comes out of float transforms.
    constexpr float tolerance = 0.01f;
    if (attached == nullptr || attached->isEmpty() || physicalScale <= 1.0f + tolerance)
        return image;
    for (const auto& entry : *attached)
    {
        const auto* version = dynamic_cast<AttachedVersion*>(entry.getObject());
        if (version != nullptr && std::abs(version->scale - physicalScale) <= tolerance)
            return version->image;
    }
    return dynamic_cast<AttachedVersion*>(attached->getLast().getObject())->image;
}

void draw(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> destination,
          juce::Rectangle<int> source)
{
    const auto version = forScale(image, g.getInternalContext().getPhysicalPixelScaleFactor());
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
