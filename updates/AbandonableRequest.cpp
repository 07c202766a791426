#include "updates/AbandonableRequest.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vorovi::updates
{
namespace
{
// Requests of the process whose work has not ended. Never destroyed: abandoned work may still end
// while the process exits.
struct Tally
{
    std::mutex mutex;
    std::condition_variable changed;
    int unfinished = 0;
};

Tally& tally()
{
    static auto* const instance = new Tally();
    return *instance;
}

void count (int change)
{
    auto& t = tally();
    {
        const std::lock_guard lock (t.mutex);
        t.unfinished += change;
    }
    t.changed.notify_all();
}
} // namespace

// Shared by the waiter and the request's thread; the last of the two frees it.
struct AbandonableRequest::State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    bool abandoned = false;
    bool outcome = false;
    juce::String reply;
    std::atomic<bool> stop { false };
};

AbandonableRequest::AbandonableRequest() : state (std::make_shared<State>()) { }

AbandonableRequest::~AbandonableRequest()
{
    if (! thread.joinable())
        return;
    abandon();
    thread.detach();
}

void AbandonableRequest::start (Work work)
{
    count (1);
    try
    {
        thread = std::thread (
            [shared = state, owned = std::move (work)]() mutable
            {
                bool outcome = false;
                juce::String reply;
                try
                {
                    outcome = owned (shared->stop, reply);
                }
                catch (...)
                {
                    outcome = false;
                }
                owned = nullptr; // what the work holds (a connection) goes now, not when the waiter looks
                {
                    const std::lock_guard lock (shared->mutex);
                    shared->ended = true;
                    shared->outcome = outcome;
                    shared->reply = reply;
                }
                shared->changed.notify_all();
                count (-1);
            });
    }
    catch (...)
    {
        count (-1);
        throw;
    }
}

bool AbandonableRequest::wait (juce::String& reply)
{
    bool ended = false;
    bool outcome = false;
    {
        std::unique_lock lock (state->mutex);
        state->changed.wait (lock, [this] { return state->ended || state->abandoned; });
        ended = state->ended && ! state->abandoned;
        if (ended)
        {
            outcome = state->outcome;
            reply = state->reply;
        }
    }

    if (thread.joinable())
    {
        if (ended)
            thread.join(); // it is past its work already
        else
            thread.detach();
    }
    return ended && outcome;
}

void AbandonableRequest::abandon()
{
    state->stop.store (true);
    {
        const std::lock_guard lock (state->mutex);
        state->abandoned = true;
    }
    state->changed.notify_all();
}

int AbandonableRequest::unfinished()
{
    auto& t = tally();
    const std::lock_guard lock (t.mutex);
    return t.unfinished;
}

bool AbandonableRequest::waitUntilAllEnded (int timeoutMs)
{
    auto& t = tally();
    std::unique_lock lock (t.mutex);
    return t.changed.wait_for (lock, std::chrono::milliseconds (std::max (timeoutMs, 0)),
                               [&t] { return t.unfinished == 0; });
}
} // namespace vorovi::updates
