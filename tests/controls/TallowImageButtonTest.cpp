/*
 * Tests TallowImageButton, a toggling image button built from a name, an image stem, an optional
 * listener and a swap flag. Images come from the embedded BinaryData resources. A stem with no
 * matching resource leaves the button without images and with zero size. The tests cover which of
 * the on and off images becomes the normal and the down image, what the button paints in each
 * toggle state, and how hitTest uses the optional hit area, which is given in parent coordinates.
 * Through DesktopMouse they also check that each click flips the state before the listener is
 * told.
 */
#include "ControlsTestSupport.h"

#include "controls/TallowImageButton.h"
#include "support/ImageMeasures.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
juce::Image embedded(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    // juce::Image equality compares shared pixel data, so the == checks below rely on the button
    // holding the very same images that ImageCache returns here.
    return juce::ImageCache::getFromMemory(data, size);
}

class ClickCounter : public juce::Button::Listener
{
public:
    void buttonClicked(juce::Button* button) override
    {
        ++clicks;
        // The state is read inside the callback, so the test sees it as it was when the listener
        // was notified.
        stateAtClick = button->getToggleState();
    }
    int clicks = 0;
    bool stateAtClick = false;
};

juce::Image paint(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}

} // namespace

TEST(TallowImageButton, TheEditorsStemNamesNoResourceSoItStartsWithoutImages)
{
    ClickCounter listener;
    TallowImageButton button("Shift In Feedback", "Shift In Feedback", &listener, true);
    EXPECT_EQ(button.getName(), "Shift In Feedback");
    EXPECT_FALSE(button.getNormalImage().isValid());
    EXPECT_FALSE(button.getDownImage().isValid());
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>()) << "no image, so no size";
    EXPECT_FALSE(button.getWantsKeyboardFocus());
    EXPECT_TRUE(button.getClickingTogglesState());
    EXPECT_EQ(button.hitArea, juce::Rectangle<int>());
}

TEST(TallowImageButton, TakesTheOnAndOffImagesOfItsStemAndSwapsThemOnRequest)
{
    const auto on = embedded("shiftstyle_on_png");
    const auto off = embedded("shiftstyle_off_png");
    ASSERT_TRUE(on.isValid() && off.isValid());

    // With the swap flag true, the off image is the normal and mouse-over image and the on image
    // is the down image; with false, the roles reverse.
    TallowImageButton swapped("Swapped", "shiftstyle", nullptr, true);
    EXPECT_EQ(swapped.getNormalImage(), off);
    EXPECT_EQ(swapped.getOverImage(), off) << "the normal image is also the mouse-over image";
    EXPECT_EQ(swapped.getDownImage(), on);
    EXPECT_EQ(swapped.getBounds(), juce::Rectangle<int>(0, 0, 59, 52))
        << "sized to the normal image";

    TallowImageButton plain("Plain", "shiftstyle", nullptr, false);
    EXPECT_EQ(plain.getNormalImage(), on);
    EXPECT_EQ(plain.getDownImage(), off);
}

TEST(TallowImageButton, ShowsTheOffImageWhileOffAndTheOnImageWhileOnWhenSwapped)
{
    const auto on = embedded("shiftstyle_on_png");
    const auto off = embedded("shiftstyle_off_png");
    TallowImageButton button("Shift In Feedback", "shiftstyle", nullptr, true);

    button.setToggleState(false, juce::dontSendNotification);
    EXPECT_TRUE(samePixels(paint(button), off));
    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_TRUE(samePixels(paint(button), on));

    TallowImageButton plain("Plain", "shiftstyle", nullptr, false);
    EXPECT_TRUE(samePixels(paint(plain), on)) << "without swapping the on image shows while off";
}

TEST(TallowImageButton, WithoutAHitAreaTheWholeRectangleReactsTransparentPixelsIncluded)
{
    TallowImageButton button("Button", "none", nullptr, false);
    // The image is fully transparent, so any hit must come from the rectangle and not from pixel
    // alpha.
    const juce::Image clear(juce::Image::ARGB, 59, 52, true);
    const auto none = juce::Colours::transparentWhite;
    // The first flag resizes the button to the 59 by 52 image, so local 0..58 by 0..51 is inside;
    // the last argument is the alpha threshold for hit testing, here 0.
    button.setImages(true, false, true, clear, 1.0f, none, clear, 1.0f, none, clear, 1.0f, none,
                     0.0f);
    button.setTopLeftPosition(100, 40);

    EXPECT_TRUE(button.hitTest(0, 0));
    EXPECT_TRUE(button.hitTest(58, 51));
    EXPECT_FALSE(button.hitTest(59, 51));
    EXPECT_FALSE(button.hitTest(58, 52));
    EXPECT_FALSE(button.hitTest(-1, 0));
}

TEST(TallowImageButton, AHitAreaInParentCoordinatesDecidesAlone)
{
    TallowImageButton button("Button", "shiftstyle", nullptr, true);
    button.setBounds(0, 0, 59, 52);
    // The button is at 0,0, so parent and local coordinates agree; the area covers 10..29 on both
    // axes.
    button.setHitbox(10, 10, 20, 20);
    EXPECT_EQ(button.hitArea, juce::Rectangle<int>(10, 10, 20, 20));

    EXPECT_FALSE(button.hitTest(5, 5));
    EXPECT_TRUE(button.hitTest(10, 10)) << "left and top edges are inside";
    EXPECT_TRUE(button.hitTest(29, 29));
    EXPECT_FALSE(button.hitTest(30, 30)) << "right and bottom edges are outside";
    EXPECT_FALSE(button.hitTest(30, 10));

    // The point is translated by the button's position into the parent's coordinates.
    button.setTopLeftPosition(100, 50);
    // The button is now at 100,50, so a hit area starting at 110,60 begins at local 10,10.
    button.setHitbox(110, 60, 20, 20);
    EXPECT_TRUE(button.hitTest(10, 10));
    EXPECT_FALSE(button.hitTest(9, 10));

    // A zero width switches back to the whole rectangle.
    button.setHitbox(0, 0, 0, 20);
    EXPECT_TRUE(button.hitTest(0, 0));
}

TEST(TallowImageButton, EveryClickTogglesAndThenTellsTheListener)
{
    RecordingParent parent;
    parent.setBounds(0, 0, 200, 200);
    ClickCounter listener;
    TallowImageButton button("Shift In Feedback", "shiftstyle", &listener, true);
    // The button is 59 by 52 at 20,30 in the parent, so the click at 40,50 lands on its local
    // point 20,20.
    button.setTopLeftPosition(20, 30);
    parent.addAndMakeVisible(button);
    {
        DesktopMouse driver(parent);
        ASSERT_TRUE(driver.ready()) << "needs an X display: run under xvfb-run";
        driver.click({40.0f, 50.0f});
        EXPECT_EQ(listener.clicks, 1);
        EXPECT_TRUE(listener.stateAtClick) << "the state flips before the listener hears of it";
        driver.pause();
        driver.click({40.0f, 50.0f});
        EXPECT_EQ(listener.clicks, 2);
        EXPECT_FALSE(button.getToggleState());

        // Outside the hit area the button does not react, though the pointer is over its image.
        button.setHitbox(20, 30, 10, 10);
        driver.pause();
        driver.click({60.0f, 70.0f});
        EXPECT_EQ(listener.clicks, 2);
        driver.pause();
        driver.click({25.0f, 35.0f});
        EXPECT_EQ(listener.clicks, 3);
    }
    parent.removeAllChildren();
}
