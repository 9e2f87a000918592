/*
 * Builds toggle image buttons from embedded PNG pairs, with an optional hit rectangle in parent
 * coordinates. Space and Return click the button. A screen reader sees a checkable toggle whose
 * press and toggle actions flip the state and notify listeners. The constructor must find both
 * resources for each state to have a picture.
 */
#include "controls/TallowImageButton.h"

#include <BinaryData.h>

namespace
{
/** The embedded image of that resource name, or an invalid image when none is embedded. */
juce::Image embeddedImage(const std::string& resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName.c_str(), size);
    // An unknown name leaves that state with an invalid image rather than failing.
    return data == nullptr ? juce::Image() : juce::ImageCache::getFromMemory(data, size);
}
} // namespace

TallowImageButton::TallowImageButton(const std::string& name, const std::string& imageBaseName,
                                     juce::Button::Listener* listener, bool swapImages)
    : juce::ImageButton(name)
{
    auto normal = embeddedImage(imageBaseName + "_on_png");
    auto down = embeddedImage(imageBaseName + "_off_png");
    if (swapImages)
        std::swap(normal, down);

    const auto none = juce::Colours::transparentWhite;
    // The normal image also serves for hover, and the transparent overlays leave every image
    // unmodified. The button is resized to the image once and is not rescaled later.
    setImages(true, false, true, normal, 1.0f, none, normal, 1.0f, none, down, 1.0f, none, 0.0f);

    // Tab never reaches the button, although keyPressed still handles keys if it gets focus
    // another way.
    setWantsKeyboardFocus(false);
    if (listener != nullptr)
        addListener(listener);
    setClickingTogglesState(true);
    setName(name);
}

void TallowImageButton::setHitbox(int x, int y, int width, int height)
{
    hitArea = {x, y, width, height};
}

bool TallowImageButton::hitTest(int x, int y)
{
    // hitArea is in the parent's space, so the local point is shifted by the button's position.
    // With the button at (100,50), local (10,5) is tested as (110,55).
    if (hitArea.getWidth() > 0)
        return hitArea.contains(x + getX(), y + getY());
    return getLocalBounds().contains(x, y);
}

bool TallowImageButton::keyPressed(const juce::KeyPress& key)
{
    // Presses with any modifier are refused so that host shortcuts such as Ctrl+Return pass
    // through; a disabled button takes no keys.
    if (!isEnabled() || key.getModifiers().isAnyModifierKeyDown() ||
        (key.getKeyCode() != juce::KeyPress::spaceKey &&
         key.getKeyCode() != juce::KeyPress::returnKey))
        return false;
    triggerClick();
    return true;
}

namespace
{
class ImageButtonAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit ImageButtonAccessibilityHandler(TallowImageButton& buttonToWrap)
        : juce::AccessibilityHandler(buttonToWrap, juce::AccessibilityRole::toggleButton,
                                     juce::AccessibilityActions()
                                         .addAction(juce::AccessibilityActionType::press,
                                                    [&buttonToWrap] { click(buttonToWrap); })
                                         .addAction(juce::AccessibilityActionType::toggle,
                                                    [&buttonToWrap] { click(buttonToWrap); }),
                                     {std::make_unique<Value>(buttonToWrap)}),
          button(buttonToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Always checkable; checked mirrors the toggle state.
        auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

private:
    /** What a mouse click does, at once: the toggle flips and the listeners hear of it. */
    static void click(TallowImageButton& button)
    {
        // The notification is synchronous, so listeners have run before the accessibility action
        // returns.
        button.setToggleState(!button.getToggleState(), juce::sendNotificationSync);
    }

    class Value : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit Value(TallowImageButton& buttonToWrap) : button(buttonToWrap) {}

        // Read-only: the value changes only through the press and toggle actions, so
        // setValueAsString ignores text.
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            const bool on = button.getToggleState();
            // With no stateText set, the reader hears "On" or "Off".
            return button.stateText ? button.stateText(on) : juce::String(on ? "On" : "Off");
        }
        void setValueAsString(const juce::String&) override {}

    private:
        TallowImageButton& button;
    };

    TallowImageButton& button;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> TallowImageButton::createAccessibilityHandler()
{
    return std::make_unique<ImageButtonAccessibilityHandler>(*this);
}
