#include "tests/common/TestEnvironment.h"
#include "ui-kit/ui/FrameWatchdog.h"
#include "ui-kit/ui/RendererChoice.h"

#include <gtest/gtest.h>

#include <vector>

using rarozed::ui::FrameWatchdog;
using rarozed::ui::RendererChoice;

namespace
{
// A watchdog on a hand-driven clock; the timer itself is never started.
struct ManualWatchdog
{
    ManualWatchdog()
    {
        watchdog.clock = [this] { return now; };
        watchdog.onFrame = [this] (float dt) { frames.push_back (dt); };
    }

    // Advances the clock to t (seconds) in timer periods of 33 ms, firing the callback each time.
    void runUntil (double t)
    {
        while (now + 0.033 <= t + 1e-9)
        {
            now += 0.033;
            watchdog.timerCallback();
        }
    }

    // External frames every 16 ms until t, with the watchdog's 33 ms timer interleaved.
    void externalFramesUntil (double t)
    {
        double nextTimer = now + 0.033;
        double nextFrame = now + 0.016;
        while (std::min (nextTimer, nextFrame) <= t + 1e-9)
        {
            if (nextFrame < nextTimer)
            {
                now = nextFrame;
                watchdog.lastExternalFrameSeconds = now;
                nextFrame += 0.016;
            }
            else
            {
                now = nextTimer;
                watchdog.timerCallback();
                nextTimer += 0.033;
            }
        }
    }

    double now = 100.0;
    std::vector<float> frames;
    FrameWatchdog watchdog;
};
} // namespace

TEST (FrameWatchdogTest, StaysQuietWhileExternalFramesFlowAndTakesOverAfterAQuarterSecond)
{
    ManualWatchdog m;
    m.externalFramesUntil (101.0);
    EXPECT_TRUE (m.frames.empty());

    const double lastExternal = m.watchdog.lastExternalFrameSeconds;
    m.runUntil (lastExternal + 0.249);
    EXPECT_TRUE (m.frames.empty());

    m.runUntil (lastExternal + 0.25 + 0.033);
    ASSERT_EQ (m.frames.size(), 1u);
    EXPECT_NEAR (m.frames[0], 1000.0f / 30.0f, 0.001f); // the first frame reports the nominal interval

    m.runUntil (lastExternal + 0.25 + 0.033 * 4);
    ASSERT_EQ (m.frames.size(), 4u);
    for (size_t i = 1; i < m.frames.size(); ++i)
        EXPECT_NEAR (m.frames[i], 33.0f, 0.01f); // then the measured interval

    // External frames return: the watchdog hands back at once.
    const auto before = m.frames.size();
    m.externalFramesUntil (m.now + 1.0);
    EXPECT_EQ (m.frames.size(), before);
}

TEST (FrameWatchdogTest, ALongStallReportsAtMostOneHundredMilliseconds)
{
    ManualWatchdog m;
    m.runUntil (100.4);
    ASSERT_FALSE (m.frames.empty());

    m.now += 2.0;
    m.watchdog.timerCallback();
    EXPECT_FLOAT_EQ (m.frames.back(), 100.0f);
}

TEST (FrameWatchdogTest, NothingTicksWhileHiddenAndShowingAgainRearmsTheWait)
{
    ManualWatchdog m;
    bool showing = true;
    m.watchdog.shouldRun = [&] { return showing; };
    m.runUntil (100.5);
    ASSERT_FALSE (m.frames.empty());

    showing = false;
    const auto before = m.frames.size();
    m.runUntil (102.0);
    EXPECT_EQ (m.frames.size(), before);

    // The first tick after showing arms the wait; frames resume a quarter second later.
    showing = true;
    m.runUntil (m.now + 0.033);
    const double armedAt = m.now;
    EXPECT_EQ (m.watchdog.armedSinceSeconds, armedAt);
    m.runUntil (armedAt + 0.24);
    EXPECT_EQ (m.frames.size(), before);
    m.runUntil (armedAt + 0.25 + 0.033);
    ASSERT_EQ (m.frames.size(), before + 1);
    EXPECT_NEAR (m.frames.back(), 1000.0f / 30.0f, 0.001f);
}

TEST (FrameWatchdogTest, RunsOnTheMessageLoopAtItsRate)
{
    FrameWatchdog watchdog;
    int frames = 0;
    watchdog.onFrame = [&] (float) { ++frames; };
    watchdog.start();
    EXPECT_EQ (watchdog.getTimerInterval(), 33);

    // External frames for a while keep it quiet...
    const auto until = juce::Time::getMillisecondCounterHiRes() + 300.0;
    while (juce::Time::getMillisecondCounterHiRes() < until)
    {
        watchdog.lastExternalFrameSeconds = watchdog.nowSeconds();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    EXPECT_EQ (frames, 0);

    // ...and after they stop it ticks on its own (given time enough on a loaded machine).
    const auto giveUp = juce::Time::getMillisecondCounter() + 5000;
    while (frames < 4 && juce::Time::getMillisecondCounter() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_GE (frames, 4);

    watchdog.rateHz = 0;
    watchdog.start();
    EXPECT_FALSE (watchdog.isTimerRunning());
}

namespace
{
// A window that counts its paints.
struct CountingWindow : juce::Component
{
    CountingWindow()
    {
        setSize (120, 80);
        addToDesktop (0);
        setVisible (true);
    }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::black);
    }
    int paints = 0;
};
} // namespace

