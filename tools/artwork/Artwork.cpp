/*
 * Draws the editor face and its control images with juce::Graphics in fixed 1x design coordinates,
 * so any screen scale yields the same design in finer pixels. readPlacements turns a JSON layout
 * into named rectangles, and renderBackground paints the panel in layers around them: ink
 * gradient, pixel grain, vignette, emblem, knob sockets, plates, labels, logo, readout window and
 * bottom strip. The filmstrip calls drawKnobFrame once per evenly spaced proportion. The overlay
 * and button images start as copies of sections of a rendered background, so that background must
 * be rendered first at the same scale. Every random texture uses a fixed seed, so repeated renders
 * give the same pixels.
 */
#include "Artwork.h"

#include <cmath>

namespace Artwork
{
namespace
{
// Face size and strip top in 1x pixels; the filmstrip is one knobSize cell wide and knobFrames
// cells tall, so at scale 2 it is 144 by 13104 pixels.
constexpr int faceWidth = 808;
constexpr int faceHeight = 712;
constexpr int stripTop = 616;
constexpr int knobSize = 72;
constexpr int knobFrames = 91;

// JUCE's default rotary parameters of juce::Slider: from 1.2 pi to 2.8 pi, clockwise from 12
// o'clock.
constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f;
// The arc spans 1.6 pi, or 288 degrees; proportion 0.5 lands on 2 pi, straight up.
constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f;

namespace Palette
{
// Each colour is 0xAARRGGBB with alpha ff, so every palette entry is opaque until withAlpha is
// applied.
const juce::Colour inkTop{0xff1d2027};
const juce::Colour inkBottom{0xff111317};
const juce::Colour hairline{0xff2e323b};
const juce::Colour label{0xffcdc5b3};
const juce::Colour labelDim{0xff8b8577};
const juce::Colour ivory{0xffeee6d3};
const juce::Colour amber{0xffe8a447};
const juce::Colour amberHot{0xffffcf86};
const juce::Colour amberDeep{0xff9a6424};
const juce::Colour groove{0xff0b0c0f};
const juce::Colour lcdLight{0xffd9d1b6};
const juce::Colour lcdDark{0xffbfb698};
const juce::Colour pewterLight{0xffa9a497};
const juce::Colour pewterDark{0xff8c877c};
} // namespace Palette

/** A length of the 1x design in pixels of an image drawn at scale. */
int scaled(int length, float scale)
{
    // Rounds to whole pixels, e.g. the 808-wide face at scale 1.5 becomes 1212 and the strip top
    // 616 becomes 924.
    return juce::roundToInt((float)length * scale);
}

/** Lets the drawing code work in the coordinates of the 1x design on an image drawn at scale
    (no transform at all at 1x). */
void drawAtScale(juce::Graphics& g, float scale)
{
    if (scale != 1.0f)
        g.addTransform(juce::AffineTransform::scale(scale));
}

/** A copy of a section of the face, given in 1x coordinates, from the face drawn at the same scale.
 */
juce::Image faceSection(const juce::Image& background, juce::Rectangle<int> section, float scale)
{
    // Each edge is scaled on its own, so a section at x 10 and width 63 at scale 2 covers pixels
    // 20 to 146.
    const juce::Rectangle<int> pixels(scaled(section.getX(), scale), scaled(section.getY(), scale),
                                      scaled(section.getWidth(), scale),
                                      scaled(section.getHeight(), scale));
    // getClippedImage shares the background's pixels; createCopy detaches them so drawing on the
    // section leaves the background as it was, and RGB drops alpha to match the opaque face.
    return background.getClippedImage(pixels).createCopy().convertedToFormat(juce::Image::RGB);
}

juce::Point<float> onCircle(juce::Point<float> centre, float radius, float angle)
{
    // JUCE measures the angle clockwise from 12 o'clock: x is centre.x + r sin a and y is centre.y
    // - r cos a.
    return centre.getPointOnCircumference(radius, angle);
}

juce::Font makeFont(const juce::Typeface::Ptr& face, float height, float tracking)
{
    juce::Font font(face);
    font.setHeight(height);
    // Tracking is a fraction of the height added after each glyph; 0.16 at 10.5 px adds about 1.7
    // px per glyph.
    font.setExtraKerningFactor(tracking);
    return font;
}

/** Draws text centred on a point; tracking adds space after the last glyph too, so that is taken
 * off. */
void drawCentredText(juce::Graphics& g, const juce::String& text, const juce::Font& font,
                     juce::Point<float> centre)
{
    g.setFont(font);
    // For the labels, 10.5 px with tracking 0.16 removes 1.68 px, so the visible glyphs are
    // centred rather than the padded run.
    const auto trailing = font.getHeight() * font.getExtraKerningFactor();
    const auto width = font.getStringWidthFloat(text) - trailing;
    // Glyphs span from baseline minus ascent to baseline plus descent, so putting the baseline
    // half of ascent minus descent below centre.y puts the middle of that span on it.
    const auto baseline = centre.y + (font.getAscent() - font.getDescent()) * 0.5f;
    g.drawSingleLineText(text, juce::roundToInt(centre.x - width * 0.5f),
                         juce::roundToInt(baseline));
}

/** Adds fine, deterministic grain to an area: a subtle texture that keeps large fills from banding.
 */
void addGrain(juce::Image& image, juce::Rectangle<int> area, int amount, juce::int64 seed)
{
    // The fixed seed gives the same grain pattern on every render.
    juce::Random random(seed);
    // BitmapData addresses the image's own pixels, so area is in image pixels, not 1x coordinates,
    // and x and y below count from its corner.
    juce::Image::BitmapData pixels(image, area.getX(), area.getY(), area.getWidth(),
                                   area.getHeight(), juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            // nextInt(2 * amount + 1) is 0 to 2 * amount, so with amount 2 delta is -2 to 2; the
            // same delta goes to all three channels, changing brightness without tinting except
            // where clamping cuts in.
            const auto delta = random.nextInt(2 * amount + 1) - amount;
            const auto c = pixels.getPixelColour(x, y);
            // Clamping keeps a channel at 254 plus 2 at 255 instead of wrapping to 0.
            auto shift = [delta](juce::uint8 v)
            { return (juce::uint8)juce::jlimit(0, 255, (int)v + delta); };
            pixels.setPixelColour(x, y,
                                  juce::Colour(shift(c.getRed()), shift(c.getGreen()),
                                               shift(c.getBlue()), c.getAlpha()));
        }
    }
}

/** Horizontal brushing: thin lines of slightly varying brightness, as on machined metal. */
void addBrushing(juce::Graphics& g, juce::Rectangle<float> area, float strength, juce::int64 seed)
{
    juce::Random random(seed);
    // Rows are one unit in drawing coordinates; under a scale-2 transform each covers two image
    // rows.
    for (float y = area.getY(); y < area.getBottom(); y += 1.0f)
    {
        // The side of 0.5 picks black or white and the distance from it sets alpha, so v 0.1 gives
        // black at 0.8 of strength and v 0.5 gives nothing.
        const auto v = random.nextFloat();
        const auto colour = v < 0.5f ? juce::Colours::black : juce::Colours::white;
        g.setColour(colour.withAlpha(strength * std::abs(v - 0.5f) * 2.0f));
        g.fillRect(area.getX(), y, area.getWidth(), 1.0f);
    }
}

/** The label printed for a component of the layout, or empty when it has none. */
juce::String printedLabel(const std::string& componentName)
{
    // Built once on the first call; names not listed, such as the overlay, get no printed label.
    static const std::map<std::string, juce::String> labels{
        {"Wet Knob", "WET"},
        {"Dry Knob", "DRY"},
        {"Delay Count Knob", "DELAY COUNT"},
        {"Delay Time Knob", "DELAY TIME"},
        {"Time Spread Knob", "TIME SPREAD"},
        {"Feedback Knob", "FEEDBACK"},
        {"Shift Knob", "SHIFT"},
        {"Shift Style Knob", "SHIFT STYLE"},
        {"Shift In Feedback", "SHIFT IN"},
    };
    const auto found = labels.find(componentName);
    return found == labels.end() ? juce::String() : found->second;
}

bool isKnob(const std::string& componentName)
{
    // At least one character must precede the suffix; "Shift In Feedback" is not a knob, so it
    // gets the 15 px label offset and no socket.
    return componentName.size() > 5 &&
           componentName.compare(componentName.size() - 5, 5, " Knob") == 0;
}

/** The recessed well a knob sits in, with its printed scale around it. */
void drawKnobSocket(juce::Graphics& g, juce::Point<float> centre)
{
    // Soft dark halo that seats the knob in the panel.
    juce::ColourGradient halo(juce::Colours::black.withAlpha(0.55f), centre,
                              juce::Colours::transparentBlack, centre.translated(0.0f, 48.0f),
                              true);
    // The halo fades out 48 px from the centre, the radius of the 96 px ellipse it fills.
    g.setGradientFill(halo);
    g.fillEllipse(juce::Rectangle<float>(96.0f, 96.0f).withCentre(centre));

    // The well: a ring lower than the panel, lit from above.
    const auto well = juce::Rectangle<float>(71.0f, 71.0f).withCentre(centre);
    // Dark at the top and lighter at the bottom, the reverse of a raised surface, so the well
    // reads as sunk into the panel.
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff0c0d10), centre.translated(0.0f, -36.0f),
                             juce::Colour(0xff1b1e24), centre.translated(0.0f, 36.0f), false));
    g.fillEllipse(well);
    // The rim is shadowed at the top and lit at the bottom, like the inner edge of a hole lit from
    // above.
    g.setGradientFill(juce::ColourGradient(
        juce::Colours::black.withAlpha(0.6f), centre.translated(0.0f, -36.0f),
        juce::Colours::white.withAlpha(0.10f), centre.translated(0.0f, 36.0f), false));
    g.drawEllipse(well, 1.0f);

    // Scale: eleven ticks along the rotary arc, longer at both ends and the centre.
    for (int i = 0; i <= 10; ++i)
    {
        // i over 10 uses the same proportions as the knob pointer, so tick 5 at 2 pi sits straight
        // above the knob.
        const auto angle = rotaryStart + (rotaryEnd - rotaryStart) * (float)i / 10.0f;
        const bool major = i == 0 || i == 5 || i == 10;
        const auto inner = onCircle(centre, 39.0f, angle);
        // Ticks start at radius 39, just outside the 35.5 radius of the well.
        const auto outer = onCircle(centre, major ? 44.0f : 42.0f, angle);
        g.setColour(major ? Palette::label.withAlpha(0.75f) : Palette::labelDim.withAlpha(0.55f));
        g.drawLine({inner, outer}, major ? 1.6f : 1.1f);
    }
}

