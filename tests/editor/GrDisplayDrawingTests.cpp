#include "GrDisplayTestSupport.h"
#include "tests/ui/VisualTestSupport.h"

#include "ui-kit/glass/KitFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using compui::GrDisplay;

namespace
{
const juce::Colour base { 0xff0b0d11 };
const juce::Colour accent { 0xff6bd9ff }, accentLight { 0xff91e2ff };
const juce::Colour tubeLight { 0xffff9d45 }, optoLight { 0xfff2c14e };

// A drum-like table of frames: a hit every 40 frames pushes the input up and the reduction with
// it; the last 60 frames hold a steady 3.26 dB so the needle settles there.
void feedTable (GrDisplay& display, float thresholdDb, bool bypassed = false, int frames = 480)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        const auto phase = frame % 40;
        const bool tail = frame >= frames - 60;
        const auto input = tail ? -14.0f : (phase < 4 ? -4.0f : -22.0f - 0.3f * static_cast<float> (phase));
        const auto gr = tail ? 3.26f : (phase < 6 ? 9.0f : 1.0f);
        display.pushSample (input, gr);
        display.setBypassed (bypassed);
        display.setThreshold (thresholdDb, true);
        display.tickNeedle (1000.0f / 60.0f);
    }
}

juce::Image paintDisplay (GrDisplay& display)
{
    auto image = visualtest::makeImage (display.getWidth(), display.getHeight(), juce::Colours::black);
    juce::Graphics g (image);
    display.paint (g);
    return image;
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++n;
    return n;
}

// Left and right ends of the pixels that pass a test inside an area; empty when there are none.
juce::Range<int> horizontalExtent (const juce::Image& image, juce::Rectangle<int> area,
                                   const std::function<bool (juce::Colour)>& test)
{
    int left = area.getRight(), right = area.getX() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    return right < left ? juce::Range<int>() : juce::Range<int> (left, right + 1);
}

// Where a text's pixels lie when drawn from x = 0 in white on black.
juce::Range<int> textExtent (const juce::String& text, const juce::Font& font,
                             const std::function<bool (juce::Colour)>& test)
{
    auto image = visualtest::makeImage (400, 100, juce::Colours::black);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xfff2f5f8));
        g.setFont (font);
        g.drawSingleLineText (text, 0, 70, juce::Justification::left);
    }
    return horizontalExtent (image, image.getBounds(), test);
}

// The spread of brightness inside an area: faint text on the dark glass stands out from it.
float contrast (const juce::Image& image, juce::Rectangle<int> area)
{
    float low = 1.0f, high = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto b = image.getPixelAt (x, y).getBrightness();
            low = std::min (low, b);
            high = std::max (high, b);
        }
    return high - low;
}

bool isValueText (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
}

bool isLabelGrey (juce::Colour c)
{
    return visualtest::near (c, juce::Colour (0xff79818c), 28);
}

struct DialFrame
{
    float cx, cy, r;
    juce::Point<float> at (float angle, float radius) const
    {
        return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
    }
};

struct SizeCase
{
    const char* size;
    float dialX, dialY, dialRadius;
    bool minus18LabelShown; // the -18 dB input label sits above the knob panel only at larger sizes
};

const SizeCase sizeCases[] {
    { "1000x640", 500.0f, 369.096f, 240.24f, false },
    { "1600x980", 800.0f, 576.628f, 375.32f, true },
};
} // namespace

