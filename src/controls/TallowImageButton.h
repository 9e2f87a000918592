#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

/** An image toggle button whose clickable area can be a rectangle of its own. */
class TallowImageButton : public juce::ImageButton
{
public:
    /** Takes the embedded images imageBaseName + "_on_png" and + "_off_png" (normal "_on", down
       "_off", exchanged when swapImages), adds listener when not null, and toggles on every click.
     */
    TallowImageButton(const std::string& name, const std::string& imageBaseName,
                      juce::Button::Listener* listener, bool swapImages);

    /** The clickable rectangle, in the parent's coordinates; a width of 0 means the whole button.
     */
    void setHitbox(int x, int y, int width, int height);

    /** Inside hitArea (left and top edges in, right and bottom out) when it has a width, else
     * inside the button. */
    bool hitTest(int x, int y) override;

    /** Space and Return click the button, as a click of the mouse does. */
    bool keyPressed(const juce::KeyPress& key) override;

    juce::Rectangle<int> hitArea;
    /** What a screen reader reads as the button's value for a toggle state; "On" and "Off" when
        empty. */
    std::function<juce::String(bool)> stateText;

protected:
    /** A toggle button named by its title: pressing or toggling it clicks it. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TallowImageButton)
};
