/*
 * Builds the plugin's editor window from background art, eight parameter knobs, a shift-path
 * toggle, an overlay, two readout labels and a banner, placed by `layout` and matched to hover
 * rectangles by name. A 62 Hz timer does the ongoing work: it applies the processor's overdue
 * editor requests, confirms or reverts a chosen size, rebinds the delay knob when tempo sync
 * flips, keeps the toggle in line with its parameter, and refreshes the readout for the control
 * under the pointer. A right-click, Shift+F10 or the accessibility menu action builds an
 * `EditorMenu` whose handlers reach back into the editor through a `SafePointer`, so a menu left
 * open after the editor closes does nothing. Preset, tempo and size changes go through
 * asynchronous dialogs guarded the same way. The on-screen size is the host's scale times the
 * user's percent, applied as one scale factor, and the percent is stored only once the enclosing
 * window has grown to fit it.
 */
#include "editor/TBIAudioProcessorEditor.h"

#include "controls/ScaledImageComponent.h"
#include "controls/TallowImageButton.h"
#include "controls/TextureKnob.h"
#include "editor/BoringArea.h"
#include "editor/EditorMenu.h"
#include "preferences/Preferences.h"
#include "processor/TBIAudioProcessor.h"
#include "resources/ScaledArtwork.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
/** The parameter's default in its own units: what a double-click on its knob returns to. */
float defaultValueOf(const juce::RangedAudioParameter& parameter)
{
    // `getDefaultValue` is normalised to 0..1, so it is mapped back through the range; for a
    // linear range of 0 to 100 with a normalised default of 0.5, this gives 50.
    return parameter.convertFrom0to1(parameter.getDefaultValue());
}

std::string upperCase(const std::string& text)
{
    // Goes through `juce::String` so the text is upper-cased as UTF-8 characters rather than byte
    // by byte.
    return juce::String::fromUTF8(text.c_str()).toUpperCase().toStdString();
}
} // namespace

