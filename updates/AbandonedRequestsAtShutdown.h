#pragma once

#include <juce_events/juce_events.h>

namespace vorovi::updates
{
// Holds up the framework's shutdown (in a plug-in: when its last instance goes, before the host
// unloads the module) until the update requests that were given up on have ended, so none is left
// running code that is about to be unmapped. The wait is bounded: a request the transport never
// ends is left behind after it.
class AbandonedRequestsAtShutdown : private juce::DeletedAtShutdown
{
public:
    // Makes sure the next shutdown waits, at most the given time. Message thread.
    static void arrange (int waitLimitMs);

    ~AbandonedRequestsAtShutdown() override;

    AbandonedRequestsAtShutdown (const AbandonedRequestsAtShutdown&) = delete;
    AbandonedRequestsAtShutdown& operator= (const AbandonedRequestsAtShutdown&) = delete;

private:
    explicit AbandonedRequestsAtShutdown (int waitLimitMs) : limitMs (waitLimitMs) { }

    const int limitMs;
};
} // namespace vorovi::updates
