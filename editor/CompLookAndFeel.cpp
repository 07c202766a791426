#include "editor/CompLookAndFeel.h"

#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/Palette.h"

#include <algorithm>

namespace compui
{
namespace palette = rarozed::glass::palette;
using rarozed::glass::kitFont;
using rarozed::glass::kitFontKerned;

namespace
{
bool readFlag (const juce::Component& component, const char* property)
{
    return static_cast<bool> (component.getProperties()[property]);
}

// A mouse button is held with the pointer on the component or on something inside it.
bool isHeldByAMouse (const juce::Component& component)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging())
            if (auto* under = source.getComponentUnderMouse())
                if (under == &component || component.isParentOf (under))
                    return true;
    return false;
}
} // namespace

CompLookAndFeel::~CompLookAndFeel() = default;

juce::Rectangle<int> CompLookAndFeel::comboBoxTextArea (juce::Label& label)
{
    // The framework draws the empty text in the label's own bounds minus its border, in the box's
    // coordinates.
    return label.getLookAndFeel().getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
}

void CompLookAndFeel::setUiScale (float scale) noexcept
{
    uiScale = std::max (scale, 0.05f);
}

juce::Font CompLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return kitFontKerned (10.5f * uiScale, 0.08f, true);
}

juce::Font CompLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return kitFontKerned (10.5f * uiScale, 0.06f, true);
}

float CompLookAndFeel::getValueFontSize (const juce::Component& component) const
{
    return (readFlag (component, "feTightValue") ? 10.5f : 13.5f) * uiScale;
}

juce::Font CompLookAndFeel::getLabelFont (juce::Label& label)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
        return kitFont (getValueFontSize (*slider), true);
    // Plain labels grow with a large window but never shrink below their own size.
    const auto font = label.getFont();
    return font.withHeight (font.getHeight() * std::max (1.0f, uiScale));
}

void CompLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
    {
        if (label.isBeingEdited())
            return;
        auto colour = juce::Colour (palette::textBright);
        if (slider->isEnabled() && isHeldByAMouse (*slider))
            colour = getSecondaryAccent();
        else if (! label.isEnabled())
            colour = colour.withAlpha (static_cast<juce::uint8> (102));
        g.setColour (colour);
        g.setFont (kitFont (getValueFontSize (*slider), true));
        g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(), 1);
        return;
    }

    if (label.isBeingEdited())
    {
        GlassLookAndFeel::drawLabel (g, label);
        return;
    }

    auto colour = label.findColour (juce::Label::textColourId);
    if (! label.isEnabled())
        colour = colour.withAlpha (static_cast<juce::uint8> (std::min (255, juce::roundToInt (colour.getAlpha() * 0.6f))));
    g.setColour (colour);

    if (dynamic_cast<juce::ComboBox*> (label.getParentComponent()) != nullptr)
    {
        // The chosen name sits exactly where the box's empty text does, inset from the outline,
        // and is shortened with an ellipsis only when it does not fit.
        g.setFont (getLabelFont (label));
        g.drawText (label.getText(),
                    comboBoxTextArea (label).toFloat().translated (static_cast<float> (-label.getX()),
                                                                   static_cast<float> (-label.getY())),
                    label.getJustificationType(), true);
        return;
    }

    // A title that does not fit shrinks rather than being cut.
    auto font = getLabelFont (label);
    const auto text = label.getText();
    const auto room = static_cast<float> (label.getWidth() - 1);
    const auto needed = font.getStringWidthFloat (text);
    if (room > 0.0f && room < needed)
        font.setHeight (std::max (font.getHeight() * room / needed, 1.0f));
    g.setFont (font);
    g.drawText (text,
                juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (label.getWidth()),
                                        static_cast<float> (label.getHeight())),
                label.getJustificationType(), false);
}

void CompLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    if (readFlag (slider, "rozodarUtility"))
    {
        // Utility knobs sit in a low strip: drawn larger than their bounds, without rings.
        GlassLookAndFeel::drawRotarySlider (g, x - 6, y - 6, width + 12, height + 12, sliderPosProportional,
                                            rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    if (slider.isEnabled() && slider.isMouseOverOrDragging())
    {
        // Two soft rings around the circle inside the knob's track.
        const auto innerW = static_cast<float> (std::max (width - 12, 0));
        const auto innerH = static_cast<float> (std::max (height - 12, 0));
        const auto side = std::min (innerW, innerH);
        const auto radius = side / 2.0f;
        const auto d = (radius - 4.5f) * 0.66f * 2.0f;
        const auto left = static_cast<float> (x) + 6.0f + (innerW - side) / 2.0f + radius - d / 2.0f;
        const auto top = static_cast<float> (y) + 6.0f + (innerH - side) / 2.0f + radius - d / 2.0f;

        g.setColour (getAccent().withAlpha (static_cast<juce::uint8> (10)));
        g.drawEllipse (left - 3.5f, top - 3.5f, std::max (d + 7.0f, 0.0f), std::max (d + 7.0f, 0.0f), 7.0f);
        g.setColour (getSecondaryAccent().withAlpha (static_cast<juce::uint8> (26)));
        g.drawEllipse (left - 0.8f, top - 0.8f, std::max (d + 1.6f, 0.0f), std::max (d + 1.6f, 0.0f), 1.2f);
    }

    GlassLookAndFeel::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle,
                                        slider);
}
} // namespace compui
