/*
 * Tests TextureKnob, a slider bound to an AudioParameterFloat: its rotary setup, how it follows
 * the parameter on a timer without writing back, how drags, clicks, double clicks, Alt clicks and
 * the wheel reach the host through gestures, how it picks a filmstrip frame from its value, and
 * how it paints that frame. Unit tests build the knob directly and call timerCallback and
 * valueChanged by hand. Interactive tests place it in KnobOnScreen and drive it through
 * DesktopMouse, which needs an X display. Each HostRecorder is created after setup, so it sees
 * only the events of the action under test.
 */
#include "ControlsTestSupport.h"

#include "controls/LookAndFeel_Tallowbark.h"
#include "controls/TextureKnob.h"

#include <gtest/gtest.h>

using Kind = HostRecorder::Kind;

namespace
{
/** A knob of 72 by 72 inside a parent on the desktop, driven by the mouse machinery. */
struct KnobOnScreen
{
    // The knob sits at 50,50 and is 72 wide and high, so its centre in parent coordinates is 50 +
    // 72 / 2 = 86 on both axes, the value of centre below. The default resetValue of 50 equals the
    // linear parameter's default.
    explicit KnobOnScreen(juce::AudioParameterFloat* parameter, float resetValue = 50.0f,
                          float interval = 0.0f)
        : knob(std::make_shared<TextureKnob>(parameter, resetValue, interval))
    {
        parent.setBounds(0, 0, 200, 200);
        knob->setBounds(50, 50, 72, 72);
        parent.addAndMakeVisible(*knob);
        // The driver is made last, after the knob is in the parent, and the destructor drops it
        // first, before the children are removed.
        driver = std::make_unique<DesktopMouse>(parent);
    }
    ~KnobOnScreen()
    {
        driver.reset();
        parent.removeAllChildren();
    }

    RecordingParent parent;
    std::shared_ptr<TextureKnob> knob;
    std::unique_ptr<DesktopMouse> driver;
    const juce::Point<float> centre{86.0f, 86.0f};
};
} // namespace

TEST(TBIKnob, IsARotaryVerticalDragSliderOverTheParametersLinearRange)
{
    ParameterHolder holder;
    TextureKnob knob(holder.skewed, 50.0f, 0.5f);

    EXPECT_EQ(knob.getName(), "Delay") << "component name is the parameter ID";
    EXPECT_EQ(knob.parameter, holder.skewed);
    EXPECT_EQ(knob.getMinimum(), 10.0);
    EXPECT_EQ(knob.getMaximum(), 250.0);
    EXPECT_EQ(knob.getInterval(), 0.5);
    EXPECT_DOUBLE_EQ(knob.getSkewFactor(), 1.0)
        << "the knob turns linearly; the skew is the host's business";
    EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_DOUBLE_EQ(knob.getDoubleClickReturnValue(), 50.0);
    EXPECT_TRUE(knob.isDoubleClickReturnEnabled());
    EXPECT_FALSE(knob.getSliderSnapsToMousePosition());
    EXPECT_FLOAT_EQ(knob.getRotaryParameters().startAngleRadians,
                    juce::MathConstants<float>::pi * 1.2f);
    EXPECT_FLOAT_EQ(knob.getRotaryParameters().endAngleRadians,
                    juce::MathConstants<float>::pi * 2.8f);
    // With a sensitivity of 250, a vertical drag of 250 pixels covers the whole range. The arc
    // runs from 1.2π to 2.8π, 1.6π radians in all. The timer interval 1000 / 16 is 62 ms in
    // integer division.
    EXPECT_EQ(knob.getMouseDragSensitivity(), 250);
    EXPECT_TRUE(knob.isTimerRunning());
    EXPECT_EQ(knob.getTimerInterval(), 1000 / 16);
    EXPECT_EQ(knob.imagePosition, juce::Point<int>());
    EXPECT_FALSE(knob.valueTextTransform);
}

