#include "VisualTestSupport.h"

#include "ui-kit/glass/FlatMeter.h"
#include "ui-kit/glass/Palette.h"

using rarozed::glass::FlatMeter;
namespace palette = rarozed::glass::palette;

TEST (LevelMeterTest, BallisticsRiseFastAndFallSlowly)
{
    FlatMeter meter ("IN");
    meter.targetPeakDb = 0.0f;
    meter.targetRmsDb = 0.0f;
    meter.advanceBallistics();
    EXPECT_FLOAT_EQ (meter.getPeakDb(), -15.0f);
    EXPECT_FLOAT_EQ (meter.getRmsDb(), -50.0f);
    EXPECT_FLOAT_EQ (meter.getHoldDb(), -15.0f);

    meter.targetPeakDb = -40.0f;
    meter.targetRmsDb = -40.0f;
    meter.advanceBallistics();
    EXPECT_FLOAT_EQ (meter.getPeakDb(), -15.0f + (-25.0f) * 0.24f);
    EXPECT_FLOAT_EQ (meter.getRmsDb(), -50.0f + 10.0f * 0.5f);
}

TEST (LevelMeterTest, HoldStaysTwentyFourFramesThenFallsToThePeak)
{
    FlatMeter meter ("OUT");
    meter.targetPeakDb = -6.0f;
    for (int i = 0; i < 60; ++i)
        meter.advanceBallistics();
    const auto held = meter.getHoldDb();
    EXPECT_NEAR (held, -6.0f, 0.01f);

    meter.targetPeakDb = -100.0f;
    for (int frame = 1; frame <= 24; ++frame)
    {
        meter.advanceBallistics();
        EXPECT_FLOAT_EQ (meter.getHoldDb(), held) << frame;
    }
    meter.advanceBallistics();
    EXPECT_FLOAT_EQ (meter.getHoldDb(), held - 0.7f);
    meter.advanceBallistics();
    EXPECT_FLOAT_EQ (meter.getHoldDb(), held - 1.4f);

    // It never falls below the smoothed peak: once they meet, it follows the peak.
    for (int i = 0; i < 200; ++i)
    {
        meter.advanceBallistics();
        EXPECT_GE (meter.getHoldDb(), meter.getPeakDb());
    }
    EXPECT_NEAR (meter.getHoldDb(), meter.getPeakDb(), 0.0001f);
}

TEST (LevelMeterTest, HoldTextAndAccentBlend)
{
    struct Case
    {
        float db;
        const char* text;
    };
    for (const auto& c : { Case { -100.0f, "-inf" }, Case { -90.0f, "-inf" }, Case { -89.96f, "-90.0" },
                           Case { -3.0f, "-3.0" }, Case { 0.0f, "0.0" }, Case { 5.96f, "6.0" } })
        EXPECT_EQ (FlatMeter::formatHold (c.db), juce::String (c.text)) << c.db;

    FlatMeter meter ("IN");
    EXPECT_FALSE (meter.isAccented());
    EXPECT_EQ (meter.getBarColour(), palette::meterCyan);
    EXPECT_TRUE (meter.getTitle() == "IN level meter");
    EXPECT_TRUE (meter.getDescription() == "Peak and RMS level in dB");

    meter.setAccent (palette::meterCyan); // switches marks and frame on, keeps the colour
    EXPECT_TRUE (meter.isAccented());
    EXPECT_TRUE (visualtest::near (meter.getBarColour(), palette::meterCyan, 1));

    // A quarter of the way toward red, the short way around the hue circle; repeated calls don't drift.
    const auto red = juce::Colour (0xffff4a2b);
    meter.setAccent (red);
    const auto once = meter.getBarColour();
    meter.setAccent (red);
    EXPECT_EQ (meter.getBarColour(), once);
    float dh = red.getHue() - palette::meterCyan.getHue();
    if (dh > 0.5f)
        dh -= 1.0f;
    if (dh < -0.5f)
        dh += 1.0f;
    auto expectedHue = palette::meterCyan.getHue() + 0.25f * dh;
    if (expectedHue < 0.0f)
        expectedHue += 1.0f;
    EXPECT_NEAR (once.getHue(), expectedHue, 0.01f);
}