TBIAudioProcessorEditor::TBIAudioProcessorEditor(TBIAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor(processorToEdit), audioProcessor(processorToEdit),
      layout(processorToEdit.getInstanceStorage())
{
    // Nothing depends on the answer; the read creates the preferences folder and file.
    int firstLaunch = 0;
    readPreference("FIRSTLAUNCH", &firstLaunch);

    setResizable(false, false);
    // Copied before any control is made, because `addHoverControl` looks each control's rectangle
    // up in this map.
    hoverAreas = layout.hoverAreas;
    // On a layout change, `onLayoutChanged` re-reads the font size and the hover rectangles and
    // lays the children out again.
    layout.changed.connect(this, &TBIAudioProcessorEditor::onLayoutChanged);

    background = std::make_unique<ScaledImageComponent>();
    background->setImage(ScaledArtwork::load("background.png"));
    background->setName("Background");
    background->setAccessible(false);
    // Inserted at index 0 so it sits behind every child added later.
    addAndMakeVisible(*background, 0);

    // Created here but added only at the end of the constructor, so it is drawn above the labels
    // and controls.
    banner = std::make_shared<BoringArea>(audioProcessor.wrapperType);
    banner->setName("Boring Area");
    banner->setAccessible(false);

    // An interval of 0.01 lets a knob move smoothly; the delay count and shift style knobs use 1.0
    // and so step in whole values.
    wetKnob = makeKnob(audioProcessor.wetParam, 0.01f, "Wet Knob", "Wet");
    dryKnob = makeKnob(audioProcessor.dryParam, 0.01f, "Dry Knob", "Dry");
    countKnob = makeKnob(audioProcessor.countParam, 1.0f, "Delay Count Knob", "Delay Count");
    delayTimeKnob = makeKnob(audioProcessor.delayParam, 0.01f, "Delay Time Knob", "Delay Time");
    timeSpreadKnob =
        makeKnob(audioProcessor.timeSpreadParam, 0.01f, "Time Spread Knob", "Time Spread");
    feedbackKnob = makeKnob(audioProcessor.feedbackParam, 0.01f, "Feedback Knob", "Feedback");
    shiftKnob = makeKnob(audioProcessor.shiftParam, 0.01f, "Shift Knob", "Shift");
    shiftStyleKnob =
        makeKnob(audioProcessor.shiftStyleParam, 1.0f, "Shift Style Knob", "Shift Style");
    for (auto* knob : {wetKnob.get(), dryKnob.get()})
    {
        knob->setTextValueSuffix("dB");
        knob->valueTextTransform = minusInfinityText;
    }
    delayTimeKnob->setTextValueSuffix("ms");
    // Brings the delay knob into line with the tempo sync parameter as it stands at opening. When
    // sync is on, this replaces the ms suffix just set and binds the knob to the note parameter,
    // as the timer does later.
    followTempoSync();
    feedbackKnob->setTextValueSuffix("%");
    shiftKnob->setTextValueSuffix("Hz");

    shiftInFeedbackButton =
        std::make_shared<TallowImageButton>("Shift In Feedback", "Shift In Feedback", this, true);
    // Shares the editor's look and feel with the knobs, so `showFocusRings` governs its focus ring
    // too.
    shiftInFeedbackButton->setLookAndFeel(&lookAndFeel);
    shiftInFeedbackButton->setName("Shift In Feedback");
    shiftInFeedbackButton->setTitle("Shift Path");
    // Also used by `refreshReadout` for the value line while the button is hovered.
    shiftInFeedbackButton->stateText = [](bool on)
    { return juce::String(on ? "FEEDBACK" : "INPUT"); };
    shiftInFeedbackButton->setWantsKeyboardFocus(true);
    // A click does not move the keyboard here; it arrives only by Tab.
    shiftInFeedbackButton->setMouseClickGrabsKeyboardFocus(false);
    // Shown right away as the parameter stands, like the knobs, rather than off until the
    // first tick.
    shiftInFeedbackButton->setToggleState(audioProcessor.shiftPathParam->get(),
                                          juce::dontSendNotification);
    addAndMakeVisible(*shiftInFeedbackButton);
    // The entry holds the button and no knob; `refreshReadout` and `onLayoutChanged` tell the two
    // kinds apart by which pointer is set.
    controls.push_back(
        {"SHIFT IN", hoverAreas["Shift In Feedback"], nullptr, shiftInFeedbackButton});

    delayCountOverlay = std::make_unique<ScaledImageComponent>();
    delayCountOverlay->setImage(ScaledArtwork::load("delaycount_overlay.png"));
    delayCountOverlay->setName("Delay Count Overlay");
    delayCountOverlay->setAccessible(false);
    // Added after the knobs and the button, so it is drawn over them.
    addAndMakeVisible(*delayCountOverlay);

    readoutFont = juce::Font(juce::Typeface::createSystemTypefaceFor(
        BinaryData::InterUIBold_otf, BinaryData::InterUIBold_otfSize));
    // The same constant is read again in `onLayoutChanged`, so a new layout can resize the
    // readout.
    readoutFont.setHeight(static_cast<float>(layout.getConstant("READOUT FONT SIZE")));
    readoutFont.setBold(true);

    // Made after `readoutFont` is set, since `makeReadoutLabel` applies that font.
    lastParamLabel = makeReadoutLabel("LastParam");
    lastValueLabel = makeReadoutLabel("LastValue");

    addAndMakeVisible(*banner);

    // Tab follows the signal: the levels, the taps, the feedback, then the shift.
    int focusOrder = 0;
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             dryKnob.get(), wetKnob.get(), countKnob.get(), delayTimeKnob.get(),
             timeSpreadKnob.get(), feedbackKnob.get(), shiftInFeedbackButton.get(), shiftKnob.get(),
             shiftStyleKnob.get()})
    {
        // Explicit orders start at 1, following the list's order.
        control->setExplicitFocusOrder(++focusOrder);
        // Any key that reaches a control or the editor turns the focus rings on (see
        // `KeyboardWatch`).
        control->addKeyListener(&keyboardWatch);
    }
    addKeyListener(&keyboardWatch);
    // Keeps Tab cycling among the controls given orders above.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setTitle("Quillmere");

    // The editor also hears its children's mouse events. This lets hovering a knob mark the
    // pointer as moved, and lets a right-click on a child reach `mouseDown`.
    addMouseListener(this, true);
    // The design size; the user's stored percent and the host's scale are applied on top as a
    // transform, not by changing this size.
    setSize(layout.uiWidth, layout.uiHeight);
    sizePercent = storedSizePercent();
    applyScale();
    startTimerHz(62);
}

