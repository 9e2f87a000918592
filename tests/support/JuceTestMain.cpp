#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#if QUILLMERE_TEST_DISPLAY
#include "support/TestDisplay.h"
#endif

// The main of every test program on JUCE code: JUCE objects expect an initialised message
// manager, as they have inside a host. Programs whose tests put components on the desktop
// (quillmere_add_plugin_test's DISPLAY) make the X display ready before JUCE starts.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
#if QUILLMERE_TEST_DISPLAY
    testsHaveDisplay = prepareTestDisplay();
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
