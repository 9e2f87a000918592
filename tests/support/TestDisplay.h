#pragma once

/** Makes the X display ready for components on the desktop and answers whether there is one.
    Call before JUCE starts. */
bool prepareTestDisplay();

/** Set by the test main when an X display is there for desktop components and the pointer. */
extern bool testsHaveDisplay;
