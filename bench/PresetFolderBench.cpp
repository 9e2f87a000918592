// Time to read the user's preset folder as the editor does when its menu opens: every file
// listed, each read and checked as a Quillmere state, the list sorted by name. The folder holds a
// thousand presets (and, a second time, ten), each a real state as the editor saves it.
#include "processor/PresetLibrary.h"
#include "processor/TBIAudioProcessor.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

namespace
{
void readTheFolder(benchmark::State& state)
{
    const auto folder = makeTemporaryFolder("quillmere preset bench");
    TBIAudioProcessor processor;
    PresetLibrary library(processor, UserPresets(folder));
    for (int preset = 0; preset < state.range(0); ++preset)
    {
        *processor.feedbackParam = static_cast<float>(preset % 100);
        if (library.saveAs("Preset " + juce::String(preset)).isNotEmpty())
        {
            state.SkipWithError("cannot write the presets");
            return;
        }
    }
    for (auto _ : state)
    {
        library.refresh();
        benchmark::DoNotOptimize(library.getEntries().size());
    }
    state.counters["presets"] = static_cast<double>(
        library.getEntries().size() - static_cast<size_t>(library.getNumFactoryPresets()));
    folder.deleteRecursively();
}
BENCHMARK(readTheFolder)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
