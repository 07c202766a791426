/*
 * Tweens a colour in hue, saturation, brightness and alpha. reset jumps at once. retarget makes
 * whatever is shown now the new start, so an interrupted transition carries on without a jump.
 * advance adds elapsed time, and getCurrent eases from start to target over durationMs.
 */
#include "ui-kit/glass/ColourTween.h"

#include "ui-kit/glass/Easing.h"

#include <algorithm>

namespace rarozed::glass
{
namespace
{
// A saturation below this counts as grey, whose hue carries no meaning.
constexpr float greyLimit = 0.001f;
}

void ColourTween::reset (juce::Colour c)
{
    colour = c;
    c.getHSB (startHue, startSaturation, startBrightness);
    targetHue = startHue;
    targetSaturation = startSaturation;
    targetBrightness = startBrightness;
    startAlpha = targetAlpha = c.getAlpha() / 255.0f;
    hueDelta = 0.0f;
    durationMs = 0.0f;
    elapsedMs = 0.0f;
}

void ColourTween::retarget (juce::Colour c)
{
    if (c == colour)
        return;

    // Starting from the colour shown now, not the old start, keeps a mid-transition retarget from
    // jumping back.
    const auto from = getCurrent();
    from.getHSB (startHue, startSaturation, startBrightness);
    startAlpha = from.getAlpha() / 255.0f;

    colour = c;
    c.getHSB (targetHue, targetSaturation, targetBrightness);
    targetAlpha = c.getAlpha() / 255.0f;

    // Moving to or from a grey changes only saturation and brightness, never sweeping other hues.
    if (targetSaturation < greyLimit && startSaturation >= greyLimit)
        targetHue = startHue;
    if (startSaturation < greyLimit && targetSaturation >= greyLimit)
        startHue = targetHue;

    // The delta is wrapped into -0.5..0.5 so the hue takes the short way round: from 0.9 to 0.1
    // the raw -0.8 becomes +0.2, passing through 1.0.
    hueDelta = targetHue - startHue;
    if (hueDelta > 0.5f)
        hueDelta -= 1.0f;
    if (hueDelta < -0.5f)
        hueDelta += 1.0f;

    durationMs = transitionMs;
    elapsedMs = 0.0f;
}

void ColourTween::advance (float dtMs)
{
    if (isRunning())
        elapsedMs = std::min (durationMs, elapsedMs + std::max (dtMs, 0.0f));
}

bool ColourTween::isRunning() const
{
    return durationMs > 0.0f && elapsedMs < durationMs;
}

juce::Colour ColourTween::getCurrent() const
{
    // Once finished (or after reset), colour already holds the target.
    if (! isRunning())
        return colour;

    const float k = easeOut (elapsedMs / durationMs);
    float hue = startHue + hueDelta * k;
    // Start plus the eased delta can leave 0..1, e.g. 0.9 + 0.2 = 1.1, which wraps to 0.1.
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue >= 1.0f)
        hue -= 1.0f;

    return juce::Colour::fromHSV (hue, startSaturation + (targetSaturation - startSaturation) * k,
                                  startBrightness + (targetBrightness - startBrightness) * k,
                                  startAlpha + (targetAlpha - startAlpha) * k);
}
} // namespace rarozed::glass
