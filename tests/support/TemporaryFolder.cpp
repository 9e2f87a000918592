/*
 * Creates a randomly suffixed folder under the system temp directory, the suffix made by XORing a
 * shifted random_device word with another.
 */
#include "TemporaryFolder.h"

#include <random>

juce::File makeTemporaryFolder(const juce::String& name)
{
    std::random_device random;
    const auto suffix = (static_cast<juce::uint64>(random()) << 32) ^ random();
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile(name + " " + juce::String::toHexString(static_cast<juce::int64>(suffix)));
    (void)folder.createDirectory();
    return folder;
}
