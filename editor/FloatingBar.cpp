/*
 * Draws the knob plate: a rounded panel inset by a shadow margin, with round wells under the knobs
 * and a rounded slot under the ratio selector. The editor supplies the well and slot rectangles in
 * the bar's own coordinates. paint draws the shadow and the plate fill, clips to the plate outline
 * for the wells, slot and grain, and finishes with an edge line and an accent gradient on the same
 * outline. The bar takes no mouse clicks.
 */
#include "editor/FloatingBar.h"

#include "editor/BlitCachedImage.h"
#include "editor/ModePresentation.h"
#include "ui-kit/glass/Grain.h"
#include "ui-kit/glass/Palette.h"

#include <algorithm>

namespace compui
{
namespace palette = rarozed::glass::palette;

namespace
{
// alpha is a byte value from 0 to 255, passed as an int.
juce::Colour withByteAlpha (juce::Colour c, int alpha)
{
    return c.withAlpha (static_cast<juce::uint8> (alpha));
}

constexpr float margin = 26.0f; // room for the shadow around the plate
constexpr float plateCorner = 16.0f;
constexpr float slotCorner = 12.0f;

void drawWell (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (withByteAlpha (palette::black, 43));
    g.fillEllipse (r);

    if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
    {
        // The shading uses the largest circle that fits in r, so a non-square rectangle still gets
        // a round inner shade.
        const auto d = std::min (r.getWidth(), r.getHeight());
        const auto q = juce::Rectangle<float> (d, d).withCentre (r.getCentre());
        // Radial from a clear centre to black at radius d/2. The 0.58 stop keeps the inner part
        // clear, so the shading sits in the outer ring.
        juce::ColourGradient shade (juce::Colours::transparentBlack, q.getCentreX(), q.getCentreY(),
                                    withByteAlpha (palette::black, 31), q.getCentreX() + d / 2.0f, q.getCentreY(), true);
        shade.addColour (0.58, juce::Colours::transparentBlack);
        shade.addColour (0.85, withByteAlpha (palette::black, 14));
        g.setGradientFill (shade);
        g.fillEllipse (q);
        g.setColour (palette::rule);
        g.drawEllipse (q.getX() + 0.5f, q.getY() + 0.5f, std::max (0.0f, d - 1.0f), std::max (0.0f, d - 1.0f), 1.0f);
    }

    g.setColour (withByteAlpha (palette::edge, 140));
    g.drawEllipse (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                   std::max (0.0f, r.getHeight() - 1.0f), 1.0f);

    // A faint highlight along the lower rim, 0.9 rad either side of six o'clock.
    juce::Path highlight;
    const auto radius = r.getWidth() / 2.0f - 1.0f;
    // The start and end angles are pi minus and pi plus 0.9, measured clockwise from twelve
    // o'clock.
    highlight.addCentredArc (r.getCentreX(), r.getCentreY(), radius, radius, 0.0f, 2.2415929f, 4.0415926f, true);
    g.setColour (withByteAlpha (palette::white, 13));
    g.strokePath (highlight, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawSlot (juce::Graphics& g, juce::Rectangle<float> s)
{
    g.setColour (withByteAlpha (palette::black, 87));
    g.fillRoundedRectangle (s, slotCorner);

    // An inner shadow that fades from the slot's top edge to clear 28% of the way down.
    g.setGradientFill (juce::ColourGradient (withByteAlpha (palette::black, 76), s.getCentreX(), s.getY(),
                                             withByteAlpha (palette::black, 0), s.getCentreX(),
                                             s.getY() + 0.28f * s.getHeight(), false));
    g.fillRoundedRectangle (s, slotCorner);

    g.setColour (withByteAlpha (palette::edge, 140));
    g.drawRoundedRectangle (s.getX() + 0.5f, s.getY() + 0.5f, std::max (0.0f, s.getWidth() - 1.0f),
                            std::max (0.0f, s.getHeight() - 1.0f), slotCorner, 1.0f);

    g.setColour (withByteAlpha (palette::white, 13));
    // A one-pixel highlight near the bottom, inset 8 px from each side.
    g.fillRect (juce::Rectangle<float> (s.getX() + 8.0f, s.getBottom() - 1.2f, s.getWidth() - 16.0f, 1.0f));
}
} // namespace

FloatingBar::FloatingBar()
{
    // Clicks pass through the bar and any of its children to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    BlitCachedImage::bufferComponent (*this);
}

FloatingBar::~FloatingBar() = default;

void FloatingBar::paint (juce::Graphics& g)
{
    // The plate is the bounds inset by the margin on every side, with its width and height clamped
    // at zero.
    const auto w = std::max (0.0f, static_cast<float> (getWidth()) - 2.0f * margin);
    const auto h = std::max (0.0f, static_cast<float> (getHeight()) - 2.0f * margin);
    const juce::Rectangle<float> plate (margin, margin, w, h);

    // The shadow's rectangle starts at 26, the margin, so it lines up with the plate.
    juce::DropShadow (withByteAlpha (palette::black, 140), 22, { 0, 9 })
        .drawForRectangle (g, { 26, 26, juce::roundToInt (w), juce::roundToInt (h) });

    g.setColour (palette::panelLow);
    g.fillRoundedRectangle (plate, plateCorner);

    {
        const juce::Graphics::ScopedSaveState state (g);
        juce::Path outline;
        outline.addRoundedRectangle (plate, plateCorner);
        // Clipping to the outline keeps the wells, slot and grain inside the rounded corners.
        g.reduceClipRegion (outline);

        for (const auto& well : knobWells)
            drawWell (g, well);
        // An empty slot means the row has no selector.
        if (selectorSlot.getWidth() > 0.0f && selectorSlot.getHeight() > 0.0f)
            drawSlot (g, selectorSlot);

        rarozed::glass::drawGrain (g, plate, 0.008f);
    }

    const juce::Rectangle<float> edge (margin + 0.5f, margin + 0.5f, std::max (0.0f, w - 1.0f),
                                       std::max (0.0f, h - 1.0f));
    g.setColour (withByteAlpha (palette::edge, 242));
    g.drawRoundedRectangle (edge, plateCorner, 1.0f);

    if (w > 0.0f && h > 0.0f)
    {
        // Runs from the lighter tint at the top to clear at the bottom, drawn over the edge line
        // just stroked.
        juce::ColourGradient accentEdge (withByteAlpha (lighterTint (accentColour), 28), margin + w / 2.0f, margin,
                                         withByteAlpha (accentColour, 0), margin + w / 2.0f, margin + h, false);
        accentEdge.addColour (0.45, withByteAlpha (accentColour, 6));
        g.setGradientFill (accentEdge);
        g.drawRoundedRectangle (edge, plateCorner, 1.0f);
    }
}
} // namespace compui
