/*
 * Paints the gain-reduction display each frame. A cached background image holds the glass panel,
 * grid, corner shade and grain, rendered at the physical pixel scale; over it come the input and
 * reduction history curves and a radial dial shadow, and then the dial and readout on top. paint
 * rebuilds the image only when it is marked dirty or the pixel scale changes, and it may
 * cross-fade from the previous image. When paintUnderCachedShadow returns true, it takes the place
 * of the background, curve and shadow steps. The dial and readout read the centre and radius that
 * rebuildGaugePaths sets, and the stroked outlines of the scale are cached for each pixel scale.
 */
#include "editor/GrDisplay.h"

#include "editor/GrDisplayColours.h"

#include "ui-kit/glass/Easing.h"
#include "ui-kit/glass/Grain.h"
#include "ui-kit/glass/KitFont.h"

#include <algorithm>
#include <cmath>

namespace compui
{
namespace
{
using namespace grcolours;

constexpr float dialHalfSweep = 1.15f; // radians either side of straight up
constexpr float dialCurve = 0.62f;     // the dial opens up small reductions
// This factor multiplies the background brightness while the display is bypassed.
constexpr float bypassDim = 0.3f;

// A colour with its alpha set to a (0..1, clamped).
juce::Colour alpha (juce::Colour c, float a)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, a));
}

juce::PathStrokeType stroke (float width, juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::butt,
                             juce::PathStrokeType::JointStyle joints = juce::PathStrokeType::curved)
{
    // PathStrokeType's constructor takes the joint style before the end style, so the order here
    // is switched back from this function's parameters.
    return { width, joints, ends };
}

// Strokes a long curve with the clip held to the area it covers, which keeps the renderer's
// scan-line table to those rows.
void strokeCurve (juce::Graphics& g, const juce::Path& curve, float width, const juce::AffineTransform& transform = {})
{
    const juce::Graphics::ScopedSaveState state (g);
    // The clip is the curve's transformed bounds, grown by half the stroke width plus 2 px and
    // rounded outward to whole pixels. The saved state puts the old clip back on return.
    g.reduceClipRegion (
        curve.getBoundsTransformed (transform).expanded (width * 0.5f + 2.0f).getSmallestIntegerContainer());
    g.strokePath (curve, stroke (width), transform);
}

float physicalScale (juce::Graphics& g)
{
    // The result is at least 1, so the background image never has fewer pixels than logical units.
    return std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}
} // namespace

float GrDisplay::dialFraction (float db)
{
    // 0..24 dB maps to 0..1, and the result is raised to 0.62. For example, 3 dB gives 0.125^0.62
    // ≈ 0.275, so the first eighth of the range takes more than a quarter of the sweep.
    return std::pow (juce::jlimit (0.0f, 1.0f, db / 24.0f), dialCurve);
}

float GrDisplay::needleAngle (float db)
{
    // A fraction of 0 gives -1.15 rad, the left end of the scale; 0.5 points straight up and 1
    // gives +1.15 rad.
    return (2.0f * dialFraction (db) - 1.0f) * dialHalfSweep;
}

// Values below 0.05 dB read "0.0"; anything larger is shown with one decimal and a minus sign.
juce::String GrDisplay::formatReadout (float db)
{
    // A reduction reads as a negative level.
    return db < 0.05f ? juce::String ("0.0") : "-" + juce::String (db, 1);
}

juce::Point<float> GrDisplay::dialPoint (float angle, float radius) const
{
    // Angle 0 points straight up. Screen y grows downward, so positive angles turn clockwise, to
    // the right.
    return { gaugeCentreX + radius * std::sin (angle), gaugeCentreY - radius * std::cos (angle) };
}

juce::Colour GrDisplay::shownAccent() const
{
    return bypassed ? bypassedAccent : accent;
}

juce::Colour GrDisplay::shownAccentLight() const
{
    return bypassed ? bypassedAccentLight : accentLight;
}

float GrDisplay::leftLabelX() const
{
    // Labels sit 9 px clear of the meter, or 14 px in from the edge when there is no meter.
    return leftMeterArea.isEmpty() ? 14.0f : leftMeterArea.getRight() + 9.0f;
}

