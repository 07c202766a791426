/*
 * Paints the lit glass behind the display. It lays a flat wash of the light colour, then up to
 * four gradient layers: a wide halo, a tight core, a hue-shifted glow low on the left and a glow
 * rising from the floor, and then corner shading and grain. tintFor chooses each layer's strength
 * for a light colour, and boostWarmHue pushes the saturation of highlights for warm lights.
 * drawGlassPanel multiplies every layer's alpha by one strength, clamped to 0..1. A layer whose
 * strength is zero or less is skipped, and drawCornerShade returns at once for such a strength.
 */
#include "editor/GrDisplay.h"

#include "ui-kit/glass/Grain.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace compui
{
namespace
{
// tintFor recognises this one light colour by exact equality and gives it weaker halo, floor and
// core layers.
const juce::Colour optoLight { 0xfff2c14e };

// One gradient stop: position, colour and alpha.
struct Stop
{
    double position;
    juce::Colour colour;
    float alpha;
};

// Each stop's alpha is clamped to 0..1 and replaces the colour's own alpha, so callers can pass
// products of strengths without checking their range. In a radial gradient, 'from' is the centre
// and 'to' is a point on the rim.
juce::ColourGradient gradientOf (juce::Point<float> from, juce::Point<float> to, bool radial,
                                 std::initializer_list<Stop> stops)
{
    juce::ColourGradient gradient;
    gradient.point1 = from;
    gradient.point2 = to;
    gradient.isRadial = radial;
    for (const auto& stop : stops)
        gradient.addColour (stop.position, stop.colour.withAlpha (juce::jlimit (0.0f, 1.0f, stop.alpha)));
    return gradient;
}

// Only the HSB brightness is scaled, and it is capped at 1; hue, saturation and alpha are kept.
// For example, brightness 0.5 with factor 1.55 becomes 0.775, and 0.8 becomes 1.0 rather than
// 1.24.
juce::Colour withHsbBrightnessScaled (juce::Colour c, float factor)
{
    return juce::Colour (c.getHue(), c.getSaturation(), std::min (1.0f, c.getBrightness() * factor), c.getFloatAlpha());
}

// Each channel moved five sevenths of the way from white toward the colour.
juce::Colour tintTowardsWhite (juce::Colour c)
{
    // Worked through: a channel of 0 becomes 255 - 255 * 5 / 7 = 72.86, which truncates to 72; a
    // channel of 255 stays 255.
    const auto channel = [] (juce::uint8 v)
    { return static_cast<juce::uint8> (255.0 - (255.0 - static_cast<double> (v)) * 5.0 / 7.0); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour withHueShifted (juce::Colour c, float shift)
{
    // The shifted hue is wrapped back into 0..1. For example 0.98 + 0.06 = 1.04 becomes 0.04, and
    // 0.02 - 0.06 = -0.04 becomes 0.96. The result always has full alpha.
    auto hue = c.getHue() + shift;
    hue -= std::floor (hue);
    return juce::Colour (hue, c.getSaturation(), c.getBrightness(), 1.0f);
}
} // namespace

// The opto light and every other colour differ only in the halo, floor and core strengths. Corner
// shade and grain are 0 here, so they add nothing to a panel drawn with this tint.
GrDisplay::GlassTint GrDisplay::tintFor (juce::Colour light)
{
    const bool opto = light == optoLight;
    const auto hue = light.getHue();
    GlassTint tint;
    tint.baseFill = 0.03f;
    tint.haloStrength = opto ? 0.123f : 0.15f;
    tint.shiftedStrength = 0.05f;
    // Warm yellows and oranges shift towards red, everything else the other way.
    tint.hueShift = (hue > 0.04f && hue < 0.22f) ? -0.06f : 0.06f;
    tint.floorStrength = opto ? 0.0697f : 0.085f;
    tint.cornerShade = 0.0f;
    tint.grain = 0.0f;
    tint.haloX = 0.5f;
    tint.haloY = 0.42f;
    tint.coreStrength = opto ? 0.0902f : 0.11f;
    return tint;
}

juce::Colour GrDisplay::boostWarmHue (juce::Colour light, juce::Colour colour)
{
    const auto degrees = light.getHue() * 360.0f;
    const auto lightSaturation = light.getSaturation();

    float weight = 0.0f;
    // The weight for the light's hue is 1 up to 70°, falls linearly to 0 at 100°, is 0 from 100°
    // to 320°, and rises from 0 at 320° towards 1 at 360°. For example, 85° gives 0.5.
    if (degrees <= 70.0f)
        weight = 1.0f;
    else if (degrees < 100.0f)
        weight = 1.0f - (degrees - 70.0f) / 30.0f;
    else if (degrees > 320.0f)
        weight = (degrees - 320.0f) / 40.0f;

    // The light's saturation, times 4 and capped at 1, scales the weight, so any saturation of
    // 0.25 or more counts in full. A grey light, or a hue between 100° and 320°, returns the
    // colour unchanged.
    const auto f = std::min (4.0f * lightSaturation, 1.0f) * weight;
    if (f <= 0.0f)
        return colour;

    const auto sc = colour.getSaturation();
    // The saturation moves by f from the colour's own towards 1.35 times the larger of the two
    // saturations, clamped to 1. For example, sc 0.4, light 0.6 and f 0.5 give a target of 0.81
    // and a result of 0.605. The result takes the light's hue, the colour's brightness and full
    // alpha.
    const auto saturation = sc + (juce::jlimit (0.0f, 1.0f, 1.35f * std::max (sc, lightSaturation)) - sc) * f;
    return juce::Colour (light.getHue(), saturation, colour.getBrightness(), 1.0f);
}

void GrDisplay::drawGlassPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour light,
                                const GlassTint& tint, float strength)
{
    if (area.isEmpty())
        return;

    const auto H = juce::jlimit (0.0f, 1.0f, strength);
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The gradient radii and the core square are measured from the longer side of the area.
    const auto I = std::max (w, h);

    // hi is the light brightened by 1.55 and then mixed 40% towards its whitened tint. M is hi
    // with the warm saturation boost, and towardsM blends from hi to M.
    const auto hi = withHsbBrightnessScaled (light, 1.55f).interpolatedWith (tintTowardsWhite (light), 0.4f);
    const auto M = boostWarmHue (light, hi);
    const auto towardsM = [&] (float amount) { return hi.interpolatedWith (M, amount); };

    if (tint.baseFill > 0.0f)
    {
        g.setColour (light.withAlpha (juce::jlimit (0.0f, 1.0f, H * tint.baseFill)));
        g.fillRect (area);
    }

    const juce::Point<float> centre (x + tint.haloX * w, y + tint.haloY * h);

    if (const auto s = tint.haloStrength; s > 0.0f)
    {
        // The halo is centred at the tint's halo point with a radius of 0.85 I. Its stop at 0.55
        // is capped at 0.02 before H is applied, and everything from 0.7 of the radius outward is
        // clear.
        g.setGradientFill (gradientOf (centre, centre.translated (0.0f, 0.85f * I), true,
                                       { { 0.0, hi, H * s },
                                         { 0.18, towardsM (0.3f), 0.62f * s * H },
                                         { 0.36, towardsM (0.7f), 0.3f * s * H },
                                         { 0.55, M, std::min (0.02f, s) * H },
                                         { 0.7, M, 0.0f },
                                         { 1.0, M, 0.0f } }));
        g.fillRect (area);
    }

    if (const auto s = tint.coreStrength; s > 0.0f)
    {
        g.setGradientFill (gradientOf (centre, centre.translated (0.0f, 0.22f * I), true,
                                       { { 0.0, hi, H * s },
                                         { 0.3, towardsM (0.25f), 0.6f * s * H },
                                         { 0.6, towardsM (0.65f), 0.22f * s * H },
                                         { 0.85, M, 0.06f * s * H },
                                         { 1.0, M, 0.0f } }));
        g.fillRect (juce::Rectangle<float> (0.44f * I, 0.44f * I).withCentre (centre).getIntersection (area));
    }

    if (const auto s = tint.shiftedStrength; s > 0.0f)
    {
        // Both colours of this layer are rebuilt from hues moved by tint.hueShift. The layer is
        // centred 24% across and 88% down the area.
        const auto hiShifted = withHueShifted (hi, tint.hueShift);
        const auto mShifted = boostWarmHue (withHueShifted (light, tint.hueShift), hiShifted);
        const juce::Point<float> shiftedCentre (x + 0.24f * w, y + 0.88f * h);
        g.setGradientFill (gradientOf (shiftedCentre, shiftedCentre.translated (0.0f, 0.6f * I), true,
                                       { { 0.0, hiShifted, H * s },
                                         { 0.3, hiShifted.interpolatedWith (mShifted, 0.4f), 0.42f * s * H },
                                         { 0.55, mShifted, std::min (0.015f, s) * H },
                                         { 0.7, mShifted, 0.0f },
                                         { 1.0, mShifted, 0.0f } }));
        g.fillRect (area);
    }

    if (const auto s = tint.floorStrength; s > 0.0f)
    {
        // A linear glow runs from 62% of the height, where it is clear, to full strength at the
        // bottom edge. The fill covers only the lower 38%, because above that the gradient stays
        // clear.
        g.setGradientFill (gradientOf ({ x + w * 0.5f, y + 0.62f * h }, { x + w * 0.5f, y + h }, false,
                                       { { 0.0, M, 0.0f },
                                         { 0.3, M, 0.09f * s * H },
                                         { 0.55, towardsM (0.55f), 0.28f * s * H },
                                         { 0.8, towardsM (0.2f), 0.62f * s * H },
                                         { 1.0, hi, H * s } }));
        g.fillRect (juce::Rectangle<float> (x, y + 0.62f * h, w, 0.38f * h));
    }

    drawCornerShade (g, area, tint.cornerShade);
    rarozed::glass::drawGrain (g, area, tint.grain);
}

void GrDisplay::drawCornerShade (juce::Graphics& g, juce::Rectangle<float> area, float strength)
{
    if (area.isEmpty() || strength <= 0.0f)
        return;

    // The strength is clamped to 0..1 and then capped at 0.2.
    const auto k = std::min (juce::jlimit (0.0f, 1.0f, strength), 0.2f);
    const auto centre = area.getCentre();
    const auto halfDiagonal = 0.5f * std::hypot (area.getWidth(), area.getHeight());
    const auto black = juce::Colours::black;

    for (const auto corner : { area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight() })
    {
        // Each corner gets a black radial gradient that reaches 40% of the way to the centre. The
        // fill square is centred on the corner and its half-side, 0.4 of the half-diagonal, equals
        // that radius; clipped to the area, it leaves the quarter inside the panel.
        const auto reach = corner + (centre - corner) * 0.4f;
        g.setGradientFill (gradientOf (
            corner, reach, true,
            { { 0.0, black, k }, { 0.4, black, 0.42f * k }, { 0.7, black, 0.12f * k }, { 1.0, black, 0.0f } }));
        g.fillRect (
            juce::Rectangle<float> (0.8f * halfDiagonal, 0.8f * halfDiagonal).withCentre (corner).getIntersection (area));
    }
}
} // namespace compui
