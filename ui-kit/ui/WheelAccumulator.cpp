#include "ui-kit/ui/WheelAccumulator.h"

#include <algorithm>
#include <cmath>

namespace rarozed::ui
{
namespace
{
constexpr float smoothUnit = 0.06f;   // trackpad movement worth one step
constexpr float notchUnit = 0.42f;    // one notch of a wheel, as the system reports it
constexpr std::int64_t pauseMs = 500; // a longer pause discards unspent movement
constexpr float maxDelta = 100.0f;    // keeps a broken driver's value within whole-number range
} // namespace

int WheelAccumulator::getSteps (const juce::MouseWheelDetails& wheel, std::int64_t eventTimeMs) noexcept
{
    auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        delta = -delta;
    if (delta == 0.0f || ! std::isfinite (delta))
        return 0;
    delta = std::clamp (delta, -maxDelta, maxDelta);

    if (eventTimeMs - lastEventMs > pauseMs)
        remainder = 0.0f;
    lastEventMs = eventTimeMs;

    if (wheel.isSmooth)
    {
        if (remainder != 0.0f && (remainder < 0.0f) != (delta < 0.0f))
            remainder = 0.0f;
        const auto sum = delta + remainder;
        const auto steps = static_cast<int> (sum / smoothUnit);
        remainder = sum - static_cast<float> (steps) * smoothUnit;
        return steps;
    }

    remainder = 0.0f;
    const auto notches = std::max (1, static_cast<int> (std::round (std::abs (delta) / notchUnit)));
    return delta < 0.0f ? -notches : notches;
}
} // namespace rarozed::ui