void drawOrbits(juce::Graphics& g)
{
    // The emblem of the face: engraved orbits around a point in the open lower right of the panel,
    // and the eight taps on a spiral through them, fading as echoes do.
    const juce::Point<float> centre(600.0f, 478.0f);
    // The gaps between rings widen from 22 to 90; the outer rings run past the face edges and the
    // bottom strip, which cut them off.
    const float radii[] = {22.0f,  44.0f,  72.0f,  106.0f, 146.0f,
                           196.0f, 256.0f, 326.0f, 406.0f, 496.0f};
    for (size_t i = 0; i < std::size(radii); ++i)
    {
        const auto ring =
            juce::Rectangle<float>(radii[i] * 2.0f, radii[i] * 2.0f).withCentre(centre);
        // Strength falls linearly from 1 on the innermost ring to 0.35 on the tenth, e.g. ring 3
        // gets 1 - 0.65 * 3 / 9, about 0.78.
        const auto strength =
            juce::jmap((float)i, 0.0f, (float)std::size(radii) - 1.0f, 1.0f, 0.35f);
        g.setColour(juce::Colours::black.withAlpha(0.35f * strength));
        // A dark ring one pixel lower under a faint light ring gives the engraved look.
        g.drawEllipse(ring.translated(0.0f, 1.0f), 1.0f);
        g.setColour(juce::Colours::white.withAlpha(0.045f * strength));
        g.drawEllipse(ring, 1.0f);
    }
    // Ticks around the innermost orbits, like the scale of an instrument.
    for (int i = 0; i < 64; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float)i / 64.0f;
        // Every eighth of the 64 ticks is longer and brighter, giving eight major marks 45 degrees
        // apart starting at 12 o'clock.
        const auto length = i % 8 == 0 ? 6.0f : 3.0f;
        g.setColour(juce::Colours::white.withAlpha(i % 8 == 0 ? 0.10f : 0.05f));
        // Ticks start at radius 75, 3 px outside the 72 ring they surround.
        g.drawLine(
            {onCircle(centre, 72.0f + 3.0f, angle), onCircle(centre, 72.0f + 3.0f + length, angle)},
            1.0f);
    }
    // A faint 14 px glow under a 5 px dot marks the centre of the orbits.
    g.setColour(Palette::amber.withAlpha(0.10f));
    g.fillEllipse(juce::Rectangle<float>(14.0f, 14.0f).withCentre(centre));
    g.setColour(Palette::amber.withAlpha(0.55f));
    g.fillEllipse(juce::Rectangle<float>(5.0f, 5.0f).withCentre(centre));

    for (int tap = 0; tap < 8; ++tap)
    {
        // tap + 1 puts the eight taps on rings 44 to 406, skipping the innermost and outermost;
        // the index never passes 8 of the ten radii.
        const auto radius = radii[tap + 1];
        // Each tap turns 0.55 radians clockwise from -2.5, so the spiral sweeps 3.85 radians over
        // the eight taps.
        const auto angle = -2.5f + 0.55f * (float)tap;
        const auto p = onCircle(centre, radius, angle);
        // Alpha falls geometrically, 0.85 at tap 0, about 0.63 at tap 1 and about 0.10 at tap 7,
        // while size falls linearly from 6 to 2.85.
        const auto alpha = 0.85f * std::pow(0.74f, (float)tap);
        const auto size = 6.0f - 0.45f * (float)tap;
        // A halo three times the dot's size at 22 percent of its alpha gives each tap a glow.
        g.setColour(Palette::amber.withAlpha(alpha * 0.22f));
        g.fillEllipse(juce::Rectangle<float>(size * 3.0f, size * 3.0f).withCentre(p));
        g.setColour(Palette::amber.withAlpha(alpha));
        g.fillEllipse(juce::Rectangle<float>(size, size).withCentre(p));
    }
}

