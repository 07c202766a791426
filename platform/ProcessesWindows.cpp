// Processes on Windows.
#include "platform/Processes.h"

#include "platform/Win32.h"

namespace vorovi::platform
{
unsigned long currentProcessId() noexcept
{
    return static_cast<unsigned long> (::GetCurrentProcessId());
}

bool isProcessRunning (unsigned long processId) noexcept
{
    if (processId == 0 || processId > 0xFFFFFFFFul)
        return false;
    const HANDLE process = ::OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD> (processId));
    if (process == nullptr)
        // A process we may not look into still runs; a number no process has gives "invalid parameter".
        return ::GetLastError() == ERROR_ACCESS_DENIED;

    DWORD exitCode = 0;
    const bool running = ::GetExitCodeProcess (process, &exitCode) != 0 && exitCode == STILL_ACTIVE;
    ::CloseHandle (process);
    return running;
}
} // namespace vorovi::platform