float GrDisplay::rightLabelEdge() const
{
    return rightMeterArea.isEmpty() ? static_cast<float> (getWidth()) - 14.0f : rightMeterArea.getX() - 9.0f;
}

//==============================================================================
void GrDisplay::rebuildGaugePaths()
{
    arcPath.clear();
    majorTickPath.clear();
    minorTickPath.clear();
    // Setting outlineScale to 0 makes drawDial stroke the scale outlines again from the new paths.
    outlineScale = 0.0f;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    if (w <= 0.0f || h <= 0.0f)
    {
        // With a zero radius, drawDialShadow returns and drawDial skips the reduction arc.
        gaugeRadius = 0.0f;
        return;
    }

    // The radius fits within both 28% of the width and 44% of the height. The centre sits 0.4 r
    // below the middle, which puts the top of the arc at h / 2 - 0.6 r.
    gaugeRadius = std::min (0.28f * w, 0.44f * h);
    gaugeCentreX = w * 0.5f;
    gaugeCentreY = h * 0.5f + 0.4f * gaugeRadius;
    const auto r = gaugeRadius;

    // The arc spans -1.15 to +1.15 rad, the same sweep that needleAngle maps 0..24 dB onto.
    arcPath.addCentredArc (gaugeCentreX, gaugeCentreY, r, r, 0.0f, -dialHalfSweep, dialHalfSweep, true);

    // There is one tick per dB, with the major ticks at 0, 3, 6, 12 and 24. Each tick starts 1 px
    // inside the arc and runs 7.5 px (major) or 4.5 px (minor) in from the arc.
    for (int db = 0; db <= 24; ++db)
    {
        const bool major = db == 0 || db == 3 || db == 6 || db == 12 || db == 24;
        const auto angle = needleAngle (static_cast<float> (db));
        auto& path = major ? majorTickPath : minorTickPath;
        path.startNewSubPath (dialPoint (angle, r - 1.0f));
        path.lineTo (dialPoint (angle, r - (major ? 7.5f : 4.5f)));
    }
}

//==============================================================================
void GrDisplay::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto scale = physicalScale (g);

    // The background is rebuilt when it is dirty or the physical scale has changed, but only while
    // the component has a size; otherwise the old image is kept.
    if ((backgroundDirty || ! juce::approximatelyEqual (scale, renderScale)) && w > 0.0f && h > 0.0f)
    {
        const bool sameScale = juce::approximatelyEqual (scale, renderScale);
        renderScale = scale;
        // A cross-fade starts only when a swap was requested, an image exists and the scale is
        // unchanged. A change of scale drops the previous image and shows the new one at once.
        if (animateSwap && currentBackground.isValid() && sameScale)
        {
            std::swap (previousBackground, currentBackground);
            crossfade = 0.0f;
        }
        else
        {
            previousBackground = {};
            crossfade = 1.0f;
        }

        // The image size is in physical pixels, rounded up and at least 1. For example, 200.3
        // logical px at scale 1.5 gives 301.
        const auto pw = std::max (1, static_cast<int> (std::ceil (w * scale)));
        const auto ph = std::max (1, static_cast<int> (std::ceil (h * scale)));
        // A new image is made only when the size or format differs; otherwise the current one is
        // drawn over in place.
        if (! currentBackground.isValid() || currentBackground.getWidth() != pw || currentBackground.getHeight() != ph
            || currentBackground.getFormat() != juce::Image::RGB)
            currentBackground = juce::Image (juce::Image::RGB, pw, ph, false);

        juce::Graphics bg (currentBackground);
        // Drawing happens in logical units, scaled up to the image's pixels.
        bg.addTransform (juce::AffineTransform::scale (renderScale));
        renderBackground (bg);
        backgroundDirty = false;
        animateSwap = false;
        ++backgroundGeneration;
    }

    // Bypass dims the background to 0.3 of the glow.
    const auto brightness = (bypassed ? bypassDim : 1.0f) * glow;
    if (! paintUnderCachedShadow (g, brightness))
    {
        drawBackgroundLayer (g, brightness);
        if (model.getSampleCount() >= 3)
        {
            drawInputCurve (g);
            drawReductionCurve (g);
        }
        drawDialShadow (g);
    }

    // The dial and readout are drawn on every frame, over whatever the steps above produced.
    drawDial (g);
    drawReadout (g);
}

