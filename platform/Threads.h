#pragma once

// Thread services the product needs from the operating system.
namespace vorovi::platform
{
// Gives up the rest of this thread's time slice (the spin locks' back-off).
void yieldThread() noexcept;

// Sleeps for at least the given number of milliseconds; 0 only yields.
void sleepMilliseconds (int milliseconds) noexcept;

// Puts the calling thread at the lowest scheduling priority the system allows for it.
// Returns false when the system refused.
bool setCurrentThreadLowestPriority() noexcept;
} // namespace vorovi::platform
