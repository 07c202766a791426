#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace compui
{
// A one-pixel rule across its whole width that takes no clicks, for a separator that has to lie
// above a sibling painting the same row.
class SeparatorLine : public juce::Component
{
public:
    SeparatorLine();

    // The colour with its alpha already applied; repaints on a change.
    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }

    void paint (juce::Graphics&) override;

private:
    juce::Colour colour;
};
} // namespace compui
