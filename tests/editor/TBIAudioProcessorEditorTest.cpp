/*
 * Checks the plugin editor's face against its layout: the fixed 808 by 712 size, the children in
 * back-to-front order with their bounds, the knobs' binding to their parameters, and the Shift In
 * Feedback button acting on "Shift Path" in one host gesture while otherwise only following it.
 * Other tests drop an edited layout file and check that controls, readout font and hover areas
 * move with it, and check that scaling covers twice the size and still shows the whole face. Each
 * test works on the editor and processor the fixture makes. Tests that move the real pointer first
 * assert that a display exists, and the screenshot test writes the README pictures.
 */
#include "EditorTestSupport.h"
#include "controls/ControlsTestSupport.h"

#include "controls/TallowImageButton.h"
#include "controls/TextureKnob.h"
#include "preferences/Preferences.h"
#include "support/ImageMeasures.h"

#include <BinaryData.h>

#include <cmath>
#include <cstdlib>

using Kind = HostRecorder::Kind;

namespace
{
// The editor's unscaled size, which is also the background image's size; snapshots of the face are
// taken over it.
const juce::Rectangle<int> faceBounds{0, 0, 808, 712};

/** The part of image at r, rescaled to size. */
juce::Image region(const juce::Image& image, juce::Rectangle<int> r, juce::Rectangle<int> size)
{
    // Clips first and then resamples. For example, the 2x quarter {404, 0, 808, 712} comes back to
    // 404 by 356 so it can be set against the face's own quarter. When r and size are the same
    // size, only the clip has any effect.
    return image.getClippedImage(r).rescaled(size.getWidth(), size.getHeight(),
                                             juce::Graphics::highResamplingQuality);
}
} // namespace

