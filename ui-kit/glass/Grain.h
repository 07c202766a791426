#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rarozed::glass
{
// Lays a faint, fixed film grain over an area (opacity is capped at 0.012). The tile is the same
// on every call, so repainting never makes the grain shimmer.
void drawGrain (juce::Graphics& g, juce::Rectangle<float> area, float opacity);

// The 128 x 128 grain tile, built anew on each call.
juce::Image makeGrainTile();
} // namespace rarozed::glass