void GrDisplay::drawBackgroundLayer (juce::Graphics& g, float brightness)
{
    // panelBase shows wherever there is no image, or where the image is drawn partly transparent
    // below 0.999 brightness.
    if (! currentBackground.isValid() || brightness < 0.999f)
        g.fillAll (panelBase);

    if (currentBackground.isValid() && brightness > 0.004f)
    {
        // The images are in physical pixels, so scaling by 1 / renderScale maps them back to
        // logical coordinates.
        const auto toLogical = juce::AffineTransform::scale (1.0f / renderScale);
        // During a cross-fade, the old image is drawn at full brightness and the new one over it
        // with an eased opacity.
        if (crossfade < 1.0f && previousBackground.isValid())
        {
            g.setOpacity (brightness);
            g.drawImageTransformed (previousBackground, toLogical);
            g.setOpacity (rarozed::glass::easeOut (crossfade) * brightness);
            g.drawImageTransformed (currentBackground, toLogical);
        }
        else
        {
            g.setOpacity (brightness);
            g.drawImageTransformed (currentBackground, toLogical);
        }
        // Opacity is reset so that later drawing is not faded.
        g.setOpacity (1.0f);
    }
}

// Lifts the dial and its readout off the curves behind them.
void GrDisplay::drawDialShadow (juce::Graphics& g)
{
    // The shadow's centre is lifted shadowLift radii above the dial centre. The ellipse's bounding
    // square matches the gradient's radius, so the fill stops where the alpha reaches 0.
    const juce::Point<float> centre (gaugeCentreX, gaugeCentreY - shadowLift * gaugeRadius);
    const auto radius = shadowRadiusFactor * gaugeRadius;
    if (radius <= 0.0f)
        return;

    // The gradient is all panelBase: shadowCentreAlpha at the centre, shadowMiddleAlpha at
    // shadowMiddlePosition, and clear at the rim.
    juce::ColourGradient shade (panelBase.withAlpha (shadowCentreAlpha), centre,
                                panelBase.withAlpha (static_cast<juce::uint8> (0)), centre.translated (radius, 0.0f),
                                true);
    shade.addColour (shadowMiddlePosition, panelBase.withAlpha (shadowMiddleAlpha));
    g.setGradientFill (shade);
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
}

//==============================================================================
void GrDisplay::buildHistoryPath (juce::Path& path, bool gainReduction) const
{
    path.clear();
    const auto n = model.getSampleCount();
    const auto writeIndex = model.getWriteIndex();
    const auto w = static_cast<float> (getWidth());
    // The spacing spreads the 480 slots across the width, with the newest sample at x = w; fewer
    // samples fill only the right-hand part.
    const auto spacing = w / static_cast<float> (historySize - 1);
    const auto& values = gainReduction ? model.grRing() : model.inputRing();

    const auto point = [&] (int i)
    {
        // Sample i counts from the oldest sample stored. For example, writeIndex 5, n 480 and i 0
        // give slot (5 - 480 + 0 + 480) % 480 = 5, the oldest slot.
        const auto slot = static_cast<size_t> ((writeIndex - n + i + historySize) % historySize);
        // The newest sample (i = n - 1) sits at x = w, and each older sample is one spacing
        // further left.
        const auto x = w - static_cast<float> (n - 1 - i) * spacing;
        return juce::Point<float> (x, gainReduction ? grScaleY (values[slot]) : inputScaleY (values[slot]));
    };

    path.startNewSubPath (point (0));
    // Every even sample from 2 on is a quadratic control point, and the curve ends each piece
    // halfway to the next control point; odd samples are never read. For example, n = 7 gives
    // controls 2 and 4 with ends at mid(2,4) and mid(4,6), then a line to sample 6.
    for (int j = 2; j + 2 < n; j += 2)
    {
        const auto control = point (j);
        const auto next = point (j + 2);
        path.quadraticTo (control, (control + next) * 0.5f);
    }
    path.lineTo (point (n - 1));
}

