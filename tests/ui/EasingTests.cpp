/*
 * Tests for the easing curve, the colour tween and the grain texture. easeOut is checked against
 * sampled values, for clamping outside 0 to 1 and for never decreasing. ColourTween is driven as
 * reset to a colour, retarget to a new one, then advance by milliseconds; the tests read its
 * current colour and its hueDelta, startHue and elapsedMs fields. The grain tests check the tile's
 * known first pixels, then paint it with drawGrain over a grey image and compare the results pixel
 * by pixel.
 */
#include "ui-kit/glass/ColourTween.h"
#include "ui-kit/glass/Easing.h"
#include "ui-kit/glass/Grain.h"

#include <gtest/gtest.h>

using rarozed::glass::ColourTween;
using rarozed::glass::easeOut;

TEST (Easing, EaseOutFollowsTheCurveAndClamps)
{
    struct Case
    {
        float t;
        float expected;
    };
    // The cases at -1 and 2 check clamping to 0 and 1; the rest sample the curve to within 0.0001.
    for (const auto& c : { Case { -1.0f, 0.0f }, Case { 0.0f, 0.0f }, Case { 0.1f, 0.4944f }, Case { 0.25f, 0.8256f },
                           Case { 0.5f, 0.9718f }, Case { 1.0f, 1.0f }, Case { 2.0f, 1.0f } })
        EXPECT_NEAR (easeOut (c.t), c.expected, 0.0001f) << c.t;
}

TEST (Easing, EaseOutIsMonotonic)
{
    // Starting at 0 matches easeOut(0) from the test above, so each of the 1000 steps of 0.001
    // must not go below the one before.
    float previous = 0.0f;
    for (int i = 1; i <= 1000; ++i)
    {
        const auto v = easeOut (static_cast<float> (i) / 1000.0f);
        EXPECT_GE (v, previous) << i;
        previous = v;
    }
}

namespace
{
float hueOf (juce::Colour c)
{
    return c.getHue();
}

// Signed hue distance the shorter way around.
float hueDistance (float from, float to)
{
    // Example: from 0.95 to 0.05 gives d = -0.9, which is below -0.5, so adding 1 gives +0.1.
    auto d = to - from;
    if (d > 0.5f)
        d -= 1.0f;
    if (d < -0.5f)
        d += 1.0f;
    return d;
}
} // namespace

TEST (ColourTweenTest, TakesTheShorterWayAroundTheHueCircle)
{
    struct Case
    {
        float fromHue;
        float toHue;
        float expectedDelta;
    };
    // The first two cases cross the point where hue wraps from 1 to 0, so the delta must be ±0.1,
    // not ∓0.9.
    for (const auto& c : { Case { 0.95f, 0.05f, 0.1f }, Case { 0.05f, 0.95f, -0.1f }, Case { 0.2f, 0.6f, 0.4f },
                           Case { 0.6f, 0.2f, -0.4f } })
    {
        ColourTween tween;
        tween.reset (juce::Colour::fromHSV (c.fromHue, 0.8f, 0.9f, 1.0f));
        tween.retarget (juce::Colour::fromHSV (c.toHue, 0.8f, 0.9f, 1.0f));
        EXPECT_NEAR (tween.hueDelta, c.expectedDelta, 0.01f) << c.fromHue << " -> " << c.toHue;

        // Every intermediate hue lies on the short arc.
        for (int frame = 1; frame < 17; ++frame)
        {
            // Sixteen steps of 16 ms cover 256 ms, which is still short of the 280 ms end seen in
            // the duration test.
            tween.advance (16.0f);
            const auto travelled = hueDistance (c.fromHue, hueOf (tween.getCurrent()));
            EXPECT_LE (std::abs (travelled), std::abs (c.expectedDelta) + 0.01f);
            // A product that is not negative means the hue moved in the same direction as the
            // expected delta.
            EXPECT_GE (travelled * c.expectedDelta, -0.0001f);
        }
    }
}

TEST (ColourTweenTest, GreyKeepsTheOtherEndsHue)
{
    const auto orange = juce::Colour (0xffff9d45);
    const auto grey = juce::Colour (0xff808080);
    const auto blue = juce::Colour (0xff2050ff);

    ColourTween toGrey;
    toGrey.reset (orange);
    toGrey.retarget (grey);
    // Grey has no saturation, so its own hue is meaningless; the tween is expected to keep
    // orange's hue and lower only the saturation.
    toGrey.advance (30.0f);
    EXPECT_NEAR (toGrey.getCurrent().getHue(), orange.getHue(), 0.01f);
    EXPECT_LT (toGrey.getCurrent().getSaturation(), orange.getSaturation());

    ColourTween fromGrey;
    fromGrey.reset (grey);
    fromGrey.retarget (blue);
    fromGrey.advance (16.0f);
    EXPECT_NEAR (fromGrey.getCurrent().getHue(), blue.getHue(), 0.01f);
}

