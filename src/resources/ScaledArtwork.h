#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

/** Artwork for every screen scale. An embedded image "name.png" may come with the same picture
    drawn for higher pixel scales, "name@1.5x.png" and "name@2x.png". Loading the 1x image through
    here attaches those versions to it; drawing through here takes the version made for the
    graphics context's physical pixel scale and puts it in the same logical rectangle, so a 200 %
    screen shows the 2x art pixel for pixel instead of the 1x art stretched. */
namespace ScaledArtwork
{
/** The embedded versions' pixel scales, ascending, and their file names' suffixes. */
struct Version
{
    float scale;
    const char* suffix;
};
inline constexpr Version versions[] = {{1.5f, "@1.5x"}, {2.0f, "@2x"}};

/** The embedded image of that file name, decoded through juce::ImageCache, with its embedded
    versions for higher scales attached; invalid when no such file is embedded. */
juce::Image load(const std::string& fileName);

/** The version of image drawn for physicalScale: the one made for exactly that scale, else the
    largest one, reduced, which keeps more detail than a version of a nearer scale (2x art at
    125 % measures a sixth more detail than 1.5x art there). The image itself at scales up to 1,
    or when it has no versions. */
juce::Image forScale(const juce::Image& image, float physicalScale);

/** The version of image for g's physical pixel scale (as forScale), with g set to copy it pixel
    for pixel where it is the art made for that scale: a window frame of a fractional number of
    pixels can put the art half a pixel off the screen's grid, where resampling would blur every
    pixel. Call inside a saved state of g. */
juce::Image prepareToDraw(juce::Graphics& g, const juce::Image& image);

/** Draws source, a rectangle of the 1x image's pixels, into destination (logical coordinates)
    from the version for g's physical pixel scale. Where that is the 1x image, this is exactly
    g.drawImage with the same rectangles. */
void draw(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> destination,
          juce::Rectangle<int> source);
} // namespace ScaledArtwork
