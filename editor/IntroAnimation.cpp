/*
 * Computes how long the intro runs, each group's opacity and slide, and the display's glow, all
 * from a state, the elapsed time and one IntroTiming. introGlow uses both other functions, so the
 * glow follows the same length and stagger as the groups.
 */
#include "editor/IntroAnimation.h"

#include "ui-kit/glass/Easing.h"

#include <algorithm>

namespace compui
{
float introLengthMs (const IntroTiming& timing)
{
    // With the defaults, 2 × 40 + 280 = 360 ms, so the 520 ms floor sets the length.
    return std::max (520.0f, static_cast<float> (timing.groups - 1) * timing.staggerMs + timing.itemMs);
}

Reveal introReveal (int state, float elapsedMs, int group, const IntroTiming& timing)
{
    if (state == introFinished)
        return { 1.0f, 0.0f };
    if (state == introArmed)
        return { 0.0f, timing.slidePx };

    // Any group index past the last one gets the last group's delay.
    const auto delay = static_cast<float> (std::min (timing.groups - 1, group)) * timing.staggerMs;
    const auto alpha = rarozed::glass::easeOut ((elapsedMs - delay) / std::max (timing.itemMs, 1.0f));
    return { alpha, (1.0f - alpha) * timing.slidePx };
}

float introGlow (int state, float elapsedMs, const IntroTiming& timing)
{
    const auto total = introLengthMs (timing);
    float g = 0.0f;
    if (state == introFinished)
        g = 1.0f;
    else if (state == introRunning)
        g = rarozed::glass::easeOut ((elapsedMs - 0.3f * total) / std::max (total - 0.3f * total, 1.0f));
    return std::clamp (introReveal (state, elapsedMs, 1, timing).alpha * g, 0.0f, 1.0f);
}
} // namespace compui
