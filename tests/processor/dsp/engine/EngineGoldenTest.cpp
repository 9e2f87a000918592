#include "EngineRender.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

constexpr int eighths = 8;

/** The level of each eighth of the second, left then right, in dB of RMS: what a changed checksum
    alone cannot tell, how much the sound changed and from when. */
using Levels = std::array<std::array<float, eighths>, 2>;

struct Golden
{
    int sampleRate;
    int style;
    bool feedbackPath;
    std::uint64_t checksum;
    Levels levels;
};

// FNV-1a of one second of output, left channel then right, as raw float bytes, and the levels of
// its eighths (printed to 0.01 dB).
// clang-format off
constexpr Golden goldenChecksums[] = {
    {44100, 0, false, 0x68c79d0b9910db86ull, {{{-8.77f, -8.39f, -10.26f, -10.65f, -10.50f, -10.47f, -10.71f, -11.10f}, {-9.05f, -8.26f, -10.20f, -10.44f, -10.34f, -10.69f, -10.66f, -10.76f}}}}, // 44100 Hz, UP, INPUT
    {44100, 0, true, 0xf69d6174167510b0ull, {{{-8.77f, -8.35f, -10.36f, -10.26f, -10.57f, -10.45f, -10.81f, -11.00f}, {-8.74f, -8.57f, -10.28f, -10.59f, -10.40f, -10.53f, -11.03f, -11.27f}}}}, // 44100 Hz, UP, FEEDBACK
    {44100, 1, false, 0x2f6e1b0df2b50973ull, {{{-9.01f, -8.18f, -10.64f, -10.69f, -10.51f, -10.53f, -10.54f, -11.22f}, {-8.89f, -8.22f, -10.44f, -10.23f, -10.78f, -10.18f, -10.71f, -11.06f}}}}, // 44100 Hz, DOWN, INPUT
    {44100, 1, true, 0x5f256c4ae3d4a61bull, {{{-8.85f, -8.33f, -10.24f, -10.32f, -10.76f, -10.35f, -10.81f, -11.34f}, {-8.81f, -8.42f, -10.22f, -10.33f, -10.30f, -10.60f, -10.58f, -11.28f}}}}, // 44100 Hz, DOWN, FEEDBACK
    {44100, 2, false, 0x9aa80eedb5ee2fcaull, {{{-8.95f, -8.24f, -10.25f, -10.71f, -10.44f, -10.59f, -10.85f, -10.94f}, {-8.93f, -8.40f, -10.33f, -10.56f, -10.44f, -10.42f, -10.61f, -10.81f}}}}, // 44100 Hz, OUT, INPUT
    {44100, 2, true, 0xfe7be034853f576eull, {{{-8.83f, -8.26f, -10.32f, -10.31f, -10.43f, -10.51f, -10.92f, -10.95f}, {-8.80f, -8.46f, -10.43f, -10.68f, -10.39f, -10.26f, -10.66f, -11.21f}}}}, // 44100 Hz, OUT, FEEDBACK
    {44100, 3, false, 0xdaac6dd15bf69127ull, {{{-8.82f, -8.43f, -10.29f, -10.48f, -10.50f, -10.57f, -10.51f, -11.05f}, {-8.75f, -8.39f, -10.42f, -10.60f, -10.00f, -10.18f, -10.58f, -11.05f}}}}, // 44100 Hz, LITTLE, INPUT
    {44100, 3, true, 0x0e069c0d43560985ull, {{{-8.66f, -8.23f, -10.44f, -10.72f, -10.26f, -10.60f, -10.69f, -11.16f}, {-8.79f, -8.37f, -10.06f, -10.64f, -10.29f, -10.33f, -11.16f, -11.44f}}}}, // 44100 Hz, LITTLE, FEEDBACK
    {44100, 4, false, 0xa53be3ad5a11a0f2ull, {{{-8.85f, -8.39f, -10.53f, -10.70f, -10.36f, -10.57f, -10.76f, -10.84f}, {-8.81f, -8.36f, -10.36f, -10.42f, -10.37f, -10.38f, -11.04f, -11.05f}}}}, // 44100 Hz, STAR, INPUT
    {44100, 4, true, 0x9f2d1127c3c79a24ull, {{{-8.74f, -8.26f, -10.21f, -10.59f, -10.23f, -10.71f, -10.80f, -10.93f}, {-8.79f, -8.48f, -10.32f, -10.46f, -10.32f, -10.39f, -10.80f, -11.21f}}}}, // 44100 Hz, STAR, FEEDBACK
    {44100, 5, false, 0x79967a8f864067f8ull, {{{-8.88f, -8.37f, -10.53f, -10.60f, -10.33f, -10.50f, -10.72f, -10.80f}, {-8.74f, -8.46f, -10.32f, -10.74f, -10.28f, -10.52f, -10.29f, -10.68f}}}}, // 44100 Hz, JUMBLE, INPUT
    {44100, 5, true, 0xb0ee43d989962403ull, {{{-8.83f, -8.13f, -10.32f, -10.53f, -10.10f, -10.46f, -10.76f, -10.78f}, {-8.83f, -8.35f, -10.20f, -10.29f, -10.54f, -10.32f, -10.72f, -11.21f}}}}, // 44100 Hz, JUMBLE, FEEDBACK
    {44100, 6, false, 0xb2698da87af69f07ull, {{{-8.98f, -8.26f, -10.42f, -10.30f, -10.56f, -10.73f, -10.15f, -10.80f}, {-8.87f, -8.25f, -10.71f, -10.41f, -10.21f, -10.44f, -10.75f, -10.95f}}}}, // 44100 Hz, WANDER, INPUT
    {44100, 6, true, 0x642f357f5a239937ull, {{{-8.79f, -8.45f, -10.25f, -10.43f, -10.43f, -10.51f, -10.45f, -10.84f}, {-8.84f, -8.35f, -10.24f, -10.41f, -10.19f, -10.75f, -10.48f, -10.74f}}}}, // 44100 Hz, WANDER, FEEDBACK
    {48000, 0, false, 0x071dd75def8c5b96ull, {{{-9.12f, -8.41f, -10.72f, -10.66f, -10.70f, -10.43f, -10.42f, -10.83f}, {-9.07f, -8.34f, -10.27f, -10.78f, -10.48f, -10.57f, -10.79f, -10.85f}}}}, // 48000 Hz, UP, INPUT
    {48000, 0, true, 0x2cadacc778822261ull, {{{-9.02f, -8.30f, -10.31f, -10.70f, -10.42f, -10.61f, -10.43f, -10.70f}, {-8.74f, -8.51f, -10.57f, -10.76f, -10.80f, -10.55f, -10.22f, -10.95f}}}}, // 48000 Hz, UP, FEEDBACK
    {48000, 1, false, 0xde44aeafbea838deull, {{{-8.83f, -8.39f, -10.50f, -10.82f, -10.56f, -10.45f, -10.66f, -10.76f}, {-8.79f, -8.35f, -10.59f, -10.59f, -10.55f, -10.42f, -10.64f, -11.23f}}}}, // 48000 Hz, DOWN, INPUT
    {48000, 1, true, 0x716d22360374ca0eull, {{{-8.96f, -8.32f, -10.50f, -10.56f, -10.48f, -10.49f, -10.59f, -11.11f}, {-8.72f, -8.23f, -10.35f, -10.54f, -10.33f, -10.39f, -10.40f, -11.01f}}}}, // 48000 Hz, DOWN, FEEDBACK
    {48000, 2, false, 0x8e77058ba703059bull, {{{-8.83f, -8.54f, -10.24f, -10.22f, -10.41f, -10.53f, -10.64f, -10.68f}, {-8.87f, -8.28f, -10.51f, -10.54f, -10.29f, -10.44f, -10.53f, -10.90f}}}}, // 48000 Hz, OUT, INPUT
    {48000, 2, true, 0xe731e7d800268b1eull, {{{-8.97f, -8.38f, -10.39f, -10.50f, -10.60f, -10.36f, -10.73f, -10.76f}, {-8.72f, -8.14f, -10.63f, -10.64f, -10.71f, -10.23f, -10.38f, -10.79f}}}}, // 48000 Hz, OUT, FEEDBACK
    {48000, 3, false, 0x778836967a4cb3a4ull, {{{-9.04f, -8.36f, -10.25f, -10.41f, -10.61f, -10.50f, -10.78f, -10.60f}, {-8.73f, -8.46f, -10.51f, -10.48f, -10.54f, -10.58f, -10.47f, -11.12f}}}}, // 48000 Hz, LITTLE, INPUT
    {48000, 3, true, 0x8ab4f5cb50e91f59ull, {{{-8.87f, -8.31f, -10.15f, -10.75f, -10.75f, -10.51f, -10.72f, -10.71f}, {-8.57f, -8.29f, -10.46f, -10.61f, -10.30f, -10.41f, -10.66f, -10.88f}}}}, // 48000 Hz, LITTLE, FEEDBACK
    {48000, 4, false, 0x2487bfa822150f58ull, {{{-9.03f, -8.43f, -10.59f, -10.42f, -10.23f, -10.65f, -10.40f, -10.50f}, {-8.88f, -8.46f, -10.34f, -10.73f, -10.41f, -10.27f, -10.71f, -10.92f}}}}, // 48000 Hz, STAR, INPUT
    {48000, 4, true, 0x2285db9c3c9ffb6full, {{{-8.98f, -8.43f, -10.35f, -10.55f, -10.47f, -10.71f, -10.57f, -10.95f}, {-8.67f, -8.31f, -10.53f, -10.58f, -10.36f, -10.53f, -10.61f, -10.72f}}}}, // 48000 Hz, STAR, FEEDBACK
    {48000, 5, false, 0xa950eddcc0b2ad80ull, {{{-9.02f, -8.47f, -10.64f, -10.66f, -10.61f, -10.68f, -10.35f, -10.84f}, {-8.83f, -8.38f, -10.13f, -10.86f, -10.49f, -10.26f, -10.46f, -10.62f}}}}, // 48000 Hz, JUMBLE, INPUT
    {48000, 5, true, 0x8b4e876630a30116ull, {{{-8.87f, -8.35f, -10.55f, -10.61f, -10.47f, -10.51f, -10.56f, -10.79f}, {-8.73f, -8.19f, -10.42f, -10.59f, -10.60f, -10.28f, -10.27f, -11.03f}}}}, // 48000 Hz, JUMBLE, FEEDBACK
    {48000, 6, false, 0x1b031548d0a52ca1ull, {{{-8.90f, -8.32f, -10.43f, -10.70f, -10.61f, -10.81f, -10.43f, -11.00f}, {-8.62f, -8.34f, -10.73f, -10.30f, -10.33f, -10.59f, -10.73f, -10.97f}}}}, // 48000 Hz, WANDER, INPUT
    {48000, 6, true, 0xc88cf42420eff392ull, {{{-9.05f, -8.20f, -10.35f, -10.42f, -10.46f, -10.51f, -10.56f, -10.85f}, {-8.70f, -8.29f, -10.71f, -10.45f, -10.14f, -10.36f, -10.71f, -10.88f}}}}, // 48000 Hz, WANDER, FEEDBACK
    {96000, 0, false, 0x480cb6e2980b56baull, {{{-9.33f, -8.62f, -11.24f, -10.99f, -11.11f, -11.11f, -11.36f, -11.39f}, {-9.17f, -8.82f, -11.22f, -11.08f, -11.39f, -11.20f, -11.24f, -11.30f}}}}, // 96000 Hz, UP, INPUT
    {96000, 0, true, 0xc71f38ce91a3059aull, {{{-9.19f, -8.58f, -10.95f, -11.09f, -11.31f, -11.12f, -11.33f, -11.22f}, {-8.98f, -8.65f, -11.09f, -11.05f, -11.27f, -11.05f, -10.95f, -11.22f}}}}, // 96000 Hz, UP, FEEDBACK
    {96000, 1, false, 0x809537b57b0f51aaull, {{{-9.39f, -8.79f, -10.95f, -11.32f, -10.97f, -11.16f, -11.13f, -11.37f}, {-9.13f, -8.83f, -11.04f, -11.24f, -11.11f, -11.05f, -11.07f, -11.63f}}}}, // 96000 Hz, DOWN, INPUT
    {96000, 1, true, 0x03123b03e68f2187ull, {{{-9.20f, -8.61f, -11.15f, -11.09f, -11.27f, -11.18f, -11.23f, -11.33f}, {-9.00f, -8.61f, -11.07f, -11.17f, -11.13f, -11.04f, -10.81f, -11.44f}}}}, // 96000 Hz, DOWN, FEEDBACK
    {96000, 2, false, 0x4240961989d5c9daull, {{{-9.18f, -8.78f, -10.86f, -11.00f, -10.98f, -11.25f, -11.12f, -11.54f}, {-9.21f, -8.73f, -11.10f, -11.17f, -10.76f, -11.20f, -11.21f, -11.49f}}}}, // 96000 Hz, OUT, INPUT
    {96000, 2, true, 0xcd338b9a5ed7091cull, {{{-9.20f, -8.62f, -11.19f, -11.15f, -11.27f, -11.10f, -11.19f, -11.81f}, {-9.01f, -8.77f, -11.22f, -11.10f, -11.35f, -11.26f, -11.08f, -11.31f}}}}, // 96000 Hz, OUT, FEEDBACK
    {96000, 3, false, 0xabc493a24364ccb9ull, {{{-9.38f, -8.83f, -11.40f, -11.27f, -11.06f, -11.04f, -11.22f, -11.45f}, {-9.03f, -8.85f, -10.78f, -10.86f, -11.11f, -11.26f, -11.35f, -11.56f}}}}, // 96000 Hz, LITTLE, INPUT
    {96000, 3, true, 0xb9ef6a13c44db605ull, {{{-9.25f, -8.63f, -10.81f, -11.22f, -11.06f, -10.97f, -11.26f, -11.36f}, {-9.02f, -8.63f, -11.02f, -11.07f, -11.12f, -11.17f, -11.19f, -11.24f}}}}, // 96000 Hz, LITTLE, FEEDBACK
    {96000, 4, false, 0x6d696c6c5fdfe1f2ull, {{{-9.42f, -8.71f, -11.19f, -11.15f, -11.09f, -11.25f, -11.21f, -11.17f}, {-9.21f, -8.73f, -10.90f, -11.02f, -11.11f, -11.06f, -11.13f, -11.50f}}}}, // 96000 Hz, STAR, INPUT
    {96000, 4, true, 0x1c71ee7558d30992ull, {{{-9.30f, -8.74f, -10.86f, -11.13f, -11.03f, -11.28f, -11.11f, -11.18f}, {-9.05f, -8.69f, -11.27f, -11.48f, -10.97f, -11.27f, -11.18f, -11.75f}}}}, // 96000 Hz, STAR, FEEDBACK
    {96000, 5, false, 0xfdfe92e4fba5f738ull, {{{-9.14f, -8.83f, -11.07f, -11.09f, -11.02f, -11.28f, -11.13f, -11.27f}, {-9.07f, -8.75f, -11.15f, -11.27f, -10.98f, -11.00f, -11.21f, -11.38f}}}}, // 96000 Hz, JUMBLE, INPUT
    {96000, 5, true, 0x6c418af381f5e3fdull, {{{-9.31f, -8.75f, -11.00f, -11.10f, -11.05f, -10.96f, -11.11f, -11.32f}, {-9.02f, -8.52f, -11.10f, -11.47f, -10.96f, -11.38f, -11.16f, -11.28f}}}}, // 96000 Hz, JUMBLE, FEEDBACK
    {96000, 6, false, 0x9eff5d3c9ac9b07cull, {{{-9.21f, -8.74f, -11.15f, -11.28f, -10.87f, -10.79f, -10.98f, -11.56f}, {-9.26f, -8.58f, -10.97f, -11.68f, -10.87f, -11.05f, -11.28f, -11.63f}}}}, // 96000 Hz, WANDER, INPUT
    {96000, 6, true, 0x7809928595350f79ull, {{{-9.21f, -8.59f, -11.00f, -10.92f, -10.98f, -11.20f, -11.48f, -11.45f}, {-8.93f, -8.65f, -10.99f, -10.86f, -11.05f, -11.20f, -11.19f, -11.40f}}}}, // 96000 Hz, WANDER, FEEDBACK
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

Levels levelsOf(const Stereo& out)
{
    Levels levels{};
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto length = out[ch].size() / eighths;
        for (size_t e = 0; e < eighths; ++e)
        {
            double sum = 0.0;
            for (size_t i = e * length; i < (e + 1) * length; ++i)
                sum += static_cast<double>(out[ch][i]) * static_cast<double>(out[ch][i]);
            const auto rms = std::sqrt(sum / static_cast<double>(length));
            levels[ch][e] = static_cast<float>(20.0 * std::log10(std::max(rms, 1e-10)));
        }
    }
    return levels;
}

