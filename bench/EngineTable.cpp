#include "BenchSignals.h"

#include "dsp/engine/DelayEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <psapi.h>
#else
#include <unistd.h>
#endif

namespace
{
const char* const styleNames[] = {"UP", "DOWN", "OUT", "LITTLE", "STAR", "JUMBLE", "WANDER"};

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/** The thread's processor time, which leaves out the time other programs take; on Windows the
    wall clock, since the thread times there advance in steps of 10 to 16 ms, as long as a whole
    run here. */
double threadSeconds()
{
#if defined(_WIN32)
    return wallSeconds();
#else
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

/** Seconds of stereo audio processed per second of one core, timed by clock: the best of three
    runs over two seconds of noise, after one second to settle. */
double realTimeFactor(EnginePath path, double sampleRate, int blockSize, int style,
                      double (*clock)() = threadSeconds)
{
    DelayEngine engine(path);
    engine.Prepare(sampleRate, blockSize, true);
    EngineParameters parameters;
    parameters.shiftStyle = static_cast<float>(style);
    const FixedSwitch postLimiter(true);

    const auto numSamples = static_cast<int>(sampleRate);
    const auto noise = benchNoise(static_cast<size_t>(numSamples));
    std::vector<float> left(static_cast<size_t>(blockSize));
    std::vector<float> right(static_cast<size_t>(blockSize));
    float* channels[] = {left.data(), right.data()};
    const auto runSecond = [&]
    {
        for (int start = 0; start + blockSize <= numSamples; start += blockSize)
        {
            std::copy_n(noise.begin() + start, blockSize, left.begin());
            std::copy_n(noise.begin() + start, blockSize, right.begin());
            engine.Process(channels, 2, blockSize, true, parameters, postLimiter);
        }
    };

    runSecond();
    double best = 0.0;
    for (int run = 0; run < 3; ++run)
    {
        const auto begin = clock();
        runSecond();
        runSecond();
        best = std::max(best, 2.0 * (numSamples / blockSize) * blockSize / sampleRate /
                                  (clock() - begin));
    }
    return best;
}
/** The process's resident memory in bytes: its working set on Windows, else from /proc (0 where
    there is none). */
double residentBytes()
{
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0)
        return 0.0;
    return static_cast<double>(counters.WorkingSetSize);
#else
    long pages = 0;
    long resident = 0;
    if (auto* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
#endif
}

/** What one prepared engine adds to the resident memory after a second of audio, against the
    sixteen eight-second lines of floats it needs. Measured before anything else runs: the
    allocator keeps what freed engines leave and hands it out again without new pages. */
std::string memoryReport()
{
    std::string report = "\nResident memory of one prepared engine on the fastest path (MB; the "
                         "16 eight-second lines alone in brackets)\n";
    for (const auto rate : {44100.0, 48000.0, 96000.0})
    {
        const auto before = residentBytes();
        DelayEngine engine;
        engine.Prepare(rate, 512, true);
        std::vector<float> left(512);
        std::vector<float> right(512);
        float* channels[] = {left.data(), right.data()};
        const FixedSwitch postLimiter(true);
        for (int block = 0; block < static_cast<int>(rate) / 512; ++block)
            engine.Process(channels, 2, 512, true, EngineParameters{}, postLimiter);
        char line[64];
        std::snprintf(line, sizeof line, "%-6.1f %8.1f (%.1f)\n", rate / 1000.0,
                      (residentBytes() - before) / 1e6, 16.0 * 8.0 * rate * sizeof(float) / 1e6);
        report += line;
    }
    return report;
}
} // namespace

/** The engine's real-time factor (seconds of stereo audio per second of one core) for every
    sample rate, block size and shift style, on the reference engine and each vector path this
    processor has, with each path's ratio to the reference, then the memory of one engine. With
    arguments PATH RATE BLOCK STYLE (as "avx2 48000 512 2") it measures that one cell, which is
    what a profiler wants, by the wall clock on every system, so that the Windows build under
    wine and the Linux build compare like with like; with "memory", only the memory. */
int main(int argc, char** argv)
{
    if (argc == 5)
    {
        for (const auto path : allEnginePaths)
            if (std::strcmp(nameOf(path), argv[1]) == 0 && isAvailable(path))
            {
                std::printf("%.1f\n", realTimeFactor(path, std::atof(argv[2]), std::atoi(argv[3]),
                                                     std::atoi(argv[4]), wallSeconds));
                return 0;
            }
        std::fprintf(stderr, "No such path on this processor: %s\n", argv[1]);
        return 1;
    }

    const auto memory = memoryReport();
    if (argc == 2 && std::strcmp(argv[1], "memory") == 0)
    {
        std::printf("%s", memory.c_str());
        return 0;
    }

    std::vector<EnginePath> paths;
    for (const auto path : allEnginePaths)
        if (isAvailable(path))
            paths.push_back(path);

    std::printf("Engine real-time factor (stereo, Post Limiter on; ratio to the reference)\n");
    std::printf("%-6s %-5s %-7s", "rate", "block", "style");
    for (const auto path : paths)
        std::printf(" %18s", nameOf(path));
    std::printf("\n");

    for (const auto rate : {44100.0, 48000.0, 96000.0})
        for (const auto blockSize : {64, 512})
            for (int style = 0; style <= 6; ++style)
            {
                std::printf("%-6.1f %-5d %-7s", rate / 1000.0, blockSize, styleNames[style]);
                double reference = 0.0;
                for (const auto path : paths)
                {
                    const auto factor = realTimeFactor(path, rate, blockSize, style);
                    if (path == EnginePath::reference)
                    {
                        reference = factor;
                        std::printf(" %18.1f", factor);
                    }
                    else
                        std::printf(" %10.1f (%4.1fx)", factor, factor / reference);
                }
                std::printf("\n");
                std::fflush(stdout);
            }
    std::printf("%s", memory.c_str());
    return 0;
}