TEST(TextureKnob, StartsAtTheParametersValueWithoutAFilmstrip)
{
    ParameterHolder holder;
    // The parameter is set before the knob exists, so the constructor itself must read it;
    // getFrameIndex reports -1 while frameCount is 0.
    holder.linear->setValueNotifyingHost(holder.linear->convertTo0to1(73.0f));
    TextureKnob knob(holder.linear, 50.0f, 0.0f);
    EXPECT_FLOAT_EQ((float)knob.getValue(), 73.0f);
    EXPECT_FALSE(knob.filmstripImage.isValid());
    EXPECT_EQ(knob.frameCount, 0);
    EXPECT_EQ(knob.frameWidth, 0);
    EXPECT_EQ(knob.frameHeight, 0);
    EXPECT_EQ(knob.getFrameIndex(), -1);
}

TEST(TBIKnob, FollowsTheParameterOnItsTimerWithoutWritingBack)
{
    ParameterHolder holder;
    TextureKnob knob(holder.linear, 50.0f, 0.0f);
    HostRecorder host(*holder.linear);

    // This write is the recorder's single value event; the knob must add none of its own.
    holder.linear->setValueNotifyingHost(holder.linear->convertTo0to1(20.0f)); // host automation
    EXPECT_FLOAT_EQ((float)knob.getValue(), 50.0f) << "the knob waits for its timer";
    knob.timerCallback();
    EXPECT_FLOAT_EQ((float)knob.getValue(), 20.0f);
    // The host count stays at 1 after this call, which shows that the timer-driven change was not
    // sent back to the parameter.
    knob.valueChanged(); // as the asynchronous notification would call it later
    EXPECT_EQ(host.count(Kind::value), 1)
        << "a change from the timer is not written back to the parameter";
    EXPECT_EQ(host.count(Kind::begin), 0);
}

TEST(TBIKnob, AParameterHoldingNaNShowsAsTheBottomOfItsRange)
{
    ParameterHolder holder;
    TextureKnob knob(holder.linear, 50.0f, 0.0f);
    // frameCount is set by hand so that getFrameIndex has frames to choose from.
    knob.frameCount = 91;
    juce::AudioProcessorParameter& hostSide = *holder.linear;
    // Through the AudioProcessorParameter reference, setValue hands NaN to the parameter without
    // notifying the host.
    hostSide.setValue(std::numeric_limits<float>::quiet_NaN());
    knob.timerCallback();
    EXPECT_EQ((float)knob.getValue(), holder.linear->range.start);
    EXPECT_EQ(knob.getFrameIndex(), 0);
}

TEST(TBIKnob, DraggingWritesTheParameterInsideOneGesture)
{
    ParameterHolder holder;
    KnobOnScreen screen(holder.linear);
    ASSERT_TRUE(screen.driver->ready()) << "needs an X display: run under xvfb-run";
    HostRecorder host(*holder.linear);

    // The pointer is moved onto the knob before the press, as a real mouse would be.
    screen.driver->move(screen.centre);
    screen.driver->press(screen.centre);
    screen.driver->drag(screen.centre.translated(0.0f, -10.0f));
    screen.driver->drag(screen.centre.translated(0.0f, -25.0f));
    screen.driver->release(screen.centre.translated(0.0f, -25.0f));

    // At least a begin, one value and an end.
    ASSERT_GE(host.events.size(), 3u);
    EXPECT_EQ(host.events.front().kind, Kind::begin);
    EXPECT_EQ(host.events.back().kind, Kind::end);
    EXPECT_EQ(host.count(Kind::begin), 1);
    EXPECT_EQ(host.count(Kind::end), 1);
    EXPECT_GE(host.count(Kind::value), 1);
    for (const auto& e : host.events)
    {
        if (e.kind == Kind::value)
        {
            EXPECT_TRUE(e.insideGesture);
        }
    }
    // Dragging up raises the value: 25 pixels of JUCE's 250 for the whole range are a tenth of it.
    EXPECT_NEAR(holder.linear->get(), 60.0f, 0.5f);
    EXPECT_FLOAT_EQ((float)screen.knob->getValue(), holder.linear->get());
}

