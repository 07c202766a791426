#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace compui
{
// The floating plate behind the knob row: a shadowed rounded panel with a well under each knob and
// a slot under the RATIO selector, edged in the mode's light. It takes no clicks and is cached in an
// image, so the knobs animate above it without redrawing it.
class FloatingBar : public juce::Component
{
public:
    FloatingBar();
    ~FloatingBar() override;

    void paint (juce::Graphics&) override;

    juce::Colour accentColour { 0xff6bd9ffu };
    std::vector<juce::Rectangle<float>> knobWells; // the bar's coordinates, in row order
    juce::Rectangle<float> selectorSlot;           // all zero when there is no selector
};
} // namespace compui
