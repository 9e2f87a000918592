/*
 * Checks the resources compiled into the binary against the design. Each image decoded from the
 * asset table must have its expected pixel size and alpha, and its 1.5x and 2x versions must match
 * it in size and content while carrying more detail. The knob filmstrip must split into distinct
 * frames, and the face must be light where text is drawn. The fonts are checked for family, style
 * and fixed advance. The embedded layout JSON is checked for exact bytes against the source
 * folder, its constants and component rectangles, the assets it names, and its text formatting.
 */
#include "resources/AssetTable.h"
#include "support/ImageMeasures.h"

#include <BinaryData.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Returns a null image when the asset table has no such name, so callers can test isValid()
// instead of reaching getAsset for a missing file.
juce::Image decode(const std::string& fileName)
{
    if (!hasAsset(fileName))
        return {};
    const auto& asset = getAsset(fileName);
    // Decoding goes through JUCE's image cache, which keys on the data, so decoding the same asset
    // again can return the cached image.
    return juce::ImageCache::getFromMemory(asset.data, asset.size);
}

// Parses straight from the BinaryData bytes as UTF-8; text that fails to parse gives a var that is
// not an object, which the layout test asserts against.
juce::var embeddedLayout()
{
    return juce::JSON::parse(
        juce::String::fromUTF8(BinaryData::layout_json, BinaryData::layout_jsonSize));
}

// A missing "bounds" object or field reads as a void var and casts to 0, so an absent rectangle
// compares as an empty one at the origin.
juce::Rectangle<int> boundsOf(const juce::var& entry)
{
    const auto bounds = entry.getProperty("bounds", {});
    return {(int)bounds["x"], (int)bounds["y"], (int)bounds["w"], (int)bounds["h"]};
}

/** Mean perceived brightness (0 to 1) of an area of an image. */
float meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    // Summed in double so a large area, such as the 808 by 200 = 161,600 pixels of the face test,
    // adds up without float rounding drift.
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt(x, y).getPerceivedBrightness();
    // Dividing by the pixel count keeps the result in the 0 to 1 range that getPerceivedBrightness
    // gives per pixel.
    return (float)(sum / (double)(area.getWidth() * area.getHeight()));
}
} // namespace

TEST(EmbeddedImages, HaveTheDesignsPixelSizesAndColourKinds)
{
    struct Expected
    {
        std::string fileName;
        int width, height;
        bool alpha;
    };
    // The filmstrip's height of 6552 is 91 frames of 72 pixels, which the filmstrip test checks on
    // its own.
    const Expected images[] = {
        {"background.png", 808, 712, false},       {"knob_filmstrip_72x72.png", 72, 6552, true},
        {"delaycount_overlay.png", 63, 20, false}, {"shiftdisabled_overlay.png", 256, 159, true},
        {"shiftstyle_off.png", 59, 52, false},     {"shiftstyle_on.png", 59, 52, false},
    };
    for (const auto& expected : images)
    {
        const auto image = decode(expected.fileName);
        // ASSERT stops the test at the first image that fails to decode, since the size checks
        // after it would read a null image.
        ASSERT_TRUE(image.isValid()) << expected.fileName << " does not decode";
        EXPECT_EQ(image.getWidth(), expected.width) << expected.fileName;
        EXPECT_EQ(image.getHeight(), expected.height) << expected.fileName;
        EXPECT_EQ(image.hasAlphaChannel(), expected.alpha) << expected.fileName;
    }
}

TEST(EmbeddedImages, EachShownImageComesDrawnForOneAndAHalfAndTwiceItsSize)
{
    // The same picture with more detail: shrunk back to 1x it is close to the 1x image (1 to 3 in
    // 255 measured; different images differ by tens), and it has more detail than the 1x image
    // enlarged as a screen would enlarge it (1.35 to 3.1 times the Laplacian measured).
    for (const auto* stem : {"background", "knob_filmstrip_72x72", "delaycount_overlay",
                             "shiftstyle_off", "shiftstyle_on"})
    {
        const auto oneToOne = decode(std::string(stem) + ".png");
        for (const auto& [suffix, scale] :
             {std::pair<const char*, float>{"@1.5x", 1.5f}, {"@2x", 2.0f}})
        {
            const auto name = std::string(stem) + suffix + ".png";
            const auto version = decode(name);
            ASSERT_TRUE(version.isValid()) << name << " does not decode";
            // The expected size is the 1x size times the scale, rounded. For example, the 808 by
            // 712 background gives 1212 by 1068 at 1.5x and 1616 by 1424 at 2x.
            EXPECT_EQ(version.getWidth(), juce::roundToInt((float)oneToOne.getWidth() * scale))
                << name;
            EXPECT_EQ(version.getHeight(), juce::roundToInt((float)oneToOne.getHeight() * scale))
                << name;
            EXPECT_EQ(version.hasAlphaChannel(), oneToOne.hasAlphaChannel()) << name;

            // The threshold of 6 in 255 leaves room above the 1 to 3 measured for matching
            // pictures, yet stays well under the tens between different ones.
            const auto shrunk = version.rescaled(oneToOne.getWidth(), oneToOne.getHeight(),
                                                 juce::Graphics::highResamplingQuality);
            EXPECT_LT(meanDifference(shrunk, oneToOne), 6.0) << name << " is not the same picture";
            // The 1x image enlarged to the version's size stands for what a screen would show
            // without the version. The version must beat its Laplacian by 1.25 times, under the
            // lowest 1.35 measured.
            const auto enlarged = oneToOne.rescaled(version.getWidth(), version.getHeight(),
                                                    juce::Graphics::highResamplingQuality);
            EXPECT_GT(meanLaplacian(version), 1.25 * meanLaplacian(enlarged))
                << name << " is no sharper than the 1x image enlarged";
        }
    }
}

