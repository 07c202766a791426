#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rarozed::ui
{
// Sizes, places and draws tooltips as small dark glass panels.
class GlassTooltipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Where the text goes in a tip window of the given size; as wide as the text was measured, so
    // it breaks into the same lines.
    static juce::Rectangle<float> getTextArea (int width, int height);
};
} // namespace rarozed::ui
