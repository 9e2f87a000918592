#include "EditorTestSupport.h"

#include "controls/TextureKnob.h"

namespace
{
struct Readout : EditorTest
{
    /** The pointer at p, then one timer tick; returns both lines. */
    std::pair<juce::String, juce::String> at(juce::Point<int> p)
    {
        pointAt(p);
        return tick();
    }

    std::pair<juce::String, juce::String> tick()
    {
        editor->timerCallback();
        return {childAs<juce::Label>("LastParam")->getText(),
                childAs<juce::Label>("LastValue")->getText()};
    }

    static void set(juce::RangedAudioParameter* parameter, float value)
    {
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    using Lines = std::pair<juce::String, juce::String>;
};
} // namespace

TEST_F(Readout, NamesTheControlUnderThePointerWithItsValueAndUnit)
{
    const struct
    {
        juce::Point<int> pointer;
        juce::RangedAudioParameter* parameter;
        float value;
        const char* name;
        const char* valueText;
    } cases[] = {
        {{335, 341}, nullptr, 0.0f, "FEEDBACK", "50.00%"},
        {{493, 118}, nullptr, 0.0f, "WET", "-3.00dB"},
        {{493, 118}, processor.wetParam, -18.0f, "WET", "-inf dB"},
        {{493, 118}, processor.wetParam, -17.99f, "WET", "-17.99dB"},
        {{373, 65}, processor.dryParam, -18.0f, "DRY", "-inf dB"},
        {{73, 317}, nullptr, 0.0f, "DELAY TIME", "50.00ms"},
        {{212, 253}, nullptr, 0.0f, "TIME SPREAD", "1.62"},
        {{618, 205}, nullptr, 0.0f, "SHIFT", "333.00Hz"},
        {{739, 146}, nullptr, 0.0f, "SHIFT STYLE", "OUT"},
        {{739, 146}, processor.shiftStyleParam, 3.72f, "SHIFT STYLE", "LITTLE"},
        {{193, 470}, processor.countParam, 3.72f, "DELAY COUNT", "3"},
        // Under the overlay image, which lies above the lower part of the knob.
        {{170, 515}, nullptr, 0.0f, "DELAY COUNT", "3"},
        {{582, 324}, nullptr, 0.0f, "SHIFT IN", "FEEDBACK"},
        // A hover area holds its left and top edges but not its right and bottom ones.
        {{299, 305}, nullptr, 0.0f, "FEEDBACK", "50.00%"},
        {{553 + 59, 298}, nullptr, 0.0f, "FEEDBACK", "50.00%"},
        {{553, 298 + 52}, nullptr, 0.0f, "FEEDBACK", "50.00%"},
    };

    for (const auto& c : cases)
    {
        if (c.parameter != nullptr)
            set(c.parameter, c.value);
        EXPECT_EQ(at(c.pointer), Lines(c.name, c.valueText)) << c.pointer.toString();
    }
}

TEST_F(Readout, StaysEmptyUntilThePointerRestsOnAControlThenKeepsTheLastOne)
{
    EXPECT_EQ(at({20, 20}), Lines()) << "over the background only";
    EXPECT_EQ(at({335, 341}), Lines("FEEDBACK", "50.00%"));
    EXPECT_EQ(at({20, 20}), Lines("FEEDBACK", "50.00%")) << "back over the background";

    // Automation of the named control shows although the pointer has left it.
    set(processor.feedbackParam, 80.0f);
    EXPECT_EQ(tick(), Lines("FEEDBACK", "80.00%"));
}

TEST_F(Readout, KeepsTheNamedControlWhileAButtonIsHeld)
{
    EXPECT_EQ(at({73, 317}), Lines("DELAY TIME", "50.00ms"));

    // Dragging the Delay Time knob out over the Shift knob.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
    set(processor.delayParam, 60.0f);
    EXPECT_EQ(at({618, 205}), Lines("DELAY TIME", "60.00ms"));

    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ(tick(), Lines("SHIFT", "333.00Hz"));
}

// The readout asks where the pointer is only after a mouse event or a move of the window (each
// question is a round trip to the display server); a pointer moving over a window that stays put
// must still be followed.
TEST_F(Readout, FollowsThePointerOverAWindowThatStaysPut)
{
    ASSERT_TRUE(testsHaveDisplay) << "needs an X display (run under xvfb-run)";
    DesktopMouse mouse(*editor);
    ASSERT_TRUE(mouse.ready());
    const auto origin = editor->getScreenPosition();
    const std::pair<juce::Point<int>, Lines> stops[] = {{{335, 341}, {"FEEDBACK", "50.00%"}},
                                                        {{618, 205}, {"SHIFT", "333.00Hz"}},
                                                        {{20, 20}, {"SHIFT", "333.00Hz"}},
                                                        {{73, 317}, {"DELAY TIME", "50.00ms"}}};
    for (const auto& [p, lines] : stops)
    {
        // The pointer itself, and the event the window gets from the move.
        juce::Desktop::setMousePosition(origin + p);
        mouse.move(p.toFloat());
        EXPECT_EQ(tick(), lines) << p.toString();
    }
}

TEST_F(Readout, TheButtonValueFollowsShiftPathWithinTwoTicks)
{
    EXPECT_EQ(at({582, 324}), Lines("SHIFT IN", "FEEDBACK"));
    processor.shiftPathParam->setValueNotifyingHost(0.0f);
    tick();
    EXPECT_EQ(tick(), Lines("SHIFT IN", "INPUT"));
}

namespace
{
/** The filmstrip frame that the knob draws, found by comparing its picture with every frame; -1
    when it matches none. */
int frameDrawn(TextureKnob& knob)
{
    const auto size = knob.getLocalBounds();
    juce::Image drawn(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    {
        juce::Graphics g(drawn);
        knob.paintEntireComponent(g, false);
    }
    for (int frame = 0; frame < knob.frameCount; ++frame)
    {
        juce::Image expected(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        {
            juce::Graphics g(expected);
            g.drawImage(knob.filmstripImage, knob.imagePosition.x, knob.imagePosition.y,
                        knob.frameWidth, knob.frameHeight, 0, frame * knob.frameHeight,
                        knob.frameWidth, knob.frameHeight);
        }
        bool same = true;
        for (int y = 0; same && y < size.getHeight(); ++y)
            for (int x = 0; same && x < size.getWidth(); ++x)
                same = drawn.getPixelAt(x, y) == expected.getPixelAt(x, y);
        if (same)
            return frame;
    }
    return -1;
}
} // namespace

// Both parameters are truncated where they are used: the knob must point at the step that plays,
// which the readout names, not at the step its slider would round to.
TEST_F(Readout, WholeStepKnobsDrawTheStepThatPlaysAndTheReadoutNamesIt)
{
    const struct
    {
        const char* knob;
        juce::Point<int> pointer;
        juce::AudioParameterFloat* parameter;
        float value;
        int frame; // (int) (90 * proportion of the step that plays)
        const char* valueText;
    } cases[] = {
        {"Delay Count Knob", {193, 470}, processor.countParam, 2.7f, 12, "2"},
        {"Delay Count Knob", {193, 470}, processor.countParam, 3.0f, 25, "3"},
        {"Delay Count Knob", {193, 470}, processor.countParam, 7.999f, 77, "7"},
        {"Delay Count Knob", {193, 470}, processor.countParam, 8.0f, 90, "8"},
        {"Shift Style Knob", {739, 146}, processor.shiftStyleParam, 1.7f, 15, "DOWN"},
        {"Shift Style Knob", {739, 146}, processor.shiftStyleParam, 2.7f, 30, "OUT"},
        {"Shift Style Knob", {739, 146}, processor.shiftStyleParam, 5.999f, 75, "JUMBLE"},
        {"Shift Style Knob", {739, 146}, processor.shiftStyleParam, 6.0f, 90, "WANDER"},
        {"Shift Style Knob", {739, 146}, processor.shiftStyleParam, 0.4f, 0, "UP"},
    };

    for (const auto& c : cases)
    {
        auto* knob = childAs<TextureKnob>(c.knob);
        ASSERT_NE(knob, nullptr) << c.knob;
        set(c.parameter, c.value);
        knob->timerCallback();
        EXPECT_EQ(frameDrawn(*knob), c.frame) << c.knob << " at " << c.value;
        EXPECT_EQ(at(c.pointer).second, c.valueText) << c.knob << " at " << c.value;
        EXPECT_FLOAT_EQ(c.parameter->get(), c.value) << "the knob does not write the parameter";
    }
}

TEST(MinusInfinityText, ReplacesOnlyTheBottomOfTheGainRange)
{
    const std::pair<const char*, const char*> cases[] = {{"-18.00", "-inf "},
                                                         {"-17.99", "-17.99"},
                                                         {"-18.0", "-18.0"},
                                                         {"-18.00 ", "-18.00 "},
                                                         {"", ""}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TBIAudioProcessorEditor::minusInfinityText(text), expected) << text;
}

// Synced, the Delay Time knob turns through the note values, from the shortest at its bottom to
// the longest at its top, and the readout (and a screen reader) reads the note with its length at
// the tempo, or that the note is too long for the taps heard at this tempo. Unsynced, it is the
// "Delay" knob again, which the notes never touched.
TEST_F(Readout, SyncedTheDelayKnobStepsThroughTheNotesAndReadsTheirLength)
{
    const juce::Point<int> delayKnob{73, 317};
    auto* knob = childAs<TextureKnob>("Delay Time Knob");
    ASSERT_NE(knob, nullptr);
    const auto delayFrame = frameDrawn(*knob);
    set(processor.tempoSyncParam, 1.0f);
    EXPECT_EQ(at(delayKnob), Lines("DELAY TIME", "1/16 125.00ms")) << "120 BPM without a host";
    EXPECT_EQ(frameDrawn(*knob), 31) << "1/16 is the eighth of 21 notes: (int) (90 * 7 / 20)";

    knob->setValueAsUser(knob->getValue() + knob->getKeyboardStep());
    EXPECT_EQ(processor.noteParam->get(), 8.0f);
    EXPECT_EQ(processor.delayParam->get(), 50.0f) << "the notes leave the delay alone";
    EXPECT_EQ(tick().second, "1/8T 166.67ms");
    editor->addToDesktop(0); // screen readers reach only windows on the desktop
    const auto* reader = knob->getAccessibilityHandler();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getValueInterface()->getCurrentValueAsString(), "1/8T 166.67ms");

    const struct
    {
        float note;
        float count;
        const char* text;
    } cases[] = {
        {12.0f, 4.0f, "1/8D 375.00ms"}, {0.0f, 4.0f, "1/64T 20.83ms"},
        {19.0f, 2.0f, "1/1 2000ms"},    {19.0f, 4.0f, "1/1 TOO LONG"},
        {20.0f, 1.0f, "1/1D 3000ms"},   {20.0f, 3.0f, "1/1D TOO LONG"},
    };
    for (const auto& c : cases)
    {
        set(processor.noteParam, c.note);
        set(processor.countParam, c.count);
        knob->timerCallback();
        EXPECT_EQ(tick().second, c.text);
        const auto width = childAs<juce::Label>("LastValue")->getFont().getStringWidthFloat(c.text);
        EXPECT_LE(width, 200.0f) << c.text << " fits the readout";
    }
    set(processor.noteParam, 20.0f);
    knob->timerCallback();
    EXPECT_EQ(frameDrawn(*knob), 90);

    // The README's picture of the readout naming a note: the top right of the face.
    set(processor.noteParam, 12.0f);
    set(processor.countParam, 4.0f);
    knob->timerCallback();
    ASSERT_EQ(tick().second, "1/8D 375.00ms");
    const auto file = juce::File(QUILLMERE_EDITOR_SCREENSHOT).getSiblingFile("readout-note.png");
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk()) << file.getFullPathName();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(
        editor->createComponentSnapshot({408, 0, 400, 200}, true, 1.0f), stream));

    set(processor.tempoSyncParam, 0.0f);
    EXPECT_EQ(tick().second, "50.00ms");
    knob->timerCallback();
    EXPECT_EQ(frameDrawn(*knob), delayFrame);
}
