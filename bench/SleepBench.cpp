// What a block costs while the engine sleeps through silence, beside a block of noise, on every
// path; and how long each factory preset takes to fall asleep after its input stops.
// Usage: quillmere_sleep_bench [PRESETS.json]   (the factory presets' data, for the second table)
#include "BenchSignals.h"

#include "dsp/engine/DelayEngine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Indexed by shiftStyle; valueOf relies on this order to turn a preset's style name into its
// number.
const char* const styleNames[] = {"UP", "DOWN", "OUT", "LITTLE", "STAR", "JUMBLE", "WANDER"};

// This thread's processor time, which leaves out time taken by other programs.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/** Feeds blocks to an engine: noise or silence. */
struct Feeder
{
    // Feeder keeps references, so the engine and parameters must outlive it; in both tables they
    // are locals declared before it.
    DelayEngine& engine;
    const EngineParameters& parameters;
    const std::vector<float> noise = benchNoise(static_cast<size_t>(sampleRate));
    std::vector<float> left = std::vector<float>(blockSize);
    std::vector<float> right = std::vector<float>(blockSize);
    const FixedSwitch postLimiter{true};
    // Advances by a block whether or not the block sounds, and indexes the one second of noise
    // modulo its size: position 47616 with i = 400 reads sample 16.
    size_t position = 0;

    void Block(bool sounding)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto x =
                sounding ? noise[(position + static_cast<size_t>(i)) % noise.size()] : 0.0f;
            left[static_cast<size_t>(i)] = x;
            right[static_cast<size_t>(i)] = x;
        }
        position += blockSize;
        float* channels[] = {left.data(), right.data()};
        engine.Process(channels, 2, blockSize, true, parameters, postLimiter);
    }

    /** Microseconds of one core per block, the least of three runs of the given blocks. */
    double MicrosecondsPerBlock(bool sounding, int blocks)
    {
        // Starts high so that the first run replaces it; keeping the least of three runs keeps
        // interruptions out of the figure.
        double best = 1e9;
        for (int run = 0; run < 3; ++run)
        {
            const auto begin = threadSeconds();
            for (int b = 0; b < blocks; ++b)
                Block(sounding);
            // Seconds per block turned into microseconds: 0.01 s over 93 blocks gives about 107.5.
            best = std::min(best, (threadSeconds() - begin) / blocks * 1e6);
        }
        return best;
    }
};

// Truncates to whole blocks: 1 s of 48 kHz in blocks of 512 is 93.75, so 93.
int blocksOf(double seconds)
{
    return static_cast<int>(seconds * sampleRate / blockSize);
}

void costTable()
{
    std::printf("A block of %d samples (stereo, 48 kHz, Post Limiter on; default settings but for "
                "the style, no feedback): microseconds of one core\n",
                blockSize);
    std::printf("%-9s %-7s %9s %17s %17s\n", "path", "style", "noise", "asleep",
                "first 8 s asleep");
    for (const auto path : allEnginePaths)
    {
        if (!isAvailable(path))
            continue;
        // Only OUT, JUMBLE and WANDER are measured.
        for (const int style : {2, 5, 6})
        {
            EngineParameters parameters;
            parameters.shiftStyle = static_cast<float>(style);
            // No feedback, so the echoes end and the engine can fall asleep in the loop below.
            parameters.feedback = 0.0f;
            DelayEngine engine(path);
            engine.Prepare(sampleRate, blockSize, true);
            Feeder feeder{engine, parameters};
            const auto noise = feeder.MicrosecondsPerBlock(true, blocksOf(1.0));
            while (!engine.IsAsleep())
                feeder.Block(false);
            // Asleep, the engine clears the rows the lines would have written until every row of
            // its eight-second lines is known to hold zeros; after that only the glides move.
            const auto early = feeder.MicrosecondsPerBlock(false, blocksOf(2.5));
            // The early figure spans three runs of 234 blocks, 7.49 s; these 843 more blocks add
            // 8.99 s, so the asleep figure is taken after about 16.5 s asleep, past the
            // eight-second lines.
            for (int b = 0; b < blocksOf(9.0); ++b)
                feeder.Block(false);
            const auto asleep = feeder.MicrosecondsPerBlock(false, blocksOf(2.0));
            // Asleep and early are each printed with their percentage of the noise cost.
            std::printf("%-9s %-7s %9.2f %9.3f (%4.1f %%) %9.3f (%4.1f %%)\n", nameOf(path),
                        styleNames[style], noise, asleep, 100.0 * asleep / noise, early,
                        100.0 * early / noise);
            std::fflush(stdout);
        }
    }
}

