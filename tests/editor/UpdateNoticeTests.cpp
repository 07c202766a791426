// The window's update notice against a fake update service on 127.0.0.1.
#include "tests/ui/RecordingProcessor.h"
#include "tests/updates/FakeUpdateService.h"

#include "editor/ProductAddresses.h"
#include "editor/UpdateNotice.h"

#include <gtest/gtest.h>

using vorovi::updates::test::FakeUpdateService;

namespace
{
// The settings file that the notice and these tests share; deleting it around each test keeps
// cached versions and dismissals from one test out of the next.
juce::File settingsFile()
{
    return rarozed::ui::detail::SharedSettingsFile::storageOptions().getDefaultFile();
}

// What the settings file on disk says, read past the shared in-memory copy.
juce::String storedSetting (const juce::String& key)
{
    juce::PropertiesFile file (rarozed::ui::detail::SharedSettingsFile::storageOptions());
    return file.getValue (key);
}

class UpdateNoticeTest : public testing::Test
{
protected:
    void SetUp() override { settingsFile().deleteFile(); }
    void TearDown() override
    {
        // The notice goes first, so none of it is still alive when its settings file is removed.
        notice.reset();
        settingsFile().deleteFile();
    }

    // A notice as the window makes it, its checker pointed at the given address and switched on.
    void openNotice (const juce::String& address)
    {
        // The product name and running version given here are the ones the request line and the
        // notice texts are checked against (product=Do2v, version=1.1.11).
        notice = std::make_unique<compui::UpdateNotice> ("Do2v", "1.1.11");
        // Reporting the owner as showing lets polls start checks; the cached-version test swaps
        // this for false to show that no check runs while hidden.
        notice->isOwnerShowing = [] { return true; };
        // No browser is opened: each requested URL is recorded in opened, so tests can compare it.
        notice->openInBrowser = [this] (const juce::URL& url) { opened.push_back (url.toString (true)); };
        auto& checker = notice->getChecker();
        checker.enabledOverride = 1;
        // The address is changed under the checker's state lock, the same lock the tests take
        // before loadCachedInfo.
        const juce::ScopedLock lock (checker.stateLock);
        checker.url = address;
    }

    // Pumps the message loop until the poll has started a check and its answer has arrived.
    bool waitForAnswer (FakeUpdateService& service)
    {
        // Two stages: the fake service must first see a request, which shows that a poll started a
        // check, and then that check must finish; either wait gives up after 5000 ms and returns
        // false, so the caller's ASSERT fails instead of hanging.
        if (! uitest::pumpUntil ([&] { return ! service.requests().empty(); }, 5000))
            return false;
        if (! uitest::pumpUntil ([&] { return ! notice->getChecker().isCheckRunning(); }, 5000))
            return false;
        uitest::pumpFor (2 * compui::UpdateNotice::pollIntervalMs); // the change message and a poll
        return true;
    }

    void writeSetting (const juce::String& key, const juce::String& value)
    {
        // Written through the shared settings object and saved at once, so a fresh read from disk
        // sees the value too.
        auto settings = rarozed::ui::detail::SharedSettingsFile::getShared();
        settings->getUserSettings()->setValue (key, value);
        settings->getUserSettings()->saveIfNeeded();
    }

    std::unique_ptr<compui::UpdateNotice> notice;
    std::vector<juce::String> opened;
};
} // namespace

TEST_F (UpdateNoticeTest, ANewerVersionShowsTheIndicatorWhichOpensTheNotice)
{
    // This answer names a page of its own, so the download button must open that page rather than
    // the downloads page.
    FakeUpdateService service ({ 200, R"({"latest":"1.2.0","page":"https://www.voroviaudio.com/r/1.2.0"})" });
    openNotice (service.address());
    EXPECT_FALSE (notice->indicator.isVisible());
    ASSERT_TRUE (waitForAnswer (service));

    const auto requests = service.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].requestLine, "GET /api/updates?product=Do2v&platform=win&version=1.1.11 HTTP/1.1");

    EXPECT_TRUE (notice->isUpdateAvailable());
    EXPECT_TRUE (notice->indicator.isVisible());
    EXPECT_EQ (notice->indicator.getButtonText(), "UPDATE 1.2.0");
    EXPECT_FALSE (notice->notice.isVisible());

    // Calling onClick directly drives the button's callback without a real mouse press.
    notice->indicator.onClick();
    ASSERT_TRUE (notice->notice.isVisible());
    EXPECT_EQ (notice->notice.title.getText(), "UPDATE AVAILABLE");
    EXPECT_EQ (notice->notice.text.getText(), "Version 1.2.0 is available. You have 1.1.11.");
    EXPECT_EQ (notice->notice.downloadButton.getButtonText(), "Download 1.2.0");
    EXPECT_EQ (notice->notice.laterButton.getButtonText(), "Later");

    notice->notice.downloadButton.onClick();
    EXPECT_EQ (opened, std::vector<juce::String> { "https://www.voroviaudio.com/r/1.2.0" });
    EXPECT_FALSE (notice->notice.isVisible());
    EXPECT_TRUE (notice->indicator.isVisible()); // downloading does not put it off
}

