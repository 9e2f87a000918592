/*
 * Checks how the editor draws and sizes itself at different scales. Snapshot tests compare the
 * drawn face, knobs, button and overlay, pixel for pixel, with the artwork ScaledArtwork gives for
 * the same scale, and compare sharpness with an enlarged 1x picture. SizedEditor tests keep
 * preferences in an application-data folder of their own. They check that chooseSize multiplies
 * the host's scale, that the choice is stored and reused by later editors, that an unusable stored
 * value falls back to 100 %, and that a host window which will not grow gets the previous size
 * back. HostWindow plays the host's window, following the editor's scaled bounds.
 */
#include "EditorTestSupport.h"

#include "controls/TallowImageButton.h"
#include "controls/TextureKnob.h"
#include "preferences/Preferences.h"
#include "resources/ScaledArtwork.h"
#include "support/ImageMeasures.h"
#include "support/ScopedApplicationData.h"

#include <memory>

namespace
{
// The editor's unscaled design size; snapshots and layout checks use this area.
const juce::Rectangle<int> faceBounds{0, 0, 808, 712};
const char* const knobNames[] = {"Wet Knob",        "Dry Knob",         "Delay Count Knob",
                                 "Delay Time Knob", "Time Spread Knob", "Feedback Knob",
                                 "Shift Knob",      "Shift Style Knob"};

// Scales every edge by a whole factor, e.g. {0, 110, 150, 150} at 2 becomes {0, 220, 300, 300}.
juce::Rectangle<int> scaled(juce::Rectangle<int> r, int scale)
{
    return {r.getX() * scale, r.getY() * scale, r.getWidth() * scale, r.getHeight() * scale};
}

/** Stands for a host's window, which its wrapper sizes to the scaled editor: it grows with the
    editor, unless it is a host that refuses. */
struct HostWindow : juce::Component
{
    // The child's bounds in parent space include its scale transform, so the window takes on the
    // editor's scaled right and bottom edges.
    void childBoundsChanged(juce::Component* child) override
    {
        if (accepts)
            setSize(child->getBoundsInParent().getRight(), child->getBoundsInParent().getBottom());
    }
    // False plays a host that keeps its window at its old size.
    bool accepts = true;
};

/** A processor whose editors keep their preferences in a folder of the test's own, so that a
    chosen size reaches no other test. */
struct SizedEditor : testing::Test
{
    // The unique_ptr takes ownership of the editor. The cast gives null if the editor is some
    // other type.
    std::unique_ptr<TBIAudioProcessorEditor> open()
    {
        return std::unique_ptr<TBIAudioProcessorEditor>(
            dynamic_cast<TBIAudioProcessorEditor*>(processor.createEditorIfNeeded()));
    }

    // Declared before processor: members are built in order and destroyed in reverse, so the
    // private folder exists before the processor and outlives it.
    ScopedApplicationData applicationData;
    TBIAudioProcessor processor;
};
} // namespace

