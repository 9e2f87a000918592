#pragma once

#include "lv2/Lv2Ports.h"
#include "lv2/Lv2Processor.h"

// The older copy of the LV2 headers that JUCE's hosting puts first trips -Wparentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/time/time.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

/** What a host gives an LV2 in-process: URIDs, a saved state kept as its properties, and the
    ports' buffers. */
class Lv2TestHost
{
public:
    Lv2TestHost()
    {
        map.handle = this;
        map.map = [](LV2_URID_Map_Handle handle, const char* uri)
        {
            auto& known = static_cast<Lv2TestHost*>(handle)->uris;
            const auto [entry, added] =
                known.try_emplace(uri, static_cast<LV2_URID>(known.size() + 1));
            return entry->second;
        };
        mapFeature = {LV2_URID__map, &map};
        features = {&mapFeature, nullptr};
    }

    LV2_URID urid(const char* uri) { return map.map(this, uri); }

    const LV2_Feature* const* getFeatures() const { return features.data(); }

    /** A property of a saved state: its bytes and type. */
    struct Property
    {
        std::vector<char> bytes;
        LV2_URID type = 0;
    };
    using State = std::map<LV2_URID, Property>;

    static LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value,
                                  size_t size, uint32_t type, uint32_t)
    {
        const auto* bytes = static_cast<const char*>(value);
        (*static_cast<State*>(handle))[key] = {{bytes, bytes + size}, type};
        return LV2_STATE_SUCCESS;
    }

    static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                uint32_t* flags)
    {
        auto& state = *static_cast<State*>(handle);
        const auto found = state.find(key);
        if (found == state.end())
            return nullptr;
        *size = found->second.bytes.size();
        *type = found->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.bytes.data();
    }

    State save(Lv2Processor& processor)
    {
        State state;
        processor.save(store, &state);
        return state;
    }

    /** A state holding block as 1.0.0's LV2 kept it: JUCE's base64 text of the plug-in's own. */
    State stateOf(const juce::MemoryBlock& block)
    {
        const auto text = block.toBase64Encoding();
        State state;
        state[urid(Lv2Ports::stateKey)] = {{text.toRawUTF8(), text.toRawUTF8() + text.length() + 1},
                                           urid(LV2_ATOM__String)};
        return state;
    }

    /** A sequence of one time:Position at beatsPerMinute, for the events port. */
    LV2_Atom_Sequence* tempoEvent(float beatsPerMinute)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(eventBuffer.data()),
                                  sizeof eventBuffer);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        lv2_atom_forge_frame_time(&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, urid(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, urid(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, beatsPerMinute);
        lv2_atom_forge_pop(&forge, &object);
        lv2_atom_forge_pop(&forge, &sequence);
        return reinterpret_cast<LV2_Atom_Sequence*>(eventBuffer.data());
    }

    /** An empty sequence, as hosts send when nothing happened. */
    LV2_Atom_Sequence* noEvents()
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(eventBuffer.data());
        sequence->atom.type = urid(LV2_ATOM__Sequence);
        sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
        sequence->body.unit = 0;
        sequence->body.pad = 0;
        return sequence;
    }

private:
    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map map{};
    LV2_Feature mapFeature{};
    std::array<const LV2_Feature*, 2> features{};
    alignas(8) std::array<char, 512> eventBuffer{};
};

/** One LV2 instance with a buffer for every port, run in place like a host that reuses buffers. */
struct Lv2Instance
{
    Lv2Instance(Lv2TestHost& host, double sampleRate) : processor(sampleRate, host.getFeatures())
    {
        for (std::uint32_t i = 0; i < Lv2Ports::parameterCount; ++i)
        {
            controls[i] = parameterTable[i].defaultValue;
            processor.connect(i, &controls[i]);
        }
        processor.connect(Lv2Ports::enabled, &enabled);
        processor.connect(Lv2Ports::latency, &latency);
        processor.connect(Lv2Ports::tempo, &tempo);
        processor.activate();
    }

    /** Runs channels (left, right; right empty for an unconnected right input) in blocks. */
    std::array<std::vector<float>, 2> run(const std::array<std::vector<float>, 2>& input,
                                          int blockSize)
    {
        std::array<std::vector<float>, 2> output{input[0], input[1].empty() ? input[0] : input[1]};
        std::vector<float> left(input[0]);
        std::vector<float> right(input[1]);
        for (size_t start = 0; start < left.size(); start += static_cast<size_t>(blockSize))
        {
            const auto n = std::min(left.size() - start, static_cast<size_t>(blockSize));
            processor.connect(Lv2Ports::inputLeft, left.data() + start);
            processor.connect(Lv2Ports::inputRight, right.empty() ? nullptr : right.data() + start);
            processor.connect(Lv2Ports::outputLeft, output[0].data() + start);
            processor.connect(Lv2Ports::outputRight, output[1].data() + start);
            processor.run(static_cast<std::uint32_t>(n));
        }
        return output;
    }

    Lv2Processor processor;
    std::array<float, Lv2Ports::parameterCount> controls{};
    float enabled = 1.0f;
    float latency = -1.0f;
    float tempo = 0.0f;
};