TBIAudioProcessorEditor::~TBIAudioProcessorEditor() = default;

std::shared_ptr<TextureKnob> TBIAudioProcessorEditor::makeKnob(juce::AudioParameterFloat* parameter,
                                                               float interval,
                                                               const std::string& name,
                                                               const std::string& givenName)
{
    // The knob returns to the parameter's default on a double-click.
    auto knob = std::make_shared<TextureKnob>(parameter, defaultValueOf(*parameter), interval);
    knob->setLookAndFeel(&lookAndFeel);
    addHoverControl(knob, name, givenName);
    return knob;
}

void TBIAudioProcessorEditor::addHoverControl(const std::shared_ptr<TextureKnob>& knob,
                                              const std::string& name, const std::string& givenName)
{
    knob->setName(name);
    knob->setTitle(juce::String::fromUTF8(givenName.c_str()));
    addAndMakeVisible(*knob);
    // A name without a hover entry gets an empty rectangle, which never contains the pointer.
    controls.push_back({upperCase(givenName), hoverAreas[name], knob, nullptr});
    // Readout values show one decimal place.
    knob->setNumDecimalPlacesToDisplay(1);
}

std::unique_ptr<juce::Label> TBIAudioProcessorEditor::makeReadoutLabel(const std::string& name)
{
    auto label = std::make_unique<juce::Label>(name, juce::String());
    label->setFont(readoutFont);
    label->setColour(juce::Label::textColourId, juce::Colours::black);
    // Right-aligned, so values of different lengths end at the same edge.
    label->setJustificationType(juce::Justification::right);
    label->setName(name);
    addAndMakeVisible(*label);
    return label;
}

void TBIAudioProcessorEditor::mouseDown(const juce::MouseEvent& event)
{
    // The window takes the keyboard on any click and gives it to the first control, where a ring
    // would show on a knob the user never touched.
    showFocusRings(false);

    // A press on the editor itself arrives twice, directly and through its own mouse listener;
    // the first one opens the menu, which then blocks the editor until it closes.
    if (!event.mods.isRightButtonDown() || isCurrentlyBlockedByAnotherModalComponent())
        return;

    // Opens the menu at the pointer rather than at the editor's corner.
    showMenu(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition());
}

bool TBIAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    // The keyboard's way to a context menu on every desktop.
    if (key == juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0))
    {
        showMenuForKeyboard();
        return true;
    }
    // Other keys are left unhandled, so they pass on to the parent or the host.
    return false;
}

void TBIAudioProcessorEditor::showMenuForKeyboard()
{
    // Beside the control that has the keyboard, or at the window's top left.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // `isParentOf` keeps the menu inside this editor when focus is in another window or component.
    auto* target = focused != nullptr && isParentOf(focused) ? focused : this;
    showMenu(juce::PopupMenu::Options().withTargetComponent(target));
}

void TBIAudioProcessorEditor::showMenu(const juce::PopupMenu::Options& options)
{
    // The menu may outlive the editor (the host can close the window while it is open), so its
    // result goes to a copy that holds only the processor's shared record. When the menu closes,
    // the window repaints what it covered: JUCE's X11 code reads the uncovering Expose events
    // while it waits for the menu window's destruction, and leaves them queued until the next
    // event from the display, so the menu's picture would stay until the pointer moves.
    const SafePointer<TBIAudioProcessorEditor> editor(this);
    // Wraps an action on the editor so that it runs only while the editor still exists.
    const auto withEditor = [editor](auto action)
    {
        return [editor, action]
        {
            if (editor != nullptr)
                action(*editor);
        };
    };
    EditorMenu::Handlers handlers;
    // The handlers that take an argument are written out, because `withEditor` only makes actions
    // without arguments.
    handlers.chooseSize = [editor](int percent)
    {
        if (editor != nullptr)
            editor->chooseSize(percent);
    };
    handlers.toggleTempoSync = withEditor([](auto& e) { e.toggleTempoSync(); });
    handlers.askOwnTempo = withEditor([](auto& e) { e.askOwnTempo(); });
    handlers.choosePreset = [editor](int index)
    {
        if (editor != nullptr)
            editor->loadPreset(index);
    };
    handlers.previousPreset = withEditor([](auto& e) { e.stepPreset(-1); });
    handlers.nextPreset = withEditor([](auto& e) { e.stepPreset(1); });
    handlers.savePreset = withEditor([](auto& e) { e.askPresetName(); });
    handlers.deletePreset = withEditor([](auto& e) { e.askToDeletePreset(); });
    // The menu holds the shared storage and these handlers, and is copied into the result callback
    // below.
    const EditorMenu menu(audioProcessor.getInstanceStorage(), std::move(handlers));

    // `menuSettings` rereads the preset folder, so the list matches the disk when the menu opens.
    const auto settings = menuSettings();
    EditorMenu::build(lookAndFeel, settings)
        .showMenuAsync(
            options,
            [menu, window = SafePointer<juce::Component>(getTopLevelComponent())](int itemId)
            {
                // An item of 0 (menu dismissed) does nothing in `perform`, but the window is still
                // repainted.
                menu.perform(itemId);
                if (window != nullptr)
                    window->repaint();
            });
}

