/*
 * Shows a row or column of labelled segments bound to one parameter through a ParameterAttachment.
 * The parameter's value, rounded and clamped, becomes selectedIndex. Clicks, wheel notches and
 * arrow keys never set that index themselves: they send a complete gesture through the attachment,
 * and the index changes only when the attachment's callback reports the new value.
 * advanceAnimation, called by the owner each frame, eases highlightPosition toward selectedIndex.
 * paint draws the pill at that fractional position, while label colours follow selectedIndex and
 * hoveredIndex. getGeometry (drawing) and getIndexAt (hit testing) both split the height into an
 * optional caption strip and the body below it.
 */
#include "ui-kit/glass/SegmentSelector.h"

#include "ui-kit/glass/AccessibleText.h"
#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/PanelDrawing.h"
#include "ui-kit/glass/Palette.h"

#include <algorithm>
#include <cmath>

namespace rarozed::glass
{
namespace
{
// Height of the caption text strip. The body starts up to 2 pixels below it, so at 17 when the
// component is at least that tall.
constexpr float captionHeight = 15.0f;
// Hit-testing counterpart of the caption strip plus its gap, so a press on the caption or the gap
// selects nothing.
constexpr float captionHitHeight = 17.0f;
// Fraction of the remaining distance the pill covers each frame. Gliding from 0 to 2, it reaches
// 0.64, then 1.0752 (0.64 + 0.32 × 1.36), and so on.
constexpr float pillFollow = 0.32f;
// Distance below which the pill stops moving and stops requesting repaints, so it may rest up to
// this far from the exact index.
constexpr float pillRest = 0.002f;
} // namespace

// Construction order matters. labels must hold the segments before the attachment's first callback
// runs clampIndex. highlightPosition is copied from the index only after the initial update, so
// the pill starts in place instead of gliding in from segment 0.
SegmentSelector::SegmentSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& segmentLabels,
                                  bool isVertical, const juce::String& captionText)
    : accent (palette::ember),
      accentLight (palette::emberPale),
      labels (segmentLabels),
      vertical (isVertical),
      caption (captionText)
{
    // No undo manager is passed. Every parameter change, including the initial one, goes through
    // onParameterChanged.
    attachment = std::make_unique<juce::ParameterAttachment> (
        parameter, [this] (float value) { onParameterChanged (value); }, nullptr);
    // The accessible name falls back to "Selector" when there is no caption. The description lists
    // the labels separated by commas.
    setAccessibleText (*this, caption.isEmpty() ? juce::String ("Selector") : caption, labels.joinIntoString (", "));
    setWantsKeyboardFocus (true);
    // Calls onParameterChanged once with the parameter's current value, which sets selectedIndex
    // before the first paint.
    attachment->sendInitialUpdate();
    highlightPosition = static_cast<float> (selectedIndex);
}

SegmentSelector::~SegmentSelector()
{
    // No parameter callback may reach a half-destroyed selector.
    attachment.reset();
}

// Fewer than two labels gives 0. This also covers an empty list, where std::clamp would otherwise
// get an upper bound (-1) below its lower bound (0).
int SegmentSelector::clampIndex (int index) const
{
    if (labels.size() < 2)
        return 0;
    return std::clamp (index, 0, labels.size() - 1);
}

void SegmentSelector::onParameterChanged (float value)
{
    // The value is rounded before clamping. With three labels, 1.6 gives 2 and 7.0 gives 2.
    selectedIndex = clampIndex (static_cast<int> (std::round (value)));
    repaint();
}

void SegmentSelector::choose (int index)
{
    // Re-choosing the current segment sends nothing, so a key or wheel step at an end opens no
    // empty host gesture.
    if (index != selectedIndex)
        attachment->setValueAsCompleteGesture (static_cast<float> (index));
}

