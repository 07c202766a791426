// The checker against a fake update service on 127.0.0.1, through the real web stream.
#include "CheckerFixture.h"
#include "FakeUpdateService.h"

#include "updates/VersionCompare.h"

using namespace vorovi::updates;
using namespace vorovi::updates::test;

namespace
{
using Clock = std::chrono::steady_clock;

// Measures real elapsed time, apart from the steadyNow value the tests move by hand, to bound how
// long a check or cancel really took.
long long millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
}

// A JSON object announcing the version whose text is exactly the given size.
std::string paddedReply (size_t size, const std::string& version = "1.2.0")
{
    std::string reply = R"({"latest":")" + version + R"(","pad":")";
    const std::string tail = "\"}";
    // The padding fills whatever the fixed head and tail leave, so size must be at least their
    // sum. For size 100 and "1.2.0", the head is 25 characters and the tail 2, leaving 73 'x'.
    reply.append (size - reply.size() - tail.size(), 'x');
    return reply + tail;
}

// Adds nothing, so these tests share CheckerFixture's checker, settings helpers and clock under
// their own suite name.
class CheckerService : public CheckerFixture
{ };

// A cancelled request lets go of its connection to the service. Linux's transport closes it at
// once. On Windows, closing the request's handle ends a receive blocked on another thread, but
// Wine's does not, and it ignores the time-outs set for the whole session: there the request,
// given up on already, holds the connection until the service hangs up, and then ends.
void expectTheConnectionLetGo (std::unique_ptr<FakeUpdateService>& service)
{
#if ! JUCE_WINDOWS
    EXPECT_TRUE (service->waitForClientToLeave (1000));
#endif
    // Destroying the service stops its thread within a poll step and drops any connection it
    // holds, so a request still blocked on it can return.
    service.reset();
    EXPECT_TRUE (AbandonableRequest::finishAbandoned (5000));
}
} // namespace

TEST_F (CheckerService, TheRequestIsSentAsTheServiceExpectsIt)
{
    FakeUpdateService service ({ 200, R"({"latest":"1.2.0"})" });
    pointAt (service.address());
    ASSERT_TRUE (runCheck());

    const auto requests = service.requests();
    ASSERT_EQ (requests.size(), 1u);
    // The whole line is pinned: path, query order and the HTTP version.
    EXPECT_EQ (requests[0].requestLine, "GET /api/updates?product=Do2v&platform=win&version=1.1.11 HTTP/1.1");
    EXPECT_EQ (requests[0].header ("Accept"), "application/json");
    EXPECT_EQ (checker->getInfo().latest, "1.2.0");
}

