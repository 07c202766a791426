#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// Tells the host a factory program's values after the host chose it from a thread other than the
// plug-in's message thread. The VST3 wrapper only queues such changes for the host's next processed
// block, and some hosts (those built on JUCE's hosting among them) never show values that arrive
// that way. So once a block has been processed after the program change, every parameter's value is
// announced once more from the message thread, without gestures.
//
// A restored state supersedes the announcement: a host that reopens a session selects the session's
// program and then restores the saved state before it processes anything, and the values of that
// program must not reach the host after the state. The announcement and the restore run under one
// lock, and the restore cancels any announcement still waiting.
class HostParameterSync
{
public:
    explicit HostParameterSync (juce::AudioProcessor& processorToSync);
    ~HostParameterSync();

    // The lock that state restores hold; announcements run under it too.
    juce::CriticalSection& getLock() const noexcept;

    // After a program change. On the message thread the wrapper has told the host already.
    void programChanged();

    // From the audio thread, once per block: no lock, no allocation.
    void blockProcessed() noexcept
    {
        if (waiting->load (std::memory_order_relaxed))
            blockSeen->store (true, std::memory_order_relaxed);
    }

    // With the lock held, after a state has been taken.
    void stateRestored() noexcept;

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    std::atomic<bool>* waiting;
    std::atomic<bool>* blockSeen;
};