void SegmentSelector::advanceAnimation()
{
    // d is the signed distance, in segments, from the pill to the selection. It is recomputed each
    // frame, so a new choice made mid-glide redirects the pill smoothly.
    const auto d = static_cast<float> (selectedIndex) - highlightPosition;
    if (std::abs (d) > pillRest)
    {
        highlightPosition += pillFollow * d;
        repaint();
    }
}

// Example with a caption and height 40: the strip is 15, bodyTop is 17, bodyHeight is 23, and the
// corner is 11.5 horizontally or a fixed 10 vertically. n is at least 1 so paint never divides by
// zero.
SegmentSelector::Geometry SegmentSelector::getGeometry() const
{
    const auto height = static_cast<float> (getHeight());
    float bodyTop = 0.0f;
    if (caption.isNotEmpty())
    {
        const auto strip = std::min (height, captionHeight);
        bodyTop = strip + std::min (height - strip, 2.0f);
    }
    const auto bodyHeight = std::max (0.0f, height - bodyTop);
    return { bodyTop, bodyHeight, vertical ? 10.0f : bodyHeight / 2.0f, static_cast<float> (std::max (labels.size(), 1)) };
}

int SegmentSelector::getIndexAt (juce::Point<int> p) const
{
    const auto height = static_cast<float> (getHeight());
    const auto cap = caption.isNotEmpty() ? std::min (height, captionHitHeight) : 0.0f;
    const auto bodyHeight = height - cap;
    const auto x = static_cast<float> (p.x), y = static_cast<float> (p.y);

    // Points left or right of the component, on the caption strip, or below it return -1.
    if (p.x < 0 || p.x >= getWidth() || y < cap || y >= height)
        return -1;

    // Example: width 300, three labels, x 150. The proportion is 0.5, n × 0.5 = 1.5, which
    // truncates to segment 1. A point inside the bounds keeps the proportion below 1.
    const auto proportion = vertical ? (y - cap) / bodyHeight : x / static_cast<float> (getWidth());
    const auto n = static_cast<float> (std::max (labels.size(), 1));
    return clampIndex (static_cast<int> (n * proportion));
}

void SegmentSelector::mouseMove (const juce::MouseEvent& e)
{
    const auto hovered = getIndexAt (e.getPosition());
    // Repaints only when the hovered segment actually changes, not on every pointer move.
    if (hovered != hoveredIndex)
    {
        hoveredIndex = hovered;
        repaint();
    }
}

void SegmentSelector::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;
    repaint();
}

void SegmentSelector::mouseDown (const juce::MouseEvent& e)
{
    const auto index = getIndexAt (e.getPosition());
    // Unlike choose, a press sends a gesture even when the pressed segment is already selected.
    if (index >= 0)
        attachment->setValueAsCompleteGesture (static_cast<float> (index));
}

void SegmentSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheelDetails)
{
    const auto steps = wheel.getSteps (wheelDetails, static_cast<std::int64_t> (juce::Time::currentTimeMillis()));
    if (steps == 0)
        return;
    // Turning the wheel up or away moves toward the first segment.
    choose (clampIndex (selectedIndex - steps));
}

bool SegmentSelector::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Any modifier leaves the key unhandled, so modified arrows reach other handlers.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    int step = 0;
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        step = -1;
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
        step = 1;
    else
        return false;

    // Arrows act the same in both orientations. At an end the key is still consumed even though
    // choose sends nothing.
    choose (clampIndex (selectedIndex + step));
    return true;
}

