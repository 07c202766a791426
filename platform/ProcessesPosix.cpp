// Processes on POSIX systems.
#include "platform/Processes.h"

#include <cerrno>
#include <climits>
#include <signal.h>
#include <unistd.h>

namespace vorovi::platform
{
unsigned long currentProcessId() noexcept
{
    return static_cast<unsigned long> (getpid());
}

bool isProcessRunning (unsigned long processId) noexcept
{
    // 0 and negative numbers address process groups, not a process.
    if (processId == 0 || processId > static_cast<unsigned long> (INT_MAX))
        return false;
    // Signal 0 checks only that the process exists; a process of another user answers EPERM.
    return ::kill (static_cast<pid_t> (processId), 0) == 0 || errno == EPERM;
}
} // namespace vorovi::platform
