/*
 * Tests what assistive technology and the keyboard see of the full editor that EditorTest builds.
 * It checks the role, title and value string of each knob, that screen-reader and key changes
 * reach the parameters inside one gesture, and that the shift-path toggle answers the press action
 * and the Space and Return keys. It also checks the Tab order, which components stay hidden from
 * the reader, and the focus ring on the focused control. Parameters are set with host
 * notification, and the editor's or knob's timerCallback is run by hand wherever the display must
 * catch up before it is read.
 */
#include "EditorTestSupport.h"
#include "controls/ControlsTestSupport.h"

#include "controls/TallowImageButton.h"
#include "controls/TextureKnob.h"
#include "support/ImageMeasures.h"

#include <vector>

using Kind = HostRecorder::Kind;

namespace
{
/** The editor in a window of its own: JUCE gives accessibility handlers to shown components only.
 */
struct Accessibility : EditorTest
{
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running when there is no display.
        ASSERT_TRUE(testsHaveDisplay) << "needs an X display (run under xvfb-run)";
        editor->addToDesktop(0);
        editor->setVisible(true);
    }

    void TearDown() override { editor->removeFromDesktop(); }

    juce::AccessibilityHandler* handlerOf(const juce::String& name) const
    {
        auto* component = child(name);
        // Null when the child is missing or has no handler; the decoration checks below rely on
        // that null.
        return component != nullptr ? component->getAccessibilityHandler() : nullptr;
    }

    static void set(juce::RangedAudioParameter& parameter, float value)
    {
        // Takes a value in the parameter's own units and converts it through the parameter's
        // range, skew included.
        parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
    }
};
} // namespace

TEST_F(Accessibility, EveryKnobIsASliderNamedAsPrintedWithTheReadoutsValue)
{
    const struct
    {
        const char* component;
        const char* title;
        juce::RangedAudioParameter* parameter;
        float value;
        const char* valueText;
    } cases[] = {
        {"Dry Knob", "Dry", processor.dryParam, -18.0f, "-inf dB"},
        {"Wet Knob", "Wet", processor.wetParam, -6.5f, "-6.50dB"},
        {"Delay Count Knob", "Delay Count", processor.countParam, 3.72f, "3"},
        {"Delay Time Knob", "Delay Time", processor.delayParam, 120.0f, "120.00ms"},
        {"Time Spread Knob", "Time Spread", processor.timeSpreadParam, 1.61803f, "1.62"},
        {"Feedback Knob", "Feedback", processor.feedbackParam, 70.0f, "70.00%"},
        {"Shift Knob", "Shift", processor.shiftParam, 333.0f, "333.00Hz"},
        {"Shift Style Knob", "Shift Style", processor.shiftStyleParam, 3.72f, "LITTLE"},
    };
    // Each case sets the parameter, then reads the handler's value string, which must match the
    // editor's readout text. For example, Dry at -18 reads -inf dB, and Delay Count at 3.72 reads
    // 3.
    for (const auto& c : cases)
    {
        auto* handler = handlerOf(c.component);
        ASSERT_NE(handler, nullptr) << c.component;
        EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::slider) << c.component;
        EXPECT_EQ(handler->getTitle(), c.title) << c.component;
        set(*c.parameter, c.value);
        ASSERT_NE(handler->getValueInterface(), nullptr) << c.component;
        EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), c.valueText)
            << c.component;
    }
}

TEST_F(Accessibility, AScreenReadersChangeWritesTheParameterInsideOneGesture)
{
    auto* handler = handlerOf("Feedback Knob");
    ASSERT_NE(handler, nullptr);
    HostRecorder host(*processor.feedbackParam);
    // The value is in the parameter's own units, as the expected 70 shows.
    handler->getValueInterface()->setValue(70.0);
    EXPECT_FLOAT_EQ(processor.feedbackParam->get(), 70.0f);
    EXPECT_EQ(host.kinds(), (std::vector<Kind>{Kind::begin, Kind::value, Kind::end}));
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), "70.00%");
}

TEST_F(Accessibility, KeysMoveAKnobByStepsPagesAndToItsEndsEachInOneGesture)
{
    const struct
    {
        const char* component;
        juce::AudioParameterFloat* parameter;
        float start;
        int key;
        float expected;
    } cases[] = {
        {"Feedback Knob", processor.feedbackParam, 50.0f, juce::KeyPress::upKey, 51.0f},
        {"Feedback Knob", processor.feedbackParam, 50.0f, juce::KeyPress::rightKey, 51.0f},
        {"Feedback Knob", processor.feedbackParam, 50.0f, juce::KeyPress::downKey, 49.0f},
        {"Feedback Knob", processor.feedbackParam, 50.0f, juce::KeyPress::pageUpKey, 60.0f},
        {"Feedback Knob", processor.feedbackParam, 50.0f, juce::KeyPress::pageDownKey, 40.0f},
        {"Feedback Knob", processor.feedbackParam, 50.0f, juce::KeyPress::homeKey, 0.0f},
        {"Feedback Knob", processor.feedbackParam, 50.0f, juce::KeyPress::endKey, 100.0f},
        {"Feedback Knob", processor.feedbackParam, 99.5f, juce::KeyPress::pageUpKey, 100.0f},
        {"Delay Count Knob", processor.countParam, 4.0f, juce::KeyPress::upKey, 5.0f},
        {"Delay Count Knob", processor.countParam, 4.0f, juce::KeyPress::leftKey, 3.0f},
        {"Shift Style Knob", processor.shiftStyleParam, 2.0f, juce::KeyPress::upKey, 3.0f},
    };
    for (const auto& c : cases)
    {
        // Each case first sets the start value and runs the knob's timer, so the key moves from
        // that value. The recorder is made afterwards, so it counts only the key's gesture. Steps
        // are 1, pages are 10, Home and End go to the ends, and a page up from 99.5 stops at 100.
        auto* knob = childAs<TextureKnob>(c.component);
        set(*c.parameter, c.start);
        knob->timerCallback();
        HostRecorder host(*c.parameter);
        EXPECT_TRUE(knob->keyPressed(juce::KeyPress(c.key)));
        EXPECT_NEAR(c.parameter->get(), c.expected, 1e-3f) << c.component << " key " << c.key;
        EXPECT_EQ(host.count(Kind::begin), 1) << c.component << " key " << c.key;
        EXPECT_EQ(host.count(Kind::end), 1) << c.component << " key " << c.key;
    }
    // A false return leaves the key to be handled elsewhere.
    EXPECT_FALSE(childAs<TextureKnob>("Feedback Knob")->keyPressed(juce::KeyPress('a')))
        << "other keys are left to the host";
}

