#include "editor/GrDisplay.h"

#include "editor/GrDisplayColours.h"

#include <algorithm>
#include <cmath>

namespace compui
{
using namespace grcolours;

namespace
{
// How far below the reduction curve its strokes reach: the shifted stroke's offset, the widest
// stroke's half width, and room for anti-aliasing.
constexpr float reductionReach = 2.4f + 2.5f + 3.0f;
// How far above the input curve and the threshold label the lower band's drawing reaches.
constexpr float inputReach = 2.0f + 3.0f;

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

juce::FillType GrDisplay::lowerImageFill (const juce::Image& image, float opacity) const
{
    juce::FillType fill (image, juce::AffineTransform::translation (0.0f, static_cast<float> (shadedLowerTop))
                                    .scaled (1.0f / renderScale));
    fill.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    return fill;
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

    shadedBackground = juce::Image (juce::Image::RGB, width, height, false);
    {
        juce::Graphics g (shadedBackground);
        g.addTransform (toImage);
        drawBackgroundLayer (g, brightness);
        drawDialShadow (g);
    }

    // The input curve and its area never rise above the middle of the display; its strokes reach
    // a little higher.
    shadedLowerTop = std::max (0, static_cast<int> (std::floor ((h * 0.5f - inputReach) * renderScale)));
    const auto lowerRows = std::max (1, height - shadedLowerTop);
    const auto toLowerImage = toImage.translated (0.0f, static_cast<float> (-shadedLowerTop));
    shadedInputFill = juce::Image (juce::Image::RGB, width, lowerRows, false);
    {
        juce::Graphics g (shadedInputFill);
        g.addTransform (toLowerImage);
        drawBackgroundLayer (g, brightness);
        g.setGradientFill (inputFillGradient());
        g.fillAll();
        drawDialShadow (g);
    }
    shadedInputLine = juce::Image (juce::Image::RGB, width, lowerRows, false);
    {
        juce::Graphics g (shadedInputLine);
        g.addTransform (toLowerImage);
        g.fillAll (inputLine);
        drawDialShadow (g);
    }

    // The reduction curve never goes below 36 % of the height.
    const auto bandRows = static_cast<int> (std::ceil ((0.36f * h + reductionReach + 2.0f) * renderScale));
    shadowOverReduction = juce::Image (juce::Image::ARGB, width, std::clamp (bandRows, 1, height), true);
    {
        juce::Graphics g (shadowOverReduction);
        g.addTransform (toImage);
        drawDialShadow (g);
    }

    shadowKey = key;
    return true;
}

bool GrDisplay::paintUnderCachedShadow (juce::Graphics& g, float brightness)
{
    if (! prepareShadowCache (brightness))
        return false;

    const auto toLogical = juce::AffineTransform::scale (1.0f / renderScale);
    // Images are drawn at the current opacity, which every colour change resets.
    g.setOpacity (1.0f);
    if (sampleCount < 3)
    {
        g.drawImageTransformed (shadedBackground, toLogical);
        return true;
    }

    // The reduction curve lives in a band at the top, the input curve and the threshold line below
    // it. Below, everything is drawn over the shadowed images as if under the shadow; the top band
    // is drawn as usual and then shadowed with the cached shadow.
    auto reductionBottom = 0.0f;
    auto inputTop = static_cast<float> (getHeight());
    for (int age = 0; age < sampleCount; ++age)
    {
        reductionBottom = std::max (reductionBottom, grScaleY (getGrHistory (age)));
        inputTop = std::min (inputTop, inputScaleY (getInputHistory (age)));
    }
    auto lowerTop = inputTop - inputReach;
    if (isLineOnScale())
        lowerTop = std::min (lowerTop, thresholdToY() - 13.0f * uiScale - inputReach);

    const auto split = static_cast<int> (std::ceil (reductionBottom + reductionReach));
    if (static_cast<float> (split) > lowerTop
        || static_cast<float> (split) * renderScale > static_cast<float> (shadowOverReduction.getHeight()))
        return false;

    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, split, getWidth(), getHeight() - split);
        g.drawImageTransformed (shadedBackground, toLogical);
        drawInputCurve (g, true);
    }

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, getWidth(), split);
    drawBackgroundLayer (g, brightness);
    drawReductionCurve (g);
    const auto reach = shadowRadiusFactor * gaugeRadius;
    g.reduceClipRegion (juce::Rectangle<float> (gaugeCentreX - reach, 0.0f, 2.0f * reach, static_cast<float> (split))
                            .getSmallestIntegerContainer());
    g.setOpacity (1.0f);
    g.drawImageTransformed (shadowOverReduction, toLogical);
    return true;
}
} // namespace compui