std::string levelsText(const Levels& levels)
{
    std::string text = "{{";
    for (size_t ch = 0; ch < 2; ++ch)
    {
        text += ch == 0 ? "{" : "}, {";
        for (size_t e = 0; e < eighths; ++e)
        {
            char number[16];
            std::snprintf(number, sizeof number, "%s%.2ff", e == 0 ? "" : ", ",
                          static_cast<double>(levels[ch][e]));
            text += number;
        }
    }
    return text + "}}}";
}

/** Where the levels first moved and by how much at most, beyond the table's 0.01 dB. */
std::string levelChange(const Levels& now, const Levels& recorded, int sampleRate)
{
    std::string first;
    float largest = 0.0f;
    for (size_t e = 0; e < eighths; ++e)
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto change = now[ch][e] - recorded[ch][e];
            if (std::fabs(change) <= 0.006f)
                continue;
            largest = std::max(largest, std::fabs(change));
            if (first.empty())
                first = "the level first moves in eighth " + std::to_string(e + 1) +
                        " (from sample " + std::to_string(e * sampleRate / eighths) + ") of " +
                        (ch == 0 ? "left" : "right") + ": " + std::to_string(now[ch][e]) +
                        " dB, recorded " + std::to_string(recorded[ch][e]) + " dB";
        }
    if (first.empty())
        return "every level is within 0.01 dB of the table: a change of a few bits";
    return first + "; the largest level change is " + std::to_string(largest) + " dB";
}