TEST(TBIKnob, AClickWithoutMovementStillSendsBeginAndEnd)
{
    ParameterHolder holder;
    KnobOnScreen screen(holder.linear);
    ASSERT_TRUE(screen.driver->ready()) << "needs an X display: run under xvfb-run";
    HostRecorder host(*holder.linear);

    screen.driver->click(screen.centre);
    // A click with no drag still opens and closes a gesture but sends no value, so the parameter
    // stays at its default of 50.
    EXPECT_EQ(host.kinds(), (std::vector<Kind>{Kind::begin, Kind::end}));
    EXPECT_FLOAT_EQ(holder.linear->get(), 50.0f);
}

TEST(TBIKnob, DoubleClickResetsTheParameterWithoutAGestureAndTheKnobFollowsAtTheNextTick)
{
    ParameterHolder holder;
    holder.linear->setValueNotifyingHost(holder.linear->convertTo0to1(90.0f));
    KnobOnScreen screen(holder.linear, 25.0f);
    ASSERT_TRUE(screen.driver->ready()) << "needs an X display: run under xvfb-run";
    HostRecorder host(*holder.linear);

    // Two clicks at one point form the double click. The reset to 25 goes straight to the
    // parameter, outside any gesture, while the knob's own value stays at 90 until timerCallback
    // copies it.
    screen.driver->click(screen.centre);
    screen.driver->click(screen.centre);

    EXPECT_FLOAT_EQ(holder.linear->get(), 25.0f);
    ASSERT_EQ(host.count(Kind::value), 1);
    for (const auto& e : host.events)
    {
        if (e.kind == Kind::value)
        {
            EXPECT_FALSE(e.insideGesture) << "the reset is not wrapped in a gesture";
        }
    }
    EXPECT_FLOAT_EQ((float)screen.knob->getValue(), 90.0f)
        << "the knob follows only at its next tick";
    screen.knob->timerCallback();
    EXPECT_FLOAT_EQ((float)screen.knob->getValue(), 25.0f);
}

TEST(TBIKnob, AltClickResetsAtOnceInsideAGesture)
{
    ParameterHolder holder;
    holder.linear->setValueNotifyingHost(holder.linear->convertTo0to1(90.0f));
    KnobOnScreen screen(holder.linear, 25.0f);
    ASSERT_TRUE(screen.driver->ready()) << "needs an X display: run under xvfb-run";
    HostRecorder host(*holder.linear);

    // The Alt click resets through the slider itself, so the host hears begin, value and end, and
    // the knob's value changes at once.
    screen.driver->click(screen.centre, juce::ModifierKeys::altModifier);

    EXPECT_EQ(host.kinds(), (std::vector<Kind>{Kind::begin, Kind::value, Kind::end}));
    EXPECT_FLOAT_EQ(holder.linear->get(), 25.0f);
    EXPECT_FLOAT_EQ((float)screen.knob->getValue(), 25.0f) << "at once, not at the next tick";
}

TEST(TBIKnob, TheWheelChangesNothingAndDoesNotReachTheParent)
{
    ParameterHolder holder;
    KnobOnScreen screen(holder.linear);
    ASSERT_TRUE(screen.driver->ready()) << "needs an X display: run under xvfb-run";
    HostRecorder host(*holder.linear);

    screen.driver->move(screen.centre);
    // Wheel steps in both directions must neither move the knob nor pass the event on to
    // RecordingParent.
    screen.driver->wheel(screen.centre, 0.5f);
    screen.driver->wheel(screen.centre, -0.5f);

    EXPECT_TRUE(host.events.empty());
    EXPECT_FLOAT_EQ((float)screen.knob->getValue(), 50.0f);
    EXPECT_EQ(screen.parent.wheelEvents, 0);

    // The parent does get the wheel outside the knob, so the driver does deliver wheel events.
    screen.driver->move({10.0f, 10.0f});
    screen.driver->wheel({10.0f, 10.0f}, 0.5f);
    EXPECT_EQ(screen.parent.wheelEvents, 1);
}

