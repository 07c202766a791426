#include "ui-kit/ui/FeelRules.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace rarozed::ui
{
ModifierMasks modifierMasksFor (bool isProTools) noexcept
{
    if (isProTools)
        return { juce::ModifierKeys::commandModifier, juce::ModifierKeys::altModifier };
    return { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::commandModifier };
}

ModifierMasks getModifierMasks()
{
    static const ModifierMasks masks = modifierMasksFor (juce::PluginHostType().isProTools());
    return masks;
}

bool isFineDrag (const juce::ModifierKeys& mods, const ModifierMasks& masks) noexcept
{
    return (mods.getRawFlags() & masks.fine) != 0;
}

bool isResetClick (const juce::ModifierKeys& mods, const ModifierMasks& masks) noexcept
{
    return mods.withoutMouseButtons().getRawFlags() == masks.reset;
}

double snapToDetents (double value, const FeelSettings& feel) noexcept
{
    if (! (feel.detentInterval > 0.0))
        return value;
    if (feel.detentDefaultWindow > 0.0 && std::abs (value - feel.detentDefault) <= feel.detentDefaultWindow)
        return feel.detentDefault;
    const auto nearest = std::round (value / feel.detentInterval) * feel.detentInterval;
    if (std::abs (value - nearest) <= feel.detentTolerance)
        return nearest;
    return value;
}

double stepGridIndex (double x, int direction) noexcept
{
    const auto line = std::round (x);
    if (std::abs (x - line) < 0.001)
        return line + direction;
    return direction > 0 ? std::ceil (x) : std::floor (x);
}

double stepOnGrid (double value, int direction, const FeelSettings& feel, bool fine, double rangeEndA,
                   double rangeEndB) noexcept
{
    const auto step = fine ? feel.fineStep : feel.coarseStep;
    auto result = value;

    if (feel.gridKind == 1 && step > 0.0)
    {
        result = stepGridIndex ((value - feel.gridOrigin) / step, direction) * step + feel.gridOrigin;
    }
    else if (feel.gridKind == 2 && step > 1.0)
    {
        const auto reference = feel.gridOrigin > 0.0 ? feel.gridOrigin : 1.0;
        const auto index = stepGridIndex (std::log (std::max (value, 0.000001) / reference) / std::log (step), direction);
        result = reference * std::pow (step, index);
    }

    return std::clamp (result, std::min (rangeEndA, rangeEndB), std::max (rangeEndA, rangeEndB));
}

double stepProportion (double proportion, int direction, const FeelSettings& feel, bool fine) noexcept
{
    const auto step = fine ? feel.fineStep : feel.coarseStep;
    if (! (step > 0.0))
        return proportion;
    return std::clamp (stepGridIndex (proportion / step, direction) * step, 0.0, 1.0);
}
} // namespace rarozed::ui