void drawLogo(juce::Graphics& g, const Typefaces& fonts)
{
    // Negative tracking tightens the wordmark's letters.
    const auto wordmark = makeFont(fonts.semiBold, 40.0f, -0.01f);
    g.setFont(wordmark);
    // A shadow copy 1 px right and 2 px lower goes down first, under the ivory text.
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawSingleLineText("Quillmere", 35, 75);
    g.setColour(Palette::ivory);
    g.drawSingleLineText("Quillmere", 34, 73);

    g.setColour(Palette::amber);
    // A short amber bar, then a hairline rule continuing 4 px to its right.
    g.fillRect(36.0f, 86.0f, 22.0f, 2.0f);
    g.setColour(Palette::hairline);
    g.fillRect(62.0f, 86.5f, 130.0f, 1.0f);

    g.setFont(makeFont(fonts.medium, 9.5f, 0.22f));
    g.setColour(Palette::labelDim);
    g.drawSingleLineText("FREQUENCY-SHIFTED MULTI-TAP DELAY", 36, 104);
}

void drawReadoutWindow(juce::Graphics& g)
{
    // A backlit display in the top right corner for the readout's black text.
    const juce::Rectangle<float> bezel(586.0f, 3.0f, 220.0f, 57.0f);
    // The bezel spans 586 to 806 across, leaving 2 px to the 808 edge.
    g.setColour(juce::Colour(0xff07080a));
    g.fillRoundedRectangle(bezel, 5.0f);
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.drawRoundedRectangle(bezel.translated(0.0f, 1.0f), 5.0f, 1.0f);

    const auto glass = bezel.reduced(3.0f);
    g.setGradientFill(juce::ColourGradient(Palette::lcdLight, glass.getTopLeft(), Palette::lcdDark,
                                           glass.getBottomRight(), false));
    g.fillRoundedRectangle(glass, 3.0f);

    // Pixel grid of the display, barely visible.
    for (float x = glass.getX() + 1.0f; x < glass.getRight(); x += 3.0f)
    {
        // Vertical 1 px lines every 3 px, starting one pixel inside the glass.
        g.setColour(juce::Colours::black.withAlpha(0.025f));
        g.fillRect(x, glass.getY(), 1.0f, glass.getHeight());
    }
    // Inner shadow along the top and left edges of the glass.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.30f), 0.0f,
                                           glass.getY(), juce::Colours::transparentBlack, 0.0f,
                                           glass.getY() + 8.0f, false));
    // The gradient ends 8 px below the glass top, so filling the whole glass darkens only that
    // band.
    g.fillRoundedRectangle(glass, 3.0f);
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    // A 1 px highlight inset 3 px from each side forms the lit lower lip.
    g.fillRect(glass.getX() + 3.0f, glass.getBottom() - 1.0f, glass.getWidth() - 6.0f, 1.0f);
}

