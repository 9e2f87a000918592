#include "EngineRender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{

using engine_render::Stereo;

// Set to 1 when a change is meant to alter the sound: the test then prints a new table, to be
// pasted over goldenChecksums below, instead of failing on the old one.
constexpr const char* reprintVariable = "QUILLMERE_REPRINT_GOLDEN";

struct Golden
{
    int sampleRate;
    int style;
    bool feedbackPath;
    std::uint64_t checksum;
};

// FNV-1a of one second of output, left channel then right, as raw float bytes.
// clang-format off
constexpr Golden goldenChecksums[] = {
    {44100, 0, false, 0x68c79d0b9910db86ull}, // 44100 Hz, UP, INPUT
    {44100, 0, true, 0xf69d6174167510b0ull}, // 44100 Hz, UP, FEEDBACK
    {44100, 1, false, 0x2f6e1b0df2b50973ull}, // 44100 Hz, DOWN, INPUT
    {44100, 1, true, 0x5f256c4ae3d4a61bull}, // 44100 Hz, DOWN, FEEDBACK
    {44100, 2, false, 0x9aa80eedb5ee2fcaull}, // 44100 Hz, OUT, INPUT
    {44100, 2, true, 0xfe7be034853f576eull}, // 44100 Hz, OUT, FEEDBACK
    {44100, 3, false, 0xdaac6dd15bf69127ull}, // 44100 Hz, LITTLE, INPUT
    {44100, 3, true, 0x0e069c0d43560985ull}, // 44100 Hz, LITTLE, FEEDBACK
    {44100, 4, false, 0xa53be3ad5a11a0f2ull}, // 44100 Hz, STAR, INPUT
    {44100, 4, true, 0x9f2d1127c3c79a24ull}, // 44100 Hz, STAR, FEEDBACK
    {44100, 5, false, 0x79967a8f864067f8ull}, // 44100 Hz, JUMBLE, INPUT
    {44100, 5, true, 0xb0ee43d989962403ull}, // 44100 Hz, JUMBLE, FEEDBACK
    {44100, 6, false, 0xb2698da87af69f07ull}, // 44100 Hz, WANDER, INPUT
    {44100, 6, true, 0x642f357f5a239937ull}, // 44100 Hz, WANDER, FEEDBACK
    {48000, 0, false, 0x071dd75def8c5b96ull}, // 48000 Hz, UP, INPUT
    {48000, 0, true, 0x2cadacc778822261ull}, // 48000 Hz, UP, FEEDBACK
    {48000, 1, false, 0xde44aeafbea838deull}, // 48000 Hz, DOWN, INPUT
    {48000, 1, true, 0x716d22360374ca0eull}, // 48000 Hz, DOWN, FEEDBACK
    {48000, 2, false, 0x8e77058ba703059bull}, // 48000 Hz, OUT, INPUT
    {48000, 2, true, 0xe731e7d800268b1eull}, // 48000 Hz, OUT, FEEDBACK
    {48000, 3, false, 0x778836967a4cb3a4ull}, // 48000 Hz, LITTLE, INPUT
    {48000, 3, true, 0x8ab4f5cb50e91f59ull}, // 48000 Hz, LITTLE, FEEDBACK
    {48000, 4, false, 0x2487bfa822150f58ull}, // 48000 Hz, STAR, INPUT
    {48000, 4, true, 0x2285db9c3c9ffb6full}, // 48000 Hz, STAR, FEEDBACK
    {48000, 5, false, 0xa950eddcc0b2ad80ull}, // 48000 Hz, JUMBLE, INPUT
    {48000, 5, true, 0x8b4e876630a30116ull}, // 48000 Hz, JUMBLE, FEEDBACK
    {48000, 6, false, 0x1b031548d0a52ca1ull}, // 48000 Hz, WANDER, INPUT
    {48000, 6, true, 0xc88cf42420eff392ull}, // 48000 Hz, WANDER, FEEDBACK
    {96000, 0, false, 0x480cb6e2980b56baull}, // 96000 Hz, UP, INPUT
    {96000, 0, true, 0xc71f38ce91a3059aull}, // 96000 Hz, UP, FEEDBACK
    {96000, 1, false, 0x809537b57b0f51aaull}, // 96000 Hz, DOWN, INPUT
    {96000, 1, true, 0x03123b03e68f2187ull}, // 96000 Hz, DOWN, FEEDBACK
    {96000, 2, false, 0x4240961989d5c9daull}, // 96000 Hz, OUT, INPUT
    {96000, 2, true, 0xcd338b9a5ed7091cull}, // 96000 Hz, OUT, FEEDBACK
    {96000, 3, false, 0xabc493a24364ccb9ull}, // 96000 Hz, LITTLE, INPUT
    {96000, 3, true, 0xb9ef6a13c44db605ull}, // 96000 Hz, LITTLE, FEEDBACK
    {96000, 4, false, 0x6d696c6c5fdfe1f2ull}, // 96000 Hz, STAR, INPUT
    {96000, 4, true, 0x1c71ee7558d30992ull}, // 96000 Hz, STAR, FEEDBACK
    {96000, 5, false, 0xfdfe92e4fba5f738ull}, // 96000 Hz, JUMBLE, INPUT
    {96000, 5, true, 0x6c418af381f5e3fdull}, // 96000 Hz, JUMBLE, FEEDBACK
    {96000, 6, false, 0x9eff5d3c9ac9b07cull}, // 96000 Hz, WANDER, INPUT
    {96000, 6, true, 0x7809928595350f79ull}, // 96000 Hz, WANDER, FEEDBACK
};
// clang-format on

