/*
 * Re-announces all parameter values on the message thread after a program change made off it. The
 * change bumps a generation and clears the block flag, and the audio thread sets the flag once a
 * block runs. A timer callback checks every 10 ms until it sees the flag, then sends every value
 * under the lock. Restores and destruction bump the generation, so any callback still scheduled
 * finds a mismatch and stops.
 */
#include "plugin/HostParameterSync.h"

#include <cstdint>

// Outlives the processor while an announcement is still scheduled on the message thread.
struct HostParameterSync::Shared
{
    juce::CriticalSection lock;
    juce::AudioProcessor* processor = nullptr; // cleared under the lock when the processor goes
    std::atomic<std::uint64_t> generation { 0 };
    std::atomic<bool> waiting { false }, blockSeen { false };
};

namespace
{
constexpr int pollMilliseconds = 10;

void announceWhenProcessed (std::shared_ptr<HostParameterSync::Shared> shared, std::uint64_t generation)
{
    const juce::ScopedLock lock (shared->lock);
    // The processor is gone, or a newer program change or a restore has bumped the generation.
    // This callback ends without rescheduling.
    if (shared->processor == nullptr || shared->generation.load() != generation)
        return;

    if (! shared->blockSeen.load (std::memory_order_relaxed))
    {
        juce::Timer::callAfterDelay (pollMilliseconds,
                                     [shared, generation] { announceWhenProcessed (shared, generation); });
        return;
    }

    // Cleared before announcing so that blockProcessed stops setting the flag.
    shared->waiting = false;
    for (auto* parameter : shared->processor->getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
} // namespace

HostParameterSync::HostParameterSync (juce::AudioProcessor& processorToSync)
    : shared (std::make_shared<Shared>()),
      waiting (&shared->waiting),
      blockSeen (&shared->blockSeen)
{
    shared->processor = &processorToSync;
}

HostParameterSync::~HostParameterSync()
{
    const juce::ScopedLock lock (shared->lock);
    shared->processor = nullptr;
    ++shared->generation;
    shared->waiting = false;
}

juce::CriticalSection& HostParameterSync::getLock() const noexcept
{
    return shared->lock;
}

void HostParameterSync::programChanged()
{
    // Any announcement of an earlier program is out of date now.
    const auto generation = ++shared->generation;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        shared->waiting = false;
        return;
    }

    shared->blockSeen = false;
    shared->waiting = true;
    juce::Timer::callAfterDelay (pollMilliseconds, [s = shared, generation] { announceWhenProcessed (s, generation); });
}

void HostParameterSync::stateRestored() noexcept
{
    ++shared->generation;
    shared->waiting = false;
}