TEST_F(Accessibility, ShiftPathIsAToggleButtonThatTheReaderAndTheKeyboardPress)
{
    auto* handler = handlerOf("Shift In Feedback");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ(handler->getTitle(), "Shift Path");

    // The test starts from whatever state the parameter holds and checks each flip against it.
    const bool before = processor.shiftPathParam->get();
    EXPECT_EQ(handler->getCurrentState().isChecked(), before);
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(),
              before ? "FEEDBACK" : "INPUT");

    {
        HostRecorder host(*processor.shiftPathParam);
        ASSERT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
        EXPECT_NE(processor.shiftPathParam->get(), before);
        EXPECT_EQ(host.kinds(), (std::vector<Kind>{Kind::begin, Kind::value, Kind::end}));
    }
    // The editor's timer brings the button's toggle state in line with the parameter before the
    // handler is read again.
    editor->timerCallback();
    EXPECT_EQ(handler->getCurrentState().isChecked(), !before);

    auto* button = childAs<TallowImageButton>("Shift In Feedback");
    EXPECT_TRUE(button->getWantsKeyboardFocus());
    for (const int key : {(int)juce::KeyPress::spaceKey, (int)juce::KeyPress::returnKey})
    {
        const bool was = processor.shiftPathParam->get();
        EXPECT_TRUE(button->keyPressed(juce::KeyPress(key)));
        // A button's key press triggers its click through the message queue, so pending messages
        // are delivered before the parameter is checked.
        deliverMessages(50);
        EXPECT_NE(processor.shiftPathParam->get(), was) << "key " << key;
        editor->timerCallback();
    }
}

TEST_F(Accessibility, TabFollowsTheSignalAndTheDecorationIsHidden)
{
    std::vector<juce::String> order;
    // The traverser lists only the controls, in the order Tab visits them.
    for (auto* component : editor->createKeyboardFocusTraverser()->getAllComponents(editor.get()))
        order.push_back(component->getName());
    EXPECT_EQ(order,
              (std::vector<juce::String>{"Dry Knob", "Wet Knob", "Delay Count Knob",
                                         "Delay Time Knob", "Time Spread Knob", "Feedback Knob",
                                         "Shift In Feedback", "Shift Knob", "Shift Style Knob"}));

    // Each decoration must have no accessibility handler at all.
    for (const auto* decoration : {"Background", "Delay Count Overlay", "Boring Area"})
        EXPECT_EQ(handlerOf(decoration), nullptr) << decoration << " is shown to the reader";
    for (const auto* readout : {"LastParam", "LastValue"})
    {
        ASSERT_NE(handlerOf(readout), nullptr) << readout;
        EXPECT_EQ(handlerOf(readout)->getRole(), juce::AccessibilityRole::label) << readout;
    }

    auto* window = editor->getAccessibilityHandler();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTitle(), "Quillmere");
    EXPECT_TRUE(window->getActions().contains(juce::AccessibilityActionType::showMenu));
}

TEST_F(Accessibility, TheControlWithTheKeyboardIsRingedAndOnlyIt)
{
    const auto picture = [this](const char* name)
    { return editor->createComponentSnapshot(child(name)->getBounds()); };
    // These pictures are taken before any control has keyboard focus, so they serve as references
    // without a ring.
    const auto knobAlone = picture("Feedback Knob");
    const auto buttonAlone = picture("Shift In Feedback");

    // Rings show while the keyboard is in use: Tab from the control before each.
    const auto tab = [this]
    { editor->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey)); };
    // Focus is placed on Time Spread first, so that Tab, a keyboard action, brings it to Feedback;
    // rings show only while the keyboard is in use.
    child("Time Spread Knob")->grabKeyboardFocus();
    tab();
    ASSERT_TRUE(child("Feedback Knob")->hasKeyboardFocus(false));
    EXPECT_GT(differingPixels(picture("Feedback Knob"), knobAlone), 100) << "no ring on the knob";

    tab();
    ASSERT_TRUE(child("Shift In Feedback")->hasKeyboardFocus(false));
    EXPECT_GT(differingPixels(picture("Shift In Feedback"), buttonAlone), 100)
        << "no ring on the button";
    // Once focus moves on, the knob's picture matches its reference pixel for pixel.
    EXPECT_EQ(differingPixels(picture("Feedback Knob"), knobAlone), 0) << "the knob keeps its ring";
}