namespace
{
// A 40 x 200 meter: caption 16, value 14, bars from y = 20, 162 high; peak bar x 2..21.4, RMS bar
// x 24.4..38.
constexpr float barTop = 20.0f, barHeight = 162.0f;

float levelY (float db)
{
    return barTop + barHeight - (std::clamp (db, -60.0f, 6.0f) + 60.0f) / 66.0f * barHeight;
}

juce::Image paintMeter (FlatMeter& meter)
{
    meter.setBounds (0, 0, 40, 200);
    auto image = visualtest::makeImage (40, 200, palette::backdrop);
    juce::Graphics g (image);
    meter.paint (g);
    return image;
}

bool isWell (juce::Colour c)
{
    return visualtest::near (c, palette::well, 3);
}

void settle (FlatMeter& meter, float peak, float rms)
{
    meter.targetPeakDb = peak;
    meter.targetRmsDb = rms;
    for (int i = 0; i < 200; ++i)
        meter.advanceBallistics();
}
} // namespace

TEST (LevelMeterTest, BarsAndHoldLineSitAtTheirLevels)
{
    FlatMeter meter ("IN");
    settle (meter, -6.0f, -18.0f);
    const auto image = paintMeter (meter);
    visualtest::savePng (image, "meter-levels");

    const auto peakY = levelY (-6.0f), rmsY = levelY (-18.0f);
    EXPECT_TRUE (isWell (image.getPixelAt (10, static_cast<int> (peakY) - 4)));
    EXPECT_FALSE (isWell (image.getPixelAt (10, static_cast<int> (peakY) + 4)));
    EXPECT_TRUE (isWell (image.getPixelAt (31, static_cast<int> (rmsY) - 3)));
    EXPECT_FALSE (isWell (image.getPixelAt (31, static_cast<int> (rmsY) + 3)));

    // The hold line crosses both bars at the held level.
    const auto line = image.getPixelAt (10, juce::roundToInt (peakY - 0.5f));
    EXPECT_GT (line.getBrightness(), 0.7f) << visualtest::describe (line);
    EXPECT_GT (image.getPixelAt (31, juce::roundToInt (peakY - 0.5f)).getBrightness(), 0.6f);

    // Top of the peak fill is the bar colour, its foot the deep colour.
    EXPECT_TRUE (visualtest::near (image.getPixelAt (10, 180), palette::meterDeep, 12))
        << visualtest::describe (image.getPixelAt (10, 180));
}

TEST (LevelMeterTest, AFrameAfterAJumpShowsTheSmoothedLevels)
{
    FlatMeter meter ("IN");
    meter.targetPeakDb = 0.0f;
    meter.targetRmsDb = 0.0f;
    meter.advanceBallistics(); // peak -15, RMS -50
    const auto image = paintMeter (meter);
    visualtest::savePng (image, "meter-first-frame");

    const auto peakY = levelY (-15.0f), rmsY = levelY (-50.0f);
    EXPECT_TRUE (isWell (image.getPixelAt (10, static_cast<int> (peakY) - 4)));
    EXPECT_FALSE (isWell (image.getPixelAt (10, static_cast<int> (peakY) + 4)));
    EXPECT_TRUE (isWell (image.getPixelAt (31, static_cast<int> (rmsY) - 3)));
    EXPECT_FALSE (isWell (image.getPixelAt (31, static_cast<int> (rmsY) + 3)));
}

TEST (LevelMeterTest, FullAndEmptyBars)
{
    FlatMeter meter ("IN");
    settle (meter, 8.0f, 6.0f);
    auto image = paintMeter (meter);
    EXPECT_FALSE (isWell (image.getPixelAt (10, 23)));
    EXPECT_FALSE (isWell (image.getPixelAt (31, 23)));

    FlatMeter quiet ("IN");
    settle (quiet, -60.0f, -75.0f);
    image = paintMeter (quiet);
    for (int y = 24; y < 178; y += 4)
    {
        EXPECT_TRUE (isWell (image.getPixelAt (10, y))) << y;
        EXPECT_TRUE (isWell (image.getPixelAt (31, y))) << y;
    }
}

TEST (LevelMeterTest, MarksAndFrameOnlyWhenAccented)
{
    FlatMeter plain ("IN");
    FlatMeter accented ("IN");
    accented.setAccent (palette::meterCyan);
    const auto a = paintMeter (plain);
    const auto b = paintMeter (accented);
    visualtest::savePng (b, "meter-accented");

    // The -24 dB mark shows in the gap between the bars; the frame down the left edge.
    const auto markY = static_cast<int> (levelY (-24.0f));
    EXPECT_EQ (a.getPixelAt (22, markY), palette::backdrop);
    EXPECT_TRUE (visualtest::near (b.getPixelAt (22, markY), palette::rule, 6))
        << visualtest::describe (b.getPixelAt (22, markY));
    EXPECT_EQ (a.getPixelAt (0, 100), palette::backdrop);
    EXPECT_NE (b.getPixelAt (0, 100), palette::backdrop);
}

