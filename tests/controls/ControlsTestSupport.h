/*
 * Test helpers shared by the control tests. ParameterHolder owns three float parameters on a real
 * AudioProcessor, so gestures and host callbacks go through JUCE's normal paths. HostRecorder
 * listens to one of those parameters and keeps every value change and gesture edge in arrival
 * order, tagging each value with whether a gesture was open at that moment. RecordingParent counts
 * wheel events that reach it from a child, and pixel reads one colour from a rendered image. A
 * recorder registers in its constructor and unregisters in its destructor, so it must be created
 * after its parameter and destroyed before it.
 */
#pragma once

#include "support/DesktopMouse.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A processor that only holds parameters, so that gestures and host notifications work as in a
 * host. */
class ParameterHolder : public juce::AudioProcessor
{
public:
    ParameterHolder()
    {
        /* addParameter takes ownership of each parameter, so the raw pointers kept in the fields
           stay valid for as long as the holder lives. */
        addParameter(linear = new juce::AudioParameterFloat(juce::ParameterID{"Feedback", 0},
                                                            "Feedback", 0.0f, 100.0f, 50.0f));
        /* A skew of 0.3, below 1, gives low values more of the normalised range, so a value's
           normalised position differs from its linear proportion of 10..250; the knob tests rely
           on that difference. */
        addParameter(skewed = new juce::AudioParameterFloat(
                         juce::ParameterID{"Delay", 0}, "Delay",
                         juce::NormalisableRange<float>(10.0f, 250.0f, 0.0f, 0.3f), 50.0f));
        /* The range 0..90 holds 91 whole values, matching the 91-frame count the frame tests set
           by hand. */
        addParameter(frames = new juce::AudioParameterFloat(juce::ParameterID{"Frames", 0},
                                                            "Frames", 0.0f, 90.0f, 0.0f));
    }

    juce::AudioParameterFloat* linear = nullptr;
    juce::AudioParameterFloat* skewed = nullptr;
    juce::AudioParameterFloat* frames = nullptr;

    const juce::String getName() const override { return "ParameterHolder"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

/** What the host hears from one parameter, in order. */
class HostRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    enum class Kind
    {
        begin,
        value,
        end
    };
    struct Event
    {
        Kind kind;
        float normalisedValue;
        /* True for values that arrive after a begin with no end yet; a begin itself records true
           and an end records false. */
        bool insideGesture;
    };

    explicit HostRecorder(juce::AudioProcessorParameter& p) : parameter(p)
    {
        parameter.addListener(this);
    }
    ~HostRecorder() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float newValue) override
    {
        events.push_back({Kind::value, newValue, inGesture});
    }
    void parameterGestureChanged(int, bool starting) override
    {
        /* The flag is updated before the event is pushed, so an end records insideGesture false
           and any value after it is tagged as outside. */
        inGesture = starting;
        events.push_back({starting ? Kind::begin : Kind::end, 0.0f, starting});
    }

    int count(Kind kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }
    std::vector<Kind> kinds() const
    {
        std::vector<Kind> k;
        for (const auto& e : events)
            k.push_back(e.kind);
        return k;
    }

    std::vector<Event> events;

private:
    /* Held by reference, so the parameter must outlive the recorder. */
    juce::AudioProcessorParameter& parameter;
    bool inGesture = false;
};

/** A parent for controls under test; records the wheel events that reach it. */
class RecordingParent : public juce::Component
{
public:
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override
    {
        ++wheelEvents;
    }
    int wheelEvents = 0;
};

/** Colour of a pixel as stored, unpremultiplied. */
inline juce::Colour pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}
