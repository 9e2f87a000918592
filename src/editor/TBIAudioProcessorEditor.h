#pragma once

#include "controls/LookAndFeel_Tallowbark.h"
#include "editor/EditorMenu.h"
#include "layout/Layout.h"
#include "processor/PresetLibrary.h"
#include "signals/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BoringArea;
class TBIAudioProcessor;
class TallowImageButton;
class TextureKnob;

/** The plug-in's window: a fixed-size face with eight filmstrip knobs, the Shift In Feedback
    button, a readout of the control under the pointer and the banner, all placed by the layout.
    A right click anywhere opens the menu; a layout file dropped on it replaces the layout. */
class TBIAudioProcessorEditor : public juce::AudioProcessorEditor,
                                public juce::Timer,
                                public juce::Button::Listener,
                                public juce::FileDragAndDropTarget,
                                public Signals::Trackable
{
public:
    explicit TBIAudioProcessorEditor(TBIAudioProcessor& processorToEdit);
    ~TBIAudioProcessorEditor() override;

    /** Hides the focus rings on any press on the editor or its children, and opens the menu on a
        right-button press. */
    void mouseDown(const juce::MouseEvent& event) override;
    /** Shift+F10 opens the menu beside the control that has the keyboard. */
    bool keyPressed(const juce::KeyPress& key) override;
    /** Note that the pointer moved over the editor or one of its children, so the readout looks
        for the control under it again. */
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /** Takes the host's scale for the screen; the editor shows at that times the size the user
        chose, applied once, as its transform. */
    void setScaleFactor(float newScale) override;
    /** Shows the editor at percent of its design size (one of the menu's sizes; others are
        ignored) times the host's scale, and keeps the choice for every editor opened later once
        the window holding the editor has grown to it. A window that has not within
        sizeCheckMilliseconds (a host that refused the size) gets the editor back at the size
        it had, and the choice is not kept. */
    void chooseSize(int percent);
    /** The size the user chose, in percent. */
    int getSizePercent() const { return sizePercent; }
    /** The size stored in the preferences, or 100 when they hold none of the menu's sizes. */
    static int storedSizePercent();
    static constexpr juce::uint32 sizeCheckMilliseconds = 1000;
    /** How long the readout names a preset just loaded. */
    static constexpr juce::uint32 presetNameMilliseconds = 1500;
    /** The preferences key of the chosen size. */
    static constexpr const char* sizePreferenceKey = "EDITORSIZE";

    /** Places every child by the layout. */
    void resized() override;
    /** Refreshes the readout, then brings the button in step with "Shift Path". */
    void timerCallback() override;
    /** Toggles "Shift Path" inside one gesture when the Shift In Feedback button is clicked. */
    void buttonClicked(juce::Button* button) override;
    /** True when at least one file is dragged. */
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    /** Hands the files to the layout, which takes the first one if it is a layout description. */
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    /** "-inf " for the text of the bottom of the Wet and Dry ranges, "-18.00"; any other text
        unchanged. */
    static juce::String minusInfinityText(juce::String text);

    /** Sets the tempo synced echoes follow where no host gives one, and keeps it for the next
        start of the program. */
    void setOwnTempo(double beatsPerMinute);

    /** What the menu shows when it opens now: the presets read afresh from the user's folder,
        the current one and its change mark, the size, tempo sync. */
    EditorMenu::Settings menuSettings();
    /** The presets' items: load entry index of the list the menu showed last (or step by
        direction from the current preset), and name it in the readout for a moment; save the
        settings as a user preset; delete the current user preset. A failure is told in a message
        box. */
    void loadPreset(int index);
    void stepPreset(int direction);
    void savePreset(const juce::String& name);
    void deleteCurrentPreset();

private:
    /** Hears each key pressed on the editor or a control before the control takes it: a key
        means the keyboard is in use, so the control that has it shows its ring. */
    struct KeyboardWatch : juce::KeyListener
    {
        explicit KeyboardWatch(TBIAudioProcessorEditor& editorToTell) : editor(editorToTell) {}
        bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
        TBIAudioProcessorEditor& editor;
    };

    /** A control that the readout names when the pointer is over its hover area. */
    struct ControlEntry
    {
        std::string displayName;
        juce::Rectangle<int> hoverArea;
        std::shared_ptr<TextureKnob> knob;
        std::shared_ptr<TallowImageButton> button;
    };

    std::shared_ptr<TextureKnob> makeKnob(juce::AudioParameterFloat* parameter, float interval,
                                          const std::string& name, const std::string& givenName);
    void addHoverControl(const std::shared_ptr<TextureKnob>& knob, const std::string& name,
                         const std::string& givenName);
    std::unique_ptr<juce::Label> makeReadoutLabel(const std::string& name);
    void refreshReadout();
    bool pointerMayHaveMoved();
    void onLayoutChanged();
    void applyScale();
    void checkChosenSize();
    void showMenu(const juce::PopupMenu::Options& options);
    void showMenuForKeyboard();
    /** Shows or hides the ring of the control that has the keyboard. */
    void showFocusRings(bool shown);
    /** Synced, the Delay Time knob turns through the note values and reads as a note with its
        length at the tempo; unsynced, it is the "Delay" knob. */
    void followTempoSync();
    juce::String noteReadoutText(const juce::String& noteName) const;
    void toggleTempoSync();
    /** A dialog titled title with message and one text field holding text, typed over, and the
        buttons okText (Return) and "Cancel" (Escape); done receives the text when okText is
        chosen, while the editor is there. */
    void askForText(const juce::String& title, const juce::String& message,
                    const juce::String& text, const juce::String& okText,
                    std::function<void(const juce::String&)> done);
    /** Asks for the program's own tempo in a dialog. */
    void askOwnTempo();
    void afterPresetLoad(const juce::String& failure);
    /** Asks for a name, then for leave to replace a preset of that name, and saves. */
    void askPresetName();
    /** Asks, then deletes the current user preset. */
    void askToDeletePreset();
    /** A message box that tells what failed. */
    void tellFailure(const juce::String& title, const juce::String& message);
    /** A group named "Quillmere" whose menu a screen reader can open. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    TBIAudioProcessor& audioProcessor;
    LookAndFeel_Tallowbark lookAndFeel;
    // Before the controls, which hold it as a key listener until they are gone.
    KeyboardWatch keyboardWatch{*this};
    Layout layout;
    juce::Font readoutFont;
    std::unique_ptr<juce::ImageComponent> background;
    std::shared_ptr<BoringArea> banner;
    std::shared_ptr<TextureKnob> wetKnob, dryKnob, countKnob, delayTimeKnob, timeSpreadKnob,
        feedbackKnob, shiftKnob, shiftStyleKnob;
    std::shared_ptr<TallowImageButton> shiftInFeedbackButton;
    std::unique_ptr<juce::Label> lastParamLabel;
    std::unique_ptr<juce::Label> lastValueLabel;
    std::unique_ptr<juce::ImageComponent> delayCountOverlay;
    std::vector<ControlEntry> controls;
    // Points into controls, which does not change after construction.
    const ControlEntry* hoveredControl = nullptr;
    // The layout's hover areas by component name, taken again whenever the layout changes.
    std::unordered_map<std::string, juce::Rectangle<int>> hoverAreas;
    // Where the pointer is can only change for the readout when a mouse event reached the editor
    // or the editor moved on the screen; asking the display server costs a round trip per tick.
    bool mouseEventsSinceLookup = true;
    // On the screen, so that a new size or host scale counts as a move under a still pointer.
    juce::Rectangle<int> screenBoundsAtLookup;
    float hostScale = 1.0f;
    int sizePercent = 100;
    // A chosen size waits for the window to grow to it; sizeBeforeChoice is where it goes back.
    bool sizeCheckPending = false;
    int sizeBeforeChoice = 100;
    juce::uint32 sizeCheckDeadline = 0;
    bool delayKnobSynced = false;
    std::unique_ptr<juce::AlertWindow> textDialog;
    PresetLibrary presets{audioProcessor};
    // A preset just loaded is named in the readout until then (juce::Time's millisecond counter);
    // 0 while none is.
    juce::uint32 presetNamedUntil = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TBIAudioProcessorEditor)
};