juce::ColourGradient GrDisplay::inputFillGradient() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto accentColour = shownAccent();
    const auto foot = accentColour.withBrightness (std::min (1.0f, accentColour.getBrightness() * 1.35f));
    // This is a vertical gradient from mid-height, with inputFillTop at alpha 107/255, down to the
    // bottom edge, where the accent has its brightness raised 1.35 times (capped at 1) and alpha
    // 0.06 of glow. inputFillFoot at alpha 38 sits at 80%.
    juce::ColourGradient fill (inputFillTop.withAlpha (static_cast<juce::uint8> (107)), w * 0.5f, h * 0.5f,
                               alpha (foot, 0.06f * glow), w * 0.5f, h, false);
    fill.addColour (0.8, inputFillFoot.withAlpha (static_cast<juce::uint8> (38)));
    return fill;
}

// Deepens and brightens towards the reduction curve, reaching down to the peak hold.
juce::ColourGradient GrDisplay::reductionFillGradient() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto accentColour = shownAccent();
    // The gradient's depth follows the peak hold: 24 dB reaches 36% of the height, and the depth
    // is never less than 26 px. For example, h 400 and a peak of 12 dB give 72 px.
    const auto depth = std::max (juce::jlimit (0.0f, 24.0f, model.getPeakHoldDb()) * 0.36f * h / 24.0f, 26.0f);
    // q places the 0.12 stop 20 px above the gradient's end, kept within 0.5..0.97. At 72 px it is
    // 52 / 72 ≈ 0.72; at 26 px it would be 0.23 and is raised to 0.5.
    const auto q = juce::jlimit (0.5f, 0.97f, (depth - 20.0f) / depth);
    juce::ColourGradient fill (accentColour.withAlpha (0.0f), w * 0.5f, 0.0f, alpha (shownAccentLight(), 0.32f * glow),
                               w * 0.5f, depth, false);
    fill.addColour (0.45, alpha (accentColour, 0.02f * glow));
    fill.addColour (q, alpha (accentColour, 0.12f * glow));
    return fill;
}

// Input level: an area under the curve fading towards the accent at the bottom, the curve itself,
// and the threshold line with its small label.
void GrDisplay::drawInputCurve (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto spacing = w / static_cast<float> (historySize - 1);

    buildHistoryPath (inputCurve, false);
    // The area runs along the curve, down the right edge to the bottom, back along the bottom to
    // the oldest sample's x, and closes up to the start.
    areaPath = inputCurve;
    areaPath.lineTo (w, h);
    areaPath.lineTo (w - static_cast<float> (model.getSampleCount() - 1) * spacing, h);
    areaPath.closeSubPath();
    g.setGradientFill (inputFillGradient());
    g.fillPath (areaPath);

    // A wide, faint stroke under a thin, brighter one gives the line a glow.
    g.setColour (alpha (inputLine, 0.1f * glow));
    strokeCurve (g, inputCurve, 4.0f);
    g.setColour (alpha (inputLine, 0.45f * glow));
    strokeCurve (g, inputCurve, 1.1f);

    if (isLineOnScale())
    {
        // Hovering over or dragging the threshold brightens both the line and its label by 1.6.
        const auto k = (hovering || dragging) ? 1.6f : 1.0f;
        g.setColour (alpha (shownAccent(), std::min (0.3f * k, 1.0f) * glow));
        g.fillRect (juce::Rectangle<float> (0.0f, thresholdToY() - 0.5f, w, 1.0f));
        drawThresholdLabel (g, false);
    }
}

void GrDisplay::drawThresholdLabel (juce::Graphics& g, bool underCachedShadow)
{
    const auto s = uiScale;
    const auto k = (hovering || dragging) ? 1.6f : 1.0f;
    const auto y = thresholdToY();
    // The label box is 34 by 11 (scaled), ends at the right label edge and sits just above the
    // threshold line. For example, y 100 at scale 1 covers rows 87 to 98.
    const juce::Rectangle<float> label (rightLabelEdge() - 34.0f * s, y - 13.0f * s, 34.0f * s, 11.0f * s);
    const auto labelColour = alpha (shownAccent(), std::min (0.75f * k, 1.0f) * glow);
    // Text keeps its exact placement only in a plain colour, so over the cached shadow the label
    // takes the shadowed paint only where the shadow reaches it.
    g.setFillType (underCachedShadow && isInDialShadow (label) ? underShadow (labelColour)
                                                               : juce::FillType (labelColour));
    g.setFont (rarozed::glass::kitFontKerned (8.4f * s, 0.14f, false));
    g.drawText ("THR", label, juce::Justification::centredRight, false);
}

