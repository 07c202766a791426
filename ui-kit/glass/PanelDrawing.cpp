/*
 * Draws rounded panels in two styles: a neutral panel-coloured face and a raised face tinted by
 * caller colours. Each draws an outer shadow unless pressed, then a vertical gradient face, then
 * sheens or inner shade clipped to the rounded shape, and finally a one-pixel outline. Local
 * helpers build alpha colours, top-to-bottom gradients and rectangles whose size never goes
 * negative.
 */
#include "ui-kit/glass/PanelDrawing.h"

#include "ui-kit/glass/Palette.h"

#include <algorithm>

namespace rarozed::glass
{
namespace
{
// Integer alphas are 0..255 and float alphas are 0..1. An int literal matches both white overloads
// equally, so callers cast to juce::uint8 to choose one.
juce::Colour black (juce::uint8 alpha)
{
    return juce::Colour (palette::black).withAlpha (alpha);
}
juce::Colour white (juce::uint8 alpha)
{
    return juce::Colour (palette::white).withAlpha (alpha);
}
juce::Colour white (float alpha)
{
    return juce::Colour (palette::white).withAlpha (alpha);
}

juce::Path roundedPath (juce::Rectangle<float> area, float radius)
{
    juce::Path p;
    p.addRoundedRectangle (area, radius);
    return p;
}

// A vertical gradient over a band, from its top centre (0) to its bottom centre (1).
juce::ColourGradient bandGradient (juce::Rectangle<float> band, juce::Colour top, juce::Colour bottom)
{
    return { top, band.getCentreX(), band.getY(), bottom, band.getCentreX(), band.getBottom(), false };
}

// Clamps the size to zero so insets on tiny areas stay valid; w = 1 with w - 2.0f gives width 0.
juce::Rectangle<float> rect (float x, float y, float w, float h)
{
    return { x, y, std::max (0.0f, w), std::max (0.0f, h) };
}
} // namespace

void drawPanelFill (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, bool highlighted, bool pressed)
{
    // Capping the radius at half the height gives a pill shape: height 20 with cornerSize 12 uses
    // radius 10.
    const auto radius = std::min (area.getHeight() / 2.0f, cornerSize);
    const auto path = roundedPath (area, radius);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto panel = juce::Colour (palette::panel);

    // A pressed panel gets no shadow, so it looks sunk. Otherwise a tight shadow sits 1.1 px down
    // and a fainter one spreads 0.6 px wider on each side.
    if (! pressed)
    {
        g.setColour (black (66));
        g.fillRoundedRectangle (area.translated (0.0f, 1.1f), radius);
        g.setColour (black (26));
        g.fillRoundedRectangle (rect (x - 0.6f, y + 1.4f, w + 1.2f, h + 1.2f), radius + 0.6f);
    }

    const auto top = pressed ? panel.darker (0.1f)
                             : (highlighted ? juce::Colour (palette::panelHigh).brighter (0.07f)
                                            : juce::Colour (palette::panelHigh));
    const auto bottom = pressed ? panel.darker (0.02f) : panel.darker (0.1f);
    g.setGradientFill (bandGradient (area, top, bottom));
    g.fillPath (path);

    {
        // Clipping to the rounded path keeps the bands inside the corners, and the saved state
        // restores the clip afterwards.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);
        if (pressed)
        {
            // Pressed: an inner shade over the top 45% fades from alpha 76 through 31 to 0, and a
            // faint light line runs along the bottom.
            const auto band = rect (x, y, w, 0.45f * h);
            auto shade = bandGradient (band, black (76), black (0));
            shade.addColour (0.45, black (31));
            g.setGradientFill (shade);
            g.fillRect (band);
            g.setColour (white ((juce::uint8) 13));
            g.fillRect (rect (x, area.getBottom() - 1.2f, w, 1.2f));
        }
        else
        {
            // Released: a one-pixel sheen line inset from the sides, then a white fade over the
            // top 38%, both stronger when highlighted.
            g.setColour (white (highlighted ? 0.16f : 0.11f));
            g.fillRect (rect (x + 1.0f, y + 0.8f, w - 2.0f, 1.0f));
            const auto band = rect (x, y, w, 0.38f * h);
            g.setGradientFill (bandGradient (band, white (highlighted ? 0.07f : 0.05f), white ((juce::uint8) 0)));
            g.fillRect (band);
        }
    }

    g.setColour (juce::Colour (palette::edge).withAlpha ((juce::uint8) 242));
    // Insetting by 0.4 keeps the 1 px stroke inside the area, and the radius shrinks to match.
    g.drawRoundedRectangle (rect (x + 0.4f, y + 0.4f, w - 0.8f, h - 0.8f), radius - 0.4f, 1.0f);
}

void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, juce::Colour top,
                      float cornerSize, bool pressed)
{
    const auto radius = std::min (area.getHeight() / 2.0f, cornerSize);
    const auto path = roundedPath (area, radius);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (! pressed)
    {
        g.setColour (black (56));
        g.fillRoundedRectangle (area.translated (0.0f, 1.1f), radius);
    }

    // A halo of the base colour reaches 1.8 px beyond every side, whether pressed or not.
    g.setColour (base.withAlpha ((juce::uint8) 56));
    g.fillRoundedRectangle (rect (x - 1.8f, y - 1.8f, w + 3.6f, h + 3.6f), radius + 1.8f);

    const auto faceTop = pressed ? top.darker (0.08f) : top.brighter (0.18f);
    const auto faceBottom = pressed ? base.darker (0.25f) : base.darker (0.15f);
    g.setGradientFill (bandGradient (area, faceTop, faceBottom));
    g.fillPath (path);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);

        // A sheen over the top 55% has an extra stop at 0.38 and is dimmer when pressed.
        const auto sheenBand = rect (x, y, w, 0.55f * h);
        auto sheen = bandGradient (sheenBand, white (pressed ? 0.18f : 0.42f), white ((juce::uint8) 0));
        sheen.addColour (0.38, white (pressed ? 0.1f : 0.22f));
        g.setGradientFill (sheen);
        g.fillRect (sheenBand);

        // The bottom 24% brightens downward to alpha 46, then a darkened 1.4 px line marks the
        // lower edge.
        const auto lightBand = rect (x, area.getBottom() - 0.24f * h, w, 0.24f * h);
        g.setGradientFill (bandGradient (lightBand, white ((juce::uint8) 0), white ((juce::uint8) 46)));
        g.fillRect (lightBand);

        g.setColour (base.darker (0.55f).withAlpha ((juce::uint8) 115));
        g.fillRect (rect (x, area.getBottom() - 1.4f, w, 1.4f));

        // Pressed adds a base-tinted inner shadow over the top 48%.
        if (pressed)
        {
            const auto shadowBand = rect (x, y, w, 0.48f * h);
            const auto shade = base.darker (0.62f);
            auto inner = bandGradient (shadowBand, shade.withAlpha ((juce::uint8) 107),
                                       shade.withAlpha ((juce::uint8) 0));
            inner.addColour (0.45, shade.withAlpha ((juce::uint8) 41));
            g.setGradientFill (inner);
            g.fillRect (shadowBand);
        }
    }

    g.setColour (top.brighter (0.35f).withAlpha (pressed ? 0.3f : 0.6f));
    // An inner rim is inset 0.9 px, drawn from a brightened top colour at alpha 0.6, or 0.3 when
    // pressed.
    g.drawRoundedRectangle (rect (x + 0.9f, y + 0.9f, w - 1.8f, h - 1.8f), radius - 0.9f, 1.0f);
}
} // namespace rarozed::glass
