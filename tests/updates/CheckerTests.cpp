#include "CheckerFixture.h"
#include "tests/common/SystemProbes.h"

#include "updates/VersionCompare.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include <sched.h>

using namespace vorovi::updates;
using namespace vorovi::updates::test;

namespace
{
const char* const newerReply =
    R"({"latest":"1.2.0","page":"https://vorovi.example/r","download":{"win":"https://vorovi.example/d.exe"}})";

// A replacement request that stalls until the test releases it and never heeds cancelling, as a
// transport whose blocked read the system does not end. Its state is shared with the request, which
// may still be running after the checker has given up on it.
struct HeldReply
{
    struct State
    {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
        std::atomic<int> calls { 0 };
        std::atomic<int> returned { 0 };
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    ~HeldReply() { release(); }

    Checker::FetchFunction fetch (juce::String body)
    {
        return [held = state, body] (const juce::URL&, bool& outcome)
        {
            ++held->calls;
            {
                std::unique_lock lock (held->mutex);
                held->released.wait_for (lock, std::chrono::seconds (30), [&held] { return held->open; });
            }
            outcome = true;
            ++held->returned;
            return body;
        };
    }

    void waitForCall() const
    {
        while (state->calls.load() == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    void release()
    {
        {
            const std::lock_guard lock (state->mutex);
            state->open = true;
        }
        state->released.notify_all();
    }
};

// Waits until every request of the process has ended, abandoned ones included.
bool requestsEnd()
{
    return AbandonableRequest::waitUntilAllEnded (5000);
}

long long millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
}

class CheckerGates : public CheckerFixture
{
protected:
    void answerWith (juce::String body, bool outcome = true)
    {
        checker->fetchOverride = [this, body, outcome] (const juce::URL& address, bool& result)
        {
            ++fetches;
            {
                const std::lock_guard lock (addressMutex);
                lastAddress = address.toString (true);
            }
            result = outcome;
            return body;
        };
    }