TEST (GrDisplayDrawingTest, DialScaleLabelsAndReadoutAtTwoSizes)
{
    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE (c.size);
        const auto& size = grtest::windowSize (c.size);
        GrDisplay display;
        grtest::place (display, size);
        display.setLightColour (tubeLight, false);
        display.setAccentColours (accent, accentLight);
        feedTable (display, -3.0f);
        ASSERT_NEAR (display.getModel().getNeedleDb(), 3.26f, 0.001f);
        const auto image = paintDisplay (display);
        visualtest::savePng (image, juce::String ("grdisplay-") + c.size);

        const auto s = size.scale;
        const DialFrame dial { c.dialX, c.dialY, c.dialRadius };
        EXPECT_NEAR (display.getGaugeCentre().x, dial.cx, 0.01f);
        EXPECT_NEAR (display.getGaugeCentre().y, dial.cy, 0.01f);
        EXPECT_NEAR (display.getGaugeRadius(), dial.r, 0.01f);

        // The grey dial arc crosses straight up at the radius, and only there.
        const auto topX = juce::roundToInt (dial.cx);
        const auto topY = juce::roundToInt (dial.cy - dial.r);
        EXPECT_GT (countPixels (image, { topX - 1, topY - 1, 3, 3 }, isLabelGrey), 0);
        EXPECT_EQ (countPixels (image, { topX - 1, topY - 9, 3, 4 }, isLabelGrey), 0);
        EXPECT_EQ (countPixels (image, { topX - 1, topY + 6, 3, 4 }, isLabelGrey), 0);

        // The needle's tip at 3.26 dB, in the light accent; its body in the accent.
        const auto angle = GrDisplay::needleAngle (3.26f);
        EXPECT_NEAR (angle, (2.0f * std::pow (3.26f / 24.0f, 0.62f) - 1.0f) * 1.15f, 1.0e-6f);
        const auto tip = dial.at (angle, dial.r - 2.0f).roundToInt();
        EXPECT_TRUE (visualtest::near (image.getPixelAt (tip.x, tip.y), accentLight, 30))
            << visualtest::describe (image.getPixelAt (tip.x, tip.y));
        const auto body = dial.at (angle, 0.75f * dial.r).roundToInt();
        EXPECT_TRUE (visualtest::near (image.getPixelAt (body.x, body.y), accent, 40))
            << visualtest::describe (image.getPixelAt (body.x, body.y));
        // Mirrored about the vertical there is no needle.
        const auto mirror = dial.at (-angle, 0.75f * dial.r).roundToInt();
        EXPECT_FALSE (visualtest::near (image.getPixelAt (mirror.x, mirror.y), accent, 60));

        // Input scale labels beside the IN meter: -6 and -12 always, -18 only where it clears the
        // knob panel. Looked for in the cached background, which the curves do not cross.
        const auto& background = display.getCachedBackground();
        ASSERT_EQ (background.getBounds(), image.getBounds());
        const auto labelX = juce::roundToInt (size.inMeter.getRight() + 9.0f);
        const auto rightEdge = juce::roundToInt (size.outMeter.getX() - 9.0f);
        const auto h = static_cast<float> (size.displayHeight);
        const auto labelBoxes = [&] (float y)
        {
            const auto top = juce::roundToInt (y - 6.0f * s);
            const auto side = juce::roundToInt (26.0f * s), height = juce::roundToInt (12.0f * s);
            return std::pair { juce::Rectangle<int> (labelX, top, side, height),
                               juce::Rectangle<int> (rightEdge - side, top, side, height) };
        };
        const auto labelShown = [&] (float y)
        {
            const auto [left, right] = labelBoxes (y);
            const auto l = contrast (background, left), r = contrast (background, right);
            EXPECT_EQ (l > 0.12f, r > 0.12f) << "left and right labels at y " << y << ": " << l << ", " << r;
            EXPECT_TRUE (l > 0.12f || l < 0.04f) << l;
            return l > 0.12f && r > 0.12f;
        };
        EXPECT_TRUE (labelShown (grtest::inputY (-6.0f, h)));
        EXPECT_TRUE (labelShown (grtest::inputY (-12.0f, h)));
        EXPECT_EQ (labelShown (grtest::inputY (-18.0f, h)), c.minus18LabelShown);
        // The reduction scale's labels, 6 dB each 9 % of the height.
        for (const auto db : { 6.0f, 12.0f, 18.0f, 24.0f })
            EXPECT_TRUE (labelShown (db * 0.36f * h / 24.0f)) << db;

        // The readout "-3.3" in bright text, its group centred on the dial; "DB" in grey after it.
        EXPECT_EQ (GrDisplay::formatReadout (display.getModel().getNeedleDb()), "-3.3");
        const juce::Rectangle<float> box (dial.cx - 150.0f * s, dial.cy - 0.3f * dial.r - 28.0f * s, 300.0f * s,
                                          56.0f * s);
        const auto boxInt = box.getSmallestIntegerContainer();
        const auto numberFont = rarozed::glass::kitFont (52.0f * s, false);
        const auto unitFont = rarozed::glass::kitFontKerned (12.0f * s, 0.1f, true);
        const auto numberWidth = numberFont.getStringWidthFloat ("-3.3");
        const auto groupWidth = numberWidth + 5.0f * s + unitFont.getStringWidthFloat ("DB");
        const auto bright = horizontalExtent (image, boxInt, isValueText);
        ASSERT_FALSE (bright.isEmpty());
        const auto reference = textExtent ("-3.3", numberFont, isValueText);
        EXPECT_NEAR (bright.getStart(), juce::roundToInt (dial.cx - groupWidth * 0.5f) + reference.getStart(), 1);
        EXPECT_NEAR (bright.getLength(), reference.getLength(), 1);
        const auto grey = horizontalExtent (image, boxInt.withLeft (bright.getEnd()), isLabelGrey);
        ASSERT_FALSE (grey.isEmpty());
        EXPECT_NEAR (static_cast<float> (grey.getEnd()), dial.cx + groupWidth * 0.5f, 4.0f);
        // No bright text outside the readout.
        EXPECT_EQ (countPixels (image, image.getBounds().withBottom (boxInt.getY()), isValueText), 0);
    }
}

