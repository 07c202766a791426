// Thread services on Windows.
#include "platform/Threads.h"

#include "platform/Win32.h"

namespace vorovi::platform
{
void yieldThread() noexcept
{
    ::Sleep (0);
}

void sleepMilliseconds (int milliseconds) noexcept
{
    ::Sleep (milliseconds > 0 ? static_cast<DWORD> (milliseconds) : 0);
}

bool setCurrentThreadLowestPriority() noexcept
{
    // Lowest, not idle: an idle thread could be kept from running past its own deadline.
    return ::SetThreadPriority (::GetCurrentThread(), THREAD_PRIORITY_LOWEST) != 0;
}
} // namespace vorovi::platform