TEST_F(EditorTest, OpensAtItsFixedSizeWithItsChildrenInOrderAndPlacedByTheLayout)
{
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_EQ(editor->getBounds().withZeroOrigin(), faceBounds);
    EXPECT_FALSE(editor->isResizable());

    // Back to front.
    const std::pair<const char*, juce::Rectangle<int>> expected[] = {
        {"Background", {0, 0, 808, 712}},
        {"Wet Knob", {457, 82, 72, 72}},
        {"Dry Knob", {337, 29, 72, 72}},
        {"Delay Count Knob", {157, 451, 72, 72}},
        {"Delay Time Knob", {37, 281, 72, 72}},
        {"Time Spread Knob", {176, 217, 72, 72}},
        {"Feedback Knob", {299, 305, 72, 72}},
        {"Shift Knob", {582, 169, 72, 72}},
        {"Shift Style Knob", {703, 110, 72, 72}},
        {"Shift In Feedback", {553, 298, 59, 52}},
        {"Delay Count Overlay", {161, 508, 63, 20}},
        {"LastParam", {604, -1, 200, 40}},
        {"LastValue", {604, 20, 200, 40}},
        {"Boring Area", {0, 616, 808, 76}}};

    // The count is checked first so that indexing expected by child index below stays inside the
    // array.
    ASSERT_EQ(editor->getNumChildComponents(), static_cast<int>(std::size(expected)));
    for (int index = 0; index < editor->getNumChildComponents(); ++index)
    {
        const auto* component = editor->getChildComponent(index);
        // Index order is paint order: child 0 is drawn first, at the back, and the Boring Area is
        // drawn last.
        EXPECT_EQ(component->getName(), expected[index].first) << "child " << index;
        EXPECT_EQ(component->getBounds(), expected[index].second) << expected[index].first;
        EXPECT_TRUE(component->isVisible()) << expected[index].first;
    }

    const auto* background = childAs<juce::ImageComponent>("Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getImage().getBounds(), faceBounds);
    const auto* overlay = childAs<juce::ImageComponent>("Delay Count Overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getImage().getBounds(), juce::Rectangle<int>(0, 0, 63, 20));

    const auto* button = childAs<TallowImageButton>("Shift In Feedback");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->getNormalImage().isValid()) << "the layout gave the button its artwork";
    EXPECT_TRUE(button->getToggleState()) << "\"Shift Path\" starts on";

    const auto* banner = child("Boring Area");
    ASSERT_NE(banner, nullptr);
    ASSERT_EQ(banner->getNumChildComponents(), 1);
    EXPECT_EQ(banner->getChildComponent(0)->getName(), "Build String");
    EXPECT_EQ(banner->getChildComponent(0)->getBounds(), juce::Rectangle<int>(5, 40, 100, 12));
}

TEST_F(EditorTest, KnobsAreBoundToTheirParametersAndFollowAutomation)
{
    const struct
    {
        const char* knob;
        juce::AudioParameterFloat* parameter;
        float interval;
        float automated;
    } cases[] = {{"Wet Knob", processor.wetParam, 0.01f, -12.5f},
                 {"Dry Knob", processor.dryParam, 0.01f, 1.25f},
                 {"Delay Count Knob", processor.countParam, 1.0f, 7.0f},
                 {"Delay Time Knob", processor.delayParam, 0.01f, 120.0f},
                 {"Time Spread Knob", processor.timeSpreadParam, 0.01f, 0.5f},
                 {"Feedback Knob", processor.feedbackParam, 0.01f, 75.0f},
                 {"Shift Knob", processor.shiftParam, 0.01f, 100.0f},
                 {"Shift Style Knob", processor.shiftStyleParam, 1.0f, 5.0f}};

    for (const auto& c : cases)
    {
        auto* knob = childAs<TextureKnob>(c.knob);
        ASSERT_NE(knob, nullptr) << c.knob;
        EXPECT_EQ(knob->parameter, c.parameter) << c.knob;
        // The interval is 1 for the two whole-step knobs and 0.01 for every other knob.
        EXPECT_FLOAT_EQ(static_cast<float>(knob->getInterval()), c.interval) << c.knob;
        // A knob moves in steps of its interval from the start of the range.
        const double tolerance = c.interval / 2.0 + 1e-4;
        // The knob snaps to multiples of its interval, so it may sit up to half a step from the
        // parameter. Delay Count, for instance, allows 0.5001.
        EXPECT_NEAR(knob->getValue(), c.parameter->get(), tolerance) << c.knob;
        // getDefaultValue is normalised to 0..1, so it is brought back into the parameter's own
        // range before it is compared with the knob's value.
        EXPECT_FLOAT_EQ(
            static_cast<float>(knob->getDoubleClickReturnValue()),
            c.parameter->convertFrom0to1(
                static_cast<juce::RangedAudioParameter*>(c.parameter)->getDefaultValue()))
            << c.knob << ": a double-click returns to the parameter's default";
        // A filmstrip of 91 frames covers frames 0 to 90.
        EXPECT_EQ(knob->frameCount, 91) << c.knob << ": the layout gave it its filmstrip";

        c.parameter->setValueNotifyingHost(c.parameter->convertTo0to1(c.automated));
        // The knob picks up a host change only on its timer, so the test runs one tick by hand
        // rather than waiting for it.
        knob->timerCallback();
        EXPECT_NEAR(knob->getValue(), c.automated, tolerance) << c.knob << " follows automation";
    }
}

// A host reopens a saved project: the window opens with every parameter away from its default,
// and a double-click must still return each knob to the default, not to where it stood.
TEST_F(EditorTest, AfterReopeningWithMovedParametersADoubleClickReturnsEachKnobToItsDefault)
{
    ASSERT_TRUE(testsHaveDisplay) << "needs an X display (run under xvfb-run)";
    const struct
    {
        juce::Point<float> centre;
        juce::AudioParameterFloat* parameter;
        float moved;
    } knobs[] = {{{493, 118}, processor.wetParam, -12.5f},
                 {{373, 65}, processor.dryParam, 1.25f},
                 {{193, 487}, processor.countParam, 7.0f},
                 {{73, 317}, processor.delayParam, 120.0f},
                 {{212, 253}, processor.timeSpreadParam, 0.5f},
                 {{335, 341}, processor.feedbackParam, 75.0f},
                 {{618, 205}, processor.shiftParam, 100.0f},
                 {{739, 146}, processor.shiftStyleParam, 5.0f}};

    // The editor is destroyed before the parameters move, so the new editor starts from the moved
    // values, as it would when a saved project is reopened.
    editor.reset();
    for (const auto& knob : knobs)
        knob.parameter->setValueNotifyingHost(knob.parameter->convertTo0to1(knob.moved));
    // createEditorIfNeeded returns the base editor type, and a failed cast leaves null, which the
    // next assert catches.
    editor.reset(dynamic_cast<TBIAudioProcessorEditor*>(processor.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    DesktopMouse mouse(*editor);
    ASSERT_TRUE(mouse.ready());

    for (const auto& knob : knobs)
    {
        // Each point is the centre of its knob's 72 by 72 bounds. Delay Count's centre, at 193,
        // 487, lies above the overlay, which starts at y 508.
        mouse.doubleClick(knob.centre);
        const auto& ranged = static_cast<const juce::RangedAudioParameter&>(*knob.parameter);
        // A double-click must reset the knob to the parameter's default, not to the moved value
        // the editor opened with.
        EXPECT_EQ(knob.parameter->get(), ranged.convertFrom0to1(ranged.getDefaultValue()))
            << knob.parameter->getName(20).toStdString();
    }
}

TEST_F(EditorTest, ClickingTheButtonTogglesShiftPathInsideOneGesture)
{
    ASSERT_TRUE(testsHaveDisplay) << "needs an X display (run under xvfb-run)";
    DesktopMouse mouse(*editor);
    ASSERT_TRUE(mouse.ready());
    auto* button = childAs<TallowImageButton>("Shift In Feedback");
    const auto centre = button->getBounds().getCentre().toFloat();

    // "Shift Path" starts on, so the first click turns it off and the second turns it back on.
    for (const bool expected : {false, true})
    {
        // A new recorder for each click, so each click's events are checked on their own.
        HostRecorder host(*processor.shiftPathParam);
        mouse.clickWith(centre, juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ(host.kinds(), (std::vector<Kind>{Kind::begin, Kind::value, Kind::end}));
        EXPECT_EQ(processor.shiftPathParam->get(), expected);
        // The button's toggle state follows the parameter only on the editor's tick.
        editor->timerCallback();
        EXPECT_EQ(button->getToggleState(), expected);
    }
}

TEST_F(EditorTest, TheButtonFollowsShiftPathWithinOneTickWithoutWritingIt)
{
    auto* button = childAs<TallowImageButton>("Shift In Feedback");
    ASSERT_NE(button, nullptr);
    // One recorder across all three writes. Each host write gives one value event, so any event
    // the tick's sync produced would push the counts past 0 begins and 3 values.
    HostRecorder host(*processor.shiftPathParam);

    for (const bool automated : {false, true, false})
    {
        processor.shiftPathParam->setValueNotifyingHost(automated ? 1.0f : 0.0f);
        editor->timerCallback();
        EXPECT_EQ(button->getToggleState(), automated);
        EXPECT_EQ(processor.shiftPathParam->get(), automated) << "the sync wrote the parameter";
    }
    EXPECT_EQ(host.count(Kind::begin), 0) << "the sync must not act as a click";
    EXPECT_EQ(host.count(Kind::value), 3) << "only the host's own three writes";
}

TEST_F(EditorTest, OpeningCreatesThePreferencesFileUnderHome)
{
#if JUCE_WINDOWS
    // Under wine the Windows user's folders are the build's own prefix.
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
#else
    const juce::File home(juce::String::fromUTF8(std::getenv("HOME")));
#endif
    // Besides lying under home, the preferences file must already exist, because opening the
    // editor created it.
    const juce::File preferences(juce::String::fromUTF8(preferencesFilePath().c_str()));
    EXPECT_TRUE(preferences.isAChildOf(home)) << "the tests must not touch the user's own folders";
    EXPECT_TRUE(preferences.existsAsFile());
}

TEST_F(EditorTest, ADroppedLayoutMovesTheControlsResizesTheReadoutAndMovesTheHoverAreas)
{
    auto text = Layout::embeddedLayoutText();
    const auto replace = [&text](const std::string& from, const std::string& to)
    {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // The font size goes from 21 to 30, so both readout labels are expected at a height of 30.
    replace("\"READOUT FONT SIZE\": 21", "\"READOUT FONT SIZE\": 30");
    // The Wet Knob's corner, as the embedded description writes it.
    replace("\"x\": 457, \"y\": 82", "\"x\": 10, \"y\": 10");

    const auto file = juce::File::createTempFile(".json");
    ASSERT_TRUE(file.replaceWithText(juce::String::fromUTF8(text.c_str())));
    // The drop position is not used for the check; what counts is that the editor reloads the
    // layout from the dropped path.
    editor->filesDropped({file.getFullPathName()}, 0, 0);

    const auto* wet = child("Wet Knob");
    EXPECT_EQ(wet->getBounds(), juce::Rectangle<int>(10, 10, 72, 72));
    EXPECT_FLOAT_EQ(childAs<juce::Label>("LastParam")->getFont().getHeight(), 30.0f);
    EXPECT_FLOAT_EQ(childAs<juce::Label>("LastValue")->getFont().getHeight(), 30.0f);

    // The readout names the knob where it now is, not where it was.
    pointAt({46, 46});
    // The Wet Knob now covers 10, 10 to 82, 82, so its centre is 46, 46.
    editor->timerCallback();
    EXPECT_EQ(childAs<juce::Label>("LastParam")->getText(), "WET");
    // The old Wet centre now lies over the background only, so the readout keeps the last control
    // it named.
    pointAt({493, 118});
    editor->timerCallback();
    EXPECT_EQ(childAs<juce::Label>("LastParam")->getText(), "WET") << "nothing is there any more";
    pointAt({335, 341});
    editor->timerCallback();
    EXPECT_EQ(childAs<juce::Label>("LastParam")->getText(), "FEEDBACK");
    file.deleteFile();
}

TEST_F(EditorTest, ALayoutChangeUnderAStillPointerNamesTheControlNowUnderIt)
{
    pointAt({46, 46});
    editor->timerCallback();
    // Before the drop, 46, 46 is background, so the readout stays empty.
    EXPECT_EQ(childAs<juce::Label>("LastParam")->getText(), "") << "nothing is there yet";

    auto text = Layout::embeddedLayoutText();
    const std::string wetCorner = "\"x\": 457, \"y\": 82";
    ASSERT_NE(text.find(wetCorner), std::string::npos);
    text.replace(text.find(wetCorner), wetCorner.size(), "\"x\": 10, \"y\": 10");
    const auto file = juce::File::createTempFile(".json");
    ASSERT_TRUE(file.replaceWithText(juce::String::fromUTF8(text.c_str())));
    editor->filesDropped({file.getFullPathName()}, 0, 0);

    // One tick with the pointer still is enough for the readout to name the knob now under it.
    editor->timerCallback();
    EXPECT_EQ(childAs<juce::Label>("LastParam")->getText(), "WET")
        << "the readout waits for the mouse to move";
    file.deleteFile();
}

TEST_F(EditorTest, At200PercentTheEditorCoversTwiceItsSizeAndShowsTheWholeFace)
{
    // A snapshot at scale 1, taken before scaling, is the reference each scaled quarter is
    // compared with.
    const auto face = editor->createComponentSnapshot(faceBounds);

    // Stands for the host's window, which the VST3 wrapper sizes to the scaled editor.
    juce::Component window;
    window.addAndMakeVisible(*editor);
    editor->setTopLeftPosition(0, 0);
    // The scale is a transform. Bounds in the parent double to 1616 by 1424, while the editor's
    // own bounds, which the layout uses, stay at 808 by 712.
    editor->setScaleFactor(2.0f);
    EXPECT_EQ(editor->getBoundsInParent(), juce::Rectangle<int>(0, 0, 1616, 1424));
    EXPECT_EQ(editor->getBounds().withZeroOrigin(), faceBounds) << "the layout is unscaled";

    // The window is sized to the scaled editor, so its snapshot holds the whole face and nothing
    // is clipped.
    window.setSize(1616, 1424);
    const auto inWindow = window.createComponentSnapshot(window.getLocalBounds());
    const auto atScale = editor->createComponentSnapshot(faceBounds, true, 2.0f);
    ASSERT_EQ(atScale.getBounds(), juce::Rectangle<int>(0, 0, 1616, 1424));

    // Each quarter of the scaled picture shows the same quarter of the face. Scaled back down it
    // differs from the face by about 1 in 255 (resampling); the two bottom quarters, the most
    // alike of the face, differ from each other by about 4.5.
    for (const auto& quarter : {juce::Rectangle<int>(0, 0, 404, 356),
                                {404, 0, 404, 356},
                                {0, 356, 404, 356},
                                {404, 356, 404, 356}})
    {
        // Each quarter is doubled to find it in the 2x picture; {0, 356, 404, 356}, for instance,
        // becomes {0, 712, 808, 712}. The 2.5 limit lies between the resampling error of about 1
        // and the gap of about 4.5 between the most alike quarters, so a misplaced quarter fails.
        const auto expected = face.getClippedImage(quarter);
        for (const auto* shot : {&inWindow, &atScale})
            EXPECT_LT(meanDifference(region(*shot, quarter * 2, quarter), expected), 2.5)
                << "quarter at " << quarter.toString()
                << (shot == &inWindow ? " in the host's window" : " in the snapshot");
    }
    window.removeChildComponent(editor.get());
}

TEST_F(VST3EditorTest, ScreenshotShowsTheFaceWithTheReadout)
{
    pointAt({335, 341});
    // Pointing at Feedback and ticking puts "FEEDBACK" and "50.00%" into the readout before the
    // shot is taken.
    editor->timerCallback();
    const auto shot = editor->createComponentSnapshot(faceBounds);

    const auto backgroundImage =
        juce::ImageCache::getFromMemory(BinaryData::background_png, BinaryData::background_pngSize);
    // These points lie away from every control, so they must match the background pixel for pixel.
    for (const juce::Point<int> uncovered : {juce::Point<int>{20, 20}, {780, 600}, {20, 400}})
        EXPECT_EQ(shot.getPixelAt(uncovered.x, uncovered.y),
                  backgroundImage.getPixelAt(uncovered.x, uncovered.y))
            << uncovered.toString();
    // With equal sizes, region only clips. A mean difference above 1 over the readout's area shows
    // that its text was painted over the background.
    EXPECT_GT(meanDifference(region(shot, {604, 0, 200, 60}, {0, 0, 200, 60}),
                             backgroundImage.getClippedImage({604, 0, 200, 60})),
              1.0)
        << "the readout is not drawn";

    // The pictures of the README: at 100 %, and as screens at 150 % and 200 % show it.
    for (const auto& [scale, name] : {std::pair<float, const char*>{1.0f, "editor.png"},
                                      {1.5f, "editor-150.png"},
                                      {2.0f, "editor-200.png"}})
    {
        const auto file = juce::File(QUILLMERE_EDITOR_SCREENSHOT).getSiblingFile(name);
        // A JUCE FileOutputStream appends to an existing file, so the old picture is deleted
        // first; without that the new PNG would follow the old bytes.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk()) << file.getFullPathName();
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(
            editor->createComponentSnapshot(faceBounds, true, scale), stream));
    }
}