bool TBIAudioProcessorEditor::KeyboardWatch::keyPressed(const juce::KeyPress&, juce::Component*)
{
    // Returns false so the key itself still goes on to the control or host; the watcher only notes
    // that the keyboard is in use.
    editor.showFocusRings(true);
    return false;
}

void TBIAudioProcessorEditor::showFocusRings(bool shown)
{
    // Skips the work when nothing changes, so each key press does not repaint.
    if (lookAndFeel.areFocusRingsShown() == shown)
        return;
    lookAndFeel.setFocusRingsShown(shown);
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && isParentOf(focused))
        focused->repaint();
}

std::unique_ptr<juce::AccessibilityHandler> TBIAudioProcessorEditor::createAccessibilityHandler()
{
    // Exposes the editor as a group whose showMenu action opens the same menu as Shift+F10.
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::group,
        juce::AccessibilityActions().addAction(juce::AccessibilityActionType::showMenu,
                                               [this] { showMenuForKeyboard(); }));
}

void TBIAudioProcessorEditor::mouseMove(const juce::MouseEvent&)
{
    // Marks the hover lookup as due; the timer clears this flag in `pointerMayHaveMoved`.
    mouseEventsSinceLookup = true;
}

void TBIAudioProcessorEditor::mouseEnter(const juce::MouseEvent&)
{
    mouseEventsSinceLookup = true;
}

void TBIAudioProcessorEditor::mouseExit(const juce::MouseEvent&)
{
    mouseEventsSinceLookup = true;
}

void TBIAudioProcessorEditor::mouseUp(const juce::MouseEvent&)
{
    mouseEventsSinceLookup = true;
}

void TBIAudioProcessorEditor::resized()
{
    // Placement is entirely up to `layout`; `onLayoutChanged` also comes through here.
    layout.apply(this, true, {});
}

void TBIAudioProcessorEditor::timerCallback()
{
    audioProcessor.applyOverdueEditorRequests();
    checkChosenSize();
    followTempoSync();
    refreshReadout();

    const bool on = audioProcessor.shiftPathParam->get();
    // `dontSendNotification` keeps this update from reaching `buttonClicked`, which would flip the
    // parameter back.
    if (on != shiftInFeedbackButton->getToggleState())
        shiftInFeedbackButton->setToggleState(on, juce::dontSendNotification);

#if JUCE_WINDOWS
    // JUCE holds a Windows window's repaints until the display's next vertical blank, which it
    // waits for through DXGI; where that never comes (wine answers "not implemented"), the
    // editor would never change after its first picture. The tick hands them on itself.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
#endif
}

void TBIAudioProcessorEditor::buttonClicked(juce::Button* button)
{
    // Only the shift-path button is handled here; clicks from any other button are ignored.
    if (button != shiftInFeedbackButton.get())
        return;
    // The button's own state follows on the next tick, from the parameter.
    auto& shiftPath = *audioProcessor.shiftPathParam;
    shiftPath.beginChangeGesture();
    // Flips the stored value. Bracketing it in a gesture lets the host record one change.
    shiftPath.setValueNotifyingHost(shiftPath.get() ? 0.0f : 1.0f);
    shiftPath.endChangeGesture();
}

