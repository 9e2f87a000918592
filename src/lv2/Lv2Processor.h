#pragma once

#include "lv2/Lv2Ports.h"
#include "processor/ParameterTable.h"

#include "dsp/engine/DelayEngine.h"
#include "dsp/engine/LiveSwitch.h"

#include <juce_core/juce_core.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <vector>

/** The LV2's processing: the engine behind one control port per parameter, the host's bypass,
    latency and tempo, and the same saved state as every other format. Nothing here draws: the
    processing loads on a machine without a display.

    A port sets its parameter as the processor's parameters take a value (snapped to its step).
    The host restores a state of this LV2's with the ports it kept beside it. After any other state
    (1.0.0's LV2 had no control ports, so its projects and presets give none), the state's values
    hold until a port moves: a host restoring such a project, whose ports stand at their defaults,
    plays it as it was saved. */
class Lv2Processor
{
public:
    /** Prepares the engine for sampleRate and the largest block the host announces among
        features (or a default); throws std::bad_alloc when memory runs out. */
    Lv2Processor(double sampleRate, const LV2_Feature* const* features);

    void connect(std::uint32_t port, void* data);
    void activate();
    void run(std::uint32_t numSamples);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    /** The value each parameter has now, in its own units; any thread. */
    float valueOf(std::size_t parameter) const;

private:
    struct Uris
    {
        LV2_URID atomBlank = 0, atomObject = 0, atomFloat = 0, atomDouble = 0, atomInt = 0,
                 atomLong = 0, atomString = 0, timePosition = 0, timeBeatsPerMinute = 0,
                 stateKey = 0;
    };

    void followPorts();
    void followTempo();
    EngineParameters engineParameters() const;

    DelayEngine engine;
    FixedSwitch postLimiter{true};
    double sampleRate;
    int blockSize;
    LV2_URID_Map* map = nullptr;
    Uris uris;

    std::array<const float*, Lv2Ports::parameterCount> parameterPorts{};
    const float* enabledPort = nullptr;
    float* latencyPort = nullptr;
    float* tempoPort = nullptr;
    const float* inputs[DelayEngine::numChannels]{};
    float* outputs[DelayEngine::numChannels]{};
    const LV2_Atom_Sequence* events = nullptr;

    // The values are written by run() and read by save(), which hosts may call at the same time.
    std::array<std::atomic<float>, Lv2Ports::parameterCount> values;
    // What each port held when last read, so that an unchanged port costs nothing.
    std::array<float, Lv2Ports::parameterCount> lastPortValues{};
    // Whether a port still waits to move before it counts again, since a state was restored, and
    // the value it stood at in the first block after the restore.
    std::array<bool, Lv2Ports::parameterCount> heldByState{};
    std::array<bool, Lv2Ports::parameterCount> portReadSinceRestore{};
    std::array<float, Lv2Ports::parameterCount> portsAtRestore{};

    double hostTempo = 0.0;
    double tempo = defaultTempo;

    // The engine works in place on these, so that the host's buffers may alias in any way.
    std::vector<float> scratch[DelayEngine::numChannels];

    // The preset the restored state named, and the values it restored; save() tells whether they
    // changed since.
    juce::String preset;
    bool presetChanged = false;
    std::array<float, Lv2Ports::parameterCount> restoredValues{};
};