TEST (GrDisplayDrawingTest, BypassDimsTheBackgroundGreysTheCurvesAndHidesTheLine)
{
    const auto& size = grtest::windowSize ("1000x640");
    GrDisplay normal, bypassed;
    for (auto* display : { &normal, &bypassed })
    {
        grtest::place (*display, size);
        display->setLightColour (tubeLight, false);
        display->setAccentColours (accent, accentLight);
    }
    feedTable (normal, -3.0f);
    feedTable (bypassed, -3.0f, true);
    const auto a = paintDisplay (normal);
    const auto b = paintDisplay (bypassed);
    visualtest::savePng (b, "grdisplay-bypassed-1000x640");

    // Background at 30 % over the base colour.
    for (const auto p : { juce::Point<int> (150, 246), juce::Point<int> (880, 200), juce::Point<int> (700, 120) })
    {
        const auto lit = a.getPixelAt (p.x, p.y);
        const auto expected = juce::Colour::fromRGB (
            static_cast<juce::uint8> (juce::roundToInt (base.getRed() + 0.3f * (lit.getRed() - base.getRed()))),
            static_cast<juce::uint8> (juce::roundToInt (base.getGreen() + 0.3f * (lit.getGreen() - base.getGreen()))),
            static_cast<juce::uint8> (juce::roundToInt (base.getBlue() + 0.3f * (lit.getBlue() - base.getBlue()))));
        EXPECT_TRUE (visualtest::near (b.getPixelAt (p.x, p.y), expected, 2))
            << p.toString() << " " << visualtest::describe (b.getPixelAt (p.x, p.y)) << " lit "
            << visualtest::describe (lit);
    }

    // The newest point of the reduction curve: the light accent, greyed when bypassed.
    const auto grY = juce::roundToInt (normal.getModel().getGrHistory (0) * 0.36f * 546.0f / 24.0f);
    const auto curveNormal = a.getPixelAt (990, grY);
    const auto curveBypassed = b.getPixelAt (990, grY);
    EXPECT_GT (curveNormal.getSaturation(), 0.3f) << visualtest::describe (curveNormal);
    EXPECT_LT (curveBypassed.getSaturation(), 0.12f) << visualtest::describe (curveBypassed);
    EXPECT_GT (curveBypassed.getBrightness(), 0.35f) << visualtest::describe (curveBypassed);

    // The threshold line and its label only when not bypassed.
    const auto lineY = juce::roundToInt (grtest::inputY (-3.0f, 546.0f) - 0.5f);
    EXPECT_GT (a.getPixelAt (300, lineY).getBlue(), a.getPixelAt (300, lineY + 4).getBlue() + 20);
    EXPECT_TRUE (visualtest::near (b.getPixelAt (300, lineY), b.getPixelAt (300, lineY + 4), 3));
    const juce::Rectangle<int> thrLabel (949 - 9 - 34, juce::roundToInt (grtest::inputY (-3.0f, 546.0f)) - 13, 34, 11);
    EXPECT_GT (countPixels (a, thrLabel, [] (juce::Colour c) { return c.getBrightness() > 0.5f; }), 4);
    EXPECT_EQ (countPixels (b, thrLabel, [] (juce::Colour c) { return c.getBrightness() > 0.5f; }), 0);

    // The status reads BYPASSED instead of GAIN REDUCTION; the readout keeps its colours.
    const auto r = normal.getGaugeRadius();
    const auto centre = normal.getGaugeCentre();
    const auto readoutBottom = centre.y - 0.3f * r + 28.0f;
    const juce::Rectangle<int> status (juce::roundToInt (centre.x - 150.0f), juce::roundToInt (readoutBottom - 2.0f),
                                       300, 15);
    const auto statusFont = rarozed::glass::kitFontKerned (12.0f, 0.12f, true);
    const auto normalStatus = horizontalExtent (a, status, isLabelGrey);
    const auto bypassStatus = horizontalExtent (b, status, isLabelGrey);
    EXPECT_NEAR (static_cast<float> (normalStatus.getLength()), statusFont.getStringWidthFloat ("GAIN REDUCTION"), 5.0f);
    EXPECT_NEAR (static_cast<float> (bypassStatus.getLength()), statusFont.getStringWidthFloat ("BYPASSED"), 5.0f);
    const juce::Rectangle<int> readout (juce::roundToInt (centre.x - 150.0f),
                                        juce::roundToInt (centre.y - 0.3f * r - 28.0f), 300, 56);
    const auto readoutA = horizontalExtent (a, readout, isValueText),
               readoutB = horizontalExtent (b, readout, isValueText);
    EXPECT_NEAR (readoutA.getStart(), readoutB.getStart(), 1);
    EXPECT_NEAR (readoutA.getEnd(), readoutB.getEnd(), 1);
}

