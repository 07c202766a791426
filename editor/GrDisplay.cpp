/*
 * Drives the gain-reduction panel from the editor's per-frame calls and the mouse. Samples and
 * needle ticks go to the model. Each tick then either repaints everything while a background
 * cross-fade runs, or repaints only what moved. Geometry and light changes mark the cached
 * background dirty, and resizing drops every size-bound cache. The threshold line is dragged
 * through a virtual pointer position that is clamped to the visible range and snapped to detents.
 * Four callbacks report the drag, and each goes through raise.
 */
#include "editor/GrDisplay.h"

#include "ui-kit/glass/AccessibleText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace compui
{
namespace
{
// inputScaleY puts -60 dB at the bottom edge and 0 dB at mid-height; for example, with a height of
// 400, -30 dB lands at 300.
constexpr float inputRangeDb = 60.0f; // the input scale spans -60..0 dB over the lower half
// grScaleY puts 0 dB at the top and 24 dB at 36 % of the height; with a height of 400, 12 dB lands
// at 72.
constexpr float grRangeDb = 24.0f;    // the reduction scale spans 0..24 dB over the top 36 %
constexpr float grHeightShare = 0.36f;
// With a knob panel, the line stops 10 px above the panel's top; without one, it stops 4 px above
// the bottom.
constexpr float lineGapAbovePanel = 6.0f + 4.0f;
constexpr float lineGapAboveBottom = 4.0f;
// In pixels each side of the line, multiplied by uiScale when that exceeds 1.
constexpr float hitBand = 6.0f;
constexpr float fineDragSpeed = 0.25f;
// At about 16 ms per tick, a fade takes 18 ticks to reach 1.
constexpr float crossfadeMs = 280.0f;

// Equal within the float's relative precision; safe for negative values too.
bool nearlyEqual (float a, float b)
{
    // The second test covers differences too small to be normal floats, where the relative bound
    // alone would fail near zero.
    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b))
           || diff < std::numeric_limits<float>::min();
}

bool nearlyEqual (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return nearlyEqual (a.getX(), b.getX()) && nearlyEqual (a.getY(), b.getY())
           && nearlyEqual (a.getWidth(), b.getWidth()) && nearlyEqual (a.getHeight(), b.getHeight());
}

// The threshold parameter's legal values: 0.1 dB steps from -60 dB, rounded exactly as the
// parameter rounds them.
const juce::NormalisableRange<float>& thresholdGrid()
{
    // snapToLegalValue rounds to the nearest 0.1 dB step counted from -60.
    static const juce::NormalisableRange<float> grid (-60.0f, 0.0f, 0.1f);
    return grid;
}

// An empty callback is skipped, so unset callbacks cost nothing.
template<typename Callback, typename... Args>
void raise (const Callback& callback, Args... args)
{
    // A copy, so that a callback that replaces itself does not destroy the running function.
    if (auto call = callback)
        call (args...);
}
} // namespace

GrDisplay::GrDisplay()
{
    rarozed::glass::setAccessibleText (*this, "Gain reduction display",
                                       "Live gain-reduction history, needle and readout");
}

GrDisplay::~GrDisplay() = default;

//==============================================================================
void GrDisplay::pushSample (float inputDb, float grDb)
{
    model.pushSample (inputDb, grDb);
}

void GrDisplay::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;
    bypassed = shouldBeBypassed;
    // A bypassed display shows no line, so any drag in progress must end here.
    if (bypassed)
        endDrag();
    repaint();
}

void GrDisplay::setThreshold (float thresholdDb, bool shown)
{
    threshold = thresholdDb;
    lineShown = shown;
    // endDrag raises onDragEnd only if a drag was running; it always clears the hover.
    if (! isLineOnScale())
        endDrag();
}

void GrDisplay::tickNeedle (float elapsedMs)
{
    model.tickNeedle();

    // Read before the update, so the tick on which the fade reaches 1 still gets a full repaint.
    const bool fading = crossfade < 1.0f;
    if (fading)
        crossfade = std::min (1.0f, crossfade + std::max (elapsedMs, 0.0f) / crossfadeMs);

    if (fading)
    {
        // Marks the current picture as shown, so that the first partial frame after the fade
        // compares against it.
        markAllShown();
        repaint();
        lastFrameRepaint = getLocalBounds();
        return;
    }
    repaintWhatMoved();
}