TEST_F (UpdateNoticeTest, LaterHidesTheIndicatorUntilAHigherVersionArrives)
{
    // This answer names no page, so the download at the end of the test falls back to the web
    // site's downloads page.
    FakeUpdateService service ({ 200, R"({"latest":"1.2.0"})" });
    openNotice (service.address());
    ASSERT_TRUE (waitForAnswer (service));
    notice->indicator.onClick();
    notice->notice.laterButton.onClick();

    EXPECT_FALSE (notice->indicator.isVisible());
    EXPECT_FALSE (notice->notice.isVisible());
    EXPECT_TRUE (notice->isDismissed());
    // The dismissed version is saved in the settings file under updates.<product>.dismissed, so it
    // lasts beyond this notice.
    EXPECT_EQ (storedSetting ("updates.Do2v.dismissed"), "1.2.0");

    // The same answer on later polls stays put off; a higher one shows again.
    uitest::pumpFor (2 * compui::UpdateNotice::pollIntervalMs);
    EXPECT_FALSE (notice->indicator.isVisible());
    // A higher version is planted in the cache and loaded into the checker under its lock;
    // refresh() then updates the widgets without waiting for a network check.
    writeSetting ("updates.Do2v.latest", "1.3.0");
    {
        auto& checker = notice->getChecker();
        const juce::ScopedLock lock (checker.stateLock);
        checker.loadCachedInfo();
    }
    notice->refresh();
    EXPECT_TRUE (notice->indicator.isVisible());
    EXPECT_EQ (notice->indicator.getButtonText(), "UPDATE 1.3.0");

    // Without a page of its own the download goes to the maker's downloads page.
    notice->indicator.onClick();
    notice->notice.downloadButton.onClick();
    EXPECT_EQ (opened, std::vector<juce::String> { juce::String (compui::addresses::webSite) + "/downloads" });
}

TEST_F (UpdateNoticeTest, TheRunningOrAnOlderVersionShowsNothing)
{
    for (const char* latest : { "1.1.11", "1.1.9" })
    {
        // Each pass starts from an empty settings file, so a version cached in the first pass
        // cannot decide the second.
        settingsFile().deleteFile();
        FakeUpdateService service ({ 200, std::string (R"({"latest":")") + latest + R"("})" });
        openNotice (service.address());
        ASSERT_TRUE (waitForAnswer (service)) << latest;
        // The answer did arrive and was stored, so the hidden indicator comes from comparing
        // versions, not from a missing reply.
        EXPECT_EQ (notice->getChecker().getInfo().latest, latest);
        EXPECT_FALSE (notice->isUpdateAvailable()) << latest;
        EXPECT_FALSE (notice->indicator.isVisible()) << latest;
        notice->indicator.onClick(); // even a forced click opens nothing
        EXPECT_FALSE (notice->notice.isVisible()) << latest;
        // The notice is reset while this pass's service still exists, so it never outlives the
        // address it was pointed at.
        notice.reset();
    }
}

TEST_F (UpdateNoticeTest, ACachedNewerVersionShowsAtOnceAndNoCheckRunsWhileTheWindowIsHidden)
{
    // Even with checkedAt at 0 in the cache, no request may reach the service while the owner
    // reports itself hidden, across three poll intervals.
    writeSetting ("updates.Do2v.latest", "1.2.0");
    writeSetting ("updates.Do2v.checkedAt", "0");
    FakeUpdateService service ({ 200, R"({"latest":"1.4.0"})" });
    openNotice (service.address());
    notice->isOwnerShowing = [] { return false; };

    // The cached 1.2.0 shows before any pumping, and the service's 1.4.0 is never fetched.
    EXPECT_TRUE (notice->indicator.isVisible());
    EXPECT_EQ (notice->indicator.getButtonText(), "UPDATE 1.2.0");
    uitest::pumpFor (3 * compui::UpdateNotice::pollIntervalMs);
    EXPECT_TRUE (service.requests().empty());
}
