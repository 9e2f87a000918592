/*
 * Tests ScaledArtwork: loading an image with its higher-resolution versions attached, choosing the
 * version for a display scale, and drawing a section of it. drawnAt renders through a Graphics
 * with a scale transform onto a canvas sized in physical pixels, which shows what a high-density
 * display would receive.
 */
#include "resources/ScaledArtwork.h"
#include "support/ImageMeasures.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
/** What g draws of image's section source into destination, on a canvas of logical size
    canvas at a physical pixel scale. */
juce::Image drawnAt(float scale, const juce::Image& image, juce::Rectangle<int> destination,
                    juce::Rectangle<int> source, juce::Rectangle<int> canvas)
{
    // The physical size is the logical size times the scale: a 100 by 100 canvas at scale 2 is 200
    // by 200. The cleared pixels start transparent, so untouched areas compare as empty.
    juce::Image picture(juce::Image::ARGB, juce::roundToInt((float)canvas.getWidth() * scale),
                        juce::roundToInt((float)canvas.getHeight() * scale), true);
    juce::Graphics g(picture);
    g.addTransform(juce::AffineTransform::scale(scale));
    ScaledArtwork::draw(g, image, destination, source);
    return picture;
}

} // namespace

TEST(ScaledArtwork, TakesTheVersionMadeForTheScaleOrTheLargestOne)
{
    const auto strip = ScaledArtwork::load("knob_filmstrip_72x72.png");
    ASSERT_TRUE(strip.isValid());
    // At 1.25 the 144-wide 2x strip is taken rather than the 108-wide 1.5x one. At 1.5 the 1.5x
    // strip is taken, and above 2 the largest stays.
    const std::pair<float, int> cases[] = {
        // scale, width of the version taken
        {0.75f, 72}, {1.0f, 72}, {1.25f, 144}, {1.5f, 108}, {1.75f, 144}, {2.0f, 144}, {3.0f, 144},
    };
    for (const auto& [scale, width] : cases)
        EXPECT_EQ(ScaledArtwork::forScale(strip, scale).getWidth(), width) << "at scale " << scale;

    // Loading again finds the versions already attached, through the image cache.
    EXPECT_EQ(
        ScaledArtwork::forScale(ScaledArtwork::load("knob_filmstrip_72x72.png"), 2.0f).getWidth(),
        144);
}

TEST(ScaledArtwork, AnImageWithoutVersionsIsAlwaysItself)
{
    const auto veil = ScaledArtwork::load("shiftdisabled_overlay.png");
    ASSERT_TRUE(veil.isValid());
    EXPECT_EQ(ScaledArtwork::forScale(veil, 2.0f).getWidth(), veil.getWidth());

    // An image made in memory has no versions attached, so forScale returns it at its own width.
    const juce::Image plain(juce::Image::RGB, 10, 10, true);
    EXPECT_EQ(ScaledArtwork::forScale(plain, 2.0f).getWidth(), 10);
    EXPECT_FALSE(ScaledArtwork::load("no such file.png").isValid());
    EXPECT_FALSE(ScaledArtwork::forScale({}, 2.0f).isValid());
}

TEST(ScaledArtwork, DrawsOneToOneAtOneAndTheTwiceVersionPixelForPixelAtTwo)
{
    const auto strip = ScaledArtwork::load("knob_filmstrip_72x72.png");
    const juce::Rectangle<int> canvas{0, 0, 100, 100};
    const juce::Rectangle<int> at{13, 7, 72, 72};
    const int frame = 45;

    juce::Image expectedAtOne(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(expectedAtOne);
        // The scale-1 reference is JUCE's plain drawImage of frame 45, rows 3240 to 3311, placed
        // at 13,7.
        g.drawImage(strip, 13, 7, 72, 72, 0, frame * 72, 72, 72);
    }
    EXPECT_TRUE(
        samePixels(drawnAt(1.0f, strip, at, {0, frame * 72, 72, 72}, canvas), expectedAtOne));

    const auto atTwo = drawnAt(2.0f, strip, at, {0, frame * 72, 72, 72}, canvas);
    const auto twice = ScaledArtwork::forScale(strip, 2.0f);
    // At scale 2, the destination 13,7 maps to physical 26,14, and frame 45 of the 2x strip starts
    // at row 45 * 144 = 6480.
    EXPECT_TRUE(samePixels(atTwo.getClippedImage({26, 14, 144, 144}),
                           twice.getClippedImage({0, frame * 144, 144, 144})))
        << "the frame is not the 2x art, pixel for pixel";
    // The 200 by 14 band above the frame must stay fully transparent.
    EXPECT_TRUE(samePixels(atTwo.getClippedImage({0, 0, 200, 14}),
                           juce::Image(juce::Image::ARGB, 200, 14, true)))
        << "drawn outside its rectangle";
}