// Gain reduction: an area hanging from the top edge and three strokes of the curve.
void GrDisplay::drawReductionCurve (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto spacing = w / static_cast<float> (historySize - 1);
    const auto accentColour = shownAccent();
    const auto lightColourShown = shownAccentLight();

    buildHistoryPath (grCurve, true);
    // This area is closed along the top edge rather than the bottom, so it hangs down to the
    // curve.
    areaPath = grCurve;
    areaPath.lineTo (w, 0.0f);
    areaPath.lineTo (w - static_cast<float> (model.getSampleCount() - 1) * spacing, 0.0f);
    areaPath.closeSubPath();
    g.setGradientFill (reductionFillGradient());
    g.fillPath (areaPath);

    // A light stroke shifted 2.4 px down goes first, then a wide, faint accent glow, and finally a
    // thin, bright line on top.
    g.setColour (alpha (lightColourShown, 0.5f * glow));
    strokeCurve (g, grCurve, 2.0f, juce::AffineTransform::translation (0.0f, 2.4f));
    g.setColour (alpha (accentColour, 0.2f * glow));
    strokeCurve (g, grCurve, 5.0f);
    g.setColour (alpha (lightColourShown, 0.85f * glow));
    strokeCurve (g, grCurve, 1.3f);
}

void GrDisplay::drawDial (juce::Graphics& g)
{
    const auto cx = gaugeCentreX, cy = gaugeCentreY, r = gaugeRadius;
    const auto s = uiScale;
    const auto accentColour = shownAccent();
    const auto lightColourShown = shownAccentLight();

    // Arc of the current reduction.
    const auto f = dialFraction (shownNeedleDb());
    // This is the same angle needleAngle would give, worked out from the f already at hand.
    const auto angle = (2.0f * f - 1.0f) * dialHalfSweep;
    // The arc is skipped below 0.004 of the sweep or when the radius is too small to draw.
    if (f > 0.004f && r > 1.0f)
    {
        needlePath.clear();
        needlePath.addCentredArc (cx, cy, r, r, 0.0f, -dialHalfSweep, angle, true);
        g.setColour (alpha (accentColour, 0.14f * glow));
        g.strokePath (needlePath, stroke (8.0f, juce::PathStrokeType::rounded));
        // The gradient runs diagonally across the dial's bounding square, from bottom-left in the
        // accent to top-right in the light accent.
        g.setGradientFill (juce::ColourGradient (accentColour.withMultipliedAlpha (glow), cx - r, cy + r,
                                                 lightColourShown.withMultipliedAlpha (glow), cx + r, cy - r, false));
        g.strokePath (needlePath, stroke (3.0f, juce::PathStrokeType::rounded));
    }

    // Scale, ticks and their labels.
    // The scale never moves: its strokes are made once per pixel scale, as strokePath would make them.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The outlines are stroked again only when the pixel scale differs from outlineScale, which
    // rebuildGaugePaths resets to 0 whenever it makes new paths.
    if (! juce::approximatelyEqual (pixelScale, outlineScale))
    {
        stroke (1.6f).createStrokedPath (arcOutline, arcPath, {}, pixelScale);
        stroke (1.2f, juce::PathStrokeType::butt, juce::PathStrokeType::mitered)
            .createStrokedPath (majorTickOutline, majorTickPath, {}, pixelScale);
        stroke (1.0f, juce::PathStrokeType::butt, juce::PathStrokeType::mitered)
            .createStrokedPath (minorTickOutline, minorTickPath, {}, pixelScale);
        outlineScale = pixelScale;
    }
    g.setColour (labelGrey);
    g.fillPath (arcOutline);
    g.setColour (labelGrey.withAlpha (static_cast<juce::uint8> (230)));
    g.fillPath (majorTickOutline);
    g.setColour (scaleText.withAlpha (static_cast<juce::uint8> (230)));
    g.fillPath (minorTickOutline);

    g.setColour (labelGrey);
    g.setFont (rarozed::glass::kitFontKerned (10.5f * s, 0.06f, false));
    // The labels sit 13 px outside the arc; this gap grows with uiScale but never shrinks below 13
    // px.
    const auto labelDistance = r + 13.0f * std::max (s, 1.0f);
    for (const auto db : { 0, 3, 6, 12, 24 })
    {
        const auto at = dialPoint (needleAngle (static_cast<float> (db)), labelDistance);
        g.drawText (juce::String (db), juce::Rectangle<float> (at.x - 12.0f, at.y - 6.5f, 24.0f, 13.0f),
                    juce::Justification::centred, false);
    }

    // The peak mark runs from 2 px outside the arc to 8 px inside it.
    if (model.getPeakHoldDb() > 0.05f)
    {
        const auto peakAngle = needleAngle (model.getPeakHoldDb());
        g.setColour (alpha (lightColourShown, 0.9f * glow));
        g.drawLine (juce::Line<float> (dialPoint (peakAngle, r + 2.0f), dialPoint (peakAngle, r - 8.0f)), 2.0f);
    }

    // Needle with a glowing tip.
    const juce::Line<float> needle (dialPoint (angle, 0.55f * r), dialPoint (angle, r - 2.0f));
    // The needle runs from 55% of the radius to 2 px inside the arc, as a wide, faint stroke under
    // a narrow one. Its tip gets a solid 4.4 px dot and a faint 11 px halo.
    g.setColour (alpha (accentColour, 0.26f * glow));
    g.drawLine (needle, 7.0f);
    g.setColour (accentColour.withMultipliedAlpha (glow));
    g.drawLine (needle, 2.2f);
    const auto tip = needle.getEnd();
    g.setColour (lightColourShown.withMultipliedAlpha (glow));
    g.fillEllipse (juce::Rectangle<float> (4.4f, 4.4f).withCentre (tip));
    g.setColour (alpha (lightColourShown, 0.28f * glow));
    g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (tip));
}

