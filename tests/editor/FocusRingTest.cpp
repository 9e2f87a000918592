// The keyboard's focus ring shows only while the keyboard is in use, as on desktops and in
// browsers: the window gives the keyboard to its first control whenever it is clicked or
// activated, and a user who never pressed a key must not see a ring there.
#include "EditorTestSupport.h"

#include "support/ImageMeasures.h"

#include <memory>
#include <utility>

namespace
{
const juce::Rectangle<int> faceBounds{0, 0, 808, 712};

/** The editor in a window that has the keyboard, driven by the mouse and the keys through the
    window as a user drives it, with the pointer away from it so the readout stays empty. */
struct FocusRings : EditorTest
{
    void SetUp() override
    {
        ASSERT_TRUE(testsHaveDisplay) << "needs an X display (run under xvfb-run)";
        asDrawn = face();
        juce::Desktop::setMousePosition({1000, 900});
        mouse = std::make_unique<DesktopMouse>(*editor);
        ASSERT_TRUE(mouse->ready());
        deliverMessages(200);
    }

    void TearDown() override { mouse.reset(); }

    juce::Image face() const { return editor->createComponentSnapshot(faceBounds); }

    void press(const juce::KeyPress& key) { editor->getPeer()->handleKeyPress(key); }

    juce::Point<float> centreOf(const char* name) const
    {
        return child(name)->getBounds().getCentre().toFloat();
    }

    /** How many pixels of the face differ from its picture as drawn, outside r and inside it. */
    std::pair<int, int> changesOutsideAndIn(juce::Rectangle<int> r) const
    {
        const auto now = face();
        std::pair<int, int> count{0, 0};
        for (int y = 0; y < now.getHeight(); ++y)
            for (int x = 0; x < now.getWidth(); ++x)
                if (now.getPixelAt(x, y) != asDrawn.getPixelAt(x, y))
                    ++(r.contains(x, y) ? count.second : count.first);
        return count;
    }

    juce::Image asDrawn;
    std::unique_ptr<DesktopMouse> mouse;
};

const juce::Point<float> onTheBackground{20.0f, 200.0f};
} // namespace

TEST_F(FocusRings, TheMouseLeavesTheFaceAsDrawnWhereverItPresses)
{
    EXPECT_EQ(differingPixels(face(), asDrawn), 0) << "the window's activation drew something";

    mouse->press(onTheBackground);
    mouse->drag({200.0f, 250.0f});
    mouse->release({300.0f, 260.0f});
    EXPECT_TRUE(child("Dry Knob")->hasKeyboardFocus(false))
        << "the window gives the keyboard to its first control";
    EXPECT_EQ(differingPixels(face(), asDrawn), 0) << "a drag on the background";

    const struct
    {
        const char* what;
        const char* control;
    } presses[] = {{"a press on a knob", "Feedback Knob"},
                   {"a press on the button", "Shift In Feedback"}};
    for (const auto& p : presses)
    {
        mouse->pause();
        mouse->click(centreOf(p.control));
        EXPECT_EQ(changesOutsideAndIn(child(p.control)->getBounds()).first, 0) << p.what;
    }
}

TEST_F(FocusRings, TabRingsTheControlWithTheKeyboardAndAPressHidesTheRingAgain)
{
    mouse->click(onTheBackground);
    press(juce::KeyPress(juce::KeyPress::tabKey));
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->getParentComponent(), editor.get()) << "Tab left the editor";
    const auto [outside, inside] = changesOutsideAndIn(focused->getBounds());
    EXPECT_EQ(outside, 0) << "a ring outside " << focused->getName();
    EXPECT_GT(inside, 100) << "no ring on " << focused->getName();

    mouse->click(onTheBackground);
    EXPECT_TRUE(focused->hasKeyboardFocus(false)) << "the press took the keyboard away";
    EXPECT_EQ(differingPixels(face(), asDrawn), 0) << "the ring stayed after a press";
}