void drawBottomStrip(juce::Graphics& g, const Typefaces& fonts)
{
    // The strip runs from y 616 to the 712 bottom edge, 96 px tall.
    const juce::Rectangle<float> strip(0.0f, (float)stripTop, (float)faceWidth,
                                       (float)(faceHeight - stripTop));
    g.setGradientFill(juce::ColourGradient(Palette::pewterLight, 0.0f, strip.getY(),
                                           Palette::pewterDark, 0.0f, strip.getBottom(), false));
    g.fillRect(strip);
    // The fixed seed repeats the brushing, and strength 0.025 caps every row's alpha at 0.025.
    addBrushing(g, strip, 0.025f, 616);
    // A dark line over a light one makes a groove at the seam between panel and strip.
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.fillRect(0.0f, strip.getY(), strip.getWidth(), 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.fillRect(0.0f, strip.getY() + 1.0f, strip.getWidth(), 1.0f);

    g.setFont(makeFont(fonts.bold, 9.0f, 0.3f));
    g.setColour(juce::Colour(0xff2c2c2c).withAlpha(0.75f));
    const juce::String maker("TALLOWBARK INDUSTRIES");
    // The width is measured with the font just set, tracking included, to end the text 14 px from
    // the right edge on baseline 663.
    const auto width = g.getCurrentFont().getStringWidthFloat(maker);
    g.drawSingleLineText(maker, juce::roundToInt((float)faceWidth - 14.0f - width), stripTop + 47);
}
} // namespace