TEST(EmbeddedImages, FilmstripIsNinetyOneSquareFramesThatDiffer)
{
    const auto strip = decode("knob_filmstrip_72x72.png");
    // The height must split evenly into 91 frames before the frame height is read: 6552 / 91 = 72,
    // which makes each frame square with the strip's 72-pixel width.
    ASSERT_EQ(strip.getHeight() % 91, 0);
    EXPECT_EQ(strip.getHeight() / 91, 72);

    // Every frame shows a different pointer position: no two neighbouring frames are identical.
    auto frame = [&strip](int index) { return strip.getClippedImage({0, index * 72, 72, 72}); };
    // Only neighbouring pairs are compared, 90 pairs for 91 frames, so frames further apart may
    // match without failing.
    for (int i = 0; i + 1 < 91; ++i)
    {
        const auto a = frame(i);
        const auto b = frame(i + 1);
        int differing = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 72; ++x)
                differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        EXPECT_GT(differing, 0) << "frames " << i << " and " << i + 1 << " are the same";
    }
}

TEST(EmbeddedImages, ShiftStyleStatesAreClearlyDifferent)
{
    const auto off = decode("shiftstyle_off.png");
    const auto on = decode("shiftstyle_on.png");
    ASSERT_TRUE(off.isValid() && on.isValid());
    // Iterates over the off image's size, relying on both states being 59 by 52 as the size test
    // expects. More than 300 of those 3068 pixels must differ.
    int differing = 0;
    for (int y = 0; y < off.getHeight(); ++y)
        for (int x = 0; x < off.getWidth(); ++x)
            differing += off.getPixelAt(x, y) != on.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 300) << "the two states of the Shift In Feedback button look alike";
}

TEST(EmbeddedImages, FaceIsLightWhereTheEditorWritesDarkText)
{
    const auto face = decode("background.png");
    ASSERT_TRUE(face.isValid());
    // The readout labels are black, the build string dark grey.
    EXPECT_GT(meanBrightness(face, {610, 10, 190, 44}), 0.55f)
        << "readout window too dark for black text";
    // The banner rectangle is the layout's Build String at 5,40 inside the Boring Area at 0,616:
    // 616 + 40 = 656.
    EXPECT_GT(meanBrightness(face, {5, 656, 100, 12}), 0.45f)
        << "banner strip too dark for the build string";
    // The face itself is dark.
    EXPECT_LT(meanBrightness(face, {0, 380, 808, 200}), 0.2f);
}

TEST(EmbeddedFonts, AreABoldSansAndAMonospacedTypeface)
{
    // createSystemTypefaceFor builds the typeface from the embedded bytes; a null result is
    // asserted before the name is read.
    const auto bold = juce::Typeface::createSystemTypefaceFor(
        BinaryData::InterUIBold_otf, (size_t)BinaryData::InterUIBold_otfSize);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->getName().containsIgnoreCase("Inter")) << bold->getName();
#if !JUCE_WINDOWS // JUCE reads no style from a font in memory there.
    EXPECT_TRUE(bold->getStyle().containsIgnoreCase("Bold")) << bold->getStyle();
#endif

    const auto mono = juce::Typeface::createSystemTypefaceFor(
        BinaryData::PrintChar21_ttf, (size_t)BinaryData::PrintChar21_ttfSize);
    ASSERT_NE(mono, nullptr);
    juce::Font font(mono);
    font.setHeight(20.0f);
    // At height 20, a fixed-advance font gives narrow i and wide W the same width. A proportional
    // font differs by far more than float tolerance.
    EXPECT_FLOAT_EQ(font.getStringWidthFloat("iiii"), font.getStringWidthFloat("WWWW"))
        << "PrintChar21.ttf is not monospaced";
}

TEST(EmbeddedLayout, IsTheFileOfTheRepositoryByteForByte)
{
    // The source folder comes from a compile definition, so the test reads the file that the build
    // embedded.
    const auto onDisk = juce::File(QUILLMERE_RESOURCES_DIR).getChildFile("layout.json");
    juce::MemoryBlock bytes;
    ASSERT_TRUE(onDisk.loadFileAsData(bytes));
    // Sizes are compared first, so memcmp never reads past the end of either buffer.
    ASSERT_EQ((int)bytes.getSize(), BinaryData::layout_jsonSize);
    EXPECT_EQ(std::memcmp(bytes.getData(), BinaryData::layout_json, bytes.getSize()), 0);
    // Checks that the asset table serves layout.json at the same length as BinaryData.
    EXPECT_EQ(getAsset("layout.json").size, BinaryData::layout_jsonSize);
}

