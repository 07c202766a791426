/*
 * Finds the normalised input that makes a parameter report a stored value. Non-ranged parameters
 * and exact round trips take the clamped value as is; otherwise up to four neighbouring floats are
 * probed on each side.
 */
#include "presets/PresetManagerValues.h"

#include <cmath>

namespace vorovi::presets
{
namespace
{
constexpr int neighbourSteps = 4;
}

float valueThatReadsBack (const juce::AudioProcessorParameter& parameter, float stored)
{
    const float wanted = juce::jlimit (0.0f, 1.0f, stored);

    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    if (ranged == nullptr)
        return wanted;

    // Compares for exact equality after a full round trip through the parameter's own conversions.
    const auto readsBack = [ranged, wanted] (float input)
    { return ranged->convertTo0to1 (ranged->convertFrom0to1 (input)) == wanted; };

    if (readsBack (wanted))
        return wanted;

    // Nearest first, above before below at each distance.
    float above = wanted, below = wanted;
    // Example: for 0.5, the first pass tries nextafter(0.5, 1), then nextafter(0.5, 0), then the
    // next float out on each side.
    for (int step = 0; step < neighbourSteps; ++step)
    {
        above = std::nextafter (above, 1.0f);
        if (readsBack (above))
            return above;
        below = std::nextafter (below, 0.0f);
        if (readsBack (below))
            return below;
    }
    return wanted;
}
} // namespace vorovi::presets
