#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rarozed::glass
{
// The one font of the whole window: the default sans-serif typeface, "Bold" or "Regular", at the
// given height in logical pixels, no underline, no extra kerning.
juce::Font kitFont (float height, bool bold);

// kitFont with extra kerning, as a factor of the font height.
juce::Font kitFontKerned (float height, float kerning, bool bold);
} // namespace rarozed::glass