Placements readPlacements(const juce::String& layoutText)
{
    Placements placements;
    // Text that fails to parse gives a void var whose lookups return their defaults, so the map
    // stays empty.
    const auto root = juce::JSON::parse(layoutText);
    if (auto* components = root.getProperty("Components", {}).getDynamicObject())
    {
        for (const auto& entry : components->getProperties())
        {
            const auto bounds = entry.value.getProperty("bounds", {});
            // Entries without an object for bounds are left out, so they get no socket, plate or
            // label.
            if (!bounds.isObject())
                continue;
            // Missing x, y, w or h read as 0; the map is keyed by name, which fixes the
            // alphabetical order every loop over placements follows.
            placements[entry.name.toString().toStdString()] = {
                (int)bounds.getProperty("x", 0), (int)bounds.getProperty("y", 0),
                (int)bounds.getProperty("w", 0), (int)bounds.getProperty("h", 0)};
        }
    }
    return placements;
}

juce::Image renderBackground(const Placements& placements, const Typefaces& fonts, float scale)
{
    // The face is opaque RGB at the scaled size, cleared before drawing.
    juce::Image image(juce::Image::RGB, scaled(faceWidth, scale), scaled(faceHeight, scale), true);
    {
        juce::Graphics g(image);
        drawAtScale(g, scale);
        // The gradient runs from the top to the strip top; the strip is painted later.
        g.setGradientFill(juce::ColourGradient(Palette::inkTop, 0.0f, 0.0f, Palette::inkBottom,
                                               0.0f, (float)stripTop, false));
        g.fillRect(0, 0, faceWidth, stripTop);
    }
    // Grain works in image pixels, so the area is scaled here, e.g. 1616 by 1232 at scale 2; it
    // sits between the two Graphics scopes so it textures the ink fill but lies under every later
    // layer.
    addGrain(image, {0, 0, scaled(faceWidth, scale), scaled(stripTop, scale)}, 2, 808712);
    {
        juce::Graphics g(image);
        drawAtScale(g, scale);
        // Vignette: light falls on the centre of the panel.
        juce::ColourGradient vignette(juce::Colours::white.withAlpha(0.035f), 404.0f, 250.0f,
                                      juce::Colours::black.withAlpha(0.35f), 404.0f + 620.0f,
                                      250.0f, true);
        // Radial from faint white at (404, 250) to black at 35 percent 620 px away, so the panel
        // darkens toward its edges.
        g.setGradientFill(vignette);
        g.fillRect(0, 0, faceWidth, stripTop);

        drawOrbits(g);

        // Sockets go down before plates and labels, which then draw over the halos.
        for (const auto& [name, bounds] : placements)
            if (isKnob(name))
                drawKnobSocket(g, bounds.toFloat().getCentre());

        // The plate under the Delay Count knob and the seat of the Shift In Feedback button.
        if (const auto found = placements.find("Delay Count Overlay"); found != placements.end())
        {
            // The plate shows "1" and "8" 8 px in from its ends with TAPS centred between them.
            const auto plate = found->second.toFloat();
            g.setColour(juce::Colour(0xff0a0b0d));
            g.fillRoundedRectangle(plate, 3.0f);
            g.setColour(juce::Colours::white.withAlpha(0.07f));
            g.drawRoundedRectangle(plate.reduced(0.5f), 3.0f, 1.0f);
            const auto font = makeFont(fonts.bold, 8.5f, 0.18f);
            g.setColour(Palette::labelDim);
            drawCentredText(g, "1", font, {plate.getX() + 8.0f, plate.getCentreY()});
            drawCentredText(g, "8", font, {plate.getRight() - 8.0f, plate.getCentreY()});
            g.setColour(Palette::amber);
            drawCentredText(g, "TAPS", font, plate.getCentre());
        }
        if (const auto found = placements.find("Shift In Feedback"); found != placements.end())
        {
            // The seat extends 3 px beyond the button's bounds on every side.
            const auto seat = found->second.toFloat().expanded(3.0f);
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            g.fillRoundedRectangle(seat, 7.0f);
            g.setColour(juce::Colours::white.withAlpha(0.06f));
            g.drawRoundedRectangle(seat.translated(0.0f, 1.0f), 7.0f, 1.0f);
        }

        const auto labelFont = makeFont(fonts.bold, 10.5f, 0.16f);
        for (const auto& [name, bounds] : placements)
        {
            const auto text = printedLabel(name);
            if (text.isEmpty())
                continue;
            // Knob labels are centred 14 px below the bounds, the button's 15 px.
            auto below = bounds.getBottom() + (isKnob(name) ? 14.0f : 15.0f);
            // The Delay Count label moves under the overlay plate, 12 px below its bottom, when
            // the layout has that plate.
            if (name == "Delay Count Knob")
                if (const auto overlay = placements.find("Delay Count Overlay");
                    overlay != placements.end())
                    below = overlay->second.getBottom() + 12.0f;
            // A black copy 1 px lower goes down first as a shadow.
            g.setColour(juce::Colours::black.withAlpha(0.6f));
            drawCentredText(g, text, labelFont, {(float)bounds.getCentreX(), below + 1.0f});
            g.setColour(Palette::label);
            drawCentredText(g, text, labelFont, {(float)bounds.getCentreX(), below});
        }

        // Logo, readout and strip come last; the strip covers everything drawn below y 616,
        // including the lower orbits.
        drawLogo(g, fonts);
        drawReadoutWindow(g);
        drawBottomStrip(g, fonts);
    }
    return image;
}

