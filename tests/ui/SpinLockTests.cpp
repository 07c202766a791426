/*
 * Eight threads each take ScopedSpinLock 20000 times around an increment. A total of 160000 shows
 * that no increment was lost, and a word reading 0 afterwards shows that every scope released the
 * lock.
 */
#include "ui-kit/ui/SpinLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST (SpinLock, SerialisesContendingThreads)
{
    rarozed::ui::SpinLockWord word { 0 };
    long counter = 0; // deliberately unsynchronised: only the lock protects it
    constexpr int threads = 8, rounds = 20000;

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back (
            [&]
            {
                for (int i = 0; i < rounds; ++i)
                {
                    const rarozed::ui::ScopedSpinLock lock (word);
                    counter = counter + 1;
                }
            });
    for (auto& w : workers)
        w.join();

    EXPECT_EQ (counter, static_cast<long> (threads) * rounds);
    EXPECT_EQ (word.load(), 0);
}
