#pragma once

#include "layout/WatchedLayoutFile.h"
#include "processor/CurrentPreset.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/** What a processor shares with its editors: the menu's requests, the watched layout file and the
    current preset. The request data is the only data the message thread writes for the audio
    thread. */
struct InstanceStorage
{
    /** Raise a request for the next block (or, without blocks, for the message thread). The
        parameters then come from no preset. */
    void requestReset()
    {
        currentPreset.clear();
        raise(resetRequested);
    }
    void requestRandomize()
    {
        currentPreset.clear();
        raise(randomizeRequested);
    }
    /** Whether a request waits. */
    bool hasRequests() const { return resetRequested || randomizeRequested; }

    std::unique_ptr<WatchedLayoutFile> layoutWatch;
    CurrentPreset currentPreset;
    std::atomic<bool> resetRequested{false};
    std::atomic<bool> randomizeRequested{false};
    /** When the last request was raised, on juce::Time's millisecond counter. */
    std::atomic<juce::uint32> requestRaisedAt{0};
    /** Held (true) by the thread carrying out requests: the audio thread and the message thread
        never act on them at once, so the randomize generator is never shared mid-draw. */
    std::atomic<bool> requestsBusy{false};

private:
    void raise(std::atomic<bool>& flag)
    {
        requestRaisedAt = juce::Time::getMillisecondCounter();
        flag = true;
    }
};