const char* const styleNames[] = {"UP", "DOWN", "OUT", "LITTLE", "STAR", "JUMBLE", "WANDER"};

std::string hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(value));
    return text;
}

/** FNV-1a, 64 bits, over the bytes of the samples: a difference in any bit shows, -0.0 included. */
std::uint64_t checksum(const Stereo& out)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const auto& channel : out)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(channel.data());
        for (size_t i = 0; i < channel.size() * sizeof(float); ++i)
        {
            hash ^= bytes[i];
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

/** One second of input: a quarter second of noise, then a click every tenth of a second, so the
    taps, their repeats and the limiter are heard both under a dense signal and in the clear.
    The noise is built from the Mersenne Twister's raw words, whose sequence the standard fixes
    (unlike its distributions'), so the input is the same with every standard library. */
Stereo goldenInput(int sampleRate)
{
    std::mt19937 words(20240611u);
    Stereo in;
    for (auto& channel : in)
        channel.assign(static_cast<size_t>(sampleRate), 0.0f);
    for (size_t i = 0; i < in[0].size(); ++i)
        for (auto& channel : in)
        {
            // 24 random bits as a float in [-1, 1), exactly.
            const auto noise = (static_cast<float>(words() >> 8) - 8388608.0f) * 0x1p-23f;
            if (i < in[0].size() / 4)
                channel[i] = 0.8f * noise;
            else if (i % static_cast<size_t>(sampleRate / 10) == 0)
                channel[i] = 1.0f;
        }
    return in;
}

Stereo renderGolden(EnginePath path, int sampleRate, int style, bool feedbackPath)
{
    EngineParameters parameters;
    parameters.dry = -6.0f;
    parameters.wet = 0.0f;
    parameters.count = 8.0f;
    parameters.delay = 30.0f;
    parameters.timeSpread = 1.0f;
    parameters.feedback = 70.0f;
    parameters.shiftPath = feedbackPath;
    parameters.shift = 333.0f;
    parameters.shiftStyle = static_cast<float>(style);
    return engine_render::render(path, static_cast<double>(sampleRate), 512, parameters, true,
                                 goldenInput(sampleRate));
}

const Golden* findGolden(int sampleRate, int style, bool feedbackPath)
{
    for (const auto& golden : goldenChecksums)
        if (golden.sampleRate == sampleRate && golden.style == style &&
            golden.feedbackPath == feedbackPath)
            return &golden;
    return nullptr;
}

bool reprinting()
{
    const char* value = std::getenv(reprintVariable);
    return value != nullptr && std::string(value) == "1";
}

} // namespace

// The sound itself, pinned bit for bit: every style on both Shift Paths at three sample rates,
// with the limiter on, on the reference path and on the path the plug-in runs. The checksums
// hold for one compiler and C library (the reference path calls the library's sin and cos).
TEST(EngineGolden, EveryStyleAndShiftPathSoundsAsRecorded)
{
    const EnginePath paths[] = {EnginePath::reference, fastestEnginePath()};
    const bool reprint = reprinting();
    std::string table;
    for (const int sampleRate : {44100, 48000, 96000})
        for (int style = 0; style < 7; ++style)
            for (const bool feedbackPath : {false, true})
            {
                const auto name = std::to_string(sampleRate) + " Hz, " + styleNames[style] +
                                  (feedbackPath ? ", FEEDBACK" : ", INPUT");
                std::uint64_t sums[2] = {};
                for (size_t p = 0; p < 2; ++p)
                    sums[p] = checksum(renderGolden(paths[p], sampleRate, style, feedbackPath));
                EXPECT_EQ(hex(sums[0]), hex(sums[1]))
                    << name << ": the " << nameOf(paths[1]) << " path differs from the reference";

                if (reprint)
                {
                    table += "    {" + std::to_string(sampleRate) + ", " + std::to_string(style) +
                             (feedbackPath ? ", true, " : ", false, ") + hex(sums[0]) + "}, // " +
                             name + "\n";
                    continue;
                }
                const auto* golden = findGolden(sampleRate, style, feedbackPath);
                if (golden == nullptr)
                {
                    ADD_FAILURE() << name << ": no recorded checksum; run with " << reprintVariable
                                  << "=1 to print the table";
                    continue;
                }
                for (size_t p = 0; p < 2; ++p)
                    EXPECT_EQ(hex(sums[p]), hex(golden->checksum))
                        << name << " on the " << nameOf(paths[p]) << " path: the sound changed. "
                        << "If that is intended, run with " << reprintVariable
                        << "=1 and paste the printed table";
            }
    if (reprint)
        std::printf("constexpr Golden goldenChecksums[] = {\n%s};\n", table.c_str());
}
