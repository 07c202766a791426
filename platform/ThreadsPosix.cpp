// Thread services on POSIX systems.
#include "platform/Threads.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace vorovi::platform
{
void yieldThread() noexcept
{
    sched_yield();
}

void sleepMilliseconds (int milliseconds) noexcept
{
    if (milliseconds <= 0)
    {
        yieldThread();
        return;
    }
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

bool setCurrentThreadLowestPriority() noexcept
{
    // The weakest nice value: the thread yields to everything else but is never starved outright
    // (an idle-only policy could keep a background request from running past its own deadline).
    const auto tid = static_cast<id_t> (syscall (SYS_gettid));
    return setpriority (PRIO_PROCESS, tid, 19) == 0;
}
} // namespace vorovi::platform
