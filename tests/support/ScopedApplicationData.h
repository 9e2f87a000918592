#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Points the user's application-data folder, and the documents folder where VST3 presets live,
    at a new temporary folder for its lifetime, so that a test never touches the user's own: HOME
    on Linux, the shell's folder settings on Windows. JUCE asks for the folders anew on every call.
   The folder's name has a space and letters beyond ASCII, as a user's may. */
class ScopedApplicationData
{
public:
    ScopedApplicationData();
    ~ScopedApplicationData();

    ScopedApplicationData(const ScopedApplicationData&) = delete;
    ScopedApplicationData& operator=(const ScopedApplicationData&) = delete;

    /** Whether the folder was made and the application-data folder now lies inside it. */
    bool isInPlace() const { return inPlace; }

    const juce::File folder;

private:
    bool inPlace = false;
    bool hadPrevious = false;
#if JUCE_WINDOWS
    std::wstring previous;
    std::wstring previousDocuments;
#else
    std::string previous;
#endif
};
