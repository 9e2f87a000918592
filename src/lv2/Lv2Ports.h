#pragma once

#include "processor/ParameterTable.h"

#include <lv2/core/lv2.h>

#include <cstdint>
#include <cstring>

/** The LV2's ports by index. The parameters come first, each at its index in parameterTable, so
    that the processing and the editor agree on them without a table of their own; hosts and
    scripts know every port by its symbol, which never changes. */
namespace Lv2Ports
{
inline constexpr std::uint32_t firstParameter = 0;
inline constexpr std::uint32_t parameterCount = parameterTable.size();
/** lv2:enabled: above 0 the plug-in runs, else the host bypasses it (a crossfade to dry). */
inline constexpr std::uint32_t enabled = parameterCount;
/** Out: the latency, in samples. */
inline constexpr std::uint32_t latency = parameterCount + 1;
/** Out: the tempo synced echoes follow, in beats a minute. */
inline constexpr std::uint32_t tempo = parameterCount + 2;
inline constexpr std::uint32_t inputLeft = parameterCount + 3;
inline constexpr std::uint32_t inputRight = parameterCount + 4;
inline constexpr std::uint32_t outputLeft = parameterCount + 5;
inline constexpr std::uint32_t outputRight = parameterCount + 6;
/** In, optional: atom events; the host's time:Position gives the tempo. */
inline constexpr std::uint32_t events = parameterCount + 7;
inline constexpr std::uint32_t count = parameterCount + 8;

/** The plug-in's identity: 1.0.0's, so that its sessions and presets find this one. */
inline constexpr const char* pluginUri = "https://tallowbark.org/plugins/quillmere";
/** What the plug-in belongs to: its maintainer and release. */
inline constexpr const char* projectUri = "https://tallowbark.org/plugins/quillmere#project";
inline constexpr const char* uiUri = "https://tallowbark.org/plugins/quillmere#ui";
/** The key of the saved state, 1.0.0's too: the state block as JUCE's base64 text. */
inline constexpr const char* stateKey = "https://tallowbark.org/plugins/quillmere:StateString";

/** The data of the host's feature called uri among features, or nullptr where it gives none. */
inline void* featureData(const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}
} // namespace Lv2Ports
