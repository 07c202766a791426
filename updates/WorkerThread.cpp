/*
 * Runs the checker's check once on a separate thread that receives this worker, and joins that
 * thread when asked or on destruction.
 */
#include "updates/WorkerThread.h"

#include "updates/Checker.h"

namespace vorovi::updates
{
WorkerThread::~WorkerThread()
{
    join();
}

bool WorkerThread::start (Checker& checker)
{
    if (started)
        return false;
    started = true;
    // The checker is captured by reference, so it must outlive the thread.
    thread = std::thread ([this, &checker] { checker.runCheck (*this); });
    return true;
}

void WorkerThread::join()
{
    // Skips threads that were never started or are already joined.
    if (thread.joinable())
        thread.join();
}
} // namespace vorovi::updates
