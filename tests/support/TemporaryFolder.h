#pragma once

#include <juce_core/juce_core.h>

/** Makes a new folder in the system's temporary folder, named name and a random suffix, and
    returns it (a folder that does not exist if it could not be made). Tests that run at once in
    several processes each get their own: a name picked as the first one not yet taken is taken by
    two processes that look at the same moment, and one then deletes the other's files. */
juce::File makeTemporaryFolder(const juce::String& name);