void SegmentSelector::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto geo = getGeometry();
    const juce::Rectangle<float> body (0.0f, geo.bodyTop, width, geo.bodyHeight);

    if (caption.isNotEmpty())
    {
        g.setColour (juce::Colour (palette::textMuted));
        g.setFont (kitFontKerned (9.5f, 0.12f, true));
        g.drawText (caption,
                    juce::Rectangle<float> (0.0f, 0.0f, width, std::min (static_cast<float> (getHeight()), captionHeight)),
                    juce::Justification::centred, true);
    }

    juce::Path bodyPath;
    bodyPath.addRoundedRectangle (body, geo.corner);
    g.setColour (juce::Colour (palette::panel));
    g.fillPath (bodyPath);

    {
        // The clip to the rounded body keeps the shading band and the bottom line inside the
        // corners. The saved state restores the clip afterwards.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (bodyPath);
        const auto black = juce::Colour (palette::black);
        // The top 40% of the body fades from black at alpha 71 to transparent, which makes the
        // face look sunken.
        const juce::Rectangle<float> band (0.0f, geo.bodyTop, width, 0.4f * geo.bodyHeight);
        g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) 71), band.getCentreX(), band.getY(),
                                                 black.withAlpha ((juce::uint8) 0), band.getCentreX(), band.getBottom(),
                                                 false));
        g.fillRect (band);
        g.setColour (juce::Colour (palette::white).withAlpha ((juce::uint8) 11));
        g.fillRect (
            juce::Rectangle<float> (2.0f, geo.bodyTop + geo.bodyHeight - 1.2f, std::max (0.0f, width - 4.0f), 1.0f));
    }

    g.setColour (juce::Colour (palette::edge).withAlpha ((juce::uint8) 230));
    g.drawRoundedRectangle (
        { 0.5f, geo.bodyTop + 0.5f, std::max (0.0f, width - 1.0f), std::max (0.0f, geo.bodyHeight - 1.0f) }, geo.corner,
        1.0f);

    // Drawn only when this selector itself holds focus, not one of its children, as an accent
    // outline 1.4 pixels outside the body.
    if (hasKeyboardFocus (false))
    {
        g.setColour (accent.withAlpha ((juce::uint8) 166));
        g.drawRoundedRectangle ({ -1.4f, geo.bodyTop - 1.4f, width + 2.8f, geo.bodyHeight + 2.8f }, geo.corner + 1.4f,
                                1.2f);
    }

    const auto segmentWidth = width / geo.n;
    const auto segmentHeight = geo.bodyHeight / geo.n;
    // Example: width 300, three labels, highlightPosition 1.5. segmentWidth is 100, so the pill
    // sits at x 152.5 with width 95, inset 2.5 pixels on each side.
    const auto pill = vertical
                          ? juce::Rectangle<float> (2.5f, geo.bodyTop + highlightPosition * segmentHeight + 2.5f,
                                                    std::max (0.0f, width - 5.0f), std::max (0.0f, segmentHeight - 5.0f))
                          : juce::Rectangle<float> (highlightPosition * segmentWidth + 2.5f, geo.bodyTop + 2.5f,
                                                    std::max (0.0f, segmentWidth - 5.0f),
                                                    std::max (0.0f, geo.bodyHeight - 5.0f));
    // A corner radius of half the pill's height gives fully rounded ends.
    drawRaisedPanel (g, pill, accent, accentLight, pill.getHeight() / 2.0f, false);

    // Label colours follow the selection itself, not the gliding pill.
    g.setFont (kitFontKerned (10.5f, 0.08f, true));
    for (int i = 0; i < labels.size(); ++i)
    {
        const auto fi = static_cast<float> (i);
        const auto segment = vertical
                                 ? juce::Rectangle<float> (0.0f, geo.bodyTop + fi * segmentHeight, width, segmentHeight)
                                 : juce::Rectangle<float> (fi * segmentWidth, geo.bodyTop, segmentWidth, geo.bodyHeight);
        // The selected segment takes precedence over the hovered one. Other labels use the muted
        // colour.
        const auto colour = i == selectedIndex  ? palette::ink
                            : i == hoveredIndex ? palette::textBright
                                                : palette::textMuted;
        g.setColour (juce::Colour (colour));
        g.drawText (labels[i], segment, juce::Justification::centred, true);
    }
}
} // namespace rarozed::glass