bool TBIAudioProcessorEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Any non-empty drop is accepted; `layout` decides what to make of the files.
    return !files.isEmpty();
}

void TBIAudioProcessorEditor::filesDropped(const juce::StringArray& files, int, int)
{
    layout.loadDroppedFiles(files);
}

juce::String TBIAudioProcessorEditor::minusInfinityText(juce::String text)
{
    // Only the exact text "-18.00" is replaced, so the lowest level reads as minus infinity; any
    // other text passes through unchanged.
    return text == "-18.00" ? juce::String("-inf ") : text;
}

void TBIAudioProcessorEditor::followTempoSync()
{
    const bool synced = audioProcessor.tempoSyncParam->get();
    // A knob in the user's hand keeps what it turns until it is let go.
    if (synced == delayKnobSynced || delayTimeKnob->isMouseButtonDown())
        return;
    // Remembered so the timer only rebinds when the sync state actually changes; while the knob is
    // held, the change waits for a later tick.
    delayKnobSynced = synced;
    auto* parameter = synced ? audioProcessor.noteParam : audioProcessor.delayParam;
    // The note parameter steps by whole values, hence an interval of 1. The double-click default
    // follows whichever parameter is now bound.
    delayTimeKnob->bindTo(parameter, defaultValueOf(*parameter), synced ? 1.0f : 0.01f);
    delayTimeKnob->setTextValueSuffix(synced ? "" : "ms");
    if (synced)
        delayTimeKnob->valueTextTransform = [this](juce::String name)
        { return noteReadoutText(name); };
    else
        delayTimeKnob->valueTextTransform = nullptr;
}

juce::String TBIAudioProcessorEditor::noteReadoutText(const juce::String& noteName) const
{
    // Asks the engine's own check whether the furthest audible tap still fits at this note and
    // tempo, before showing a time.
    EngineParameters parameters;
    parameters.sync = true;
    parameters.note = audioProcessor.noteParam->get();
    parameters.tempo = audioProcessor.getTempo();
    // Falls back to 48 kHz while the processor has no sample rate yet.
    const auto sampleRate =
        audioProcessor.getSampleRate() > 0.0 ? audioProcessor.getSampleRate() : 48000.0;
    // The audible tap count is clamped to 1..`numTaps`, and index `audible - 1` is the furthest of
    // them; a count of 0 still checks tap 0.
    const auto audible =
        std::clamp(static_cast<int>(audioProcessor.countParam->get()), 1, TapBank::numTaps);
    if (!TapControl::TapFits(parameters, audible - 1, sampleRate))
        return noteName + " TOO LONG";
    const auto milliseconds = noteSeconds(noteIndexOf(parameters.note), parameters.tempo) * 1000.0;
    // Whole milliseconds from a second on, so that the longest still fit the readout.
    return noteName + " " + juce::String(milliseconds, milliseconds < 1000.0 ? 2 : 0) + "ms";
}

void TBIAudioProcessorEditor::toggleTempoSync()
{
    auto& sync = *audioProcessor.tempoSyncParam;
    sync.beginChangeGesture();
    sync.setValueNotifyingHost(sync.get() ? 0.0f : 1.0f);
    sync.endChangeGesture();
    // Rebinds the delay knob right away instead of waiting for the next tick.
    followTempoSync();
}

void TBIAudioProcessorEditor::askForText(const juce::String& title, const juce::String& message,
                                         const juce::String& text, const juce::String& okText,
                                         std::function<void(const juce::String&)> done)
{
    // Held as a member so the callback can read the field. Making a new dialog replaces and
    // destroys any one still open.
    textDialog =
        std::make_unique<juce::AlertWindow>(title, message, juce::MessageBoxIconType::NoIcon, this);
    textDialog->addTextEditor("text", text, title);
    textDialog->addButton(okText, 1, juce::KeyPress(juce::KeyPress::returnKey));
    textDialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // The dialog is not deleted on dismissal; the callback resets `textDialog` itself.
    textDialog->enterModalState(
        true, juce::ModalCallbackFunction::create(
                  [editor = SafePointer<TBIAudioProcessorEditor>(this),
                   done = std::move(done)](int result)
                  {
                      // Returns if the editor is gone or the dialog was already replaced or reset.
                      if (editor == nullptr || editor->textDialog == nullptr)
                          return;
                      // The text is read before the reset, because the reset destroys the field.
                      const auto typed = editor->textDialog->getTextEditorContents("text");
                      editor->textDialog.reset();
                      // 1 is the OK button (also Return); Cancel and Escape give 0.
                      if (result == 1)
                          done(typed);
                  }));
    // Typing replaces the text shown.
    if (auto* field = textDialog->getTextEditor("text"))
    {
        field->grabKeyboardFocus();
        field->selectAll();
    }
}