void drawKnobFrame(juce::Graphics& g, juce::Rectangle<float> area, float proportion)
{
    const auto centre = area.getCentre();
    // Proportion 0 gives 1.2 pi, proportion 1 gives 2.8 pi and 0.5 gives 2 pi, straight up.
    const auto angle = rotaryStart + (rotaryEnd - rotaryStart) * proportion;
    constexpr float arcRadius = 31.0f;
    constexpr float bodyRadius = 23.5f;

    // Track of the value arc.
    juce::Path track;
    track.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStart, rotaryEnd,
                        true);
    g.setColour(Palette::groove);
    g.strokePath(track, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.strokePath(track, juce::PathStrokeType(1.0f));

    // Value arc with a soft glow.
    if (proportion > 0.0f)
    {
        // Skipped at proportion 0, where the arc from rotaryStart to angle has no length; the tip
        // dot below still marks the minimum.
        juce::Path value;
        value.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStart, angle,
                            true);
        // A wide faint stroke under a narrow one makes the glow; the narrow one shades from deep
        // amber at the start to amber at the current angle.
        g.setColour(Palette::amber.withAlpha(0.16f));
        g.strokePath(value, juce::PathStrokeType(7.0f, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
        g.setGradientFill(
            juce::ColourGradient(Palette::amberDeep, onCircle(centre, arcRadius, rotaryStart),
                                 Palette::amber, onCircle(centre, arcRadius, angle), false));
        g.strokePath(value, juce::PathStrokeType(2.6f, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }
    const auto tip = onCircle(centre, arcRadius, angle);
    g.setColour(Palette::amberHot.withAlpha(0.35f));
    g.fillEllipse(juce::Rectangle<float>(7.0f, 7.0f).withCentre(tip));
    g.setColour(Palette::amberHot);
    g.fillEllipse(juce::Rectangle<float>(3.2f, 3.2f).withCentre(tip));

    // Body: shadow, knurled skirt, bevelled cap.
    const auto body =
        juce::Rectangle<float>(bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre(centre);
    // The shadow sits 2.5 px low and fades out 30.5 px below the centre.
    juce::ColourGradient shadow(juce::Colours::black.withAlpha(0.7f), centre.translated(0.0f, 2.5f),
                                juce::Colours::transparentBlack,
                                centre.translated(0.0f, bodyRadius + 7.0f), true);
    g.setGradientFill(shadow);
    // Expanded by 6, the shadow is 59 px across, inside the 72 px cell.
    g.fillEllipse(body.expanded(6.0f).translated(0.0f, 2.5f));

    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff4d525c), centre.translated(-14.0f, -20.0f),
                             juce::Colour(0xff16181c), centre.translated(12.0f, 22.0f), false));
    g.fillEllipse(body);
    for (int i = 0; i < 40; ++i)
    {
        // The 40 knurl lines are offset by the knob's angle, so the skirt turns with the pointer
        // from frame to frame.
        const auto a = angle + juce::MathConstants<float>::twoPi * (float)i / 40.0f;
        g.setColour(juce::Colours::black.withAlpha(0.28f));
        g.drawLine({onCircle(centre, bodyRadius - 3.2f, a), onCircle(centre, bodyRadius - 0.4f, a)},
                   1.0f);
    }
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.drawEllipse(body, 1.0f);

    // The 47 px body reduced by 4 px on each side leaves a 39 px cap.
    const auto cap = body.reduced(4.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff23262c), cap.getTopLeft(),
                                           juce::Colour(0xff3b404a), cap.getBottomRight(), false));
    g.fillEllipse(cap);
    juce::ColourGradient sheen(juce::Colours::white.withAlpha(0.10f),
                               centre.translated(-5.0f, -9.0f), juce::Colours::transparentWhite,
                               centre.translated(-5.0f, 6.0f), true);
    g.setGradientFill(sheen);
    g.fillEllipse(cap);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.22f), cap.getTopLeft(),
                                           juce::Colours::black.withAlpha(0.4f),
                                           cap.getBottomRight(), false));
    g.drawEllipse(cap, 0.8f);

    // Pointer.
    const juce::Line<float> pointer(onCircle(centre, 6.5f, angle),
                                    onCircle(centre, bodyRadius - 5.5f, angle));
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // A negative shortening lengthens the shadow 0.5 px past the needle's inner end at radius 6.5.
    g.drawLine(pointer.withShortenedStart(-0.5f), 4.2f);
    g.setColour(Palette::ivory);
    juce::Path needle;
    needle.startNewSubPath(pointer.getStart());
    needle.lineTo(pointer.getEnd());
    g.strokePath(needle, juce::PathStrokeType(2.4f, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

juce::Image renderKnobFilmstrip(float scale)
{
    // ARGB cleared to transparent, so everything outside the knob shows the socket printed on the
    // face.
    juce::Image strip(juce::Image::ARGB, scaled(knobSize, scale),
                      scaled(knobSize * knobFrames, scale), true);
    juce::Graphics g(strip);
    drawAtScale(g, scale);
    for (int frame = 0; frame < knobFrames; ++frame)
    {
        // Restoring the state after each frame keeps the clips from intersecting, which would
        // leave later frames with nothing to draw in.
        juce::Graphics::ScopedSaveState state(g);
        const juce::Rectangle<float> area(0.0f, (float)(frame * knobSize), (float)knobSize,
                                          (float)knobSize);
        // The clip keeps each frame's glow and shadow inside its own 72 px cell.
        g.reduceClipRegion(area.toNearestInt());
        // frame / 90 runs from 0 for the top frame to 1 for frame 90, the last.
        drawKnobFrame(g, area, (float)frame / (float)(knobFrames - 1));
    }
    return strip;
}

// The background must be rendered at the same scale, with position given in 1x coordinates.
juce::Image renderDelayCountOverlay(const juce::Image& background, juce::Point<int> position,
                                    const Typefaces&, float scale)
{
    // The plate is printed on the face already; the overlay is that part of the face, so it covers
    // the lower part of the knob without a seam.
    return faceSection(background, {position.x, position.y, 63, 20}, scale);
}

juce::Image renderShiftStyleButton(bool on, const juce::Image& background,
                                   juce::Point<int> position, const Typefaces& fonts, float scale)
{
    constexpr int width = 59;
    constexpr int height = 52;
    // Starting from the face section fills the corners outside the rounded key with the face
    // behind it, so the opaque image shows no seam.
    juce::Image image = faceSection(background, {position.x, position.y, width, height}, scale);
    juce::Graphics g(image);
    drawAtScale(g, scale);

    const juce::Rectangle<float> key(1.0f, 1.0f, (float)width - 2.0f, (float)height - 2.0f);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(key, 5.0f);
    const auto face = key.reduced(1.5f);
    // The on state has a warmer, darker face and a fainter edge than the off state.
    g.setGradientFill(juce::ColourGradient(
        juce::Colour(on ? 0xff2b2a27 : 0xff30343b), face.getTopLeft(),
        juce::Colour(on ? 0xff191816 : 0xff1a1c21), face.getBottomLeft(), false));
    g.fillRoundedRectangle(face, 4.0f);
    g.setColour(juce::Colours::white.withAlpha(on ? 0.06f : 0.12f));
    g.drawRoundedRectangle(face.reduced(0.5f), 4.0f, 1.0f);

    const auto font = makeFont(fonts.bold, 8.0f, 0.08f);
    // Each row is an LED at x 7.5 and a label centred at x 33.5, on the same height.
    auto row = [&](const juce::String& text, float y, bool lit)
    {
        const juce::Point<float> led(7.5f, y);
        if (lit)
        {
            g.setColour(Palette::amber.withAlpha(0.28f));
            g.fillEllipse(juce::Rectangle<float>(9.0f, 9.0f).withCentre(led));
            g.setColour(Palette::amberHot);
        }
        else
        {
            g.setColour(juce::Colour(0xff0b0c0e));
        }
        g.fillEllipse(juce::Rectangle<float>(4.0f, 4.0f).withCentre(led));
        g.setColour(lit ? Palette::ivory : Palette::labelDim.withAlpha(0.55f));
        drawCentredText(g, text, font, {33.5f, y});
    };
    // Off lights INPUT and on lights FEEDBACK, so one row is lit in each image.
    row("INPUT", 18.5f, !on);
    row("FEEDBACK", 33.5f, on);
    // A hairline between the two positions of the switch.
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // The hairline lies between the rows at 18.5 and 33.5, with a faint light line just below it.
    g.fillRect(12.0f, 25.5f, 38.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.fillRect(12.0f, 26.5f, 38.0f, 1.0f);
    return image;
}

juce::Image renderShiftDisabledOverlay(const Typefaces& fonts)
{
    // Drawn at a fixed pixel size; it takes no scale and sets no transform.
    juce::Image image(juce::Image::ARGB, 256, 159, true);
    juce::Graphics g(image);
    const juce::Rectangle<float> veil(0.0f, 0.0f, 256.0f, 159.0f);
    g.setColour(juce::Colour(0xff0d0e11).withAlpha(0.72f));
    g.fillRoundedRectangle(veil, 10.0f);
    {
        juce::Graphics::ScopedSaveState state(g);
        juce::Path clip;
        clip.addRoundedRectangle(veil, 10.0f);
        // The clip keeps the hatching inside the rounded corners of the veil.
        g.reduceClipRegion(clip);
        g.setColour(juce::Colours::white.withAlpha(0.035f));
        // Each line rises 159 px over 159 px across, a 45 degree hatch every 9 px; starting at
        // -160 puts the first line's top end at x -1, so the hatching reaches the upper left
        // corner.
        for (float x = -160.0f; x < 256.0f; x += 9.0f)
            g.drawLine(x, 159.0f, x + 159.0f, 0.0f, 1.0f);
    }
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.drawRoundedRectangle(veil.reduced(0.5f), 10.0f, 1.0f);
    g.setColour(Palette::label.withAlpha(0.85f));
    drawCentredText(g, "SHIFT BYPASSED", makeFont(fonts.bold, 11.0f, 0.2f), veil.getCentre());
    return image;
}
juce::Image renderPreview(const Placements& placements, const Typefaces& fonts,
                          const juce::Image& background, const juce::Image& filmstrip,
                          const juce::Image& overlay, const juce::Image& buttonOn)
{
    // Built at 1x and placed pixel for pixel, so the images passed in must be the 1x renders.
    juce::Image mock(juce::Image::RGB, faceWidth, faceHeight, true);
    juce::Graphics g(mock);
    g.drawImageAt(background, 0, 0);
    int index = 0;
    for (const auto& [name, bounds] : placements)
    {
        if (!isKnob(name))
            continue;
        // Stepping by 37 through 91 frames spreads the positions: the first four knobs by name
        // show frames 11, 48, 85 and 31.
        const int frame = (index * 37 + 11) % knobFrames;
        ++index;
        // The source rectangle picks that frame's 72 px cell from the strip.
        g.drawImage(filmstrip, bounds.getX(), bounds.getY(), knobSize, knobSize, 0,
                    frame * knobSize, knobSize, knobSize);
    }
    if (const auto found = placements.find("Shift In Feedback"); found != placements.end())
        g.drawImageAt(buttonOn, found->second.getX(), found->second.getY());
    // The overlay goes on after the knobs so it covers the lower part of the Delay Count knob.
    if (const auto found = placements.find("Delay Count Overlay"); found != placements.end())
        g.drawImageAt(overlay, found->second.getX(), found->second.getY());

    // The readout as the editor draws it: black, right-justified, 21 px bold.
    g.setColour(juce::Colours::black);
    g.setFont(makeFont(fonts.bold, 21.0f, 0.0f));
    // Two rows of 200 px boxes at y -1 and 20, inset 5 px across and 1 px vertically.
    g.drawText("DELAY TIME", juce::Rectangle<int>(604, -1, 200, 40).reduced(5, 1),
               juce::Justification::right);
    g.drawText("50.00ms", juce::Rectangle<int>(604, 20, 200, 40).reduced(5, 1),
               juce::Justification::right);
    // The build string as the banner draws it.
    g.setColour(juce::Colour(0xff2c2c2c));
    g.setFont(makeFont(fonts.medium, 11.0f, 0.0f));
    // Placed at the left end of the bottom strip, inset 5 px.
    g.drawText("v1.00.37 VST3", juce::Rectangle<int>(5, 656, 100, 12).reduced(5, 0),
               juce::Justification::left);
    return mock;
}
} // namespace Artwork