TEST_F (CheckerService, NewerSameAndOlderVersionsAreAllAnswers)
{
    struct Case
    {
        const char* latest;
        int comparedWithRunning;
    };
    // Every accepted answer counts as a change, even one equal to or older than the running
    // version, so the count grows by one per case.
    int expectedChanges = 0;
    for (const auto& c : { Case { "1.2.0", 1 }, Case { "1.1.11", 0 }, Case { "1.1.9", -1 } })
    {
        FakeUpdateService service (
            { 200, std::string (R"({"latest":")") + c.latest + R"(","page":"https://vorovi.example/r"})" });
        pointAt (service.address());
        // The previous case's success counts for the day, so the cached check time is zeroed and
        // reloaded to make the check due again.
        writeSetting ("updates.Do2v.checkedAt", "0");
        {
            const juce::ScopedLock lock (checker->stateLock);
            checker->loadCachedInfo();
        }
        ASSERT_TRUE (runCheck()) << c.latest;

        const auto info = checker->getInfo();
        EXPECT_EQ (info.latest, c.latest);
        EXPECT_EQ (compareVersions (info.latest, info.currentVersion), c.comparedWithRunning) << c.latest;
        EXPECT_EQ (readSetting ("latest"), c.latest);
        EXPECT_EQ (changes.count, ++expectedChanges) << c.latest;
        // Even right after a success, startCheckIfDue refuses to start again.
        EXPECT_FALSE (checker->startCheckIfDue()) << c.latest; // done for the day
    }
}

TEST_F (CheckerService, FailedRequestsBackOffAndKeepTheCachedAnswer)
{
    const std::string announce = R"({"latest":"1.2.0"})";
    struct Case
    {
        const char* name;
        Reply reply;
        bool refused = false;
    };
    // A Reply here gives status, body and redirects in that order. The cut case also sets its
    // sixth field, the number of body bytes sent before stalling.
    const Case cases[] = {
        { "not found", { 404, announce } },
        { "server error", { 500, announce } },
        { "connection refused", {}, true },
        { "too many redirects", { 200, announce, 3 } },
        { "empty body", { 200, "" } },
        { "malformed JSON", { 200, R"({"latest": "1.2.0",)" } },
        { "not an object", { 200, R"(["1.2.0"])" } },
        { "version of the wrong type", { 200, R"({"latest":{"win":"1.2.0"}})" } },
        // The rest never comes: a reader that wanted the whole reply would wait for the deadline.
        { "1 MB reply cut inside the JSON", { 200, paddedReply (1 << 20), 0, 0, false, 1 << 16 } },
    };

    // Each failure below must leave this cached answer in place.
    writeSetting ("updates.Do2v.latest", "1.1.12");
    for (const auto& c : cases)
    {
        writeSetting ("updates.Do2v.checkedAt", "0");
        {
            const juce::ScopedLock lock (checker->stateLock);
            checker->loadCachedInfo();
        }
        std::unique_ptr<FakeUpdateService> service;
        if (c.refused)
            pointAt (FakeUpdateService::refusedAddress());
        else
        {
            service = std::make_unique<FakeUpdateService> (c.reply);
            pointAt (service->address());
        }

        // Each failed case starts a failure pause, and a day on the fake clock clears it before
        // the next case.
        steadyNow += oneDayMs; // past the pause of the case before
        const auto start = Clock::now();
        ASSERT_TRUE (checker->startCheckIfDue()) << c.name;
        ASSERT_TRUE (waitUntilIdle (8000)) << c.name;
        // Well inside the 8 s wait: no failure may hang until some long deadline.
        EXPECT_LT (millisecondsSince (start), 5000) << c.name;

        EXPECT_EQ (checker->getInfo().latest, "1.1.12") << c.name;
        EXPECT_EQ (readSetting ("latest"), "1.1.12") << c.name;
        EXPECT_EQ (changes.count, 0) << c.name;
        // The failure started a pause, so the check is not due one millisecond before the first
        // pause ends.
        EXPECT_FALSE (dueAt (steadyNow + firstPauseMs - 1)) << c.name;
        if (service != nullptr)
        {
            // With three redirects, the first request and two followed hops arrive, and then the
            // checker gives up.
            EXPECT_EQ (service->requests().size(), c.reply.redirects > 0 ? 3u : 1u) << c.name;
        }
    }
}

TEST_F (CheckerService, TwoRedirectsAreFollowed)
{
    FakeUpdateService service ({ 200, R"({"latest":"1.2.0"})", 2 });
    pointAt (service.address());
    ASSERT_TRUE (runCheck());
    EXPECT_EQ (checker->getInfo().latest, "1.2.0");
    EXPECT_EQ (service.requests().size(), 3u);
}

TEST_F (CheckerService, OnlyTheHeadOfALongReplyIsRead)
{
    // About 16 KiB are read: a reply within that is whole, a longer one is cut and breaks.
    struct Case
    {
        size_t size;
        const char* version;
        bool answered;
    };
    // 16,000 bytes fits within the about 16 KiB read, while 20,000 is cut and its JSON breaks. A
    // distinct version for each case keeps an earlier answer from passing the second.
    for (const auto& c : { Case { 16'000, "1.2.0", true }, Case { 20'000, "1.3.0", false } })
    {
        FakeUpdateService service ({ 200, paddedReply (c.size, c.version) });
        pointAt (service.address());
        writeSetting ("updates.Do2v.checkedAt", "0");
        {
            const juce::ScopedLock lock (checker->stateLock);
            checker->loadCachedInfo();
        }
        steadyNow += oneDayMs;
        ASSERT_TRUE (runCheck()) << c.size;
        EXPECT_EQ (checker->getInfo().latest == c.version, c.answered) << c.size;
    }
}

TEST_F (CheckerService, ACancelledStalledReplyFailsPromptly)
{
    // What the request deadline does to a service that goes quiet, before or inside the reply.
    Reply beforeHead;
    beforeHead.stall = true;
    Reply insideBody { 200, paddedReply (4000, "1.3.0") };
    // 1500 of the 4000 body bytes are sent, and then the connection is held silent.
    insideBody.stallAfterBodyBytes = 1500;

    for (const auto& reply : { beforeHead, insideBody })
    {
        auto service = std::make_unique<FakeUpdateService> (reply);
        pointAt (service->address());
        steadyNow += oneDayMs;
        ASSERT_TRUE (checker->startCheckIfDue());
        ASSERT_TRUE (service->waitForRequests (1, 5000));
        // The request has arrived; the short sleep lets the reader block in its receive before
        // cancel.
        std::this_thread::sleep_for (std::chrono::milliseconds (50)); // let the reader block

        const auto start = Clock::now();
        checker->cancel();
        ASSERT_TRUE (waitUntilIdle (5000));
        EXPECT_LT (millisecondsSince (start), 3000);
        // A cancelled check records no answer, and the failure pause applies as for any other
        // failure.
        EXPECT_TRUE (checker->getInfo().latest.isEmpty());
        EXPECT_FALSE (dueAt (steadyNow + firstPauseMs - 1));
        expectTheConnectionLetGo (service);
    }
}

TEST_F (CheckerService, TheLastOwnerLeavingCancelsAndJoinsPromptly)
{
    // The fifth Reply field stalls the service after reading the request, so the worker is blocked
    // when the checker goes.
    auto service = std::make_unique<FakeUpdateService> (Reply { 200, "", 0, 0, true });
    pointAt (service->address());
    ASSERT_TRUE (checker->startCheckIfDue());
    ASSERT_TRUE (service->waitForRequests (1, 5000));

    checker->removeChangeListener (&changes);
    const auto start = Clock::now();
    checker.reset(); // cancels the stream and waits for the worker
    // Destroying the last owner must not wait on the blocked transport.
    EXPECT_LT (millisecondsSince (start), 3000);
    expectTheConnectionLetGo (service);
}

TEST_F (CheckerService, RepliesWithAByteOrderMarkAreRead)
{
    const std::string json = R"({"latest":"1.2.0","page":"https://vorovi.example/r"})";
    // Each ASCII character is paired with a zero byte, the zero first for big-endian. The mark
    // goes ahead of the pairs.
    const auto utf16 = [&json] (bool bigEndian)
    {
        std::string bytes = bigEndian ? std::string ("\xFE\xFF") : std::string ("\xFF\xFE");
        for (const char c : json)
        {
            const char pair[2] = { bigEndian ? '\0' : c, bigEndian ? c : '\0' };
            bytes.append (pair, 2);
        }
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        { "UTF-8 with its mark", "\xEF\xBB\xBF" + json },
        { "UTF-16 little-endian with its mark", utf16 (false) },
        { "UTF-16 big-endian with its mark", utf16 (true) },
    };

    for (const auto& c : cases)
    {
        FakeUpdateService service ({ 200, c.body });
        pointAt (service.address());
        writeSetting ("updates.Do2v.checkedAt", "0");
        {
            const juce::ScopedLock lock (checker->stateLock);
            checker->loadCachedInfo();
        }
        steadyNow += oneDayMs;
        ASSERT_TRUE (runCheck()) << c.name;
        EXPECT_EQ (checker->getInfo().latest, "1.2.0") << c.name;
        // The page is checked too, so the whole object is decoded, not just its first key.
        EXPECT_EQ (checker->getInfo().page, "https://vorovi.example/r") << c.name;
        EXPECT_EQ (readSetting ("latest"), "1.2.0") << c.name;
    }
}