TEST (ColourTweenTest, RunsForItsDurationAndEndsExactlyOnTheTarget)
{
    const auto from = juce::Colour (0xffff4a2b);
    const auto to = juce::Colour (0xff6bd9ff);

    ColourTween tween;
    tween.reset (from);
    EXPECT_FALSE (tween.isRunning());
    EXPECT_EQ (tween.getCurrent(), from);

    tween.retarget (to);
    EXPECT_TRUE (tween.isRunning());
    // A negative step leaves elapsedMs at 0 instead of moving the tween back.
    tween.advance (-50.0f); // never backwards
    EXPECT_EQ (tween.elapsedMs, 0.0f);

    tween.advance (140.0f);
    const auto halfway = tween.getCurrent();
    // Retargeting to the same colour does not restart the transition.
    tween.retarget (to);
    EXPECT_EQ (tween.elapsedMs, 140.0f);
    EXPECT_EQ (tween.getCurrent(), halfway);

    // 140 + 139 = 279 ms, one short of 280, so the tween still runs; the next 500 ms clamp
    // elapsedMs at exactly 280.
    tween.advance (139.0f);
    EXPECT_TRUE (tween.isRunning());
    tween.advance (500.0f);
    EXPECT_FALSE (tween.isRunning());
    EXPECT_EQ (tween.elapsedMs, 280.0f);
    EXPECT_EQ (tween.getCurrent().getARGB(), to.getARGB());
}

TEST (ColourTweenTest, RetargetMidwayStartsFromTheColourShown)
{
    ColourTween tween;
    tween.reset (juce::Colour (0xffff0000));
    tween.retarget (juce::Colour (0xff00ff00));
    tween.advance (50.0f);
    const auto shown = tween.getCurrent();

    tween.retarget (juce::Colour (0xff0000ff));
    EXPECT_NEAR (tween.getCurrent().getHue(), shown.getHue(), 0.002f);
    // The new transition must begin at the hue shown at the retarget, not at the original red.
    EXPECT_NEAR (tween.startHue, shown.getHue(), 0.002f);
}

TEST (Grain, TileStartsWithTheKnownPixels)
{
    const auto tile = rarozed::glass::makeGrainTile();
    ASSERT_EQ (tile.getWidth(), 128);
    ASSERT_EQ (tile.getHeight(), 128);

    struct Case
    {
        int x;
        bool white;
        juce::uint8 alpha;
    };
    // Row 0, first four pixels: expected alpha, and whether the pixel is white or black.
    for (const auto& c : { Case { 0, true, 170 }, Case { 1, true, 88 }, Case { 2, true, 150 }, Case { 3, false, 159 } })
    {
        const auto p = tile.getPixelAt (c.x, 0);
        EXPECT_EQ (p.getAlpha(), c.alpha) << c.x;
        // Stored premultiplied, so white reads back within a few steps of 255.
        if (c.white)
            EXPECT_GE (p.getRed(), 250) << c.x;
        else
            EXPECT_EQ (p.getRed(), 0) << c.x;
    }
}

namespace
{
juce::Image paintGrain (juce::Rectangle<float> area, float opacity)
{
    // The image starts transparent and is filled with the same grey that countChanged treats as
    // untouched.
    juce::Image image (juce::Image::ARGB, 160, 160, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff808080));
    rarozed::glass::drawGrain (g, area, opacity);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

int countChanged (const juce::Image& image)
{
    int changed = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != juce::Colour (0xff808080))
                ++changed;
    return changed;
}
} // namespace

TEST (Grain, IsIdenticalOnEveryPaintAndCappedInOpacity)
{
    const juce::Rectangle<float> area (0, 0, 160, 160);
    const auto first = paintGrain (area, 0.5f);
    EXPECT_TRUE (samePixels (first, paintGrain (area, 0.5f)));
    // Any opacity above the cap draws the same faint grain.
    EXPECT_TRUE (samePixels (first, paintGrain (area, 0.012f)));
    EXPECT_GT (countChanged (first), 0);
    EXPECT_FALSE (samePixels (first, paintGrain (area, 0.004f)));

    // Zero opacity and an area of zero width must both leave every pixel grey.
    EXPECT_EQ (countChanged (paintGrain (area, 0.0f)), 0);
    EXPECT_EQ (countChanged (paintGrain ({ 0, 0, 0, 100 }, 0.5f)), 0);
}

TEST (Grain, AnchorsAtTheWholePixelOfTheArea)
{
    // The tile is anchored at floor(x), so a fractional start never shifts the texture.
    const auto whole = paintGrain ({ 10.0f, 10.0f, 140.0f, 140.0f }, 0.012f);
    const auto fractional = paintGrain ({ 10.7f, 10.0f, 139.3f, 140.0f }, 0.012f);
    // Only the inner pixels from 12 to 147 are compared, away from the edges where the two areas
    // differ by the fractional start.
    for (int y = 12; y < 148; ++y)
        for (int x = 12; x < 148; ++x)
            ASSERT_EQ (whole.getPixelAt (x, y), fractional.getPixelAt (x, y)) << x << "," << y;
}