// Numbers pass through; a style name gives its index, FEEDBACK or On gives 1 and any other string
// gives 0. A value that is neither a number nor a string makes get throw.
float valueOf(const nlohmann::json& value)
{
    if (value.is_number())
        return value.get<float>();
    const auto text = value.get<std::string>();
    for (int style = 0; style < 7; ++style)
        if (text == styleNames[style])
            return static_cast<float>(style);
    return text == "FEEDBACK" || text == "On" ? 1.0f : 0.0f;
}

void presetTable(const char* presetsFile)
{
    std::ifstream file(presetsFile);
    if (!file)
    {
        std::fprintf(stderr, "quillmere_sleep_bench: cannot read %s\n", presetsFile);
        return;
    }
    // parse throws on malformed JSON; the file must hold a list of presets, each with a name and
    // settings.
    const auto presets = nlohmann::json::parse(file);
    std::printf("\nSeconds from the end of 10 s of noise until the engine sleeps, per factory "
                "preset (at most 600)\n");
    for (const auto& preset : presets)
    {
        const auto& s = preset["settings"];
        EngineParameters p;
        p.dry = valueOf(s["Dry"]);
        p.wet = valueOf(s["Wet"]);
        p.count = valueOf(s["Count"]);
        p.delay = valueOf(s["Delay"]);
        p.timeSpread = valueOf(s["TimeSpread"]);
        p.feedback = valueOf(s["Feedback"]);
        p.shiftPath = valueOf(s["Shift Path"]) != 0.0f;
        p.shift = valueOf(s["Shift"]);
        p.shiftStyle = valueOf(s["Shift Style"]);
        const auto name = preset["name"].get<std::string>();
        // An infinite tail is reported without running the engine, so a self-sustaining preset
        // does not spend the full 600 s.
        if (std::isinf(DelayEngine::TailSeconds(p, true, sampleRate)))
        {
            std::printf("%-16s never: its feedback sustains itself\n", name.c_str());
            continue;
        }
        DelayEngine engine;
        engine.Prepare(sampleRate, blockSize, true);
        Feeder feeder{engine, p};
        for (int b = 0; b < blocksOf(10.0); ++b)
            feeder.Block(true);
        int blocks = 0;
        // blocksOf(600.0) is 56250 blocks, the cap on the wait.
        while (!engine.IsAsleep() && blocks < blocksOf(600.0))
        {
            feeder.Block(false);
            ++blocks;
        }
        const auto tail = DelayEngine::TailSeconds(p, true, sampleRate);
        // Blocks of silence turned into seconds: 94 blocks give 94 × 512 / 48000 ≈ 1.0 s.
        if (engine.IsAsleep())
            std::printf("%-16s %6.1f   (reported tail %.1f s)\n", name.c_str(),
                        blocks * blockSize / sampleRate, tail);
        else
            std::printf("%-16s  > 600   (reported tail %.1f s)\n", name.c_str(), tail);
        std::fflush(stdout);
    }
}
} // namespace

int main(int argc, char** argv)
{
    costTable();
    // The preset table needs the presets file as the first argument.
    if (argc > 1)
        presetTable(argv[1]);
    return 0;
}
