#include "ui-kit/ui/GlassTooltipLookAndFeel.h"

#include "ui-kit/glass/Palette.h"
#include "ui-kit/ui/TooltipText.h"

#include <algorithm>
#include <cmath>

namespace rarozed::ui
{
namespace palette = rarozed::glass::palette;

juce::Rectangle<int> GlassTooltipLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                                juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, 316.0f);
    const auto w = static_cast<int> (std::ceil (layout.getWidth())) + 24;
    const auto h = static_cast<int> (std::ceil (layout.getHeight())) + 18;

    // Open away from the nearer edges so the tip stays beside the pointer, not under it.
    auto x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12 : screenPos.x + 18;
    auto y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 8 : screenPos.y + 22;

    x = std::clamp (x, parentArea.getX(), parentArea.getX() + std::max (0, parentArea.getWidth() - w));
    y = std::clamp (y, parentArea.getY(), parentArea.getY() + std::max (0, parentArea.getHeight() - h));

    return { x, y, std::min (parentArea.getWidth(), w), std::min (parentArea.getHeight(), h) };
}

void GlassTooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> r (0.5f, 0.5f, static_cast<float> (std::max (0, width - 1)),
                                    static_cast<float> (std::max (0, height - 1)));
    juce::Path panel;
    panel.addRoundedRectangle (r, 7.0f);

    g.setGradientFill (juce::ColourGradient (
        juce::Colour (palette::panelLow).brighter (0.05f).withAlpha ((juce::uint8) 0xfb), r.getCentreX(), 0.5f,
        juce::Colour (palette::ink).withAlpha ((juce::uint8) 0xfb), r.getCentreX(), r.getHeight() + 0.5f, false));
    g.fillPath (panel);

    {
        // A faint sheen along the top edge, kept inside the panel.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (panel);
        g.setColour (juce::Colour (palette::textBright).withAlpha ((juce::uint8) 0x0e));
        g.fillRect (juce::Rectangle<float> (4.7f, 1.3f, r.getWidth() - 8.4f, 1.0f));
    }

    g.setColour (juce::Colour (palette::edge));
    g.drawRoundedRectangle (r, 7.0f, 1.0f);

    const auto area = getTextArea (width, height);
    layoutTooltipText (text, area.getWidth()).draw (g, area);
}

juce::Rectangle<float> GlassTooltipLookAndFeel::getTextArea (int width, int height)
{
    // The window is the text's measured width (rounded up) plus 24, so width - 24 reproduces the
    // measured line breaks; the half-pixel inset of the outline must not narrow it.
    return { 12.5f, 9.5f, static_cast<float> (std::max (0, width - 24)), static_cast<float> (std::max (0, height - 18)) };
}
} // namespace rarozed::ui