TEST_F(EditorTest, AtOneAndTwiceTheScaleTheFaceKnobsAndButtonAreTheirArtPixelForPixel)
{
    for (const int scale : {1, 2})
    {
        // The snapshot is rendered at the given scale, so its width must be 808 times the scale.
        const auto shot = editor->createComponentSnapshot(faceBounds, true, (float)scale);
        ASSERT_EQ(shot.getWidth(), 808 * scale);
        const auto art = [scale](const char* fileName)
        { return ScaledArtwork::forScale(ScaledArtwork::load(fileName), (float)scale); };
        const auto face = art("background.png");
        ASSERT_EQ(face.getWidth(), 808 * scale);

        // Parts of the face no control covers.
        for (const juce::Rectangle<int> open :
             {juce::Rectangle<int>{0, 110, 150, 150}, {380, 400, 150, 200}, {640, 400, 160, 200}})
            EXPECT_TRUE(samePixels(shot.getClippedImage(scaled(open, scale)),
                                   face.getClippedImage(scaled(open, scale))))
                << "the face at " << open.toString() << ", scale " << scale;

        // Each knob: its frame of the strip for this scale over the face, except where the
        // overlay lies over the Delay Count knob.
        const auto strip = art("knob_filmstrip_72x72.png");
        const auto overlayTop = child("Delay Count Overlay")->getY();
        for (const auto* name : knobNames)
        {
            auto* knob = childAs<TextureKnob>(name);
            ASSERT_NE(knob, nullptr) << name;
            auto area = knob->getBounds();
            // A knob that straddles the overlay's top edge is compared only above that edge.
            if (area.getBottom() > overlayTop && area.getY() < overlayTop)
                area = area.withBottom(overlayTop);
            // Frames are stacked vertically in the strip, each frameSize square. Frame 3 at scale
            // 2 starts at y = 3 * 144 = 432.
            const auto frameSize = 72 * scale;
            // The expected picture is the face beneath the knob with the frame drawn over its
            // top-left corner; Graphics clips the frame to the area, which may have been cut
            // short.
            juce::Image expected = face.getClippedImage(scaled(area, scale)).createCopy();
            {
                juce::Graphics g(expected);
                g.drawImageAt(strip.getClippedImage(
                                  {0, knob->getFrameIndex() * frameSize, frameSize, frameSize}),
                              0, 0);
            }
            EXPECT_TRUE(samePixels(shot.getClippedImage(scaled(area, scale)), expected))
                << name << " does not show its frame for scale " << scale;
        }

        auto* button = childAs<TallowImageButton>("Shift In Feedback");
        // The button's art depends on its current toggle state.
        const auto buttonArt =
            art(button->getToggleState() ? "shiftstyle_on.png" : "shiftstyle_off.png");
        EXPECT_TRUE(samePixels(shot.getClippedImage(scaled(button->getBounds(), scale)), buttonArt))
            << "the button at scale " << scale;
        const auto overlay = child("Delay Count Overlay")->getBounds();
        EXPECT_TRUE(
            samePixels(shot.getClippedImage(scaled(overlay, scale)), art("delaycount_overlay.png")))
            << "the overlay at scale " << scale;
    }
}

TEST_F(EditorTest, AtOneAndAHalfAKnobHalfAPixelOffTheGridIsStillItsArtPixelForPixel)
{
    // At 1.5 a knob at an odd position starts half a screen pixel off the grid; its frame is
    // copied whole to the pixel on one side or the other, not resampled.
    const auto shot = editor->createComponentSnapshot(faceBounds, true, 1.5f);
    const auto face = ScaledArtwork::forScale(ScaledArtwork::load("background.png"), 1.5f);
    const auto strip =
        ScaledArtwork::forScale(ScaledArtwork::load("knob_filmstrip_72x72.png"), 1.5f);
    // 72 * 1.5 = 108, so each frame of the 1.5x strip is 108 pixels square.
    ASSERT_EQ(strip.getWidth(), 108);
    for (const auto* name : {"Wet Knob", "Dry Knob", "Delay Time Knob", "Feedback Knob"})
    {
        auto* knob = childAs<TextureKnob>(name);
        ASSERT_NE(knob, nullptr) << name;
        const auto frame = strip.getClippedImage({0, knob->getFrameIndex() * 108, 108, 108});
        bool found = false;
        // Tries the position rounded down and rounded up in each axis. x = 335 gives 1005 / 2 =
        // 502 and 1006 / 2 = 503; an even x gives one position twice. Any of the up to four
        // positions may match.
        for (const int x : {knob->getX() * 3 / 2, (knob->getX() * 3 + 1) / 2})
            for (const int y : {knob->getY() * 3 / 2, (knob->getY() * 3 + 1) / 2})
            {
                juce::Image expected = face.getClippedImage({x, y, 108, 108}).createCopy();
                {
                    juce::Graphics g(expected);
                    g.drawImageAt(frame, 0, 0);
                }
                found = found || samePixels(shot.getClippedImage({x, y, 108, 108}), expected);
            }
        EXPECT_TRUE(found) << name << " at " << knob->getPosition().toString()
                           << " is not its 1.5x frame, pixel for pixel";
    }
}