void GrDisplay::drawReadout (juce::Graphics& g)
{
    const auto s = uiScale;
    // t keeps the font sizes from reaching 0 at tiny scales.
    const auto t = std::max (s, 0.05f);
    const juce::Rectangle<float> box (gaugeCentreX - 150.0f * s, gaugeCentreY - 0.3f * gaugeRadius - 28.0f * s,
                                      300.0f * s, 56.0f * s);

    const auto number = formatReadout (shownNeedleDb());
    const juce::String unit ("DB");
    const auto numberFont = rarozed::glass::kitFont (52.0f * t, false);
    const auto unitFont = rarozed::glass::kitFontKerned (12.0f * t, 0.1f, true);
    const auto gap = 5.0f * t;
    const auto numberWidth = numberFont.getStringWidthFloat (number);
    const auto unitWidth = unitFont.getStringWidthFloat (unit);

    // The number, the gap and the unit are centred together as one run in the 300-wide box.
    const auto x = box.getX() + (300.0f * s - (gap + numberWidth + unitWidth)) * 0.5f;
    // A glyph spans from baseline - ascent to baseline + descent, so this baseline centres that
    // span on the box's middle row.
    const auto baseline = juce::roundToInt (box.getCentreY() + (numberFont.getAscent() - numberFont.getDescent()) * 0.5f);

    g.setFont (numberFont);
    g.setColour (valueText);
    g.drawSingleLineText (number, juce::roundToInt (x), baseline, juce::Justification::left);
    g.setFont (unitFont);
    g.setColour (labelGrey);
    g.drawSingleLineText (unit, juce::roundToInt (x + numberWidth + gap), baseline, juce::Justification::left);

    g.setFont (rarozed::glass::kitFontKerned (12.0f * s, 0.12f, true));
    // The caption's 14-high row starts 2 px (scaled) above the bottom of the box.
    g.drawText (bypassed ? "BYPASSED" : "GAIN REDUCTION",
                juce::Rectangle<float> (gaugeCentreX - 150.0f * s, box.getBottom() + 5.0f * s - 7.0f * s, 300.0f * s,
                                        14.0f * s),
                juce::Justification::centred, false);
}

