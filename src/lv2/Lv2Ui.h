#pragma once

#include "processor/TBIAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <lv2/ui/ui.h>

#include <memory>

/** The LV2's editor, embedded in the host's window: the editor the other formats show, on a
    processor of its own that never processes and that talks to the processing only through the
    ports. A turn of a control writes its port (inside the host's touch, for gestures); a port
    the host changes (automation, its own controls, a preset) moves the control. So hosts that run
    the editor apart from the processing work, and no instance access is needed. */
class Lv2Ui : private juce::Component,
              private juce::AudioProcessorListener,
              private juce::ComponentListener
{
public:
    /** Puts the editor into parent; widget receives its window. */
    Lv2Ui(LV2UI_Write_Function writeFunction, LV2UI_Controller controller, LV2UI_Widget parent,
          LV2UI_Widget* widget, const LV2_Feature* const* features);
    ~Lv2Ui() override;

    /** The host tells a port's new value: for a parameter, in its own units. */
    void portEvent(std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format,
                   const void* buffer);
    /** The host resizes the window it gave. */
    int resizeFromHost(int width, int height);

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    void componentMovedOrResized(juce::Component& component, bool moved, bool resized) override;
    void paint(juce::Graphics& g) override;
    /** Tells the host the size the editor wants. */
    void askHostForEditorSize();

    LV2UI_Write_Function writeFunction;
    LV2UI_Controller controller;
    const LV2UI_Resize* hostResize = nullptr;
    const LV2UI_Touch* hostTouch = nullptr;
    std::unique_ptr<TBIAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // Set while a port's value from the host reaches the parameter, which must not be written back.
    bool fromHost = false;
    bool resizingFromHost = false;
};
