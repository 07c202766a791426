#include "platform/Threads.h"

#include <pthread.h>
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
    // SCHED_IDLE runs the thread only when nothing else wants the core; the nice value lowers it
    // further on kernels that ignore the policy for this thread.
    sched_param param {};
    const bool policySet = pthread_setschedparam (pthread_self(), SCHED_IDLE, &param) == 0;
    const auto tid = static_cast<id_t> (syscall (SYS_gettid));
    const bool niceSet = setpriority (PRIO_PROCESS, tid, 19) == 0;
    return policySet || niceSet;
}
} // namespace vorovi::platform