void TBIAudioProcessorEditor::askOwnTempo()
{
    // The field starts with the current fallback tempo, in the menu's format.
    const auto tempo = EditorMenu::tempoText(audioProcessor.getFallbackTempo());
    askForText(
        "Tempo", "The tempo synced echoes follow, in beats a minute (20 to 999).", tempo, "OK",
        [this](const juce::String& typed)
        {
            const auto text = typed.trim();
            // Rejects signs, letters, and entries that are empty or only dots. For example,
            // "137.5" passes, while "-5" and "." do not.
            if (text.containsOnly("0123456789.") && text.containsAnyOf("0123456789"))
                setOwnTempo(text.getDoubleValue());
            else
                tellFailure("Tempo", "\"" + text +
                                         "\" is no tempo, so the tempo stays as it was. Type "
                                         "the beats a minute as a number, such as 120 or "
                                         "137.5.");
        });
}

EditorMenu::Settings TBIAudioProcessorEditor::menuSettings()
{
    EditorMenu::Settings settings;
    settings.sizePercent = sizePercent;
    settings.tempoSynced = audioProcessor.tempoSyncParam->get();
    // Only the standalone program has no host to give a tempo.
    if (audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        settings.ownTempo = audioProcessor.getFallbackTempo();
    // Rereads the folder so that preset files added or removed since the last menu are listed.
    presets.refresh();
    for (const auto& entry : presets.getEntries())
        settings.presets.push_back({entry.name, entry.isFactory});
    settings.currentPreset = presets.indexOfCurrent();
    settings.currentPresetModified = presets.isCurrentModified();
    settings.unreadablePresets = presets.getNumUnreadable();
    return settings;
}

void TBIAudioProcessorEditor::loadPreset(int index)
{
    // The index comes from the list `menuSettings` just refreshed, so no refresh is done here; an
    // empty string means the load worked.
    afterPresetLoad(presets.load(index));
}

void TBIAudioProcessorEditor::stepPreset(int direction)
{
    // Refreshed first so the preset before or after is taken from the folder as it is now.
    presets.refresh();
    afterPresetLoad(presets.step(direction));
}

void TBIAudioProcessorEditor::afterPresetLoad(const juce::String& failure)
{
    if (failure.isNotEmpty())
    {
        // On failure the readout is left as it was.
        tellFailure("Preset", failure);
        return;
    }
    // Named for a moment, as a hovered control is; then the readout is the design's again.
    lastParamLabel->setText("PRESET", juce::dontSendNotification);
    lastValueLabel->setText(audioProcessor.getInstanceStorage()->currentPreset.getName(),
                            juce::dontSendNotification);
    // `refreshReadout` leaves both labels alone until this time passes.
    presetNamedUntil = juce::Time::getMillisecondCounter() + presetNameMilliseconds;
}

void TBIAudioProcessorEditor::askPresetName()
{
    // The field is prefilled only for a user preset; a factory preset or no current preset starts
    // it empty.
    const auto index = presets.indexOfCurrent();
    const auto current = index >= 0 && !presets.getEntries()[static_cast<size_t>(index)].isFactory
                             ? presets.getEntries()[static_cast<size_t>(index)].name
                             : juce::String();
    askForText(
        "Save Preset",
        "A name for the preset, which every host and the standalone program list:", current, "Save",
        [this](const juce::String& name)
        {
            // `nameProblem` returns a reason when the name cannot be used, or an empty string.
            if (const auto problem = presets.nameProblem(name); problem.isNotEmpty())
                tellFailure("Save Preset", problem + " The preset is not saved.");
            else if (presets.existsAsUserPreset(name))
                juce::AlertWindow::showOkCancelBox(
                    juce::MessageBoxIconType::QuestionIcon, "Save Preset",
                    "A preset called \"" + name + "\" exists. Replace it?", "Replace", "Cancel",
                    this,
                    juce::ModalCallbackFunction::create(
                        [editor = SafePointer<TBIAudioProcessorEditor>(this), name](int replace)
                        {
                            if (editor != nullptr && replace == 1)
                                editor->savePreset(name);
                        }));
            else
                savePreset(name);
        });
}

void TBIAudioProcessorEditor::savePreset(const juce::String& name)
{
    // `saveAs` returns an empty string on success, otherwise the text shown to the user.
    if (const auto failure = presets.saveAs(name); failure.isNotEmpty())
        tellFailure("Save Preset", failure);
}

void TBIAudioProcessorEditor::askToDeletePreset()
{
    const auto index = presets.indexOfCurrent();
    // With no current preset, or a factory one, there is nothing to delete and no question is
    // asked.
    if (index < 0 || presets.getEntries()[static_cast<size_t>(index)].isFactory)
        return;
    const auto name = presets.getEntries()[static_cast<size_t>(index)].name;
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::QuestionIcon, "Delete Preset",
        "Delete the preset \"" + name + "\"? Its file is removed from " +
            presets.getUserPresets().getFolder().getFullPathName() +
            "; the settings stay as they are.",
        "Delete", "Cancel", this,
        juce::ModalCallbackFunction::create(
            [editor = SafePointer<TBIAudioProcessorEditor>(this), name](int confirmed)
            {
                // Only the preset asked about, if it is still the current one.
                if (editor == nullptr || confirmed != 1 ||
                    editor->audioProcessor.getInstanceStorage()->currentPreset.getName() != name)
                    return;
                // Reached only after the check above that the same preset is still current.
                editor->deleteCurrentPreset();
            }));
}

