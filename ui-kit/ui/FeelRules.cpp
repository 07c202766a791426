/*
 * Pure helpers behind a control's feel. They choose the modifier keys for a host, pull dragged
 * values onto detents, and step values along a linear, ratio or proportional grid. stepGridIndex
 * is the shared core: stepOnGrid applies it to linear and ratio grids, and stepProportion applies
 * it to the proportional grid. stepToNextLegalValue repeats those single steps until the control's
 * snapped value actually moves.
 */
#include "ui-kit/ui/FeelRules.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace rarozed::ui
{
ModifierMasks modifierMasksFor (bool isProTools) noexcept
{
    // Under Pro Tools the fine key is command and the reset key is alt. Elsewhere they are shift
    // and command respectively.
    if (isProTools)
        return { juce::ModifierKeys::commandModifier, juce::ModifierKeys::altModifier };
    return { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::commandModifier };
}

ModifierMasks getModifierMasks()
{
    // A function-local static is initialised once even if several threads call this first, so the
    // host is queried only one time.
    static const ModifierMasks masks = modifierMasksFor (juce::PluginHostType().isProTools());
    return masks;
}

bool isFineDrag (const juce::ModifierKeys& mods, const ModifierMasks& masks) noexcept
{
    return (mods.getRawFlags() & masks.fine) != 0;
}

bool isResetClick (const juce::ModifierKeys& mods, const ModifierMasks& masks) noexcept
{
    // Compares for exact equality after dropping mouse buttons. With reset set to command, holding
    // command and shift is not a reset click.
    return mods.withoutMouseButtons().getRawFlags() == masks.reset;
}

double snapToDetents (double value, const FeelSettings& feel) noexcept
{
    // Written as a negated comparison so that a NaN interval also switches detents off.
    if (! (feel.detentInterval > 0.0))
        return value;
    // The default value is checked first, so inside its window it wins over a nearer ordinary
    // detent.
    if (feel.detentDefaultWindow > 0.0 && std::abs (value - feel.detentDefault) <= feel.detentDefaultWindow)
        return feel.detentDefault;
    // Example: interval 0.25, tolerance 0.15, value 0.37. round(1.48) × 0.25 gives 0.25, and the
    // distance 0.12 is within tolerance, so the result is 0.25.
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
        // Linear example: step 0.1, origin 0, value 0.37, moving up. The index is 3.7, which steps
        // to 4, giving 0.4.
        result = stepGridIndex ((value - feel.gridOrigin) / step, direction) * step + feel.gridOrigin;
    }
    else if (feel.gridKind == 2 && step > 1.0)
    {
        const auto reference = feel.gridOrigin > 0.0 ? feel.gridOrigin : 1.0;
        // Ratio grid indices are powers of step. Example: step 2, reference 1, value 3. log2(3) ≈
        // 1.585 steps up to 2, giving 4. Values at or below zero are lifted to 1e-6 before the
        // log.
        const auto index = stepGridIndex (std::log (std::max (value, 0.000001) / reference) / std::log (step), direction);
        result = reference * std::pow (step, index);
    }

    // The clamp accepts the range ends in either order. Stepping past an end therefore returns
    // that end, which lets callers detect that the position did not move.
    return std::clamp (result, std::min (rangeEndA, rangeEndB), std::max (rangeEndA, rangeEndB));
}

double stepProportion (double proportion, int direction, const FeelSettings& feel, bool fine) noexcept
{
    const auto step = fine ? feel.fineStep : feel.coarseStep;
    if (! (step > 0.0))
        return proportion;
    // Example: coarse step 0.05, proportion 0.37, moving up. 7.4 steps to 8, giving 0.4, and the
    // result is kept within 0..1.
    return std::clamp (stepGridIndex (proportion / step, direction) * step, 0.0, 1.0);
}

double stepToNextLegalValue (double value, int direction, const FeelSettings& feel, bool fine, const LegalValues& legal)
{
    const auto snap = [&legal] (double v) { return legal.snap != nullptr ? legal.snap (v) : v; };
    const bool proportional = feel.gridKind == 0;
    // A proportional grid needs both mapping functions. Without them the value is only snapped,
    // never stepped.
    if (proportional && (legal.valueToProportion == nullptr || legal.proportionToValue == nullptr))
        return snap (value);

    // Candidates are compared with this snapped current value, not the raw one, so a value held
    // just off its line still counts as unmoved.
    const auto held = snap (value);
    // Grid position: the value itself, or its position 0..1 on a proportional grid.
    auto position = proportional ? legal.valueToProportion (value) : value;

    // Each pass moves to the next grid line; it ends once the line holds another value, at the end
    // of the range, or when the grid cannot move (a step that is not positive).
    constexpr int maxLines = 100000;
    for (int line = 0; line < maxLines; ++line)
    {
        const auto next = proportional ? stepProportion (position, direction, feel, fine)
                                       : stepOnGrid (position, direction, feel, fine, legal.start, legal.end);
        // Ends when the grid cannot move: either clamped at a range end or stuck because the step
        // is not positive.
        if (! std::isfinite (next) || next == position)
            break;
        position = next;

        const auto candidate = snap (proportional ? legal.proportionToValue (position) : position);
        if (direction > 0 ? candidate > held : candidate < held)
            return candidate;
    }
    // No grid line produced a different held value, so the control stays where it is.
    return held;
}
} // namespace rarozed::ui
