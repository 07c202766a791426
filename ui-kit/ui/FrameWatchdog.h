#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace rarozed::ui
{
// Keeps the editor's animation alive: produces frames itself at a fixed rate whenever the owner's
// display-synchronised frames have stopped for a while, and hands back as soon as they return.
class FrameWatchdog : public juce::Timer
{
public:
    FrameWatchdog() = default;
    ~FrameWatchdog() override { stopTimer(); }

    // Runs the timer at 1000 / rateHz ms (stops it when the rate is below 1).
    void start();

    void timerCallback() override;

    // Per-frame callback; the argument is the time since the previous watchdog frame in ms.
    std::function<void (float)> onFrame;
    // The watchdog ticks only while this says yes (empty: always).
    std::function<bool()> shouldRun;
    // The component whose window shows the frames (may be none). Some window systems hand a window's
    // repaints to the screen only on a vertical blank, so where none come nothing would be drawn
    // again: after each of its own frames the watchdog presents the window's pending repaints.
    juce::Component::SafePointer<juce::Component> presentsFor;
    // The clock in seconds; empty means the high-resolution millisecond counter / 1000.
    std::function<double()> clock;

    double minGapSeconds = 0.25;
    int rateHz = 30;
    double lastExternalFrameSeconds = -1.0;
    double armedSinceSeconds = -1.0;
    double lastTickSeconds = -1.0;

    // The clock the owner must stamp lastExternalFrameSeconds with.
    double nowSeconds() const;

    JUCE_DECLARE_NON_COPYABLE (FrameWatchdog)
};
} // namespace rarozed::ui
