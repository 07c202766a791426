/*
 * Answers questions about processes and thread priority with direct Win32 or POSIX calls.
 * endedProcessId starts a child that exits at once and waits until it has ended,
 * otherRunningProcessId finds a process that is not this one, and currentThreadHasLowestPriority
 * reads how the calling thread is scheduled.
 */
#include "SystemProbes.h"

#if defined(_WIN32)
#include "platform/Win32.h"

#include <tlhelp32.h>
#else
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace testsupport
{
#if defined(_WIN32)
unsigned long endedProcessId()
{
    // A writable array, because CreateProcessW may change the command line it is given.
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION process {};
    if (! ::CreateProcessW (nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                            &process))
        return 0;
    ::WaitForSingleObject (process.hProcess, INFINITE);
    ::CloseHandle (process.hThread);
    ::CloseHandle (process.hProcess);
    // Zero when the process could not be started.
    return process.dwProcessId;
}

unsigned long otherRunningProcessId()
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot (TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    unsigned long found = 0;
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof (entry);
    // The loop stops at the first process whose identifier is neither 0 nor this process's own.
    for (bool more = ::Process32FirstW (snapshot, &entry); more && found == 0; more = ::Process32NextW (snapshot, &entry))
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != ::GetCurrentProcessId())
            found = entry.th32ProcessID;
    ::CloseHandle (snapshot);
    return found;
}

bool currentThreadHasLowestPriority()
{
    return ::GetThreadPriority (::GetCurrentThread()) == THREAD_PRIORITY_LOWEST;
}
#else
unsigned long endedProcessId()
{
    const pid_t child = ::fork();
    // _exit skips the atexit handlers and buffered output the child shares with its parent.
    if (child == 0)
        ::_exit (0);
    int status = 0;
    ::waitpid (child, &status, 0);
    return static_cast<unsigned long> (child);
}

unsigned long otherRunningProcessId()
{
    return 1; // init, which belongs to another user for most
}

bool currentThreadHasLowestPriority()
{
    // The idle scheduling policy counts as lowest without looking at the nice value.
    if (sched_getscheduler (0) == SCHED_IDLE)
        return true;
    errno = 0;
    // On Linux, PRIO_PROCESS with a thread identifier from SYS_gettid reads the nice value of this
    // one thread.
    return getpriority (PRIO_PROCESS, static_cast<id_t> (syscall (SYS_gettid))) == 19;
}
#endif
} // namespace testsupport
