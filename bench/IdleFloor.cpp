// The framework's floor for an idle editor, for bench/editor-idle: a plain JUCE window of the
// editor's size (times the percent given as the argument, 100 by default) that paints once, with
// the editor's timers running empty callbacks (one at 62 Hz, and nine at 16 Hz for the eight knobs
// and the layout watcher). What Quillmere's standalone program uses beyond this, with nothing
// changing, is its own work.
#include "support/TestDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdlib>

namespace
{
class EmptyTimer : public juce::Timer
{
public:
    explicit EmptyTimer(int hertz) { startTimerHz(hertz); }
    void timerCallback() override {}
};

class Face : public juce::Component
{
public:
    explicit Face(int percent) { setSize(808 * percent / 100, 712 * percent / 100); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }

private:
    EmptyTimer editorTimer{62};
    std::array<EmptyTimer, 9> knobAndLayoutTimers{EmptyTimer{16}, EmptyTimer{16}, EmptyTimer{16},
                                                  EmptyTimer{16}, EmptyTimer{16}, EmptyTimer{16},
                                                  EmptyTimer{16}, EmptyTimer{16}, EmptyTimer{16}};
};

} // namespace

// The plug-in's JUCE code is built for a plug-in, which has no application class: the window runs
// on the message loop directly, until the process is killed.
int main(int argc, char* argv[])
{
    const int percent = argc > 1 ? juce::jmax(1, std::atoi(argv[1])) : 100;
    // Xvfb has no window manager to intern the atoms JUCE writes.
    if (!prepareTestDisplay())
        return 1;
    const juce::ScopedJuceInitialiser_GUI juce;
    Face window(percent);
    window.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
