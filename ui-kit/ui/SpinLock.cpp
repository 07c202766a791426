/*
 * Acquires by a compare-and-swap from 0 to 1 with acquire order, and releases by storing 0 with
 * release order. Writes made under the lock are therefore seen by the next holder.
 */
#include "ui-kit/ui/SpinLock.h"

#include "platform/Threads.h"

namespace rarozed::ui
{
namespace
{
bool tryAcquire (SpinLockWord& word) noexcept
{
    int expected = 0;
    return word.compare_exchange_strong (expected, 1, std::memory_order_acquire);
}
} // namespace

ScopedSpinLock::ScopedSpinLock (SpinLockWord& word) noexcept : lockWord (word)
{
    if (tryAcquire (lockWord))
        return;
    for (int attempt = 0; attempt < 20; ++attempt)
        if (tryAcquire (lockWord))
            return;
    for (;;)
    {
        vorovi::platform::yieldThread();
        if (tryAcquire (lockWord))
            return;
    }
}

ScopedSpinLock::~ScopedSpinLock()
{
    lockWord.store (0, std::memory_order_release);
}
} // namespace rarozed::ui
