/*
 * Runs the delay engine as an LV2 plug-in. The constructor maps the URIs it needs, gives each
 * parameter its default and prepares the engine for the host's announced block length. The host
 * connects its port buffers; each run() then folds the control ports into the atomic parameter
 * values, reads the tempo from atom events, reports latency and tempo, and processes the audio in
 * scratch buffers, in pieces no longer than the prepared block. save() and restore() carry the
 * values and the preset as one base64 string under the state key. A restore may hold its values
 * against the ports until they move, and followPorts() keeps that hold.
 */
#include "lv2/Lv2Processor.h"

#include "processor/SavedState.h"

#include "dsp/blocks/FAST.h"

// JUCE's plug-in hosting puts its own older copy of the LV2 headers first on the include path of
// whatever links the plug-in's code (the tests), and that copy's macros trip -Wparentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/util.h>
#pragma GCC diagnostic pop
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The block the engine is prepared for when the host does not say; longer blocks run in pieces.
constexpr int defaultBlockSize = 4096;

// Takes maxBlockLength wherever it appears, and nominalBlockLength only while no size has been
// taken yet. Only Int-typed values are read. For example, options giving nominal 512 and then max
// 2048 yield 2048, and a max of 2048 listed before a nominal 512 stays 2048. A result of zero or
// less falls back to the default, and anything above 65536 is cut to 65536.
int announcedBlockSize(const LV2_Feature* const* features, LV2_URID_Map* map)
{
    const auto* options = static_cast<const LV2_Options_Option*>(
        Lv2Ports::featureData(features, LV2_OPTIONS__options));
    if (options == nullptr || map == nullptr)
        return defaultBlockSize;
    const auto intType = map->map(map->handle, LV2_ATOM__Int);
    const auto longest = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const auto nominal = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
    int size = 0;
    // The options array ends at the entry whose key is 0.
    for (const auto* option = options; option->key != 0; ++option)
        if ((option->key == longest || (option->key == nominal && size == 0)) &&
            option->type == intType && option->value != nullptr)
            size = *static_cast<const int32_t*>(option->value);
    return size > 0 ? std::min(size, 1 << 16) : defaultBlockSize;
}

// Reads any of the four numeric atom types as a double. A missing atom or any other type gives 0,
// which followTempo()'s positive test rejects.
double numberIn(const LV2_Atom* atom, LV2_URID floatType, LV2_URID doubleType, LV2_URID intType,
                LV2_URID longType)
{
    if (atom == nullptr)
        return 0.0;
    if (atom->type == floatType)
        return static_cast<double>(reinterpret_cast<const LV2_Atom_Float*>(atom)->body);
    if (atom->type == doubleType)
        return reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    if (atom->type == intType)
        return reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    if (atom->type == longType)
        return static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
    return 0.0;
}
} // namespace

Lv2Processor::Lv2Processor(double rate, const LV2_Feature* const* features)
    : sampleRate(rate),
      map(static_cast<LV2_URID_Map*>(Lv2Ports::featureData(features, LV2_URID__map)))
{
    // Without the map feature every URID stays 0; save(), restore() and followTempo() check map
    // before they rely on them.
    if (map != nullptr)
    {
        const auto uri = [this](const char* text) { return map->map(map->handle, text); };
        uris.atomBlank = uri(LV2_ATOM__Blank);
        uris.atomObject = uri(LV2_ATOM__Object);
        uris.atomFloat = uri(LV2_ATOM__Float);
        uris.atomDouble = uri(LV2_ATOM__Double);
        uris.atomInt = uri(LV2_ATOM__Int);
        uris.atomLong = uri(LV2_ATOM__Long);
        uris.atomString = uri(LV2_ATOM__String);
        uris.timePosition = uri(LV2_TIME__Position);
        uris.timeBeatsPerMinute = uri(LV2_TIME__beatsPerMinute);
        uris.stateKey = uri(Lv2Ports::stateKey);
    }

    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i].store(parameterTable[i].defaultValue);
        // NaN equals nothing, so the first block with a connected port always treats the port as
        // moved.
        lastPortValues[i] = std::numeric_limits<float>::quiet_NaN();
    }

    blockSize = announcedBlockSize(features, map);
    // The scratch buffers are sized once, for blockSize, which is why run() splits longer calls
    // into pieces of at most blockSize.
    for (auto& buffer : scratch)
        buffer.assign(static_cast<size_t>(blockSize), 0.0f);
    postLimiter.on = values[ParameterIndex::postLimiter].load() != 0.0f;
    engine.Prepare(sampleRate, blockSize, postLimiter.on);
}

