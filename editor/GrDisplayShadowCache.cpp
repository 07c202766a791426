#include "editor/GrDisplay.h"

#include "editor/DirectImageBlit.h"
#include "editor/GrDisplayColours.h"

#include <algorithm>
#include <cmath>

namespace compui
{
using namespace grcolours;

namespace
{
// How far above the input curve and the threshold label the lower band's drawing reaches.
constexpr float inputReach = 2.0f + 3.0f;
// How far below the reduction curve its strokes reach: the shifted stroke's offset, the widest
// stroke's half width, and room for anti-aliasing.
constexpr float reductionReach = 2.4f + 2.5f + 3.0f;

juce::Colour alpha (juce::Colour c, float a)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, a));
}

// A colour as a shadow of the given alpha leaves it: mixed towards the panel base, alpha kept.
juce::Colour shadowed (juce::Colour c, float shadowAlpha)
{
    const auto mix = [shadowAlpha] (float from, float to) { return from + (to - from) * shadowAlpha; };
    return juce::Colour::fromFloatRGBA (mix (c.getFloatRed(), panelBase.getFloatRed()),
                                        mix (c.getFloatGreen(), panelBase.getFloatGreen()),
                                        mix (c.getFloatBlue(), panelBase.getFloatBlue()), c.getFloatAlpha());
}
} // namespace

// The shadow blends each pixel towards the panel base by its alpha, so a colour drawn over the
// shadowed background looks exactly as if drawn under the shadow when it is shadowed the same way.
juce::FillType GrDisplay::underShadow (juce::Colour colour) const
{
    const juce::Point<float> centre (gaugeCentreX, gaugeCentreY - shadowLift * gaugeRadius);
    juce::ColourGradient gradient (shadowed (colour, shadowCentreAlpha / 255.0f), centre, colour,
                                   centre.translated (shadowRadiusFactor * gaugeRadius, 0.0f), true);
    gradient.addColour (shadowMiddlePosition, shadowed (colour, shadowMiddleAlpha / 255.0f));
    return juce::FillType (gradient);
}

bool GrDisplay::isInDialShadow (juce::Rectangle<float> area) const
{
    const juce::Point<float> centre (gaugeCentreX, gaugeCentreY - shadowLift * gaugeRadius);
    const auto nearest = area.getConstrainedPoint (centre);
    return nearest.getDistanceFrom (centre) < shadowRadiusFactor * gaugeRadius;
}

bool GrDisplay::prepareShadowCache (float brightness)
{
    if (! currentBackground.isValid() || (crossfade < 1.0f && previousBackground.isValid()) || gaugeRadius <= 0.0f)
        return false;

    const ShadowKey key { backgroundGeneration, brightness, glow, shownAccent().getARGB() };
    if (key == shadowKey && shadedBackground.isValid())
        return true;

    // While colours or brightness move from frame to frame, drawing directly is cheaper than
    // rebuilding; the images are made once the picture has held still for a frame.
    if (! (key == pendingShadowKey))
    {
        pendingShadowKey = key;
        return false;
    }

    const auto width = currentBackground.getWidth();
    const auto height = currentBackground.getHeight();
    const auto toImage = juce::AffineTransform::scale (renderScale);
    const auto h = static_cast<float> (getHeight());

    plainBackground = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    {
        juce::Graphics g (plainBackground);
        g.addTransform (toImage);
        drawBackgroundLayer (g, brightness);
    }
    shadedBackground = plainBackground.createCopy();
    {
        juce::Graphics g (shadedBackground);
        g.addTransform (toImage);
        drawDialShadow (g);
    }

    // The input curve and its area never rise above the middle of the display; its strokes reach
    // a little higher.
    shadedLowerTop = std::max (0, static_cast<int> (std::floor ((h * 0.5f - inputReach) * renderScale)));
    const auto lowerRows = std::max (1, height - shadedLowerTop);
    shadedInputFill = juce::Image (juce::Image::RGB, width, lowerRows, false, juce::SoftwareImageType());
    {
        juce::Graphics g (shadedInputFill);
        g.addTransform (toImage.translated (0.0f, static_cast<float> (-shadedLowerTop)));
        drawBackgroundLayer (g, brightness);
        g.setGradientFill (inputFillGradient());
        g.fillAll();
        drawDialShadow (g);
    }

    // The shadow alone, to draw the curves as if under it. The reduction curve's strokes reach
    // no lower than 36 % of the height plus their reach.
    if (shadowKey.backgroundGeneration != backgroundGeneration || dialShadow.width != width || dialShadow.height != height)
    {
        juce::Image shadow (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (shadow);
            g.addTransform (toImage);
            drawDialShadow (g);
        }
        dialShadow.shadowColour = panelBase;
        dialShadow.build (shadow, static_cast<int> (std::ceil ((0.36f * h + reductionReach) * renderScale)) + 2);
    }

    if (frame.getWidth() != width || frame.getHeight() != height)
        frame = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    if (reductionFillColumn.getHeight() != height)
        reductionFillColumn = juce::Image (juce::Image::ARGB, 1, height, true, juce::SoftwareImageType());
    if (curveRaster == nullptr)
        curveRaster = std::make_unique<GrCurveRaster>();
    curveRaster->invalidate();
    curvesNeedComposing = true;

    shadowKey = key;
    return true;
}

