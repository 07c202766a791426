/*
 * Drives onFrame ticks from its own timer while no external frames arrive. Each tick first checks
 * shouldRun. It then waits until minGapSeconds have passed since the last external frame and since
 * arming, calls onFrame with the elapsed milliseconds, and makes the presented component's peer
 * repaint at once.
 */
#include "ui-kit/ui/FrameWatchdog.h"

#include <algorithm>

namespace rarozed::ui
{
double FrameWatchdog::nowSeconds() const
{
    if (clock)
        return clock();
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

void FrameWatchdog::start()
{
    if (rateHz < 1)
    {
        stopTimer();
        return;
    }
    // The period is in whole milliseconds. For example, 60 Hz gives 16 ms.
    startTimer (1000 / rateHz);
}

void FrameWatchdog::timerCallback()
{
    if (shouldRun && ! shouldRun())
    {
        // Disarming resets both times, so the next run waits the full gap again and does not
        // measure elapsed time across the pause.
        armedSinceSeconds = -1.0;
        lastTickSeconds = -1.0;
        return;
    }

    const auto now = nowSeconds();
    if (armedSinceSeconds < 0.0)
        armedSinceSeconds = now;

    // External frames still flow, or the wait after arming has not passed yet.
    if (now - std::max (lastExternalFrameSeconds, armedSinceSeconds) < minGapSeconds)
    {
        lastTickSeconds = -1.0;
        return;
    }

    // The first tick after waiting uses the nominal period. Later ticks report the measured time,
    // clamped to 0..100 ms.
    double dtMs = 1000.0 / std::max (1, rateHz);
    if (lastTickSeconds >= 0.0)
        dtMs = std::clamp ((now - lastTickSeconds) * 1000.0, 0.0, 100.0);
    lastTickSeconds = now;

    if (onFrame)
        onFrame (static_cast<float> (dtMs));

    if (auto* shown = presentsFor.getComponent())
        if (auto* peer = shown->getPeer())
            peer->performAnyPendingRepaintsNow();
}
} // namespace rarozed::ui