TEST (GrDisplayDrawingTest, FewerThanThreeFramesDrawNoCurvesAndNoLine)
{
    GrDisplay display;
    grtest::place (display, grtest::windowSize ("1000x640"));
    const auto lineY = juce::roundToInt (grtest::inputY (-6.0f, 546.0f) - 0.5f);
    const auto lineLit = [&]
    {
        const auto image = paintDisplay (display);
        return image.getPixelAt (300, lineY).getBlue() > image.getPixelAt (300, lineY + 4).getBlue() + 20;
    };

    for (int frame = 1; frame <= 3; ++frame)
    {
        display.pushSample (-30.0f, 2.0f);
        display.setThreshold (-6.0f, true);
        display.tickNeedle (16.7f);
        EXPECT_EQ (lineLit(), frame == 3) << frame;
    }
}

TEST (GrDisplayDrawingTest, AtZeroGlowOnlyTheBaseDialAndReadoutShow)
{
    GrDisplay display;
    grtest::place (display, grtest::windowSize ("1000x640"));
    feedTable (display, -3.0f);
    display.setGlow (0.0f);
    const auto image = paintDisplay (display);
    EXPECT_EQ (image.getPixelAt (150, 246), base);
    EXPECT_EQ (image.getPixelAt (990, 5), base);
    EXPECT_GT (countPixels (image, image.getBounds(), isValueText), 50);
    display.setGlow (7.0f);
    EXPECT_FLOAT_EQ (display.getGlow(), 1.0f);
}

