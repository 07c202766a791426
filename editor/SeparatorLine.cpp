/*
 * Paints a one-pixel line in its colour along its top edge, repainting only when setColour gets a
 * different colour.
 */
#include "editor/SeparatorLine.h"

namespace compui
{
SeparatorLine::SeparatorLine()
{
    setInterceptsMouseClicks (false, false);
}

void SeparatorLine::setColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;
    colour = newColour;
    repaint();
}

void SeparatorLine::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillRect (0, 0, getWidth(), 1);
}
} // namespace compui
