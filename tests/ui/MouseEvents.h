/*
 * Builds synthetic mouse and wheel input for UI tests. mouseEventOn makes an event on the main
 * mouse source, with the target as both event and originating component and the same position and
 * time reused as the mouse-down values. notch makes one discrete, unreversed vertical wheel step.
 * The constants are modifier flags to OR together for mouseEventOn's modifierFlags.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace uitest
{
// A synthetic mouse event on a component, as the framework would deliver it.
inline juce::MouseEvent mouseEventOn (juce::Component& target, juce::Point<float> position, int modifierFlags,
                                      std::int64_t timeMs = juce::Time::currentTimeMillis(), int clicks = 1)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (modifierFlags), juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &target,
                             &target, juce::Time (timeMs), position, juce::Time (timeMs), clicks, false);
}

inline juce::MouseWheelDetails notch (float deltaY)
{
    // Value-initialised first, then every field is set explicitly, so no flag depends on a
    // default.
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    return wheel;
}

constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
constexpr int shiftKey = juce::ModifierKeys::shiftModifier;
// commandModifier is the framework's platform command key: Ctrl on Windows and Linux, Cmd on
// macOS.
constexpr int ctrlKey = juce::ModifierKeys::commandModifier;
constexpr int altKey = juce::ModifierKeys::altModifier;
} // namespace uitest
