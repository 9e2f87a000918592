/*
 * Hosts the shared editor inside an LV2 UI window, on a processor created here that only mirrors
 * the parameter values. Port values from the host reach that processor's parameters while fromHost
 * is set, so the listener does not echo them back. Changes made in the editor go out through the
 * write function, and gestures go through the host's touch feature when it offers one. Sizes flow
 * both ways: the editor's wanted size goes to the host's resize feature, and resizingFromHost
 * keeps a host-driven size from being sent back.
 */
#include "lv2/Lv2Ui.h"

#include "lv2/Lv2Ports.h"

#include <cstring>

namespace
{
// The processor behind the editor runs as an LV2, as every plug-in format's processor says it does.
std::unique_ptr<TBIAudioProcessor> editedProcessor()
{
    // The wrapper type is set only around this construction and reset right after, so processors
    // created later are not marked as LV2.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_LV2);
    auto processor = std::make_unique<TBIAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
} // namespace

Lv2Ui::Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller hostController, LV2UI_Widget parent,
             LV2UI_Widget* widget, const LV2_Feature* const* features)
    : writeFunction(write), controller(hostController),
      hostResize(static_cast<const LV2UI_Resize*>(Lv2Ports::featureData(features, LV2_UI__resize))),
      hostTouch(static_cast<const LV2UI_Touch*>(Lv2Ports::featureData(features, LV2_UI__touch))),
      processor(editedProcessor())
{
    processor->addListener(this);
    // The editor is owned here; the destructor tells the processor before it deletes the editor.
    editor.reset(processor->createEditorIfNeeded());

    setOpaque(true);
    addAndMakeVisible(*editor);
    setSize(editor->getWidth(), editor->getHeight());
    addToDesktop(0, parent);
    editor->addComponentListener(this);
    *widget = getWindowHandle();
    setVisible(true);
    askHostForEditorSize();
}

Lv2Ui::~Lv2Ui()
{
    // Both listeners are removed before the editor goes, so no callback reaches it while it is
    // being deleted.
    editor->removeComponentListener(this);
    processor->removeListener(this);
    processor->editorBeingDeleted(editor.get());
    editor.reset();
}

void Lv2Ui::portEvent(std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format,
                      const void* buffer)
{
    // Only plain float events (format 0) of exactly one float are read; anything else is dropped.
    if (format != 0 || bufferSize != sizeof(float) || buffer == nullptr)
        return;
    const auto value = *static_cast<const float*>(buffer);
    if (port == Lv2Ports::tempo)
    {
        // The editor's readout shows synced echoes at the tempo the processing follows.
        processor->setFallbackTempo(static_cast<double>(value));
        return;
    }
    // The enabled, latency, audio and event ports are not parameters.
    if (port >= Lv2Ports::parameterCount)
        return;

    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(
        processor->getParameters()[static_cast<int>(port)]);
    if (parameter == nullptr)
        return;
    // The setter restores fromHost when it leaves scope, so the write-back is suppressed only for
    // this one change.
    const juce::ScopedValueSetter<bool> hostIsTalking(fromHost, true);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

void Lv2Ui::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float normalised)
{
    if (fromHost || index < 0 || static_cast<std::uint32_t>(index) >= Lv2Ports::parameterCount)
        return;
    const auto* parameter =
        dynamic_cast<juce::RangedAudioParameter*>(processor->getParameters()[index]);
    if (parameter == nullptr)
        return;
    const auto value = parameter->convertFrom0to1(normalised);
    // Sends the value in the parameter's own units as a format-0 float, the form the processor's
    // control port reads.
    writeFunction(controller, static_cast<std::uint32_t>(index), sizeof value, 0, &value);
}

void Lv2Ui::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    if (hostTouch != nullptr && index >= 0)
        hostTouch->touch(hostTouch->handle, static_cast<std::uint32_t>(index), true);
}

void Lv2Ui::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    if (hostTouch != nullptr && index >= 0)
        hostTouch->touch(hostTouch->handle, static_cast<std::uint32_t>(index), false);
}

int Lv2Ui::resizeFromHost(int width, int height)
{
    const juce::ScopedValueSetter<bool> hostIsResizing(resizingFromHost, true);
    setSize(width, height);
    return 0;
}

void Lv2Ui::componentMovedOrResized(juce::Component&, bool, bool)
{
    // The editor chose a size (the menu's sizes, the host's scale; a new scale comes as a new
    // transform, which JUCE reports as neither a move nor a resize): the window follows.
    const auto wanted = getLocalArea(editor.get(), editor->getLocalBounds());
    // A size the window already has, or a notice raised during a host resize, asks the host for
    // nothing.
    if (!resizingFromHost && (wanted.getWidth() != getWidth() || wanted.getHeight() != getHeight()))
        askHostForEditorSize();
}

void Lv2Ui::askHostForEditorSize()
{
    const auto bounds = getLocalArea(editor.get(), editor->getLocalBounds());
    if (hostResize != nullptr)
        hostResize->ui_resize(hostResize->handle, bounds.getWidth(), bounds.getHeight());
    // The flag is set here as for a host resize, so any resize notice raised by this setSize does
    // not ask the host again.
    const juce::ScopedValueSetter<bool> ownSize(resizingFromHost, true);
    setSize(bounds.getWidth(), bounds.getHeight());
}

void Lv2Ui::paint(juce::Graphics& g)
{
    // The component is opaque, so it must paint every pixel; black fills whatever the editor
    // leaves uncovered.
    g.fillAll(juce::Colours::black);
}