void TBIAudioProcessorEditor::deleteCurrentPreset()
{
    if (const auto failure = presets.removeCurrent(); failure.isNotEmpty())
        tellFailure("Delete Preset", failure);
}

void TBIAudioProcessorEditor::tellFailure(const juce::String& title, const juce::String& message)
{
    // Shown asynchronously, so the caller returns at once.
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, message,
                                           "OK", this);
}

void TBIAudioProcessorEditor::setOwnTempo(double beatsPerMinute)
{
    // The stored value is read back from the processor, so the preference matches the tempo
    // actually applied. It is kept in hundredths as an int: 137.5 is written as 13750.
    audioProcessor.setFallbackTempo(beatsPerMinute);
    writePreference(TBIAudioProcessor::ownTempoPreferenceKey,
                    static_cast<int>(std::lround(audioProcessor.getFallbackTempo() * 100.0)));
}

void TBIAudioProcessorEditor::refreshReadout()
{
    // Non-zero only while a loaded preset's name is being shown.
    if (presetNamedUntil != 0)
    {
        if (juce::Time::getMillisecondCounter() < presetNamedUntil)
            return;
        presetNamedUntil = 0;
        // Once the time is up, the labels are cleared if nothing is hovered; otherwise the
        // control's name returns, and its value is set further down.
        if (hoveredControl == nullptr)
        {
            lastParamLabel->setText({}, juce::dontSendNotification);
            lastValueLabel->setText({}, juce::dontSendNotification);
        }
        else
            lastParamLabel->setText(juce::String::fromUTF8(hoveredControl->displayName.c_str()),
                                    juce::dontSendNotification);
    }

    // While a button is held the named control stays, so a dragged knob keeps the readout.
    if (!juce::Component::isMouseButtonDownAnywhere() && pointerMayHaveMoved())
    {
        const auto position = getMouseXYRelative();
        // The first control whose rectangle holds the pointer wins. When none does,
        // `hoveredControl` keeps the last one, so the readout stays.
        const auto found = std::find_if(controls.begin(), controls.end(),
                                        [position](const ControlEntry& control)
                                        { return control.hoverArea.contains(position); });
        if (found != controls.end())
        {
            hoveredControl = &*found;
            lastParamLabel->setText(juce::String::fromUTF8(found->displayName.c_str()),
                                    juce::dontSendNotification);
        }
    }

    if (hoveredControl == nullptr)
        return;

    // The value is set on every tick, so changes from automation or dragging show while hovered.
    if (const auto& knob = hoveredControl->knob)
        lastValueLabel->setText(knob->getReadoutText(), juce::dontSendNotification);
    else if (hoveredControl->button == shiftInFeedbackButton)
        lastValueLabel->setText(
            shiftInFeedbackButton->stateText(shiftInFeedbackButton->getToggleState()),
            juce::dontSendNotification);
}

