/*
 * Builds a fixed 128 x 128 noise tile and tiles it faintly over an area. Each pixel is black or
 * white at an alpha between 0.25 and 0.75, drawn from a 48-bit linear congruential sequence that
 * always starts from the same seed, so every tile is identical and repeated paints give the same
 * grain.
 */
#include "ui-kit/glass/Grain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rarozed::glass
{
namespace
{
constexpr int tileSize = 128;
constexpr std::uint64_t seed = 0x4D3147524E31ull;
constexpr std::uint64_t mask48 = (std::uint64_t { 1 } << 48) - 1;

// One step of the generator: multiply, add 11, keep the low 48 bits.
std::uint64_t nextState (std::uint64_t s)
{
    return (s * 0x5DEECE66Dull + 11u) & mask48;
}

// Bits 16..47 of a state as a uniform number in 0..1.
float unitFrom (std::uint64_t s)
{
    const auto bits = static_cast<std::uint32_t> ((s >> 16) & 0xFFFFFFFFull);
    // A 32-bit value near the top rounds up to 2^32 when made a float, giving exactly 1.0; the
    // clamp keeps the result below 1.
    return std::min (static_cast<float> (bits) * 0x1.0p-32f, 0.99999988f);
}
} // namespace

juce::Image makeGrainTile()
{
    juce::Image tile (juce::Image::ARGB, tileSize, tileSize, true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (tile, juce::Image::BitmapData::writeOnly);

    auto s = seed;
    for (int y = 0; y < tileSize; ++y)
    {
        for (int x = 0; x < tileSize; ++x)
        {
            // Three steps per pixel: s1 picks the colour, s2 and s3 the alpha, and s3 carries on
            // to the next pixel.
            const auto s1 = nextState (s);
            const auto s2 = nextState (s1);
            const auto s3 = nextState (s2);
            s = s3;

            const bool white = ((s1 >> 46) & 1u) != 0;
            // The mean of two uniforms, halved and raised by 0.25, lies in 0.25..0.75; both at 0.5
            // give 0.5.
            const float alpha = (unitFrom (s3) + unitFrom (s2)) * 0.5f * 0.5f + 0.25f;
            const auto base = white ? juce::Colours::white : juce::Colours::black;
            pixels.setPixelColour (x, y, base.withAlpha (alpha));
        }
    }
    return tile;
}

void drawGrain (juce::Graphics& g, juce::Rectangle<float> area, float opacity)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || opacity <= 0.0f)
        return;

    // The tile is rebuilt on every call.
    const auto tile = makeGrainTile();
    juce::Graphics::ScopedSaveState state (g);
    // Anchored at whole pixels so a fractional position never moves the grain.
    g.setTiledImageFill (tile, static_cast<int> (std::floor (area.getX())), static_cast<int> (std::floor (area.getY())),
                         std::min (opacity, 0.012f));
    g.fillRect (area);
}
} // namespace rarozed::glass