TEST(TBIKnob, AutomationWaitsWhileTheUserHoldsTheKnobAndJumpsAfterRelease)
{
    ParameterHolder holder;
    KnobOnScreen screen(holder.linear);
    ASSERT_TRUE(screen.driver->ready()) << "needs an X display: run under xvfb-run";

    screen.driver->move(screen.centre);
    screen.driver->press(screen.centre);
    // The timer check below only means something while the knob reports the button down.
    ASSERT_TRUE(screen.knob->isMouseButtonDown());

    // Automation moves the parameter to 5 while the button is held. The tick during the hold must
    // skip it, and the first tick after release applies it.
    holder.linear->setValueNotifyingHost(holder.linear->convertTo0to1(5.0f));
    screen.knob->timerCallback();
    EXPECT_FLOAT_EQ((float)screen.knob->getValue(), 50.0f) << "held knobs ignore the parameter";

    screen.driver->release(screen.centre);
    screen.knob->timerCallback();
    EXPECT_FLOAT_EQ((float)screen.knob->getValue(), 5.0f);
}

TEST(TBIKnob, ASkewedParameterTurnsLinearlyWhileTheHostGetsTheSkewedValue)
{
    ParameterHolder holder;
    KnobOnScreen screen(holder.skewed, 50.0f);
    ASSERT_TRUE(screen.driver->ready()) << "needs an X display: run under xvfb-run";
    HostRecorder host(*holder.skewed);

    // The slider's range is linear over 10..250, so 130 sits at (130 - 10) / 240 = 0.5, whatever
    // the parameter's skew makes of 130.
    EXPECT_DOUBLE_EQ(screen.knob->valueToProportionOfLength(130.0), 0.5);

    screen.driver->move(screen.centre);
    screen.driver->press(screen.centre);
    screen.driver->drag(screen.centre.translated(0.0f, -50.0f)); // a fifth of the range: +48
    screen.driver->release(screen.centre.translated(0.0f, -50.0f));

    const auto knobValue = (float)screen.knob->getValue();
    // 50 + 240 × 50 / 250 = 98, with 1 of tolerance for pointer rounding.
    EXPECT_NEAR(knobValue, 98.0f, 1.0f);
    EXPECT_NEAR(holder.skewed->get(), knobValue, 0.01f);
    ASSERT_GE(host.count(Kind::value), 1);
    float lastSent = -1.0f;
    for (const auto& e : host.events)
        if (e.kind == Kind::value)
            lastSent = e.normalisedValue;
    // The last value the host received must equal the parameter's own skewed convertTo0to1 of the
    // knob's linear value, so the knob converts through the parameter's range when it writes.
    EXPECT_NEAR(lastSent, holder.skewed->convertTo0to1(knobValue), 1e-4f);
    EXPECT_GT(std::abs(lastSent - 0.2f), 0.05f)
        << "the host receives the skewed normalised value, not the knob's proportion";
}

TEST(TextureKnob, ChoosesTheFrameByTruncatingTheProportion)
{
    ParameterHolder holder;
    TextureKnob knob(holder.frames, 0.0f, 0.0f);
    // With 91 frames over 0..90 the index is (int)(90 × proportion), truncated. So 0.99 gives 0,
    // 89.99 gives 89, and only exactly 90 reaches the last frame, 90.
    knob.frameCount = 91;
    knob.frameWidth = 72;
    knob.frameHeight = 72;

    const std::pair<double, int> cases[] = {
        {0.0, 0}, {0.99, 0}, {1.0, 1}, {45.0, 45}, {89.99, 89}, {90.0 - 1e-6, 89}, {90.0, 90},
    };
    for (const auto& [value, frame] : cases)
    {
        knob.setValue(value, juce::dontSendNotification);
        EXPECT_EQ(knob.getFrameIndex(), frame) << "value " << value;
    }
}