/** Where two renders first differ and their largest difference. */
std::string sampleChange(const Stereo& a, const Stereo& b)
{
    size_t first = a[0].size();
    float largest = 0.0f;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
        {
            const auto difference = std::fabs(a[ch][i] - b[ch][i]);
            if (difference > 0.0f || std::signbit(a[ch][i]) != std::signbit(b[ch][i]))
            {
                first = std::min(first, i);
                largest = std::max(largest, difference);
            }
        }
    return "they first differ at sample " + std::to_string(first) + ", by at most " +
           std::to_string(largest);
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
                Stereo outputs[2];
                std::uint64_t sums[2] = {};
                for (size_t p = 0; p < 2; ++p)
                {
                    outputs[p] = renderGolden(paths[p], sampleRate, style, feedbackPath);
                    sums[p] = checksum(outputs[p]);
                }
                EXPECT_EQ(hex(sums[0]), hex(sums[1]))
                    << name << ": the " << nameOf(paths[1]) << " path differs from the reference; "
                    << sampleChange(outputs[0], outputs[1]);

                if (reprint)
                {
                    table += "    {" + std::to_string(sampleRate) + ", " + std::to_string(style) +
                             (feedbackPath ? ", true, " : ", false, ") + hex(sums[0]) + ", " +
                             levelsText(levelsOf(outputs[0])) + "}, // " + name + "\n";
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
                        << name << " on the " << nameOf(paths[p]) << " path: the sound changed; "
                        << levelChange(levelsOf(outputs[p]), golden->levels, sampleRate)
                        << ". If that is intended, run with " << reprintVariable
                        << "=1 and paste the printed table";
            }
    if (reprint)
        std::printf("constexpr Golden goldenChecksums[] = {\n%s};\n", table.c_str());
}