TEST_F(EditorTest, BetweenTheScalesThePictureIsSharperThanTheOneToOnePictureEnlarged)
{
    // Measured (mean absolute Laplacian per pixel): 6.2, 6.4 and 6.2 at 1.25, 1.5 and 2, against
    // 4.1, 3.1 and 2.0 for the 1x picture enlarged; 8.5 at 1.
    const auto oneToOne = editor->createComponentSnapshot(faceBounds, true, 1.0f);
    for (const float scale : {1.25f, 1.5f, 2.0f})
    {
        const auto shot = editor->createComponentSnapshot(faceBounds, true, scale);
        // The 1x snapshot is enlarged to the scaled picture's size with high-quality resampling,
        // so the two can be compared.
        const auto enlarged = oneToOne.rescaled(shot.getWidth(), shot.getHeight(),
                                                juce::Graphics::highResamplingQuality);
        EXPECT_GT(meanLaplacian(shot), 1.4 * meanLaplacian(enlarged)) << "at scale " << scale;
    }
}

TEST_F(SizedEditor, TheChosenSizeMultipliesTheHostScaleOnceAndEveryLaterEditorOpensAtIt)
{
    // Expected bounds are 808 by 712 times hostScale times percent / 100. At 125 % and 1.25 the
    // factor is 1.5625, giving 1262.5 and 1112.5, which come out as 1263 and 1113.
    const struct
    {
        int percent;
        float hostScale;
        int width, height;
    } cases[] = {{100, 1.0f, 808, 712},   {75, 1.0f, 606, 534},    {125, 1.0f, 1010, 890},
                 {150, 1.0f, 1212, 1068}, {200, 1.0f, 1616, 1424}, {100, 1.5f, 1212, 1068},
                 {150, 2.0f, 2424, 2136}, {75, 2.0f, 1212, 1068},  {125, 1.25f, 1263, 1113}};
    for (const auto& c : cases)
    {
        auto editor = open();
        HostWindow window;
        window.addAndMakeVisible(*editor);
        // The window starts at the design size; HostWindow grows it only when the editor's bounds
        // change.
        window.setSize(808, 712);
        editor->setScaleFactor(c.hostScale);
        editor->chooseSize(c.percent);
        EXPECT_EQ(editor->getBoundsInParent(), juce::Rectangle<int>(0, 0, c.width, c.height))
            << c.percent << " % at a host scale of " << c.hostScale;
        // Size is applied as a transform, so the editor's own bounds stay the unscaled 808 by 712.
        EXPECT_EQ(editor->getBounds().withZeroOrigin(), faceBounds) << "the layout is unscaled";
        // Detaches the editor before it is destroyed, while window lives on to the end of the
        // iteration.
        window.removeChildComponent(editor.get());
        editor.reset();

        int stored = 0;
        EXPECT_TRUE(readPreference(TBIAudioProcessorEditor::sizePreferenceKey, &stored));
        EXPECT_EQ(stored, c.percent);
        // The next editor, of this instance or any other, opens at the chosen size.
        TBIAudioProcessor another;
        std::unique_ptr<juce::AudioProcessorEditor> reopened(another.createEditorIfNeeded());
        reopened->setScaleFactor(c.hostScale);
        // mat00 is the transform's horizontal scale; at 150 % and a host scale of 2 it should be
        // 3.
        EXPECT_EQ(reopened->getTransform().mat00, c.hostScale * (float)c.percent / 100.0f)
            << c.percent << " % at a host scale of " << c.hostScale;
    }
}

TEST_F(SizedEditor, AnyOtherStoredSizeOpensAtTheDesignSize)
{
    const juce::File file(juce::String::fromUTF8(preferencesFilePath().c_str()));
    // Sizes not offered (130, 175, 300), out-of-range numbers, wrong types, a missing key, a
    // non-object and unparsable text must all open at 100 % with an identity transform.
    for (const char* content :
         {R"({"EDITORSIZE": 130})", R"({"EDITORSIZE": 175})", R"({"EDITORSIZE": 300})",
          R"({"EDITORSIZE": 10000})", R"({"EDITORSIZE": 0})", R"({"EDITORSIZE": -150})",
          R"({"EDITORSIZE": "150"})", R"({"EDITORSIZE": true})", R"({"EDITORSIZE": 1e12})",
          R"({"FIRSTLAUNCH": 1})", "[150]", "not json"})
    {
        // Creates the folder each time; the same call succeeds when the folder already exists.
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText(content));
        const auto editor = open();
        EXPECT_EQ(editor->getSizePercent(), 100) << content;
        EXPECT_TRUE(editor->getTransform().isIdentity()) << content;
    }
}

