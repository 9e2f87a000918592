// The LV2 entry points of the editor's binary: lv2ui_descriptor, the idle and resize interfaces.
// The host's UI thread is JUCE's message thread while an editor is open: the host drives JUCE's
// events from its idle calls.

// JUCE's plug-in message thread needs its X11 window system, which these headers then declare.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "lv2/Lv2Ports.h"
#include "lv2/Lv2Ui.h"

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <memory>

namespace
{
/** One open editor, with JUCE started for it and its events handed to the host's thread. */
struct UiInstance
{
    UiInstance(LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget parent,
               LV2UI_Widget* widget, const LV2_Feature* const* features)
        : ui(write, controller, parent, widget, features)
    {
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> events;
    Lv2Ui ui;
};

UiInstance& instanceOf(LV2UI_Handle handle)
{
    return *static_cast<UiInstance*>(handle);
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    const auto parent = Lv2Ports::featureData(features, LV2_UI__parent);
    if (parent == nullptr || std::strcmp(pluginUri, Lv2Ports::pluginUri) != 0)
        return nullptr;
    return new UiInstance(write, controller, parent, widget, features);
}

void cleanup(LV2UI_Handle handle)
{
    delete &instanceOf(handle);
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format,
               const void* buffer)
{
    instanceOf(handle).ui.portEvent(port, bufferSize, format, buffer);
}

int idle(LV2UI_Handle handle)
{
    instanceOf(handle).events->processPendingEvents();
    return 0;
}

int resize(LV2UI_Feature_Handle handle, int width, int height)
{
    return instanceOf(handle).ui.resizeFromHost(width, height);
}

const void* extensionData(const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface{idle};
    static const LV2UI_Resize resizeInterface{nullptr, resize};
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    if (std::strcmp(uri, LV2_UI__resize) == 0)
        return &resizeInterface;
    return nullptr;
}

const LV2UI_Descriptor descriptor{Lv2Ports::uiUri, instantiate, cleanup, portEvent, extensionData};
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
