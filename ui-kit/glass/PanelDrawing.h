#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rarozed::glass
{
// A resting or sunken dark glass panel: soft shadow, two-tone face, top sheen, hairline outline.
void drawPanelFill (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, bool highlighted, bool pressed);

// An accent-coloured raised panel (toggled-on buttons, the selector's pill); base is the lower
// colour, top the upper one.
void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, juce::Colour top,
                      float cornerSize, bool pressed);
} // namespace rarozed::glass
