#pragma once

#include "tests/common/TestEnvironment.h"
#include "ui-kit/ui/SharedSettingsFile.h"
#include "updates/Checker.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace vorovi::updates::test
{
inline constexpr juce::int64 oneDayMs = 86'400'000;
inline constexpr juce::int64 firstPauseMs = 60'000;

// Counts change messages (delivered on the message thread).
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// A configured checker with a hand-driven steady clock, a clean settings file and the environment
// gate open.
class CheckerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", nullptr);
        settingsFile().deleteFile();
        checker = makeChecker ("http://127.0.0.1:9/api/updates");
        checker->addChangeListener (&changes);
    }

    void TearDown() override
    {
        if (checker != nullptr)
        {
            checker->removeChangeListener (&changes);
            checker.reset();
        }
        testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", nullptr);
        settingsFile().deleteFile();
    }

    static juce::File settingsFile()
    {
        return rarozed::ui::detail::SharedSettingsFile::storageOptions().getDefaultFile();
    }

    // Configures the shared checker as the editor does.
    std::shared_ptr<Checker> makeChecker (const juce::String& address)
    {
        auto made = Checker::getShared();
        made->clockOverride = [this] { return steadyNow.load(); };
        const juce::ScopedLock lock (made->stateLock);
        made->product = "Do2v";
        made->currentVersion = "1.1.11";
        made->url = address;
        made->loadCachedInfo();
        return made;
    }

    void pointAt (const juce::String& address)
    {
        const juce::ScopedLock lock (checker->stateLock);
        checker->url = address;
    }

    // Pumps the message loop until the running check is over (and its change message is out).
    bool waitUntilIdle (int timeoutMs = 10000)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (checker->isCheckRunning())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return true;
    }

    // Starts a check and waits for its end; false when none started or it did not end in time.
    bool runCheck() { return checker->startCheckIfDue() && waitUntilIdle(); }

    // Whether a check would start now, without starting one. Moves the clock to the given time.
    bool dueAt (juce::int64 steadyMs)
    {
        steadyNow = steadyMs;
        auto calls = std::make_shared<std::atomic<int>> (0);
        auto saved = checker->fetchOverride;
        checker->fetchOverride = [calls] (const juce::URL&, bool& outcome)
        {
            ++*calls;
            outcome = false;
            return juce::String();
        };
        const bool started = checker->startCheckIfDue();
        if (started)
            waitUntilIdle();
        checker->fetchOverride = saved;
        return started;
    }

    void writeSetting (const juce::String& key, const juce::String& value)
    {
        auto settings = rarozed::ui::detail::SharedSettingsFile::getShared();
        settings->getUserSettings()->setValue (key, value);
        settings->getUserSettings()->saveIfNeeded();
    }

    juce::String readSetting (const juce::String& name)
    {
        auto settings = rarozed::ui::detail::SharedSettingsFile::getShared();
        return settings->getUserSettings()->getValue ("updates.Do2v." + name);
    }

    std::atomic<juce::int64> steadyNow { 1'000'000'000 };
    ChangeCounter changes;
    std::shared_ptr<Checker> checker;
};
} // namespace vorovi::updates::test