// Port indices outside the known set are ignored. The two inputs and the two outputs map to
// channels 0 and 1 by their offset from the left port. A null input makes run() use the left input
// or silence, and a null output is left unwritten.
void Lv2Processor::connect(std::uint32_t port, void* data)
{
    if (port < Lv2Ports::parameterCount)
        parameterPorts[port] = static_cast<const float*>(data);
    else if (port == Lv2Ports::enabled)
        enabledPort = static_cast<const float*>(data);
    else if (port == Lv2Ports::latency)
        latencyPort = static_cast<float*>(data);
    else if (port == Lv2Ports::tempo)
        tempoPort = static_cast<float*>(data);
    else if (port == Lv2Ports::inputLeft || port == Lv2Ports::inputRight)
        inputs[port - Lv2Ports::inputLeft] = static_cast<const float*>(data);
    else if (port == Lv2Ports::outputLeft || port == Lv2Ports::outputRight)
        outputs[port - Lv2Ports::outputLeft] = static_cast<float*>(data);
    else if (port == Lv2Ports::events)
        events = static_cast<const LV2_Atom_Sequence*>(data);
}

void Lv2Processor::activate()
{
    // A host activates again after deactivating: the echoes of before are gone.
    engine.Prepare(sampleRate, blockSize, postLimiter.on);
}

// Relaxed loads are enough here because each value is read whole, with no order needed against
// other data.
float Lv2Processor::valueOf(std::size_t parameter) const
{
    return values[parameter].load(std::memory_order_relaxed);
}

// While a port is held after an older state's restore, its value in the first block is recorded
// and skipped for as long as it stays there (NaN matches NaN). The first different value releases
// it for good. For example, with feedback restored to 0.7 and its port at a default of 0.5, 0.5 is
// skipped every block until the host sets 0.6, and only then does feedback become 0.6.
void Lv2Processor::followPorts()
{
    for (size_t i = 0; i < parameterPorts.size(); ++i)
    {
        if (parameterPorts[i] == nullptr)
            continue;
        const auto port = *parameterPorts[i];
        if (heldByState[i])
        {
            if (!portReadSinceRestore[i])
            {
                portReadSinceRestore[i] = true;
                portsAtRestore[i] = port;
            }
            if (port == portsAtRestore[i] || (std::isnan(port) && std::isnan(portsAtRestore[i])))
                continue;
            heldByState[i] = false;
        }
        // A port standing still costs a comparison; one that moved sets its parameter as the
        // processor's parameter takes a value, which keeps a value it already has as it is.
        if (port == lastPortValues[i])
            continue;
        lastPortValues[i] = port;
        // A port carrying the value the parameter already has does not rewrite it. Any other value
        // goes through legalValue for its table entry.
        if (port != values[i].load(std::memory_order_relaxed))
            values[i].store(legalValue(parameterTable[i], port), std::memory_order_relaxed);
    }
}

// Walks every event in the sequence, reading only Object or Blank atoms of type time:Position. The
// last finite, positive beatsPerMinute in the block wins, clamped to the tempo range. Without the
// map nothing is read and the tempo stays where it was.
void Lv2Processor::followTempo()
{
    if (events != nullptr && map != nullptr)
    {
        for (const auto* event = lv2_atom_sequence_begin(&events->body);
             !lv2_atom_sequence_is_end(&events->body, events->atom.size, event);
             event = lv2_atom_sequence_next(event))
        {
            const auto type = event->body.type;
            if (type != uris.atomObject && type != uris.atomBlank)
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            if (object->body.otype != uris.timePosition)
                continue;
            const LV2_Atom* bpm = nullptr;
            lv2_atom_object_get(object, uris.timeBeatsPerMinute, &bpm, 0);
            const auto beats =
                numberIn(bpm, uris.atomFloat, uris.atomDouble, uris.atomInt, uris.atomLong);
            if (std::isfinite(beats) && beats > 0.0)
                hostTempo = std::clamp(beats, minimumTempo, maximumTempo);
        }
    }
    // A host that stops giving a tempo keeps the last one it gave.
    tempo = hostTempo > 0.0 ? hostTempo : defaultTempo;
}

EngineParameters Lv2Processor::engineParameters() const
{
    namespace index = ParameterIndex;
    EngineParameters parameters;
    parameters.dry = valueOf(index::dry);
    parameters.wet = valueOf(index::wet);
    parameters.count = valueOf(index::count);
    parameters.delay = valueOf(index::delay);
    parameters.timeSpread = valueOf(index::timeSpread);
    parameters.feedback = valueOf(index::feedback);
    parameters.shiftPath = valueOf(index::shiftPath) != 0.0f;
    parameters.shift = valueOf(index::shift);
    parameters.shiftStyle = valueOf(index::shiftStyle);
    parameters.sync = valueOf(index::tempoSync) != 0.0f;
    parameters.note = valueOf(index::note);
    parameters.tempo = tempo;
    return parameters;
}

