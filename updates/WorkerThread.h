#pragma once

#include <atomic>
#include <thread>

namespace vorovi::updates
{
class Checker;

// Runs one update check on its own thread and carries the stop flag that cancelling sets.
class WorkerThread
{
public:
    WorkerThread() = default;
    ~WorkerThread(); // joins a thread that is still running

    WorkerThread (const WorkerThread&) = delete;
    WorkerThread& operator= (const WorkerThread&) = delete;

    // Launches the thread, whose body is the checker's check. False when it was started before.
    // Throws std::system_error when no thread can be created.
    bool start (Checker& checker);

    bool joinable() const noexcept { return thread.joinable(); }
    void join();

    const char* const name = "Vorovi update check";

    // Set by the checker's cancel (which also gives up on the request in flight); read by the check.
    std::atomic<bool> stopRequested { false };

private:
    bool started = false;
    std::thread thread;
};
} // namespace vorovi::updates
