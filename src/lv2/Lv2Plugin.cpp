// The LV2 entry points of the processing binary: lv2_descriptor and the state interface, each a
// thin call into Lv2Processor. No exception leaves them: a host is C.
#include "lv2/Lv2Processor.h"

#include <new>

namespace
{
// Every other entry point receives the handle that instantiate returned, so this cast recovers the
// Lv2Processor made there.
Lv2Processor& processorOf(LV2_Handle instance)
{
    return *static_cast<Lv2Processor*>(instance);
}

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features)
{
    try
    {
        return new Lv2Processor(sampleRate, features);
    }
    catch (const std::bad_alloc&)
    {
        // A null handle tells the host that the instance could not be created.
        return nullptr;
    }
}

void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    processorOf(instance).connect(port, data);
}

void activate(LV2_Handle instance)
{
    try
    {
        processorOf(instance).activate();
    }
    catch (const std::bad_alloc&)
    {
        // The engine stays as it was, prepared at instantiation.
    }
}

void run(LV2_Handle instance, uint32_t numSamples)
{
    processorOf(instance).run(numSamples);
}

void cleanup(LV2_Handle instance)
{
    // This delete pairs with the new in instantiate.
    delete &processorOf(instance);
}

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t, const LV2_Feature* const*)
{
    try
    {
        return processorOf(instance).save(store, handle);
    }
    catch (const std::bad_alloc&)
    {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
{
    try
    {
        return processorOf(instance).restore(retrieve, handle);
    }
    catch (const std::bad_alloc&)
    {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const void* extensionData(const char* uri)
{
    // Built once on the first request and kept for the life of the program, so the host may hold
    // on to the pointer it gets.
    static const LV2_State_Interface state{save, restore};
    // Any other extension URI gets null, which the host reads as unsupported.
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

// Members in LV2_Descriptor order: URI, instantiate, connect_port, activate, run, deactivate
// (none), cleanup, extension_data.
const LV2_Descriptor descriptor{
    Lv2Ports::pluginUri, instantiate, connectPort, activate, run, nullptr, cleanup, extensionData};
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    // The binary holds one plugin, so only index 0 yields a descriptor, and hosts enumerate until
    // they get null.
    return index == 0 ? &descriptor : nullptr;
}