namespace
{
/** A strip of three 10 by 10 frames: red, green, blue. */
juce::Image threeFrameStrip()
{
    // Ten wide and thirty tall, cleared to transparent: the three frames are stacked vertically,
    // ten rows each, in the order red, green, blue.
    juce::Image strip(juce::Image::ARGB, 10, 30, true);
    juce::Graphics g(strip);
    g.setColour(juce::Colours::red);
    g.fillRect(0, 0, 10, 10);
    g.setColour(juce::Colours::lime);
    g.fillRect(0, 10, 10, 10);
    g.setColour(juce::Colours::blue);
    g.fillRect(0, 20, 10, 10);
    return strip;
}

juce::Image paint(juce::Component& component)
{
    // The image starts cleared, so any pixel the component does not paint keeps alpha 0.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}
} // namespace

TEST(TextureKnob, DrawsOneUnscaledFrameAtItsImagePosition)
{
    ParameterHolder holder;
    LookAndFeel_Tallowbark lookAndFeel;
    TextureKnob knob(holder.frames, 0.0f, 0.0f);
    knob.setLookAndFeel(&lookAndFeel);
    knob.setBounds(0, 0, 30, 30);
    knob.filmstripImage = threeFrameStrip();
    knob.frameCount = 3;
    knob.frameWidth = 10;
    knob.frameHeight = 10;
    // The frame is drawn with its top-left corner at 5,7 of the 30 by 30 knob, so it covers x
    // 5..14 and y 7..16.
    knob.imagePosition = {5, 7};

    knob.setValue(45.0, juce::dontSendNotification); // proportion 0.5: frame (int) (2 * 0.5) = 1
    auto image = paint(knob);
    EXPECT_EQ(pixel(image, 5, 7), juce::Colours::lime);
    EXPECT_EQ(pixel(image, 14, 16), juce::Colours::lime);
    // 15,17 is just past the frame's 10 by 10 extent; 4,7 and 5,6 lie just before it.
    EXPECT_EQ(pixel(image, 15, 17).getAlpha(), 0) << "the frame is not scaled to the component";
    EXPECT_EQ(pixel(image, 4, 7).getAlpha(), 0);
    EXPECT_EQ(pixel(image, 5, 6).getAlpha(), 0);

    knob.setValue(0.0, juce::dontSendNotification);
    // 9,11 lies inside the frame. Value 0 gives frame 0 (red), and value 90 gives frame (int)(2 ×
    // 1) = 2 (blue).
    EXPECT_EQ(pixel(paint(knob), 9, 11), juce::Colours::red);
    knob.setValue(90.0, juce::dontSendNotification);
    EXPECT_EQ(pixel(paint(knob), 9, 11), juce::Colours::blue);

    knob.setLookAndFeel(nullptr);
}

TEST(TextureKnob, IsInvisibleWithoutAFilmstripButStillWorks)
{
    ParameterHolder holder;
    LookAndFeel_Tallowbark lookAndFeel;
    KnobOnScreen screen(holder.linear);
    screen.knob->setLookAndFeel(&lookAndFeel);

    // With no filmstrip, every pixel of the knob must stay transparent.
    const auto image = paint(*screen.knob);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ(pixel(image, x, y).getAlpha(), 0) << x << ", " << y;

    ASSERT_TRUE(screen.driver->ready()) << "needs an X display: run under xvfb-run";
    screen.driver->move(screen.centre);
    screen.driver->press(screen.centre);
    screen.driver->drag(screen.centre.translated(0.0f, -25.0f));
    screen.driver->release(screen.centre.translated(0.0f, -25.0f));
    // It still edits: 25 pixels up from 50 gives 60, as in the drag test.
    EXPECT_NEAR(holder.linear->get(), 60.0f, 0.5f);

    screen.knob->setLookAndFeel(nullptr);
}
