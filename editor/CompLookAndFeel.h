#pragma once

#include "ui-kit/glass/GlassLookAndFeel.h"

namespace compui
{
// The editor's look: the kit's glass look with text that grows with the window's scale, labels that
// shrink to fit instead of being cut, a slider's value text in the secondary accent while it is held,
// utility knobs drawn larger than their bounds and two soft accent rings around a hovered knob.
class CompLookAndFeel : public rarozed::glass::GlassLookAndFeel
{
public:
    CompLookAndFeel() = default;
    ~CompLookAndFeel() override;

    // The window's scale, set on every layout; never below 0.05.
    void setUiScale (float scale) noexcept;
    float getUiScale() const noexcept { return uiScale; }

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Where the text of a combo box's label goes, in the box's coordinates: the chosen item's name
    // and the text shown when nothing is chosen share it.
    static juce::Rectangle<int> comboBoxTextArea (juce::Label& label);

    // A slider's value text height at the current scale: 10.5 with "feTightValue", else 13.5.
    float getValueFontSize (const juce::Component& component) const;

private:
    float uiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (CompLookAndFeel)
};
} // namespace compui