    std::atomic<int> fetches { 0 };
    std::mutex addressMutex;
    juce::String lastAddress;
};
} // namespace

TEST_F (CheckerGates, ASuccessfulCheckKeepsTheAnswerAndTellsListeners)
{
    answerWith (newerReply);
    const auto before = juce::Time::currentTimeMillis();
    ASSERT_TRUE (runCheck());

    EXPECT_EQ (lastAddress, "http://127.0.0.1:9/api/updates?product=Do2v&platform=win&version=1.1.11");
    const auto info = checker->getInfo();
    EXPECT_EQ (info.product, "Do2v");
    EXPECT_EQ (info.currentVersion, "1.1.11");
    EXPECT_EQ (info.latest, "1.2.0");
    EXPECT_EQ (info.page, "https://vorovi.example/r");
    EXPECT_EQ (info.download, "https://vorovi.example/d.exe");
    EXPECT_GE (info.checkedAtMs, before);
    EXPECT_LE (info.checkedAtMs, juce::Time::currentTimeMillis());
    EXPECT_EQ (changes.count, 1);

    // Written to disk at once, under the product's keys.
    juce::PropertiesFile onDisk (settingsFile(), rarozed::ui::detail::SharedSettingsFile::storageOptions());
    EXPECT_EQ (onDisk.getValue ("updates.Do2v.latest"), "1.2.0");
    EXPECT_EQ (onDisk.getValue ("updates.Do2v.page"), "https://vorovi.example/r");
    EXPECT_EQ (onDisk.getValue ("updates.Do2v.download"), "https://vorovi.example/d.exe");
    EXPECT_EQ (onDisk.getValue ("updates.Do2v.checkedAt"), juce::String (info.checkedAtMs));
    EXPECT_EQ (checker->settingsKey ("dismissed"), "updates.Do2v.dismissed");
}

TEST_F (CheckerGates, SwitchedOffChecksNeverAskAndRecordNothing)
{
    struct Case
    {
        const char* name;
        std::function<void (Checker&)> switchOff;
    };
    const Case cases[] = {
        { "environment set", [] (Checker&) { testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", "1"); } },
        { "environment set but empty",
          [] (Checker&) { testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", ""); } },
        { "environment set to zero",
          [] (Checker&) { testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", "0"); } },
        { "setting off", [this] (Checker&) { writeSetting ("checkForUpdates", "0"); } },
        { "forced off", [] (Checker& c) { c.enabledOverride = 0; } },
    };

    answerWith (newerReply);
    for (const auto& c : cases)
    {
        c.switchOff (*checker);
        for (int tick = 0; tick < 3; ++tick)
            EXPECT_FALSE (checker->startCheckIfDue()) << c.name;
        EXPECT_EQ (fetches.load(), 0) << c.name;

        // Switched on again at the same moment: no failure pause was recorded.
        testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", nullptr);
        writeSetting ("checkForUpdates", "1");
        checker->enabledOverride = -1;
        EXPECT_TRUE (dueAt (steadyNow)) << c.name;
        steadyNow += oneDayMs; // past the pause of that probe's failure
    }
}

TEST_F (CheckerGates, ForcingOnOverridesTheEnvironmentAndTheSetting)
{
    testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", "1");
    writeSetting ("checkForUpdates", "0");
    checker->enabledOverride = 1;
    answerWith (newerReply);
    ASSERT_TRUE (runCheck());
    EXPECT_EQ (fetches.load(), 1);
}

TEST_F (CheckerGates, AnUnconfiguredCheckerNeverAsks)
{
    answerWith (newerReply);
    for (const auto field : { &Checker::product, &Checker::currentVersion })
    {
        juce::String saved;
        {
            const juce::ScopedLock lock (checker->stateLock);
            saved = (*checker).*field;
            (*checker).*field = {};
        }
        EXPECT_FALSE (checker->startCheckIfDue());
        const juce::ScopedLock lock (checker->stateLock);
        (*checker).*field = saved;
    }
    EXPECT_EQ (fetches.load(), 0);
}

TEST_F (CheckerGates, AtMostOneCheckADayAfterASuccess)
{
    answerWith (newerReply);
    ASSERT_TRUE (runCheck());
    steadyNow += 30 * oneDayMs; // the failure pause clock has nothing to do with the daily rhythm
    EXPECT_FALSE (checker->startCheckIfDue());
    EXPECT_EQ (fetches.load(), 1);

    // The daily rhythm follows the cached time of the last success.
    const auto ago = [] (juce::int64 ageMs) { return juce::String (juce::Time::currentTimeMillis() - ageMs); };
    struct Case
    {
        const char* name;
        juce::String checkedAt;
        bool due;
    };
    const Case cases[] = {
        { "23 hours ago", ago (23 * 3'600'000LL), false },
        { "a minute short of a day", ago (oneDayMs - 60'000), false },
        { "24 hours ago", ago (oneDayMs + 1'000), true },
        { "a week ago", ago (7 * oneDayMs), true },
        { "two days in the future", ago (-2 * oneDayMs), true },
        { "not a number", "yesterday", true },
        { "far below zero", "-9223372036854775808", true },
    };
    for (const auto& c : cases)
    {
        writeSetting ("updates.Do2v.checkedAt", c.checkedAt);
        {
            const juce::ScopedLock lock (checker->stateLock);
            checker->loadCachedInfo();
        }
        EXPECT_EQ (checker->startCheckIfDue(), c.due) << c.name;
        ASSERT_TRUE (waitUntilIdle());
    }
}

TEST_F (CheckerGates, TheCachedAnswerOutlivesTheChecker)
{
    answerWith (newerReply);
    ASSERT_TRUE (runCheck());
    const auto answered = checker->getInfo();

    checker->removeChangeListener (&changes);
    checker.reset(); // the last owner: the settings file goes too and is read again below
    checker = makeChecker ("http://127.0.0.1:9/api/updates");
    checker->addChangeListener (&changes);

    const auto cached = checker->getInfo();
    EXPECT_EQ (cached.latest, answered.latest);
    EXPECT_EQ (cached.page, answered.page);
    EXPECT_EQ (cached.download, answered.download);
    EXPECT_EQ (cached.checkedAtMs, answered.checkedAtMs);
    EXPECT_FALSE (checker->startCheckIfDue()); // and it still counts for the daily rhythm
}

TEST_F (CheckerGates, FailuresBackOffWithGrowingRandomisedPauses)
{
    // Failure n (counting from 1) pauses 60 s << (n - 1), at most 6 h, plus up to a quarter.
    juce::int64 failedAt = steadyNow;
    ASSERT_TRUE (dueAt (failedAt)); // failure 1
    for (int failure = 1; failure <= 12; ++failure)
    {
        const juce::int64 pause = std::min<juce::int64> (firstPauseMs << std::min (failure - 1, 9), 21'600'000);
        EXPECT_FALSE (dueAt (failedAt + pause - 1)) << failure;
        failedAt += pause + pause / 4;
        ASSERT_TRUE (dueAt (failedAt)) << failure; // failure n + 1
    }

    // A success clears the count: the next failure pauses for the first step again.
    answerWith (newerReply);
    steadyNow += oneDayMs;
    ASSERT_TRUE (runCheck());
    writeSetting ("updates.Do2v.checkedAt", juce::String (juce::Time::currentTimeMillis() - 2 * oneDayMs));
    {
        const juce::ScopedLock lock (checker->stateLock);
        checker->loadCachedInfo();
    }
    failedAt = steadyNow;
    ASSERT_TRUE (dueAt (failedAt));
    EXPECT_FALSE (dueAt (failedAt + firstPauseMs - 1));
    EXPECT_TRUE (dueAt (failedAt + firstPauseMs + firstPauseMs / 4));
}

TEST_F (CheckerGates, FailurePausesAreSpreadByAJitter)
{
    // Each pause gets a random extra of up to a quarter of it, so clients that failed together do
    // not come back together. Three bare pauses in a row would be a one-in-10^13 chance.
    juce::int64 failedAt = steadyNow;
    ASSERT_TRUE (dueAt (failedAt)); // failure 1
    int stretched = 0;
    for (int failure = 1; failure <= 3; ++failure)
    {
        const juce::int64 pause = firstPauseMs << (failure - 1);
        if (dueAt (failedAt + pause)) // no jitter this time: failure n + 1
        {
            failedAt += pause;
            continue;
        }
        ++stretched;
        failedAt += pause + pause / 4;
        ASSERT_TRUE (dueAt (failedAt)) << failure;
    }
    EXPECT_GT (stretched, 0);
}

TEST_F (CheckerGates, TheCheckRunsOnItsOwnThreadAtTheLowestPriority)
{
    struct Seen
    {
        std::thread::id thread;
        bool lowest = false;
    };
    auto seen = std::make_shared<Seen>();
    checker->fetchOverride = [seen] (const juce::URL&, bool& outcome)
    {
        seen->thread = std::this_thread::get_id();
        seen->lowest = testsupport::currentThreadHasLowestPriority();
        outcome = false;
        return juce::String();
    };
    ASSERT_TRUE (runCheck());

    EXPECT_NE (seen->thread, std::this_thread::get_id());
    EXPECT_TRUE (seen->lowest);
}

TEST_F (CheckerGates, EveryKindOfBadAnswerIsAFailureThatKeepsTheOldOne)
{
    writeSetting ("updates.Do2v.latest", "1.1.12");
    writeSetting ("updates.Do2v.checkedAt", juce::String (juce::Time::currentTimeMillis() - 2 * oneDayMs));

    struct Case
    {
        const char* name;
        Checker::FetchFunction fetch;
    };
    const Case cases[] = {
        { "outcome false",
          [] (const juce::URL&, bool& ok)
          {
              ok = false;
              return juce::String (newerReply);
          } },
        { "empty body",
          [] (const juce::URL&, bool& ok)
          {
              ok = true;
              return juce::String();
          } },
        { "no version",
          [] (const juce::URL&, bool& ok)
          {
              ok = true;
              return juce::String (R"({"page":"https://x"})");
          } },
        { "throws", [] (const juce::URL&, bool&) -> juce::String { throw std::runtime_error ("no network"); } },
    };
    for (const auto& c : cases)
    {
        {
            const juce::ScopedLock lock (checker->stateLock);
            checker->loadCachedInfo();
        }
        checker->fetchOverride = c.fetch;
        steadyNow += oneDayMs; // past any earlier pause
        ASSERT_TRUE (runCheck()) << c.name;

        EXPECT_EQ (checker->getInfo().latest, "1.1.12") << c.name;
        EXPECT_EQ (readSetting ("latest"), "1.1.12") << c.name;
        EXPECT_EQ (changes.count, 0) << c.name;
        EXPECT_FALSE (dueAt (steadyNow + firstPauseMs - 1)) << c.name;
    }
}

TEST_F (CheckerGates, ACancelledRequestFailsEvenIfItsReplyArrives)
{
    HeldReply held;
    checker->fetchOverride = held.fetch (newerReply);
    ASSERT_TRUE (checker->startCheckIfDue());
    held.waitForCall();

    checker->cancel(); // what the deadline does to a slow reply
    held.release();
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_TRUE (checker->getInfo().latest.isEmpty());
    EXPECT_EQ (changes.count, 0);
    EXPECT_FALSE (dueAt (steadyNow + firstPauseMs - 1));
}

TEST_F (CheckerGates, OwnersShareOneCheckerAndOneRequestAtATime)
{
    auto secondOwner = Checker::getShared();
    ASSERT_EQ (secondOwner.get(), checker.get());

    HeldReply held;
    checker->fetchOverride = held.fetch (newerReply);
    ASSERT_TRUE (checker->startCheckIfDue());
    EXPECT_FALSE (secondOwner->startCheckIfDue());
    EXPECT_FALSE (checker->startCheckIfDue());

    // One owner leaving does not stop the check of the others.
    secondOwner.reset();
    held.release();
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (held.state->calls.load(), 1);
    EXPECT_EQ (checker->getInfo().latest, "1.2.0");
    EXPECT_EQ (changes.count, 1);
}

TEST_F (CheckerGates, AWorkerRunsOnlyOnce)
{
    answerWith ("", false);
    WorkerThread worker;
    ASSERT_TRUE (worker.start (*checker));
    EXPECT_FALSE (worker.start (*checker));
    worker.join();
    EXPECT_EQ (fetches.load(), 1);
}

// The transport below ignores cancelling and stays blocked: the check must end anyway, at once on
// cancel and when its owner leaves, and at the request deadline when nobody cancels.
TEST_F (CheckerGates, ACancelledCheckEndsAtOnceThoughItsTransportStaysBlocked)
{
    HeldReply held;
    checker->fetchOverride = held.fetch (newerReply);
    ASSERT_TRUE (checker->startCheckIfDue());
    held.waitForCall();

    const auto start = std::chrono::steady_clock::now();
    checker->cancel();
    ASSERT_TRUE (waitUntilIdle (2000));
    EXPECT_LT (millisecondsSince (start), 1000);
    EXPECT_EQ (held.state->returned.load(), 0); // still blocked: the check did not wait for it
    EXPECT_TRUE (checker->getInfo().latest.isEmpty());
    EXPECT_FALSE (dueAt (steadyNow + firstPauseMs - 1)); // a failure, paused as any other

    // When the transport finally answers, the answer goes nowhere.
    held.release();
    ASSERT_TRUE (requestsEnd());
    EXPECT_EQ (held.state->returned.load(), 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (checker->getInfo().latest.isEmpty());
    EXPECT_EQ (changes.count, 0);
    EXPECT_EQ (readSetting ("latest"), "");
}

TEST_F (CheckerGates, TheLastOwnerLeavesPromptlyWhileTheTransportStaysBlocked)
{
    HeldReply held;
    checker->fetchOverride = held.fetch (newerReply);
    ASSERT_TRUE (checker->startCheckIfDue());
    held.waitForCall();

    checker->removeChangeListener (&changes);
    const auto start = std::chrono::steady_clock::now();
    checker.reset();
    EXPECT_LT (millisecondsSince (start), 1000);

    // The abandoned request outlives the checker and ends cleanly once its transport returns.
    EXPECT_EQ (AbandonableRequest::unfinished(), 1);
    held.release();
    EXPECT_TRUE (requestsEnd());
    EXPECT_EQ (readSetting ("latest"), "");
}

TEST_F (CheckerGates, TheDeadlineEndsACheckWhoseTransportStaysBlocked)
{
    HeldReply held;
    checker->fetchOverride = held.fetch (newerReply);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE (checker->startCheckIfDue());

    ASSERT_TRUE (waitUntilIdle (Checker::requestDeadlineMs + 5000));
    const auto took = millisecondsSince (start);
    EXPECT_GE (took, Checker::requestDeadlineMs);
    EXPECT_LT (took, Checker::requestDeadlineMs + 3000);
    EXPECT_EQ (held.state->returned.load(), 0);
    EXPECT_TRUE (checker->getInfo().latest.isEmpty());
    EXPECT_FALSE (dueAt (steadyNow + firstPauseMs - 1));

    held.release();
    EXPECT_TRUE (requestsEnd());
}