// Where the window system hands a window's repaints to the screen only on a vertical blank, a
// window without them is never drawn again: the watchdog's frames present the pending repaints.
TEST (FrameWatchdogTest, ItsFramesPresentTheWindowsPendingRepaints)
{
    for (const bool presents : { true, false })
    {
        SCOPED_TRACE (presents ? "presenting" : "not presenting");
        CountingWindow window;
        const auto giveUp = juce::Time::getMillisecondCounter() + 5000;
        while (window.paints == 0 && juce::Time::getMillisecondCounter() < giveUp)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // the first exposure
        ASSERT_GT (window.paints, 0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        ManualWatchdog m;
        if (presents)
            m.watchdog.presentsFor = &window;
        m.watchdog.onFrame = [&] (float dt)
        {
            m.frames.push_back (dt);
            window.repaint();
        };
        const int before = window.paints;
        m.runUntil (m.now + 0.4); // the message loop does not run meanwhile
        ASSERT_FALSE (m.frames.empty());
        EXPECT_EQ (window.paints > before, presents);
    }
}

namespace
{
// Sets or clears the two renderer variables for one test.
struct RendererEnvironment
{
    RendererEnvironment (const char* force, const char* native)
    {
        set ("RAROZED_FORCE_SOFTWARE_RENDERER", force);
        set ("RAROZED_ENABLE_NATIVE_RENDERER", native);
    }
    ~RendererEnvironment()
    {
        testsupport::setEnvironmentVariable ("RAROZED_FORCE_SOFTWARE_RENDERER", nullptr);
        testsupport::setEnvironmentVariable ("RAROZED_ENABLE_NATIVE_RENDERER", nullptr);
    }
    static void set (const char* name, const char* value) { testsupport::setEnvironmentVariable (name, value); }
};
} // namespace

TEST (RendererChoiceTest, ChoosesFromTheEngineListByTheEnvironment)
{
    const juce::StringArray windows { "Software Renderer", "Direct2D" };
    const juce::StringArray mac { "Software Renderer", "CoreGraphics Renderer" };
    const juce::StringArray softwareOnly { "Software Renderer" };
    const juce::StringArray nativeOnly { "Direct2D" };
    const juce::StringArray oddCase { "software renderer", "direct2d" };

    struct Case
    {
        const char* force;
        const char* native;
        const juce::StringArray* engines;
        int expected;
    };
    const Case cases[] = {
        { nullptr, nullptr, &windows, 0 },
        { nullptr, "1", &windows, 1 },
        { nullptr, "1", &mac, 1 },
        { "1", "1", &windows, 0 },
        { "0", "1", &windows, 1 },
        { "", "2", &windows, 1 },
        { nullptr, "-1", &windows, 1 },
        { nullptr, "yes", &windows, 0 },
        { "yes", "1", &windows, 1 },
        { nullptr, "7abc", &windows, 1 },
        { nullptr, "1", &softwareOnly, -1 },   // no native engine: keep the peer's
        { nullptr, nullptr, &nativeOnly, -1 }, // no software engine: keep the peer's
        { nullptr, nullptr, &oddCase, -1 },    // names are compared exactly
        { nullptr, "1", &oddCase, -1 },
    };
    for (const auto& c : cases)
    {
        const RendererEnvironment env (c.force, c.native);
        EXPECT_EQ (RendererChoice::chooseEngine (*c.engines), c.expected)
            << (c.force ? c.force : "unset") << " / " << (c.native ? c.native : "unset") << " / "
            << c.engines->joinIntoString (",");
    }
}

TEST (RendererChoiceTest, AppliesOnceTheWindowHasAPeerAndOnlyOnce)
{
    const RendererEnvironment env (nullptr, nullptr);
    juce::Component window;
    window.setSize (100, 80);
    RendererChoice choice;

    EXPECT_FALSE (choice.applyTo (window));
    EXPECT_FALSE (choice.applied);

    window.addToDesktop (0);
    ASSERT_NE (window.getPeer(), nullptr);
    EXPECT_TRUE (choice.applyTo (window));
    EXPECT_TRUE (choice.applied);
    const auto engines = window.getPeer()->getAvailableRenderingEngines();
    EXPECT_EQ (window.getPeer()->getCurrentRenderingEngine(), engines.indexOf ("Software Renderer"));

    EXPECT_FALSE (choice.applyTo (window));
    window.removeFromDesktop();
}
