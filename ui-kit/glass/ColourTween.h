#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rarozed::glass
{
// Moves a colour to a new one through hue, saturation and brightness, the shorter way around the
// colour wheel, over a fixed time with the kit's ease-out curve.
struct ColourTween
{
    static constexpr float transitionMs = 280.0f;

    juce::Colour colour;
    float startHue = 0.0f, startSaturation = 0.0f, startBrightness = 0.0f, startAlpha = 0.0f;
    float targetHue = 0.0f, targetSaturation = 0.0f, targetBrightness = 0.0f, targetAlpha = 0.0f;
    float hueDelta = 0.0f;
    float durationMs = 0.0f;
    float elapsedMs = 0.0f;

    // Jumps to c at once.
    void reset (juce::Colour c);
    // Starts a transition from the colour shown now to c (a no-op when c is already the target).
    void retarget (juce::Colour c);
    // Moves a running transition forward; negative steps count as zero.
    void advance (float dtMs);

    bool isRunning() const;
    juce::Colour getCurrent() const;
};
} // namespace rarozed::glass