void Lv2Processor::run(std::uint32_t numSamples)
{
    // Ports are read first, so a port moved for this block already shapes the limiter switch and
    // the parameters below.
    followPorts();
    followTempo();

    postLimiter.on = valueOf(ParameterIndex::postLimiter) != 0.0f;
    engine.FollowPostLimiter(postLimiter.on);
    // Latency is read after FollowPostLimiter, so the port reports the engine as it is set for
    // this block.
    if (latencyPort != nullptr)
        *latencyPort = static_cast<float>(engine.GetLatencySamples());
    if (tempoPort != nullptr)
        *tempoPort = static_cast<float>(tempo);

    // A host that leaves the enabled port unconnected gets processing that is always on.
    const auto active = enabledPort == nullptr || *enabledPort > 0.0f;
    // The parameters are taken once per call, so every piece of a long block uses the same values.
    const auto parameters = engineParameters();
    float* channels[DelayEngine::numChannels]{scratch[0].data(), scratch[1].data()};
    // With numSamples 10000 and blockSize 4096, the pieces are 4096, 4096 and 1808, each read from
    // input + done and written to output + done.
    for (std::uint32_t done = 0; done < numSamples;)
    {
        const auto piece = static_cast<int>(
            std::min<std::uint32_t>(numSamples - done, static_cast<std::uint32_t>(blockSize)));
        for (int ch = 0; ch < DelayEngine::numChannels; ++ch)
        {
            // A mono source (the right input left unconnected) feeds both channels' taps, as the
            // same signal on both inputs would.
            const auto* input = inputs[ch] != nullptr ? inputs[ch] : inputs[0];
            if (input != nullptr)
                FAST::Copy(piece, input + done, channels[ch]);
            else
                FAST::Zero(piece, channels[ch]);
        }
        // The engine works in place on scratch, and the outputs are copied only afterwards, so a
        // host that passes the same buffer for input and output still gets correct audio.
        engine.Process(channels, DelayEngine::numChannels, piece, active, parameters, postLimiter);
        for (int ch = 0; ch < DelayEngine::numChannels; ++ch)
            if (outputs[ch] != nullptr)
                FAST::Copy(piece, channels[ch], outputs[ch] + done);
        done += static_cast<std::uint32_t>(piece);
    }
}

LV2_State_Status Lv2Processor::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    // Without the map there is no URID for the key or the String type.
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    SavedState state;
    for (size_t i = 0; i < values.size(); ++i)
        state.values.push_back(valueOf(i));
    // Marks the state as one whose host also keeps the control ports, so restoring it never holds
    // values against the ports.
    state.portsHoldTheValues = true;
    state.preset = preset;
    // The preset counts as changed if it was already marked so, or if any value differs from what
    // the last restore left (for example feedback restored at 0.7 and now 0.6). With no preset
    // name it is never marked.
    state.presetChanged =
        preset.isNotEmpty() &&
        (presetChanged ||
         !std::equal(restoredValues.begin(), restoredValues.end(), state.values.begin()));
    juce::MemoryBlock block;
    state.write(block);
    const auto text = block.toBase64Encoding();
    // The size includes the terminating null, as an atom String's body does. The flags mark the
    // value as plain data that can move between machines.
    return store(handle, uris.stateKey, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1,
                 uris.atomString, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Processor::restore(LV2_State_Retrieve_Function retrieve,
                                       LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;

    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const auto* data =
        static_cast<const char*>(retrieve(handle, uris.stateKey, &size, &type, &flags));
    if (data == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != uris.atomString)
        return LV2_STATE_ERR_BAD_TYPE;

    juce::MemoryBlock block;
    // strnlen keeps the read within size even when the stored text lacks its null.
    if (!block.fromBase64Encoding(
            juce::String::fromUTF8(data, static_cast<int>(strnlen(data, size)))))
        return LV2_STATE_ERR_UNKNOWN;
    const auto state = SavedState::read(block.getData(), static_cast<int>(block.getSize()));
    // Nothing has been written yet at this point, so an unreadable state leaves every value as it
    // was.
    if (!state)
        return LV2_STATE_ERR_UNKNOWN;

    for (size_t i = 0; i < values.size(); ++i)
    {
        // As the processor's parameter takes a restored value: kept when it is the one it has.
        const auto value = state->values[i];
        if (value != values[i].load())
            values[i].store(legalValue(parameterTable[i], value));
        // Records the value after legalValue, so save() compares it with the values it reads back.
        restoredValues[i] = values[i].load();
        // The host gives back the ports it kept with a state of ours; an older state's host kept
        // none, and its ports stand at their defaults.
        heldByState[i] = !state->portsHoldTheValues;
        // The next run records the held ports afresh.
        portReadSinceRestore[i] = false;
        // A NaN here makes every port count on its next read, even one equal to its value before
        // the restore. So ports the host gives back with a new-format state apply in the next
        // block.
        lastPortValues[i] = std::numeric_limits<float>::quiet_NaN();
    }
    preset = state->preset;
    presetChanged = state->presetChanged;
    return LV2_STATE_SUCCESS;
}
