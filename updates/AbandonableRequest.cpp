#include "updates/AbandonableRequest.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace vorovi::updates
{
namespace
{
// Requests of the process whose work has not ended, and the threads of abandoned ones. Never
// destroyed: abandoned work may still end while the process exits.
struct Tally
{
    std::mutex mutex;
    std::condition_variable changed;
    int unfinished = 0;
    std::vector<std::pair<std::function<bool()>, std::thread>> abandoned; // (has its work ended?, thread)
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

// Joins the threads whose work has ended (they are only returning) and keeps the others. With
// leaveTheRest, the others are let go of instead.
void reapAbandoned (bool leaveTheRest)
{
    std::vector<std::thread> ended;
    {
        auto& t = tally();
        const std::lock_guard lock (t.mutex);
        auto& kept = t.abandoned;
        for (auto entry = kept.begin(); entry != kept.end();)
        {
            if (entry->first())
                ended.push_back (std::move (entry->second));
            else if (leaveTheRest)
                entry->second.detach();
            else
            {
                ++entry;
                continue;
            }
            entry = kept.erase (entry);
        }
    }
    for (auto& thread : ended)
        thread.join(); // outside the lock: the thread takes it once more on its way out
}

// Hands the thread of an abandoned request to the process's keeping.
void keepAbandoned (std::function<bool()> hasEnded, std::thread thread)
{
    reapAbandoned (false);
    auto& t = tally();
    const std::lock_guard lock (t.mutex);
    t.abandoned.emplace_back (std::move (hasEnded), std::move (thread));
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

    bool hasEnded()
    {
        const std::lock_guard lock (mutex);
        return ended;
    }
};

AbandonableRequest::AbandonableRequest() : state (std::make_shared<State>()) { }

AbandonableRequest::~AbandonableRequest()
{
    if (! thread.joinable())
        return;
    abandon();
    keepAbandoned ([kept = state] { return kept->hasEnded(); }, std::move (thread));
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
            keepAbandoned ([kept = state] { return kept->hasEnded(); }, std::move (thread));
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

bool AbandonableRequest::finishAbandoned (int timeoutMs)
{
    const bool allEnded = waitUntilAllEnded (timeoutMs);
    reapAbandoned (true);
    return allEnded;
}
} // namespace vorovi::updates