//==============================================================================
void GrDisplay::setPlotGeometry (juce::Rectangle<float> leftMeter, juce::Rectangle<float> rightMeter,
                                 float knobPanelTop, float scale)
{
    // Layout calls this repeatedly; an unchanged geometry must not force a background rebuild.
    if (nearlyEqual (leftMeter, leftMeterArea) && nearlyEqual (rightMeter, rightMeterArea)
        && nearlyEqual (knobPanelTop, panelTop) && nearlyEqual (scale, uiScale))
        return;

    leftMeterArea = leftMeter;
    rightMeterArea = rightMeter;
    panelTop = knobPanelTop;
    // Kept at 0.05 or more, so later uses of the scale never see zero or a negative value.
    uiScale = std::max (scale, 0.05f);
    backgroundDirty = true;
    repaint();
}

void GrDisplay::setLightColour (juce::Colour colour, bool animate)
{
    // A repeated colour still rebuilds when there is no valid cached background or it is dirty.
    if (colour == lightColour && currentBackground.isValid() && ! backgroundDirty)
        return;

    lightColour = colour;
    // A fade needs an old background to fade from; the first background is shown at once.
    animateSwap = animate && currentBackground.isValid();
    backgroundDirty = true;
    repaint();
}

void GrDisplay::setAccentColours (juce::Colour newAccent, juce::Colour newAccentLight)
{
    accent = newAccent;
    accentLight = newAccentLight;
    repaint();
}

void GrDisplay::setGlow (float newGlow)
{
    // No repaint is asked for here.
    glow = juce::jlimit (0.0f, 1.0f, newGlow);
}

//==============================================================================
float GrDisplay::inputScaleY (float db) const
{
    const auto h = static_cast<float> (getHeight());
    // Clamped, so levels below -60 dB sit on the bottom edge and levels above 0 dB stay at
    // mid-height.
    return h - h * juce::jlimit (0.0f, 1.0f, (db + inputRangeDb) / inputRangeDb) * 0.5f;
}

float GrDisplay::grScaleY (float db) const
{
    return juce::jlimit (0.0f, grRangeDb, db) * (grHeightShare * static_cast<float> (getHeight()) / grRangeDb);
}

float GrDisplay::thresholdToY() const
{
    return inputScaleY (threshold);
}

float GrDisplay::yToThresholdDb (float y) const
{
    const auto half = static_cast<float> (getHeight()) * 0.5f;
    // A zero-height display has no scale, so the current threshold is kept.
    if (half <= 0.0f)
        return threshold;
    // The unclamped inverse of inputScaleY; with a height of 400, y = 300 gives (400 - 300) / 200
    // × 60 - 60 = -30 dB.
    return (static_cast<float> (getHeight()) - y) / half * inputRangeDb - inputRangeDb;
}

float GrDisplay::lineLimitY() const
{
    // panelTop starts at -1, which means no knob panel is set.
    if (panelTop > 0.0f)
        return panelTop - lineGapAbovePanel;
    return static_cast<float> (getHeight()) - lineGapAboveBottom;
}

float GrDisplay::lowestVisibleDb() const
{
    return juce::jlimit (-inputRangeDb, 0.0f, yToThresholdDb (lineLimitY()));
}

float GrDisplay::lowestDragDb() const
{
    const auto& grid = thresholdGrid();
    const auto limit = lineLimitY();
    // Example: a lowest visible -47.06 dB rounds to -47.1, which lies below the limit, so the loop
    // steps up to -47.0; the check against 0 stops the loop at the top.
    auto lowest = grid.snapToLegalValue (lowestVisibleDb());
    // Rounding may have gone below the view; the next step up is then the lowest visible one.
    while (inputScaleY (lowest) > limit && lowest < 0.0f)
        lowest = grid.snapToLegalValue (lowest + grid.interval);
    return lowest;
}

bool GrDisplay::isLineOnScale() const
{
    return lineShown && ! bypassed && getWidth() > 0 && getHeight() > 0 && thresholdToY() <= lineLimitY();
}