bool TBIAudioProcessorEditor::pointerMayHaveMoved()
{
    const auto screenBounds = getScreenBounds();
    // A moved window changes where the pointer is relative to the editor without any mouse event,
    // so it also counts as movement.
    const bool mayHaveMoved = mouseEventsSinceLookup || screenBounds != screenBoundsAtLookup;
    mouseEventsSinceLookup = false;
    screenBoundsAtLookup = screenBounds;
    return mayHaveMoved;
}

void TBIAudioProcessorEditor::setScaleFactor(float newScale)
{
    // Kept apart from the user's size, so the two can be multiplied in `applyScale`.
    hostScale = newScale;
    applyScale();
}

void TBIAudioProcessorEditor::chooseSize(int percent)
{
    // Sizes not listed in `sizePercents` are ignored.
    if (!EditorMenu::offersSize(percent))
        return;
    // Only the first of several quick choices records the size to go back to. For example,
    // choosing 150, then 200 before the check, still reverts to 100.
    if (!sizeCheckPending)
        sizeBeforeChoice = sizePercent;
    sizePercent = percent;
    applyScale();
    sizeCheckPending = true;
    sizeCheckDeadline = juce::Time::getMillisecondCounter() + sizeCheckMilliseconds;
    // Checked at once in case the window has already grown; otherwise the timer keeps checking
    // until the deadline.
    checkChosenSize();
}

void TBIAudioProcessorEditor::checkChosenSize()
{
    if (!sizeCheckPending)
        return;
    // The window that holds the editor (the host's, or the standalone program's) must grow
    // with it; some hosts answer a little later.
    const auto* window = getParentComponent();
    // With no parent there is nothing to fit, and the size is accepted.
    if (window == nullptr || window->getLocalBounds().contains(getBoundsInParent()))
    {
        sizeCheckPending = false;
        // The percent is stored only once it is confirmed, so a size the host refused is never
        // remembered.
        writePreference(sizePreferenceKey, sizePercent);
    }
    else if (juce::Time::getMillisecondCounter() >= sizeCheckDeadline)
    {
        // The host kept its window's size: back to the size that fits it, so that nothing is
        // cut off, and the choice is not kept.
        sizeCheckPending = false;
        sizePercent = sizeBeforeChoice;
        applyScale();
    }
}

int TBIAudioProcessorEditor::storedSizePercent()
{
    int stored = 0;
    // Falls back to 100 when the preference is missing or holds a size that is not offered.
    return readPreference(sizePreferenceKey, &stored) && EditorMenu::offersSize(stored) ? stored
                                                                                        : 100;
}

void TBIAudioProcessorEditor::applyScale()
{
    // One transform for both: the host's scale and the user's size multiply, and neither is
    // applied anywhere else.
    juce::AudioProcessorEditor::setScaleFactor(hostScale * (float)sizePercent / 100.0f);
}

void TBIAudioProcessorEditor::onLayoutChanged()
{
    // The font is set again on both labels because each label holds its own copy.
    readoutFont.setHeight(static_cast<float>(layout.getConstant("READOUT FONT SIZE")));
    lastParamLabel->setFont(readoutFont);
    lastValueLabel->setFont(readoutFont);

    // The readout follows the controls to where the new layout puts them.
    hoverAreas = layout.hoverAreas;
    for (auto& control : controls)
    {
        // Every entry has either a knob or a button; the component's name is the key into the
        // hover map.
        const juce::Component& component = control.knob != nullptr
                                               ? static_cast<juce::Component&>(*control.knob)
                                               : static_cast<juce::Component&>(*control.button);
        // A name missing from the new layout gets an empty rectangle, which the lookup never
        // matches.
        control.hoverArea = hoverAreas[component.getName().toStdString()];
    }
    // Forces a hover lookup on the next tick even if the pointer has not moved, since the
    // rectangles under it may have.
    mouseEventsSinceLookup = true;

    // Repositions the children to the new layout.
    resized();
    repaint();
}