TEST (GrDisplayDrawingTest, BackgroundIsCachedAndCrossFadesToANewLight)
{
    GrDisplay display;
    grtest::place (display, grtest::windowSize ("1000x640"));
    display.setLightColour (tubeLight, false);
    feedTable (display, -3.0f, false, 20);
    const auto before = paintDisplay (display);
    const auto cached = display.getCachedBackground();
    ASSERT_TRUE (cached.isValid());
    EXPECT_EQ (cached.getFormat(), juce::Image::RGB);
    EXPECT_EQ (cached.getBounds(), juce::Rectangle<int> (1000, 546));

    // Repainting reuses the image; the same light again changes nothing.
    paintDisplay (display);
    display.setLightColour (tubeLight, true);
    EXPECT_FALSE (display.isBackgroundDirty());
    EXPECT_TRUE (display.getCachedBackground() == cached);

    // A new light while showing: the old image fades out over 280 ms of frames.
    display.setLightColour (optoLight, true);
    paintDisplay (display);
    EXPECT_TRUE (display.hasPreviousBackground());
    EXPECT_FLOAT_EQ (display.getCrossfade(), 0.0f);
    display.tickNeedle (140.0f);
    EXPECT_FLOAT_EQ (display.getCrossfade(), 0.5f);
    const auto halfway = paintDisplay (display);
    visualtest::savePng (halfway, "grdisplay-crossfade-halfway");
    display.tickNeedle (-50.0f);
    EXPECT_FLOAT_EQ (display.getCrossfade(), 0.5f);
    display.tickNeedle (200.0f);
    EXPECT_FLOAT_EQ (display.getCrossfade(), 1.0f);
    const auto after = paintDisplay (display);
    visualtest::savePng (after, "grdisplay-opto-1000x640");

    // Halfway is already mostly the new light (eased); a hidden change switches at once.
    const auto p = juce::Point<int> (880, 200);
    const auto from = before.getPixelAt (p.x, p.y), to = after.getPixelAt (p.x, p.y), mid = halfway.getPixelAt (p.x, p.y);
    ASSERT_NE (from, to);
    EXPECT_TRUE (visualtest::near (mid, from.interpolatedWith (to, 0.9718f), 2)) << visualtest::describe (mid);
    display.setLightColour (tubeLight, false);
    paintDisplay (display);
    EXPECT_FALSE (display.hasPreviousBackground());
    EXPECT_FLOAT_EQ (display.getCrossfade(), 1.0f);

    // A resize drops the old image and any fade.
    display.setLightColour (optoLight, true);
    paintDisplay (display);
    display.setBounds (0, 0, 900, 500);
    EXPECT_FALSE (display.hasPreviousBackground());
    EXPECT_TRUE (display.isBackgroundDirty());
    display.setBounds (0, 0, 0, 0);
    EXPECT_FALSE (display.getCachedBackground().isValid());
}

TEST (GrDisplayDrawingTest, AHighDensityScreenGetsABackgroundAtTwiceThePixels)
{
    GrDisplay display;
    display.setBounds (0, 0, 300, 200);
    juce::Image image (juce::Image::ARGB, 600, 400, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        display.paint (g);
    }
    EXPECT_EQ (display.getCachedBackground().getBounds(), juce::Rectangle<int> (600, 400));

    // Back on a normal screen the background is rendered again at its own size.
    juce::Image plain (juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g (plain);
        display.paint (g);
    }
    EXPECT_EQ (display.getCachedBackground().getBounds(), juce::Rectangle<int> (300, 200));
    // Without meters the scale labels sit 14 px in from both edges.
    const auto y24 = juce::roundToInt (0.36f * 200.0f);
    EXPECT_GT (contrast (display.getCachedBackground(), { 14, y24 - 6, 16, 12 }), 0.12f);
    EXPECT_GT (contrast (display.getCachedBackground(), { 300 - 14 - 16, y24 - 6, 16, 12 }), 0.12f);
}

