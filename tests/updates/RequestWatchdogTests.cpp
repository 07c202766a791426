/*
 * Tests RequestWatchdog only through its public start and stop calls. The action must fire once
 * after the deadline. Stopping in time, or destroying the watchdog, must keep it from firing.
 * Calling stop from inside the action must throw, and a second start must replace the first
 * deadline. Each test watches an atomic counter from the test thread while the watchdog runs the
 * action on its own schedule.
 */
#include "updates/RequestWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <system_error>

using vorovi::updates::RequestWatchdog;

namespace
{
using Clock = std::chrono::steady_clock;

long long millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
}

// Waits (briefly) until the counter reaches the value.
bool reaches (const std::atomic<int>& counter, int value, int timeoutMs = 5000)
{
    // Polls once a millisecond instead of blocking, so an action that never comes fails after
    // timeoutMs (5000 by default) rather than hanging the test run.
    const auto start = Clock::now();
    while (counter.load() < value)
    {
        if (millisecondsSince (start) > timeoutMs)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace

TEST (RequestWatchdog, CallsTheActionOnceWhenTheDeadlinePasses)
{
    // Zero and negative timeouts are included; the elapsed-time check clamps them to 0 ms, so
    // those actions must fire at once.
    for (const int timeoutMs : { 30, 0, -5 })
    {
        std::atomic<int> calls { 0 };
        RequestWatchdog watchdog;
        const auto start = Clock::now();
        watchdog.start (timeoutMs, [&] { ++calls; });
        ASSERT_TRUE (reaches (calls, 1)) << timeoutMs;
        EXPECT_GE (millisecondsSince (start), std::max (timeoutMs, 0));

        watchdog.stop(); // only joins now
        // A second stop must be harmless and must not run the action again, which the count of
        // exactly 1 below confirms.
        watchdog.stop();
        EXPECT_EQ (calls.load(), 1) << timeoutMs;
    }
}

TEST (RequestWatchdog, StoppedInTimeNeverCallsTheAction)
{
    // INT_MAX checks that a huge timeout neither wraps into an immediate call nor keeps stop from
    // returning within a second.
    for (const int timeoutMs : { 10'000, INT_MAX })
    {
        std::atomic<int> calls { 0 };
        const auto start = Clock::now();
        {
            RequestWatchdog watchdog;
            watchdog.start (timeoutMs, [&] { ++calls; });
            watchdog.stop();
        }
        EXPECT_LT (millisecondsSince (start), 1000) << timeoutMs;
        EXPECT_EQ (calls.load(), 0) << timeoutMs;
    }
}

TEST (RequestWatchdog, TheDestructorStopsAPendingDeadline)
{
    std::atomic<int> calls { 0 };
    {
        RequestWatchdog watchdog;
        watchdog.start (10'000, [&] { ++calls; });
    }
    EXPECT_EQ (calls.load(), 0);
}

TEST (RequestWatchdog, StoppingFromTheActionIsRefused)
{
    RequestWatchdog watchdog;
    std::atomic<int> refusals { 0 };
    watchdog.start (0,
                    [&]
                    {
                        try
                        {
                            watchdog.stop();
                        }
                        catch (const std::system_error& e)
                        {
                            // Only this error code counts as a refusal. The standard library
                            // raises it when a thread would join itself.
                            if (e.code() == std::errc::resource_deadlock_would_occur)
                                ++refusals;
                        }
                    });
    ASSERT_TRUE (reaches (refusals, 1));
    // After the refusal, stop is called from the test thread, where it must succeed.
    watchdog.stop();
}

TEST (RequestWatchdog, CanBeStartedAgain)
{
    std::atomic<int> calls { 0 };
    RequestWatchdog watchdog;
    watchdog.start (10'000, [&] { calls += 100; });
    // Had the first action run, the count would jump by 100, so the exact 1 expected below proves
    // that the first deadline was dropped.
    watchdog.start (0, [&] { ++calls; }); // replaces the first deadline
    ASSERT_TRUE (reaches (calls, 1));
    watchdog.stop();
    EXPECT_EQ (calls.load(), 1);
}