bool GrDisplay::isOverLine (juce::Point<float> p) const
{
    // At uiScale 2 the band is 12 px each side; scales below 1 keep 6 px.
    return isLineOnScale() && std::abs (p.y - thresholdToY()) <= hitBand * std::max (uiScale, 1.0f);
}

//==============================================================================
void GrDisplay::endDrag()
{
    if (dragging)
    {
        dragging = false;
        raise (onDragEnd);
    }
    setHovering (false);
}

void GrDisplay::setHovering (bool shouldHover)
{
    if (shouldHover == hovering)
        return;
    hovering = shouldHover;
    setMouseCursor (hovering ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void GrDisplay::mouseMove (const juce::MouseEvent& e)
{
    setHovering (isOverLine (e.position));
}

void GrDisplay::mouseExit (const juce::MouseEvent&)
{
    setHovering (false);
}

void GrDisplay::mouseDown (const juce::MouseEvent& e)
{
    // A right click does not start a drag and does not take keyboard focus.
    if (! isEnabled() || e.mods.isRightButtonDown())
        return;

    // A click anywhere on the display gives the editor's shortcuts the keyboard again.
    if (auto* parent = getParentComponent())
        parent->grabKeyboardFocus();

    if (! isOverLine (e.position) || ! onThresholdChanged)
        return;

    dragging = true;
    // Keeps the line's offset from the pointer, so the line does not jump to the pointer when
    // grabbed.
    grabOffset = thresholdToY() - e.position.y;
    virtualY = lastMouseY = e.position.y;
    raise (onDragStart);
}

void GrDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const bool fine = rarozed::ui::isFineDrag (e.mods);
    // Accumulates pointer deltas rather than using the position, so switching to a fine drag
    // mid-drag does not make the line jump.
    virtualY += (e.position.y - lastMouseY) * (fine ? fineDragSpeed : 1.0f);
    lastMouseY = e.position.y;

    const auto lowest = lowestDragDb();
    auto db = juce::jlimit (lowest, 0.0f, yToThresholdDb (virtualY + grabOffset));
    // Beyond either end the pointer builds up no distance that would have to be undone.
    virtualY = inputScaleY (db) - grabOffset;

    if (! fine)
    {
        // Detents apply only in a coarse drag; a snapped value outside lowest..0 is dropped.
        const auto snapped = static_cast<float> (rarozed::ui::snapToDetents (db, lineFeel));
        if (snapped >= lowest && snapped <= 0.0f)
            db = snapped;
    }

    // Sub-precision moves raise nothing, so the host sees only real changes.
    if (nearlyEqual (db, threshold))
        return;

    threshold = db;
    repaint();
    raise (onThresholdChanged, db);
}

void GrDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    dragging = false;
    // After release, the cursor reflects whether the pointer still rests on the line.
    setHovering (isOverLine (e.position));
    raise (onDragEnd);
}

void GrDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (dragging)
        return;

    if (onWheel && isOverLine (e.position))
    {
        // Partial wheel movement accumulates until it makes a whole step; the event is consumed
        // even when no step results.
        const auto steps = wheel.getSteps (details, e.eventTime.toMilliseconds());
        if (steps != 0)
            raise (onWheel, steps, e.mods.isShiftDown());
        return;
    }

    // Away from the line the wheel goes to the base class, which passes it on to the parent.
    juce::Component::mouseWheelMove (e, details);
}

juce::String GrDisplay::getTooltip()
{
    // The text shows only while hovering, so it never appears over the rest of the panel.
    return hovering ? tooltipText : juce::String();
}

void GrDisplay::resized()
{
    // Old coordinates no longer match the line, so any drag ends here.
    endDrag();
    rebuildGaugePaths();

    previousBackground = {};
    // A cross-fade in progress is dropped, and the new size starts with no previous background.
    crossfade = 1.0f;
    backgroundDirty = true;
    animateSwap = false;
    if (getWidth() <= 0 || getHeight() <= 0)
        currentBackground = {};

    // The shadow images belong to the old size; they are made again once the new one holds still.
    plainBackground = {};
    shadedBackground = {};
    shadedInputFill = {};
    dialShadow = {};
    frame = {};
}
} // namespace compui
