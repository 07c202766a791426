#include "editor/GrDisplay.h"

#include <algorithm>
#include <cmath>

// What a frame repaints: nothing while the picture stands still, the curves only where their points
// moved on screen, the dial only when it moved, and everything when anything else changed.

namespace compui
{
namespace
{
// A point that moved less than this (in the display's pixels) counts as unmoved: its drawing
// differs by well under one level of 255 at the edges of the strokes.
constexpr float unmovedPx = 1.0f / 256.0f;
// A changed history point changes the curve as far as this many points on either side of it (the
// curve is made of quadratic pieces through every second point).
constexpr int curveReach = 3;
// How far the drawing of a curve reaches beyond its points: the input curve's widest stroke and
// its smoothing, the reduction curve's shifted and widest strokes below it.
constexpr float inputReachPx = 5.0f;
constexpr float reductionReachAbovePx = 4.0f;
constexpr float reductionReachBelowPx = 2.4f + 2.5f + 3.0f;

bool movedOnScreen (float a, float b, float lever)
{
    return std::abs (a - b) * lever > unmovedPx;
}
} // namespace

GrDisplay::ShownDial GrDisplay::currentDial() const
{
    const auto needle = shownNeedleDb();
    return { needleAngle (needle), dialFraction (needle) > 0.004f, needleAngle (model.getPeakHoldDb()),
             model.getPeakHoldDb() > 0.05f, formatReadout (needle) };
}

GrDisplay::ShownLook GrDisplay::currentLook() const
{
    return { getWidth(),
             getHeight(),
             glow,
             bypassed,
             accent.getARGB(),
             accentLight.getARGB(),
             threshold,
             isLineOnScale(),
             hovering || dragging,
             model.getSampleCount() >= 3 };
}

float GrDisplay::reductionFillDepth() const
{
    return std::max (
        juce::jlimit (0.0f, 24.0f, model.getPeakHoldDb()) * 0.36f * static_cast<float> (getHeight()) / 24.0f, 26.0f);
}

// The dial with its scale labels, needle, peak hold, readout and status line.
juce::Rectangle<float> GrDisplay::dialArea() const
{
    const auto s = std::max (uiScale, 0.05f);
    const auto reach = gaugeRadius + 13.0f * std::max (uiScale, 1.0f) + 16.0f;
    const auto statusBottom = gaugeCentreY - 0.3f * gaugeRadius + 28.0f * s + 12.0f * s + 4.0f;
    const juce::Rectangle<float> dial (gaugeCentreX - reach, gaugeCentreY - reach, 2.0f * reach,
                                       reach + std::max (10.0f, statusBottom - gaugeCentreY));
    return dial.getUnion (juce::Rectangle<float> (gaugeCentreX - 152.0f * s,
                                                  gaugeCentreY - 0.3f * gaugeRadius - 30.0f * s, 304.0f * s,
                                                  statusBottom - (gaugeCentreY - 0.3f * gaugeRadius - 30.0f * s)));
}

// Where one curve's drawing changed since it was last shown; the shown points there become the
// current ones.
juce::Rectangle<float> GrDisplay::historyChange (bool gainReduction)
{
    auto& curve = gainReduction ? shownReduction : shownInput;
    auto& shown = curve.y;
    const auto shownCount = curve.count;
    const auto& values = gainReduction ? model.grRing() : model.inputRing();
    const auto n = model.getSampleCount();
    const auto writeIndex = model.getWriteIndex();
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto spacing = w / static_cast<float> (historySize - 1);

    std::array<float, historySize> now;
    for (int age = 0; age < n; ++age)
    {
        const auto v = values[static_cast<size_t> ((writeIndex - 1 - age + 2 * historySize) % historySize)];
        now[static_cast<size_t> (age)] = gainReduction ? grScaleY (v) : inputScaleY (v);
    }

    // The reduction area's shading reaches down to the peak hold: when that moves, the whole area
    // changes colour.
    const auto depth = reductionFillDepth();
    const bool shadingMoved = gainReduction && movedOnScreen (depth, shownReductionDepth, 1.0f);

    int first = n, last = -1;
    for (int age = 0; age < n; ++age)
    {
        const auto i = static_cast<size_t> (age);
        const bool changed = age >= shownCount || movedOnScreen (now[i], shown[i], 1.0f)
                             || (shadingMoved && std::max (now[i], shown[i]) > unmovedPx);
        if (changed)
        {
            first = std::min (first, age);
            last = age;
        }
    }
    if (gainReduction)
        shownReductionDepth = depth;

    const bool grew = n != shownCount;
    curve.count = n;
    if (last < 0)
        return {};

    const auto from = std::max (0, first - curveReach);
    const auto to = std::min (n - 1, last + curveReach);
    auto top = h, bottom = 0.0f;
    for (auto age = from; age <= to; ++age)
    {
        const auto i = static_cast<size_t> (age);
        top = std::min (top, now[i]);
        bottom = std::max (bottom, now[i]);
        if (age < shownCount)
        {
            top = std::min (top, shown[i]);
            bottom = std::max (bottom, shown[i]);
        }
        shown[i] = now[i];
    }

    if (gainReduction)
    {
        // The area hangs from the top edge down to the curve.
        top = 0.0f;
        bottom += reductionReachBelowPx;
    }
    else
    {
        top -= inputReachPx;
        // The area stands on the bottom edge; where the curve grew, its closing edge moved.
        bottom = grew ? h : bottom + inputReachPx;
    }
    if (gainReduction && grew)
        bottom = std::max (bottom, reductionReachAbovePx);

    const auto margin = std::max (inputReachPx, reductionReachBelowPx);
    const auto left = w - static_cast<float> (to + curveReach) * spacing - margin;
    const auto right = w - static_cast<float> (from - curveReach) * spacing + margin;
    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

void GrDisplay::markAllShown()
{
    shownLook = currentLook();
    shownDial = currentDial();
    shownInput.count = 0;
    shownReduction.count = 0;
    historyChange (false);
    historyChange (true);
    curvesNeedComposing = true;
}

void GrDisplay::repaintWhatMoved()
{
    lastFrameRepaint = {};
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // A new background is on its way, or something changed the whole picture.
    if (backgroundDirty || ! (currentLook() == shownLook))
    {
        markAllShown();
        repaint();
        lastFrameRepaint = getLocalBounds();
        return;
    }

    juce::Rectangle<float> area;
    if (shownLook.curvesShown)
        area = historyChange (false).getUnion (historyChange (true));
    if (! area.isEmpty())
        curvesNeedComposing = true;

    // The dial's arc is drawn in steps along its sweep, so even a tiny move of its end can show:
    // any move of the needle or the peak hold repaints the dial. Both come to rest exactly.
    const auto dial = currentDial();
    if (! (dial == shownDial))
    {
        area = area.getUnion (dialArea());
        shownDial = dial;
    }

    juce::RectangleList<int> changed (area.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
    changed.subtract (coveredArea);
    for (const auto& part : changed)
        repaint (part);
    lastFrameRepaint = changed.getBounds();
}
} // namespace compui
