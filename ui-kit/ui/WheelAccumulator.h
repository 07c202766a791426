#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace rarozed::ui
{
// Turns wheel movement into whole grid steps, the same way for every control. One per control.
struct WheelAccumulator
{
    float remainder = 0.0f;       // smooth-wheel movement not yet spent on a step
    std::int64_t lastEventMs = 0; // time of the last non-zero wheel event (the events' own clock)

    // Whole steps for one wheel event at the given time in milliseconds; 0 when none.
    int getSteps (const juce::MouseWheelDetails& wheel, std::int64_t eventTimeMs) noexcept;
};
} // namespace rarozed::ui
