#pragma once

#include <atomic>

namespace rarozed::ui
{
// The lock word of a process-wide holder: 0 free, 1 held.
using SpinLockWord = std::atomic<int>;

// Holds a spin lock for its lifetime: one attempt, up to 20 more in a row, then attempts with a
// yield of the time slice before each. Guards only short lookups and creations.
class ScopedSpinLock
{
public:
    explicit ScopedSpinLock (SpinLockWord& word) noexcept;
    ~ScopedSpinLock();

    ScopedSpinLock (const ScopedSpinLock&) = delete;
    ScopedSpinLock& operator= (const ScopedSpinLock&) = delete;

private:
    SpinLockWord& lockWord;
};
} // namespace rarozed::ui
