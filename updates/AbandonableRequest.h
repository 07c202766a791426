#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace vorovi::updates
{
// One blocking request on a thread of its own that its waiter may give up on at any moment: the
// waiter returns at once and the request ends by itself later, its answer dropped. A transport that
// does not honour cancelling, or blocks inside the system, so delays only itself, never the check,
// its deadline or the checker's destruction. What the work needs it owns (it holds no reference to
// the waiter), so it may outlive everyone who started it. The threads of abandoned requests are
// kept in one place for the process, so that they can be waited for before the code they run goes.
class AbandonableRequest
{
public:
    // The request itself: writes the reply, returns the outcome. `stop` turns true once nobody waits
    // for the answer any more.
    using Work = std::function<bool (const std::atomic<bool>& stop, juce::String& reply)>;

    AbandonableRequest();
    ~AbandonableRequest(); // abandons work that is still running

    AbandonableRequest (const AbandonableRequest&) = delete;
    AbandonableRequest& operator= (const AbandonableRequest&) = delete;

    // Launches the work. Throws std::system_error when no thread can be created.
    void start (Work work);

    // Waits until the work has ended or the request was abandoned. The work's outcome, with its
    // reply, when it ended first; false when it was abandoned (the reply is left alone).
    bool wait (juce::String& reply);

    // Gives up on the request; the waiter returns at once. Any thread, any time, also before start.
    void abandon();

    // Requests of this process whose work has not ended yet, abandoned ones included.
    static int unfinished();

    // Waits at most the given time for every request of the process to end; true when they have.
    static bool waitUntilAllEnded (int timeoutMs);

    // Waits at most the given time for every request to end, then joins the threads of the abandoned
    // ones that have; threads still in their work are left running. True when none was left.
    static bool finishAbandoned (int timeoutMs);

private:
    struct State;
    std::shared_ptr<State> state;
    std::thread thread;
};
} // namespace vorovi::updates