TEST (GrDisplayDrawingTest, GlassTintFollowsTheModeLight)
{
    struct Case
    {
        juce::Colour light;
        float halo, floor, core, hueShift;
    };
    const Case cases[] {
        { juce::Colour (0xffff4a2b), 0.15f, 0.085f, 0.11f, 0.06f },      // FET
        { juce::Colour (0xfff2c14e), 0.123f, 0.0697f, 0.0902f, -0.06f }, // OPTO
        { juce::Colour (0xffff9d45), 0.15f, 0.085f, 0.11f, -0.06f },     // TUBE
        { juce::Colour (0xff6bd9ff), 0.15f, 0.085f, 0.11f, 0.06f },      // CLEAN
        { juce::Colour (0xfff2c14f), 0.15f, 0.085f, 0.11f, -0.06f },     // close to OPTO is not OPTO
    };
    for (const auto& c : cases)
    {
        const auto tint = GrDisplay::tintFor (c.light);
        EXPECT_FLOAT_EQ (tint.haloStrength, c.halo) << visualtest::describe (c.light);
        EXPECT_FLOAT_EQ (tint.floorStrength, c.floor);
        EXPECT_FLOAT_EQ (tint.coreStrength, c.core);
        EXPECT_FLOAT_EQ (tint.hueShift, c.hueShift);
        EXPECT_FLOAT_EQ (tint.baseFill, 0.03f);
        EXPECT_FLOAT_EQ (tint.haloY, 0.42f);
    }

    // Warm lights lend the glow their hue and more saturation; cool lights leave it alone.
    const juce::Colour glowColour (0xff9fb0c0);
    const auto warm = GrDisplay::boostWarmHue (juce::Colour (0xffff9d45), glowColour);
    EXPECT_NEAR (warm.getHue(), juce::Colour (0xffff9d45).getHue(), 0.01f);
    EXPECT_GT (warm.getSaturation(), glowColour.getSaturation());
    EXPECT_NEAR (warm.getBrightness(), glowColour.getBrightness(), 0.01f);
    EXPECT_EQ (GrDisplay::boostWarmHue (juce::Colour (0xff6bd9ff), glowColour), glowColour);
    EXPECT_EQ (GrDisplay::boostWarmHue (juce::Colour (0xff808080), glowColour), glowColour); // no saturation

    // Corner shade darkens the corners and leaves the middle alone.
    auto image = visualtest::makeImage (200, 100, juce::Colour (0xff808080));
    {
        juce::Graphics g (image);
        GrDisplay::drawCornerShade (g, { 200.0f, 100.0f }, 0.14f);
    }
    EXPECT_LT (image.getPixelAt (0, 0).getBrightness(), 0.45f);
    EXPECT_LT (image.getPixelAt (199, 99).getBrightness(), 0.45f);
    EXPECT_EQ (image.getPixelAt (100, 50), juce::Colour (0xff808080));
}