TEST(EmbeddedLayout, DescribesTheEditorOfPart41)
{
    const auto layout = embeddedLayout();
    ASSERT_TRUE(layout.isObject());
    EXPECT_EQ(layout["FileType"].toString(), "LAYOUT");

    const auto constants = layout["Constants"];
    EXPECT_EQ((int)constants["UI WIDTH"], 808);
    EXPECT_EQ((int)constants["UI HEIGHT"], 712);
    // The boring height of 76 matches the height of the Boring Area component further down.
    EXPECT_EQ((int)constants["UI BORING HEIGHT"], 76);
    EXPECT_EQ((int)constants["UI BANNER HEIGHT"], 42);
    EXPECT_EQ((int)constants["READOUT FONT SIZE"], 21);

    const auto components = layout["Components"];
    // Components must be an object before its properties are counted through getDynamicObject.
    ASSERT_NE(components.getDynamicObject(), nullptr);
    const std::pair<const char*, juce::Rectangle<int>> expected[] = {
        {"Background", {0, 0, 808, 712}},          {"Delay Count Overlay", {161, 508, 63, 20}},
        {"LastParam", {604, -1, 200, 40}},         {"LastValue", {604, 20, 200, 40}},
        {"Wet Knob", {457, 82, 72, 72}},           {"Dry Knob", {337, 29, 72, 72}},
        {"Delay Count Knob", {157, 451, 72, 72}},  {"Delay Time Knob", {37, 281, 72, 72}},
        {"Time Spread Knob", {176, 217, 72, 72}},  {"Feedback Knob", {299, 305, 72, 72}},
        {"Shift Knob", {582, 169, 72, 72}},        {"Shift Style Knob", {703, 110, 72, 72}},
        {"Shift In Feedback", {553, 298, 59, 52}}, {"Boring Area", {0, 616, 808, 76}},
    };
    // The count must equal the 14 expected names, so a component the layout has beyond them fails
    // even though the loop only looks up expected ones.
    EXPECT_EQ(components.getDynamicObject()->getProperties().size(), (int)std::size(expected));
    for (const auto& [name, bounds] : expected)
    {
        const auto entry = components[name];
        ASSERT_TRUE(entry.isObject()) << name;
        EXPECT_EQ(boundsOf(entry), bounds) << name;
        EXPECT_FALSE(entry.hasProperty("hitbox")) << name;
        EXPECT_FALSE(entry.hasProperty("hover")) << name;
        EXPECT_FALSE(entry.hasProperty("handle offset")) << name;
        // Entries named with a " Knob" suffix, eight of them, all share the one filmstrip. Delay
        // Count Overlay does not end in " Knob" and falls to the next branch.
        const bool knob = juce::String(name).endsWith(" Knob");
        if (knob)
        {
            EXPECT_EQ(entry["assets"]["filmstrip"].toString(), "knob_filmstrip_72x72.png") << name;
        }
        else if (std::string(name) != "Shift In Feedback")
        {
            // Every other component except Shift In Feedback must carry no assets at all.
            EXPECT_FALSE(entry.hasProperty("assets")) << name;
        }
    }
    // Shift In Feedback is the one non-knob with assets: its set and unset images.
    EXPECT_EQ(components["Shift In Feedback"]["assets"]["set"].toString(), "shiftstyle_on.png");
    EXPECT_EQ(components["Shift In Feedback"]["assets"]["unset"].toString(), "shiftstyle_off.png");
    EXPECT_EQ(boundsOf(components["Boring Area"]["children"]["Build String"]),
              juce::Rectangle<int>(5, 40, 100, 12));

    // Every asset the layout names is embedded.
    for (const auto& [name, bounds] : expected)
    {
        // getDynamicObject is null for entries without an assets object, so they are skipped.
        if (auto* assets = components[name]["assets"].getDynamicObject())
        {
            for (const auto& asset : assets->getProperties())
            {
                // Each asset file named must be in the asset table, so a layout naming an image
                // that was not embedded fails here.
                EXPECT_TRUE(hasAsset(asset.value.toString().toStdString()))
                    << asset.value.toString();
            }
        }
    }
}

TEST(EmbeddedLayout, UsesFourSpaceIndentationWithRectanglesOnTwoLines)
{
    const auto text = juce::String::fromUTF8(BinaryData::layout_json, BinaryData::layout_jsonSize);
    EXPECT_TRUE(text.contains("\n    \"Constants\": {\n"));
    // A rectangle keeps x and y on one line and w and h on the next, indented 16 spaces; the
    // LastParam rectangle is the sample checked.
    EXPECT_TRUE(text.contains("\"x\": 604, \"y\": -1,\n                \"w\": 200, \"h\": 40\n"));
    // No tabs and no carriage returns, so the file keeps space indentation and LF line endings.
    EXPECT_FALSE(text.contains("\t"));
    EXPECT_FALSE(text.contains("\r"));
}
