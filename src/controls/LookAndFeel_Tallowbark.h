#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's look-and-feel: LookAndFeel_V3 with filmstrip knobs and its own popup menu items.
 */
class LookAndFeel_Tallowbark : public juce::LookAndFeel_V3
{
public:
    LookAndFeel_Tallowbark() = default;

    /** Separator rows, highlight, tick or icon at the right, submenu arrow, text 5 px in, shortcut
     * at the right. */
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** A TextureKnob draws one filmstrip frame at its imagePosition, 1:1 in logical pixels, from
     * the strip's version for the screen's pixel scale, with a ring while it has the keyboard
     * and rings are shown; any other slider draws nothing. */
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                          juce::Slider& slider) override;

    /** Draws the button's image from its version for the screen's pixel scale, if it has one,
        with a ring while the button has the keyboard and rings are shown. */
    void drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                         int imageH, const juce::Colour& overlayColour, float imageOpacity,
                         juce::ImageButton& button) override;

    /** 0 for every slider. */
    int getSliderThumbRadius(juce::Slider& slider) override;

    /** Whether the control that has the keyboard shows its ring. As on desktops and in browsers,
        the owner shows rings only while the keyboard is in use: a user who clicks never sees
        one on a control they did not touch. Off at first. */
    void setFocusRingsShown(bool shouldBeShown) { focusRingsShown = shouldBeShown; }
    bool areFocusRingsShown() const { return focusRingsShown; }

    /** The outline around the control that has the keyboard, for those who move with Tab. */
    static void drawFocusRing(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
    /** The face's amber. */
    static constexpr juce::uint32 focusRingColour = 0xffe8a447;

private:
    bool focusRingsShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LookAndFeel_Tallowbark)
};
