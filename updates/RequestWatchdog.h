#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vorovi::updates
{
// A deadline on its own thread: calls the action once when the time-out passes before stop().
class RequestWatchdog
{
public:
    RequestWatchdog() = default;
    ~RequestWatchdog();

    RequestWatchdog (const RequestWatchdog&) = delete;
    RequestWatchdog& operator= (const RequestWatchdog&) = delete;

    // Launches the deadline thread (after stopping a previous one). Throws std::system_error when
    // no thread can be created.
    void start (int timeoutMs, std::function<void()> action);

    // Cancels the deadline and joins its thread; later calls do nothing more. Calling it from the
    // action itself throws std::system_error (a thread cannot join itself).
    void stop();

private:
    struct Launch;
    static void run (Launch* launch);

    std::mutex mutex;
    std::condition_variable wakeUp;
    bool stopped = true;
    std::thread thread;
};
} // namespace vorovi::updates
