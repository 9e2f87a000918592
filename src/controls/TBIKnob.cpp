#include "controls/TBIKnob.h"

#include <cmath>

TBIKnob::TBIKnob(juce::AudioParameterFloat* parameterToControl, float resetValue, float interval)
    : juce::Slider(parameterToControl->getParameterID()), parameter(parameterToControl)
{
    bindTo(parameterToControl, resetValue, interval);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 90, 0);
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setSliderSnapsToMousePosition(false);
    // Reached with Tab; a click leaves the keyboard with the host, whose shortcuts users expect
    // to keep working.
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    startTimerHz(16);
}

TBIKnob::~TBIKnob()
{
    stopTimer();
}

void TBIKnob::bindTo(juce::AudioParameterFloat* parameterToControl, float resetValue,
                     float interval)
{
    parameter = parameterToControl;
    // The knob's range is linear in the parameter's own units; the parameter's skew only applies
    // when a value is converted for the host.
    const auto& range = parameter->getNormalisableRange();
    setRange(range.start, range.end, interval);
    setDoubleClickReturnValue(true, resetValue, juce::ModifierKeys::altModifier);
    const float raw = parameter->get();
    setValue(shownValue(std::isnan(raw) ? range.start : raw), juce::dontSendNotification);
    repaint();
}

void TBIKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    parameter->setValueNotifyingHost(parameter->convertTo0to1((float)getDoubleClickReturnValue()));
}

void TBIKnob::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void TBIKnob::startedDragging()
{
    userGesture = true;
    parameter->beginChangeGesture();
}

void TBIKnob::stoppedDragging()
{
    userGesture = false;
    parameter->endChangeGesture();
}

void TBIKnob::valueChanged()
{
    if (isMouseButtonDown() || userGesture)
        parameter->setValueNotifyingHost(parameter->convertTo0to1((float)getValue()));
}

bool TBIKnob::keyPressed(const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const auto step = getKeyboardStep();
    const auto page = step * 10.0;
    const auto value = getValue();
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        setValueAsUser(value + step);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        setValueAsUser(value - step);
    else if (code == juce::KeyPress::pageUpKey)
        setValueAsUser(value + page);
    else if (code == juce::KeyPress::pageDownKey)
        setValueAsUser(value - page);
    else if (code == juce::KeyPress::homeKey)
        setValueAsUser(getMinimum());
    else if (code == juce::KeyPress::endKey)
        setValueAsUser(getMaximum());
    else
        return false;
    return true;
}

void TBIKnob::focusGained(FocusChangeType)
{
    repaint();
}

void TBIKnob::focusLost(FocusChangeType)
{
    repaint();
}

juce::String TBIKnob::getReadoutText() const
{
    const auto text = parameter->getCurrentValueAsText();
    return (valueTextTransform ? valueTextTransform(text) : text) + getTextValueSuffix();
}

void TBIKnob::setValueAsUser(double value)
{
    const ScopedDragNotification gesture(*this);
    setValue(juce::jlimit(getMinimum(), getMaximum(), value), juce::sendNotificationSync);
}

double TBIKnob::getKeyboardStep() const
{
    if (getInterval() == 1.0)
        return 1.0;
    return (getMaximum() - getMinimum()) / 100.0;
}

namespace
{
/** The knob as a screen reader sees it: a slider whose value reads as the readout shows it and
    whose changes are the user's, inside gestures. */
class KnobAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit KnobAccessibilityHandler(TBIKnob& knobToWrap)
        : juce::AccessibilityHandler(knobToWrap, juce::AccessibilityRole::slider, {},
                                     {std::make_unique<Value>(knobToWrap)})
    {
    }

private:
    class Value : public juce::AccessibilityValueInterface
    {
    public:
        explicit Value(TBIKnob& knobToWrap) : knob(knobToWrap) {}

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return knob.getValue(); }
        void setValue(double newValue) override { knob.setValueAsUser(newValue); }
        juce::String getCurrentValueAsString() const override { return knob.getReadoutText(); }
        void setValueAsString(const juce::String& text) override
        {
            setValue(knob.getValueFromText(text));
        }
        AccessibleValueRange getRange() const override
        {
            return {{knob.getMinimum(), knob.getMaximum()}, knob.getKeyboardStep()};
        }

    private:
        TBIKnob& knob;
    };
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> TBIKnob::createAccessibilityHandler()
{
    return std::make_unique<KnobAccessibilityHandler>(*this);
}

float TBIKnob::shownValue(float value) const
{
    // The users of a whole-step parameter truncate its value ("Count" 3.7 plays three taps), so
    // the knob shows that step; the slider's own snapping would round it up to the next one.
    if (getInterval() != 1.0)
        return value;
    const auto start = parameter->range.start;
    return start + std::floor(value - start);
}

void TBIKnob::timerCallback()
{
    // A host may store NaN in a parameter; the knob shows it as the bottom of the range, which is
    // how the engine reads it.
    const float raw = parameter->get();
    const float value = shownValue(std::isnan(raw) ? parameter->range.start : raw);
    if (value != (float)getValue() && !isMouseButtonDown())
        setValue(value, juce::sendNotificationAsync);
}
