// The framework's shutdown waiting for update requests that were given up on.
#include "updates/AbandonableRequest.h"
#include "updates/AbandonedRequestsAtShutdown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace vorovi::updates;

namespace
{
using Clock = std::chrono::steady_clock;

long long millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
}

// A request body that blocks until opened, as a stalled transport does, and then still runs a
// little while, as one does when it closes its connection.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> entered { false };
    std::atomic<bool> finished { false };

    void openNow()
    {
        {
            const std::lock_guard lock (mutex);
            open = true;
        }
        opened.notify_all();
    }
};

AbandonableRequest::Work blockedAt (std::shared_ptr<Gate> gate)
{
    return [gate] (const std::atomic<bool>&, juce::String&)
    {
        gate->entered.store (true);
        std::unique_lock lock (gate->mutex);
        gate->opened.wait (lock, [&gate] { return gate->open; });
        lock.unlock();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        gate->finished.store (true);
        return false;
    };
}

// Starts a blocked request and gives up on it, as a cancelled check does.
std::shared_ptr<Gate> abandonABlockedRequest()
{
    auto gate = std::make_shared<Gate>();
    AbandonableRequest request;
    request.start (blockedAt (gate));
    while (! gate->entered.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    request.abandon();
    juce::String reply;
    EXPECT_FALSE (request.wait (reply));
    return gate;
}
} // namespace

TEST (AbandonedRequestsAtShutdown, ShutdownWaitsForAbandonedRequestsWithinItsLimit)
{
    struct Case
    {
        const char* name;
        int endsAfterMs; // when the transport lets the request go; -1: not before shutdown is over
        int limitMs;
        bool waitedFor;
    };
    const Case cases[] = {
        { "ends within the limit", 300, 5000, true },
        { "never ends", -1, 300, false },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (AbandonableRequest::waitUntilAllEnded (5000)) << c.name;
        AbandonedRequestsAtShutdown::arrange (c.limitMs);
        auto gate = abandonABlockedRequest();
        EXPECT_EQ (AbandonableRequest::unfinished(), 1) << c.name;

        std::thread transport;
        if (c.endsAfterMs >= 0)
            transport = std::thread (
                [gate, c]
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (c.endsAfterMs));
                    gate->openNow();
                });

        const auto start = Clock::now();
        juce::DeletedAtShutdown::deleteAll(); // what the last plug-in instance going does
        const auto took = millisecondsSince (start);

        EXPECT_EQ (gate->finished.load(), c.waitedFor) << c.name;
        EXPECT_EQ (AbandonableRequest::unfinished(), c.waitedFor ? 0 : 1) << c.name;
        if (c.waitedFor)
            EXPECT_GE (took, c.endsAfterMs - 20) << c.name;
        else
            EXPECT_GE (took, c.limitMs - 20) << c.name;
        EXPECT_LT (took, (c.waitedFor ? c.endsAfterMs : c.limitMs) + 2000) << c.name;

        if (transport.joinable())
            transport.join();
        gate->openNow();
        EXPECT_TRUE (AbandonableRequest::waitUntilAllEnded (5000)) << c.name;
    }
}

TEST (AbandonedRequestsAtShutdown, WithNothingAbandonedShutdownDoesNotWait)
{
    AbandonedRequestsAtShutdown::arrange (5000);
    const auto start = Clock::now();
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_LT (millisecondsSince (start), 1000);
}
