/*
 * Draws the plug-in's popup menu rows, filmstrip knobs and image buttons on top of LookAndFeel_V3,
 * plus the amber focus ring that knobs and image buttons share. Knob frames and button images go
 * through ScaledArtwork, so the artwork comes from the version for the screen's pixel scale. A
 * ring appears only after the owner calls setFocusRingsShown(true) and the control has keyboard
 * focus. A menu row is laid out by cutting its rectangle from the right: first the icon or tick
 * column, then the submenu arrow, then a 5 px left margin, leaving the rest for the text and a
 * right-aligned shortcut.
 */
#include "controls/LookAndFeel_Tallowbark.h"

#include "controls/TextureKnob.h"
#include "resources/ScaledArtwork.h"

namespace
{
/** The rectangle reduced by dx on the left and right and dy on the top and bottom, never below zero
 * size. */
juce::Rectangle<int> reducedNotNegative(const juce::Rectangle<int>& r, int dx, int dy)
{
    // Both sides shrink together, so a width of 8 with dx 5 gives 8 - 10 = -2, which is clamped to
    // 0. The x still moves by 5.
    return {r.getX() + dx, r.getY() + dy, juce::jmax(0, r.getWidth() - 2 * dx),
            juce::jmax(0, r.getHeight() - 2 * dy)};
}
} // namespace

void LookAndFeel_Tallowbark::drawPopupMenuItem(
    juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
    bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
    const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        auto r = reducedNotNegative(area, 5, 0);
        // A separator less than 2 pixels high has nothing above its line.
        r.removeFromTop(juce::jmax(0, juce::jmin(r.getHeight(), r.getHeight() / 2 - 1)));
        // A dark line above a light one reads as an engraved groove; swapping the pairs would make
        // it look raised.
        g.setColour(juce::Colour(0x33000000));
        g.fillRect(r.removeFromTop(1));
        g.setColour(juce::Colour(0x66ffffff));
        g.fillRect(r.removeFromTop(1));
        return;
    }

    // Ticked items use the header colour so the current choice stands out; a caller's textColour
    // overrides both.
    auto colour =
        findColour(isTicked ? juce::PopupMenu::headerTextColourId : juce::PopupMenu::textColourId);
    if (textColour != nullptr)
        colour = *textColour;

    auto r = reducedNotNegative(area, 1, 1);

    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
    }

    g.setColour(colour);
    // The opacity applies to the colour just set, so text, tick and arrow are dimmed to 30% but
    // the highlight above is not.
    if (!isActive)
        g.setOpacity(0.3f);

    auto font = getPopupMenuFont();
    // A 20 px row caps the font at about 15.4 px; a smaller popup font is kept as it is.
    const auto maxFontHeight = (float)area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);
    g.setFont(font);

    // The column is 5/4 of the inner height, capped at the row width: a 24 px row has a 22 px
    // inner height and so a 27 px column. The icon area is inset 3 px on each side, so it is 21 by
    // 16; the jmax(…, 6) keeps both sizes from going negative.
    const auto iconColumnWidth = juce::jmin(r.getWidth(), (r.getHeight() * 5) / 4);
    const juce::Rectangle<float> iconArea((float)(r.getRight() - iconColumnWidth + 3),
                                          (float)(r.getY() + 3),
                                          (float)(juce::jmax(iconColumnWidth, 6) - 6),
                                          (float)(juce::jmax(area.getHeight() - 2, 6) - 6));
    if (icon != nullptr)
    {
        icon->drawWithin(
            g, iconArea,
            juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
    }
    // The column is removed even when there is no icon or tick, so the text of every row lines up.
    r.removeFromRight(iconColumnWidth);

    if (hasSubMenu)
    {
        // The arrow uses the full popup font, not the height-capped one, and points right; it is
        // 0.6 times its height wide and centred vertically.
        const auto arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const auto arrowColumn = r.removeFromRight(juce::jmin(r.getWidth(), (int)arrowHeight));
        const auto x = (float)arrowColumn.getX();
        const auto y = (float)(r.getY() + r.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle(x, y - arrowHeight * 0.5f, x, y + arrowHeight * 0.5f,
                          x + 0.6f * arrowHeight, y);
        g.fillPath(arrow);
    }

    // The 5 px inset is capped at the remaining width, so a very narrow row cannot go negative.
    r.removeFromLeft(juce::jmin(5, r.getWidth()));
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // The shortcut shares the text rectangle but is right-justified, at 75% height and 95%
        // width.
        shortcutFont.setHeight(font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

// The width, height, position and angle arguments are ignored, and the frame is drawn at the
// knob's own frame size. Other sliders, knobs without a valid strip, and a negative frame index
// draw nothing.
void LookAndFeel_Tallowbark::drawRotarySlider(juce::Graphics& g, int x, int y, int, int, float,
                                              float, float, juce::Slider& slider)
{
    auto* knob = dynamic_cast<TextureKnob*>(&slider);
    if (knob == nullptr || !knob->filmstripImage.isValid())
        return;
    const auto frame = knob->getFrameIndex();
    if (frame < 0)
        return;
    const juce::Rectangle<int> area{x + knob->imagePosition.x, y + knob->imagePosition.y,
                                    knob->frameWidth, knob->frameHeight};
    // Frames are stacked vertically, so frame 3 of a strip with 50 px frames starts at y = 150.
    ScaledArtwork::draw(g, knob->filmstripImage, area,
                        {0, frame * knob->frameHeight, knob->frameWidth, knob->frameHeight});
    if (focusRingsShown && knob->hasKeyboardFocus(false))
        drawFocusRing(g, area.toFloat().reduced(1.0f), (float)area.getWidth() * 0.5f);
}

void LookAndFeel_Tallowbark::drawFocusRing(juce::Graphics& g, juce::Rectangle<float> area,
                                           float cornerSize)
{
    g.setColour(juce::Colour(focusRingColour));
    g.drawRoundedRectangle(area, cornerSize, 1.5f);
}

void LookAndFeel_Tallowbark::drawImageButton(juce::Graphics& g, juce::Image* image, int imageX,
                                             int imageY, int imageW, int imageH,
                                             const juce::Colour& overlayColour, float imageOpacity,
                                             juce::ImageButton& button)
{
    {
        // The base fits whichever image it gets into the same rectangle.
        const juce::Graphics::ScopedSaveState state(g);
        // The saved state limits whatever prepareToDraw changes in g to the base drawing, so the
        // ring below is drawn in g's original space. A null image is passed on as null.
        auto version = image != nullptr ? ScaledArtwork::prepareToDraw(g, *image) : juce::Image();
        juce::LookAndFeel_V3::drawImageButton(g, image != nullptr ? &version : nullptr, imageX,
                                              imageY, imageW, imageH, overlayColour, imageOpacity,
                                              button);
    }
    if (focusRingsShown && button.hasKeyboardFocus(false))
        drawFocusRing(
            g, juce::Rectangle<int>(imageX, imageY, imageW, imageH).toFloat().reduced(1.0f), 5.0f);
}

int LookAndFeel_Tallowbark::getSliderThumbRadius(juce::Slider&)
{
    return 0;
}