TEST_F(SizedEditor, ANewSizeUnderAStillPointerNamesTheControlNowUnderIt)
{
    auto editor = open();
    // Returns the text of the readout label named "LastParam", or an empty string if there is
    // none.
    const auto label = [&editor]
    {
        for (auto* component : editor->getChildren())
            if (component->getName() == "LastParam")
                return dynamic_cast<juce::Label*>(component)->getText();
        return juce::String();
    };
    // The pointer rests on the Feedback knob at 100 %; at 200 % the Time Spread knob lies under
    // it. A top-level editor is scaled about the screen's origin: the logical point under screen
    // point s is s / 2 - position.
    const juce::Point<int> feedback{335, 341}, timeSpread{212, 253};
    // (335 - 212, 341 - 253) * 2 = (246, 176) on screen, with the editor at (-89, -165). At 100 %
    // that screen point is 246 + 89 = 335, the Feedback knob; at 200 % it is 123 + 89 = 212 and 88
    // + 165 = 253, the Time Spread knob.
    const auto screen = (feedback - timeSpread) * 2;
    juce::Desktop::setMousePosition(screen);
    editor->setTopLeftPosition(screen - feedback);
    ASSERT_EQ(editor->getMouseXYRelative(), feedback)
        << "the pointer cannot be moved: no X display";
    // The readout is refreshed from the pointer on the timer's tick, not from mouse events.
    editor->timerCallback();
    EXPECT_EQ(label(), "FEEDBACK");

    editor->chooseSize(200);
    ASSERT_EQ(editor->getMouseXYRelative(), timeSpread);
    editor->timerCallback();
    EXPECT_EQ(label(), "TIME SPREAD") << "the readout waits for the mouse to move";
}

TEST_F(SizedEditor, AHostThatKeepsItsWindowGetsTheEditorBackWholeAndTheChoiceIsNotKept)
{
    auto editor = open();
    HostWindow window;
    window.addAndMakeVisible(*editor);
    window.setSize(808, 712);
    editor->chooseSize(150);
    // 808 * 1.5 = 1212: the accepting window followed the editor.
    ASSERT_EQ(window.getWidth(), 1212);

    window.accepts = false;
    editor->chooseSize(200);
    // While the host may still answer, the choice shows.
    deliverMessages(static_cast<int>(TBIAudioProcessorEditor::sizeCheckMilliseconds / 2));
    EXPECT_EQ(editor->getSizePercent(), 200);
    // Once the full wait passes with the window unchanged, the editor returns to 150 %, and 150
    // stays stored.
    deliverMessages(static_cast<int>(TBIAudioProcessorEditor::sizeCheckMilliseconds));
    EXPECT_EQ(editor->getSizePercent(), 150);
    EXPECT_TRUE(window.getLocalBounds().contains(editor->getBoundsInParent()))
        << "the editor is cut off by the window the host kept";
    int stored = 0;
    EXPECT_TRUE(readPreference(TBIAudioProcessorEditor::sizePreferenceKey, &stored));
    EXPECT_EQ(stored, 150);

    // A host that answers late, but within the wait, keeps the new size.
    editor->chooseSize(200);
    deliverMessages(100);
    // The window grows 100 ms after the choice, within the wait, so 200 % is kept and stored.
    window.setSize(1616, 1424);
    deliverMessages(100);
    EXPECT_EQ(editor->getSizePercent(), 200);
    EXPECT_TRUE(readPreference(TBIAudioProcessorEditor::sizePreferenceKey, &stored));
    EXPECT_EQ(stored, 200);
    // Detaches the editor from the window before both locals are destroyed.
    window.removeChildComponent(editor.get());
}
