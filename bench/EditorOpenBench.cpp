// Time to open the editor and paint its first picture, at 100 % and with the size set to 200 %,
// with the decoded art dropped between openings: what a user waits for when the window opens.
// Needs an X display (make bench runs it under xvfb-run).
#include "editor/TBIAudioProcessorEditor.h"
#include "preferences/Preferences.h"
#include "processor/TBIAudioProcessor.h"
#include "support/ScopedApplicationData.h"
#include "support/TestDisplay.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void openAndPaint(benchmark::State& state)
{
    const auto percent = static_cast<int>(state.range(0));
    const ScopedApplicationData applicationData;
    if (!applicationData.isInPlace() ||
        !writePreference(TBIAudioProcessorEditor::sizePreferenceKey, percent))
    {
        state.SkipWithError("cannot write the preferences");
        return;
    }
    TBIAudioProcessor processor;
    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true,
                                                             static_cast<float>(percent) / 100.0f);
        benchmark::DoNotOptimize(picture.getPixelAt(0, 0));
    }
}
BENCHMARK(openAndPaint)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (!prepareTestDisplay())
        return 1;
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