// The curves, the threshold line and their areas over the shadowed background, into 'frame'.
void GrDisplay::composeCurves()
{
    const auto w = static_cast<float> (getWidth());
    const auto s = renderScale;
    const auto toPixels = juce::AffineTransform::scale (s);
    const auto accentColour = shownAccent();
    const auto lightColourShown = shownAccentLight();

    buildHistoryPath (inputCurve, false);
    buildHistoryPath (grCurve, true);
    GrCurveRaster::flatten (inputCurve, toPixels, inputPoints);
    GrCurveRaster::flatten (grCurve, toPixels, reductionPoints);

    // The reduction area's gradient, row by row, exactly as the renderer computes it.
    const auto reductionRows = std::min (
        reductionFillColumn.getHeight(),
        static_cast<int> (std::ceil ((0.36f * static_cast<float> (getHeight()) + 2.0f) * s)));
    reductionFillColumn.clear (reductionFillColumn.getBounds());
    {
        juce::Graphics g (reductionFillColumn);
        g.addTransform (toPixels);
        g.setGradientFill (reductionFillGradient());
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, static_cast<float> (reductionRows) / s));
    }
    reductionFillRows.resize (static_cast<size_t> (reductionRows));
    {
        const juce::Image::BitmapData column (reductionFillColumn, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < reductionRows; ++y)
            reductionFillRows[static_cast<size_t> (y)] = *reinterpret_cast<const juce::PixelARGB*> (
                column.getPixelPointer (0, y));
    }

    juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData shaded (shadedBackground, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData plain (plainBackground, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData inputArea (shadedInputFill, juce::Image::BitmapData::readOnly);
    GrCurveRaster::Target target { pixels, shaded, plain, dialShadow };
    auto& raster = *curveRaster;
    raster.beginFrame (target);

    auto line = juce::Rectangle<float>();
    auto lineColour = juce::Colours::transparentBlack;
    if (isLineOnScale())
    {
        const auto k = (hovering || dragging) ? 1.6f : 1.0f;
        line = juce::Rectangle<float> (0.0f, thresholdToY() - 0.5f, w, 1.0f).transformedBy (toPixels);
        lineColour = alpha (accentColour, std::min (0.3f * k, 1.0f) * glow);
    }
    strokes = { { 4.0f * s, 0.0f, alpha (inputLine, 0.1f * glow) }, { 1.1f * s, 0.0f, alpha (inputLine, 0.45f * glow) } };
    raster.drawBelow (target, inputPoints, inputArea, shadedLowerTop, strokes, line, lineColour);

    strokes = { { 2.0f * s, 2.4f * s, alpha (lightColourShown, 0.5f * glow) },
                { 5.0f * s, 0.0f, alpha (accentColour, 0.2f * glow) },
                { 1.3f * s, 0.0f, alpha (lightColourShown, 0.85f * glow) } };
    raster.drawAbove (target, reductionPoints, reductionFillRows, strokes);
}

bool GrDisplay::paintUnderCachedShadow (juce::Graphics& g, float brightness)
{
    if (! prepareShadowCache (brightness))
        return false;

    // Images are drawn at the current opacity, which every colour change resets.
    g.setOpacity (1.0f);
    const auto& shown = model.getSampleCount() < 3 ? shadedBackground : frame;
    // The kept frame still shows the curves as last composed while they have not moved on screen.
    if (model.getSampleCount() >= 3 && curvesNeedComposing)
    {
        composeCurves();
        curvesNeedComposing = false;
    }
    if (! (juce::approximatelyEqual (renderScale, 1.0f) && drawImageDirect (g, shown, {})))
        g.drawImageTransformed (shown, juce::AffineTransform::scale (1.0f / renderScale));
    if (model.getSampleCount() >= 3 && isLineOnScale())
        drawThresholdLabel (g, true);
    return true;
}
} // namespace compui