TEST (LevelMeterTest, RepaintsOnlyWhenAShownValueMoves)
{
    FlatMeter meter ("IN");
    EXPECT_EQ (meter.getPaintedPeakDb(), 1.0e9f);
    meter.advanceBallistics(); // nothing moved, but a new meter paints its first frame
    EXPECT_EQ (meter.getPaintedPeakDb(), -100.0f);

    meter.targetPeakDb = -99.99f;
    meter.advanceBallistics();
    EXPECT_EQ (meter.getPaintedPeakDb(), -100.0f); // off the scale either way: no repaint

    meter.targetPeakDb = -20.0f;
    meter.advanceBallistics();
    EXPECT_EQ (meter.getPaintedPeakDb(), meter.getPeakDb());

    // Settled on the scale, a meter stands still; a falling one stops once it leaves the scale and
    // its hold reads "-inf".
    for (int i = 0; i < 200; ++i)
        meter.advanceBallistics();
    const auto settled = meter.getPaintedPeakDb();
    meter.advanceBallistics();
    EXPECT_EQ (meter.getPaintedPeakDb(), settled);

    meter.targetPeakDb = meter.targetRmsDb = -100.0f;
    for (int i = 0; i < 300; ++i) // five seconds
        meter.advanceBallistics();
    ASSERT_EQ (FlatMeter::formatHold (meter.getHoldDb()), "-inf");
    const auto silent = meter.getPaintedPeakDb();
    for (int i = 0; i < 60; ++i)
        meter.advanceBallistics();
    EXPECT_EQ (meter.getPaintedPeakDb(), silent) << "the meter kept repainting after the signal stopped";
}

namespace
{
// The row of the hold line in the peak bar's middle column: the palest of the bright rows (the
// line is a pale grey-blue, the bar's top a saturated cyan).
int holdLineRow (const juce::Image& image)
{
    int best = -1;
    float saturation = 2.0f;
    for (int y = 20; y < 182; ++y)
    {
        const auto p = image.getPixelAt (10, y);
        if (p.getBrightness() > 0.5f && p.getSaturation() < saturation)
        {
            saturation = p.getSaturation();
            best = y;
        }
    }
    return best;
}
} // namespace

TEST (LevelMeterTest, PaintedHoldLineStaysTwentyFourFramesThenFalls)
{
    FlatMeter meter ("OUT");
    settle (meter, -6.0f, -20.0f);
    const auto held = meter.getHoldDb();
    const auto heldRow = holdLineRow (paintMeter (meter));
    EXPECT_NEAR (heldRow, levelY (held), 1.0);

    // Silence: the bars fall at once, the line stays for 24 frames...
    meter.targetPeakDb = -100.0f;
    meter.targetRmsDb = -100.0f;
    for (int i = 0; i < 24; ++i)
        meter.advanceBallistics();
    auto image = paintMeter (meter);
    EXPECT_EQ (holdLineRow (image), heldRow);
    EXPECT_TRUE (isWell (image.getPixelAt (10, heldRow + 6)));

    // ...then falls 0.7 dB a frame: 10 frames later it is 7 dB lower.
    for (int i = 0; i < 10; ++i)
        meter.advanceBallistics();
    EXPECT_FLOAT_EQ (meter.getHoldDb(), held - 7.0f);
    image = paintMeter (meter);
    visualtest::savePng (image, "meter-hold-falling");
    EXPECT_NEAR (holdLineRow (image), levelY (held - 7.0f), 1.0);
}

TEST (LevelMeterTest, AFillOfOnePixelOrLessShowsTheWellOnly)
{
    // A 100-pixel bar over 66 dB: 0.66 dB per pixel above -60.
    struct Case
    {
        float fillPixels;
        bool filled;
    };
    for (const auto& c : { Case { 0.9f, false }, Case { 1.2f, true }, Case { 3.0f, true } })
    {
        FlatMeter meter ("IN");
        auto image = visualtest::makeImage (20, 100, palette::backdrop);
        {
            juce::Graphics g (image);
            meter.drawBar (g, { 0.0f, 0.0f, 20.0f, 100.0f }, -60.0f + 0.66f * c.fillPixels, true);
        }
        const auto foot = image.getPixelAt (10, 99);
        EXPECT_EQ (! isWell (foot), c.filled) << c.fillPixels << " " << visualtest::describe (foot);
    }
}
