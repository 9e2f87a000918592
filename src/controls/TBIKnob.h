#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A rotary knob bound to one float parameter: writes it inside change gestures while the
    user drags, resets it on a double-click, ignores the wheel, and follows it on a 16 Hz timer.
    From the keyboard and a screen reader it is a slider named by its title whose value reads as
    the readout shows it; keys and the reader's changes write the parameter inside gestures too. */
class TBIKnob : public juce::Slider, public juce::Timer
{
public:
    /** Binds the knob to parameter (not owned), with the value a double-click or Alt-click returns
       to and the step of the knob's own, linear range. */
    TBIKnob(juce::AudioParameterFloat* parameter, float resetValue, float interval);
    ~TBIKnob() override;

    /** Binds the knob to another parameter, as the constructor does, and shows its value. */
    void bindTo(juce::AudioParameterFloat* parameter, float resetValue, float interval);

    /** Sets the parameter to the reset value, without a gesture; the knob follows at the next tick.
     */
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    /** Does nothing: the wheel neither turns the knob nor reaches the editor. */
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;
    /** Begins the parameter's change gesture. */
    void startedDragging() override;
    /** Ends the parameter's change gesture. */
    void stoppedDragging() override;
    /** Writes a change made by the user's mouse on this knob to the parameter; other changes are
     * not written back. */
    void valueChanged() override;
    /** Moves the knob to the parameter's value unless the user holds the mouse button on it. */
    void timerCallback() override;
    /** Arrows move one keyboard step, page keys ten, home and end go to the ends of the range;
        each press is one gesture. */
    bool keyPressed(const juce::KeyPress& key) override;
    /** Shows or hides the focus ring. */
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    /** The parameter's value as the readout shows it: its text, through valueTextTransform, and
        the suffix. */
    juce::String getReadoutText() const;

    /** Sets the knob and the parameter to value (clamped to the range) inside one gesture, as a
        drag would. */
    void setValueAsUser(double value);
    /** The change of one arrow key: one whole step for whole-step knobs, else a hundredth of the
        range. */
    double getKeyboardStep() const;

    juce::AudioParameterFloat* parameter;
    /** Top-left corner of the knob image inside the component. */
    juce::Point<int> imagePosition;
    /** Applied by the readout to the parameter's value text; empty unless the editor sets it. */
    std::function<juce::String(juce::String)> valueTextTransform;

protected:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    /** The value the knob shows for a parameter value: the step that plays, for whole steps. */
    float shownValue(float value) const;

    // Between startedDragging and stoppedDragging: the slider's changes are the user's.
    bool userGesture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TBIKnob)
};