// Once the background holds still, frames are composed over cached images of the dial shadow, with
// the curves drawn by the display itself. They must show what drawing from scratch with the
// renderer shows. The renderer samples each pixel row at a few heights, so single edge pixels of its
// curves can be off by up to a tenth of the range (the curve drawing tests measure both against
// the exact picture); over any 3 x 3 pixels the two pictures agree within a few steps.
TEST (GrDisplayDrawingTest, FramesComposedOverTheCachedShadowLookLikeFramesDrawnFromScratch)
{
    struct Case
    {
        const char* name;
        const char* size;
        float thresholdDb;
        bool bypassed, hovering;
        float grDb;
        float pixelScale;
        float glow;
        int frames;
        juce::Colour light;
    };
    const Case cases[] {
        { "1000x640 line", "1000x640", -6.0f, false, false, 0.0f, 1.0f, 1.0f, 480, tubeLight },
        { "1000x640 hovered line, deep reduction", "1000x640", -2.0f, false, true, 20.0f, 1.0f, 1.0f, 480, tubeLight },
        { "1600x980 bypassed", "1600x980", -6.0f, true, false, 0.0f, 1.0f, 1.0f, 480, tubeLight },
        { "840x540 no line", "840x540", -40.0f, false, false, 0.0f, 1.0f, 1.0f, 480, tubeLight },
        { "1200x800 on a screen of twice the density", "1200x800", -6.0f, false, false, 6.0f, 2.0f, 1.0f, 480, tubeLight },
        { "1000x640 part of the history, half glow, opto light", "1000x640", -12.0f, false, false, 4.0f, 1.0f, 0.5f,
          150, optoLight },
    };
    const auto paintAt = [] (GrDisplay& display, float pixelScale)
    {
        auto image = visualtest::makeImage (juce::roundToInt (static_cast<float> (display.getWidth()) * pixelScale),
                                            juce::roundToInt (static_cast<float> (display.getHeight()) * pixelScale),
                                            juce::Colours::black);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        display.paint (g);
        return image;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GrDisplay display;
        grtest::place (display, grtest::windowSize (c.size));
        display.setLightColour (c.light, false);
        display.setAccentColours (accent, accentLight);
        feedTable (display, c.thresholdDb, c.bypassed, c.frames);
        for (int i = 0; i < 8; ++i)
        {
            display.pushSample (-10.0f, c.grDb);
            display.tickNeedle (16.7f);
        }
        display.setHovering (c.hovering);
        display.setGlow (c.glow);

        const auto fromScratch = paintAt (display, c.pixelScale); // the first frame after a change
        const auto composed = paintAt (display, c.pixelScale);
        const auto composedAgain = paintAt (display, c.pixelScale);
        ASSERT_EQ (fromScratch.getBounds(), composed.getBounds());
        if (c.pixelScale == 1.0f && ! c.bypassed)
        {
            const auto name = juce::String (c.size) + (c.frames < 480 ? "-part" : "");
            visualtest::savePng (fromScratch, "grdisplay-renderer-" + name);
            visualtest::savePng (composed, "grdisplay-composed-" + name);
        }

        const auto d = grtest::differenceBetween (fromScratch, composed);
        EXPECT_LE (d.worstOfMeans, 6);
        EXPECT_LE (d.worst, 32) << "at " << d.at.toString();
        EXPECT_LT (d.over4, composed.getWidth() * composed.getHeight() / 100);
        // The kept frame gives the same picture again.
        for (int y = 0; y < composed.getHeight(); y += 3)
            for (int x = 0; x < composed.getWidth(); x += 3)
                ASSERT_EQ (composed.getPixelAt (x, y), composedAgain.getPixelAt (x, y));
    }
}

// The composed frame is kept from one frame to the next and only what the curves leave or reach is
// redrawn: after a run of frames with hits, a moving threshold line and hovering, a frame shows
// exactly what a display fed the same history shows on its first composed frame.
TEST (GrDisplayDrawingTest, AKeptFrameShowsWhatAFreshDisplayShows)
{
    GrDisplay running, fresh;
    for (auto* display : { &running, &fresh })
    {
        grtest::place (*display, grtest::windowSize ("1000x640"));
        display->setLightColour (tubeLight, false);
        display->setAccentColours (accent, accentLight);
    }
    const auto frame = [] (GrDisplay& display, int n)
    {
        const auto phase = n % 40;
        display.pushSample (phase < 4 ? -4.0f : -22.0f - 0.3f * static_cast<float> (phase), phase < 6 ? 9.0f : 1.0f);
        display.setBypassed (false);
        display.setThreshold (-6.0f - static_cast<float> (n % 9), true);
        display.tickNeedle (1000.0f / 60.0f);
        display.setHovering (n % 13 < 5);
    };
    juce::Image last;
    for (int n = 0; n < 560; ++n)
    {
        frame (running, n);
        frame (fresh, n);
        if (n >= 480)
            last = paintDisplay (running);
    }
    paintDisplay (fresh); // drawn from scratch while the cached images are made
    paintDisplay (fresh); // makes them
    const auto composed = paintDisplay (fresh);
    for (int y = 0; y < composed.getHeight(); ++y)
        for (int x = 0; x < composed.getWidth(); ++x)
            ASSERT_EQ (last.getPixelAt (x, y), composed.getPixelAt (x, y)) << x << ", " << y;
}
