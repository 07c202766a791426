#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace rarozed::glass
{
// The kit's glass look: dark rounded panels with soft shadows and sheens, accent-coloured value
// arcs and fills running from a primary to a secondary accent, and a cached glass knob dot.
class GlassLookAndFeel : public juce::LookAndFeel_V4
{
public:
    GlassLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Sets the primary and secondary accents and the accent-derived colours of menus and editors.
    void setAccent (juce::Colour newAccent, juce::Colour secondary);
    juce::Colour getAccent() const { return accent; }
    juce::Colour getSecondaryAccent() const { return secondaryAccent; }

    // Whether this look draws the component with the accents as it stands: a button while toggled
    // on or holding the keyboard focus, a combo box while it (or its text) holds it, a slider
    // always. When the accents change, these are the ones to repaint; the others repaint
    // themselves as they come to show the accent (a toggle or a focus change repaints them).
    static bool drawsWithAccent (const juce::Component&);

    // The knob dot for a size in logical pixels at a display scale, rendered on demand and cached.
    const juce::Image& getGlowSprite (int size, float scale);

    // 10.5 for sliders whose "feTightValue" property is true, else 13.5.
    static float getValueFontSize (const juce::Slider&);

    struct GlowSprite
    {
        int size = 0; // 0: empty slot
        std::uint32_t colourKey = 0;
        juce::Image image;
        float scale = 0.0f;
        std::uint64_t lastUse = 0;
    };

    static constexpr int spriteSlots = 24;
    const std::array<GlowSprite, spriteSlots>& getSpriteCache() const { return glowSprites; }

private:
    juce::Image renderGlowSprite (int size, float scale, juce::Colour key) const;

    std::uint64_t spriteUseCounter = 0;
    std::array<GlowSprite, spriteSlots> glowSprites {};
    juce::Colour accent, secondaryAccent;

    JUCE_DECLARE_NON_COPYABLE (GlassLookAndFeel)
};
} // namespace rarozed::glass
