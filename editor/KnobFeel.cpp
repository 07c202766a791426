/*
 * Builds the kit's feel settings for each knob. A shared builder fills every field; the decibel
 * and plain helpers choose steps and detents. Time knobs turn a 10 % or 2 % change of time into a
 * share of knob travel on a logarithmic span. makeKnobFeel picks a feel by parameter ID, and the
 * reset value is left for the knob to set.
 */
#include "editor/KnobFeel.h"

#include "engine/ParameterIds.h"
#include "engine/TimeCurves.h"

#include <algorithm>
#include <cmath>

namespace compui
{
using rarozed::ui::FeelSettings;

namespace
{
constexpr int linearGrid = 1, ratioGrid = 2;

FeelSettings knobFeel (int gridKind, double coarse, double fine, double gridOrigin, double detentInterval,
                       double detentDefaultWindow)
{
    FeelSettings feel;
    feel.gridKind = gridKind;
    feel.coarseStep = coarse;
    feel.fineStep = fine;
    feel.gridOrigin = gridOrigin;
    feel.fineDragFactor = 0.1;
    feel.detentInterval = detentInterval;
    feel.detentTolerance = 0.15;
    feel.detentDefault = 0.0;
    feel.detentDefaultWindow = detentDefaultWindow;
    feel.resetOnDoubleClick = true;
    return feel;
}

// Decibel knobs catch a drag at every whole dB and at 0 dB from a little further away.
FeelSettings decibelFeel (double coarse)
{
    return knobFeel (linearGrid, coarse, 0.1, 0.0, 1.0, 0.35);
}

FeelSettings plainFeel (double coarse, double fine)
{
    return knobFeel (linearGrid, coarse, fine, 0.0, 0.0, 0.0);
}

// The knob travel, in percent rounded to 0.1, that multiplies the time by the factor.
double travelForFactor (double factor, double logSpan)
{
    // For a 1000:1 span (logSpan ≈ 6.91), a factor of 1.1 gives 100 × 0.0953 / 6.91 ≈ 1.38 %,
    // which rounds to 14 tenths, so 1.4.
    const auto steps = std::round (100.0 * std::log (factor) / logSpan / 0.1);
    // The 0.1 floor keeps a very wide span from rounding a step down to zero travel.
    return std::max (steps * 0.1, 0.1);
}
} // namespace

FeelSettings makeTimeFeel (float shortest, float longest)
{
    // An equal or reversed span gives 0. The feel then keeps the plain 5 and 1 steps.
    const auto logSpan = shortest < longest ? std::log (static_cast<double> (longest) / static_cast<double> (shortest))
                                            : 0.0;
    auto feel = plainFeel (5.0, 1.0);
    if (logSpan > 0.0)
    {
        feel.coarseStep = travelForFactor (1.1, logSpan);
        feel.fineStep = travelForFactor (1.02, logSpan);
    }
    return feel;
}

FeelSettings makeAttackFeel (int mode)
{
    // Takes the mode's curve ends at knob positions 0 and 1, with ratio index 0.
    return makeTimeFeel (attackTimeSeconds (mode, 0.0f, 0), attackTimeSeconds (mode, 1.0f, 0));
}

FeelSettings makeReleaseFeel (int mode)
{
    return makeTimeFeel (releaseTimeSeconds (mode, 0.0f, 0), releaseTimeSeconds (mode, 1.0f, 0));
}

FeelSettings makeLineFeel (double resetValue)
{
    auto feel = decibelFeel (1.0);
    feel.resetValue = resetValue;
    return feel;
}

FeelSettings makeKnobFeel (const juce::String& parameterId, int mode)
{
    if (parameterId == ParamIds::input)
        return decibelFeel (0.5);
    if (parameterId == ParamIds::threshold)
        return decibelFeel (1.0);
    if (parameterId == ParamIds::peakReduction)
        return plainFeel (5.0, 1.0);
    if (parameterId == ParamIds::ratio)
        return knobFeel (ratioGrid, 1.12, 1.025, 1.0, 0.0, 0.0);
    if (parameterId == ParamIds::knee)
        return decibelFeel (1.0);
    if (parameterId == ParamIds::attack)
        return makeAttackFeel (mode);
    if (parameterId == ParamIds::release)
        return makeReleaseFeel (mode);
    if (parameterId == ParamIds::mix)
        return plainFeel (5.0, 1.0);
    if (parameterId == ParamIds::output)
        return decibelFeel (0.5);
    if (parameterId == ParamIds::scHpf)
        return plainFeel (10.0, 1.0);
    if (parameterId == ParamIds::link)
        return plainFeel (5.0, 1.0);
    // An unknown ID gets a default-constructed FeelSettings.
    return {};
}
} // namespace compui