//==============================================================================
void GrDisplay::renderBackground (juce::Graphics& g)
{
    const juce::Rectangle<float> area (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    // The RGB image is filled opaque first. The panel goes on at full strength, then the grid,
    // then a corner shade of 0.14 and grain over everything.
    g.fillAll (panelBase);
    drawGlassPanel (g, area, lightColour, tintFor (lightColour), 1.0f);
    drawGrid (g);
    drawCornerShade (g, area, 0.14f);
    rarozed::glass::drawGrain (g, area, 0.008f);
}

void GrDisplay::drawGrid (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    const auto s = uiScale;

    g.setFont (rarozed::glass::kitFontKerned (8.925f * s, 0.08f, false));
    for (const auto db : { 6, 12, 18, 24 })
        drawGridLabel (g, grScaleY (static_cast<float> (db)), juce::String (db));

    // Input labels stop above the knob panel, or above the bottom without one.
    const auto bottom = panelTop > 0.0f ? panelTop : h;
    for (const auto db : { -6, -12, -18 })
    {
        // The input scale covers -60..0 dBFS over the lower half, with 0 dB at mid-height. For
        // example, -6 dB at h 400 lies at 400 - 0.9 * 200 = 220.
        const auto y = h - (static_cast<float> (db) + 60.0f) / 60.0f * h * 0.5f;
        // Labels that would come within 8 px of the panel top, or of the bottom, are dropped.
        if (y < bottom - 8.0f)
            drawGridLabel (g, y, juce::String (db));
    }

    // A tick every 60 frames of history along the panel's top edge.
    if (panelTop > 20.0f)
    {
        // Ticks fall 60 samples of history apart, counting left from the newest sample at the
        // right edge and stopping at x = 4.
        const auto step = w * 60.0f / static_cast<float> (historySize - 1);
        g.setColour (alpha (rules, 0.85f));
        for (auto x = w - step; x > 4.0f; x -= step)
            g.fillRect (juce::Rectangle<float> (x - 0.5f, panelTop - 7.0f, 1.0f, 6.0f));
    }

    for (const auto& meter : { leftMeterArea, rightMeterArea })
    {
        if (meter.isEmpty())
            continue;
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRoundedRectangle (meter, 5.0f);
        g.setColour (alpha (rules, 0.55f));
        // The outline is inset by half a pixel and shrunk by one, so the 1 px line stays inside
        // the meter's box.
        g.drawRoundedRectangle (juce::Rectangle<float> (meter.getX() + 0.5f, meter.getY() + 0.5f,
                                                        std::max (meter.getWidth() - 1.0f, 0.0f),
                                                        std::max (meter.getHeight() - 1.0f, 0.0f)),
                                5.0f, 1.0f);
    }

    g.setColour (scaleText);
    g.setFont (rarozed::glass::kitFontKerned (8.61f * s, 0.16f, false));
    const auto x = leftLabelX();
    g.drawText ("GR", juce::Rectangle<float> (x, 14.0f * s, 26.0f * s, 12.0f * s), juce::Justification::centredLeft,
                false);
    g.drawText ("IN", juce::Rectangle<float> (x, h * 0.5f - 16.0f * s, 26.0f * s, 12.0f * s),
                juce::Justification::centredLeft, false);
}

void GrDisplay::drawGridLabel (juce::Graphics& g, float y, const juce::String& text)
{
    const auto s = uiScale;
    g.setColour (gridLine);
    // Each grid label draws a 1 px rule across the full width and the same text at both sides.
    g.fillRect (juce::Rectangle<float> (0.0f, y - 0.5f, static_cast<float> (getWidth()), 1.0f));
    g.setColour (scaleText);
    g.drawText (text, juce::Rectangle<float> (leftLabelX(), y - 6.0f * s, 26.0f * s, 12.0f * s),
                juce::Justification::centredLeft, true);
    g.drawText (text, juce::Rectangle<float> (rightLabelEdge() - 26.0f * s, y - 6.0f * s, 26.0f * s, 12.0f * s),
                juce::Justification::centredRight, true);
}
} // namespace compui
