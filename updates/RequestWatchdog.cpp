#include "updates/RequestWatchdog.h"

#include <chrono>
#include <memory>
#include <system_error>

namespace vorovi::updates
{
struct RequestWatchdog::Launch
{
    RequestWatchdog* watchdog;
    int timeoutMs;
    std::function<void()> action;
};

namespace
{
// Now plus the time-out, saturating instead of overflowing; a time-out of 0 or less is now.
std::chrono::steady_clock::time_point deadlineAfter (int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    if (timeoutMs <= 0)
        return now;
    const auto wait = std::chrono::milliseconds (timeoutMs);
    if (now > Clock::time_point::max() - wait)
        return Clock::time_point::max();
    return now + wait;
}
} // namespace

RequestWatchdog::~RequestWatchdog()
{
    stop();
}

void RequestWatchdog::start (int timeoutMs, std::function<void()> action)
{
    stop();

    // Held until the thread handle is stored: the deadline thread starts by taking the mutex, so it
    // never sees the handle half-written.
    const std::lock_guard lock (mutex);
    stopped = false;
    auto launch = std::make_unique<Launch> (Launch { this, timeoutMs, std::move (action) });
    thread = std::thread (&RequestWatchdog::run, launch.get());
    launch.release(); // the deadline thread owns it now
}

void RequestWatchdog::stop()
{
    {
        const std::lock_guard lock (mutex);
        stopped = true;
    }
    wakeUp.notify_one();
    // A thread cannot wait for itself; refuse before asking the system to try.
    if (thread.get_id() == std::this_thread::get_id())
        throw std::system_error (std::make_error_code (std::errc::resource_deadlock_would_occur));
    if (thread.joinable())
        thread.join();
}

void RequestWatchdog::run (Launch* rawLaunch)
{
    const std::unique_ptr<Launch> launch (rawLaunch);
    auto& self = *launch->watchdog;
    std::unique_lock lock (self.mutex);
    const auto deadline = deadlineAfter (launch->timeoutMs);
    while (! self.stopped)
    {
        if (std::chrono::steady_clock::now() < deadline)
        {
            self.wakeUp.wait_until (lock, deadline);
            continue;
        }
        lock.unlock();
        if (launch->action)
            launch->action();
        return;
    }
}
} // namespace vorovi::updates
