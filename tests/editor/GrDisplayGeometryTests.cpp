#include "GrDisplayTestSupport.h"

#include <gtest/gtest.h>

using compui::GrDisplay;

namespace
{
struct GeometryCase
{
    const char* size;
    float yAt0Db, yAtMinus12Db; // the line's y for 0 dB and -12 dB
    float limitY;               // the lowest y the line may sit at
    float lowestVisibleDb;
    float lowestDragDb; // the lowest 0.1 dB value that is still visible
    float hitBand;      // half height of the band that catches the pointer
    float dialX, dialY, dialRadius;
};

const GeometryCase geometryCases[] {
    { "840x540", 230.5f, 276.6f, 293.0f, -16.2690f, -16.2f, 6.0f, 420.0f, 311.636f, 202.84f },
    { "1000x640", 273.0f, 327.6f, 348.0f, -16.4835f, -16.4f, 6.0f, 500.0f, 369.096f, 240.24f },
    { "1200x800", 343.5f, 412.2f, 452.0f, -18.9520f, -18.9f, 7.2f, 600.0f, 464.412f, 302.28f },
    { "1600x980", 426.5f, 511.8f, 589.0f, -22.8605f, -22.8f, 8.1f, 800.0f, 576.628f, 375.32f },
};
} // namespace

TEST (GrDisplayGeometryTest, ScalesLimitsAndHitBandAtEveryWindowSize)
{
    for (const auto& c : geometryCases)
    {
        SCOPED_TRACE (c.size);
        GrDisplay display;
        grtest::place (display, grtest::windowSize (c.size));

        display.setThreshold (0.0f, true);
        EXPECT_NEAR (display.thresholdToY(), c.yAt0Db, 0.01f);
        display.setThreshold (-12.0f, true);
        EXPECT_NEAR (display.thresholdToY(), c.yAtMinus12Db, 0.01f);
        EXPECT_NEAR (display.yToThresholdDb (c.yAtMinus12Db), -12.0f, 0.001f);
        EXPECT_NEAR (display.yToThresholdDb (c.yAt0Db), 0.0f, 0.001f);

        EXPECT_FLOAT_EQ (display.lineLimitY(), c.limitY);
        EXPECT_NEAR (display.lowestVisibleDb(), c.lowestVisibleDb, 0.001f);
        EXPECT_FLOAT_EQ (display.lowestDragDb(), c.lowestDragDb);

        // The hit band around the line at -12 dB, just inside and just outside, above and below.
        const auto y = c.yAtMinus12Db;
        EXPECT_TRUE (display.isOverLine ({ 300.0f, y + c.hitBand - 0.01f }));
        EXPECT_TRUE (display.isOverLine ({ 300.0f, y - c.hitBand + 0.01f }));
        EXPECT_FALSE (display.isOverLine ({ 300.0f, y + c.hitBand + 0.05f }));
        EXPECT_FALSE (display.isOverLine ({ 300.0f, y - c.hitBand - 0.05f }));

        // The lowest drag value is on scale; one 0.1 dB step below it is not.
        display.setThreshold (c.lowestDragDb, true);
        EXPECT_TRUE (display.isLineOnScale());
        display.setThreshold (c.lowestDragDb - 0.1f, true);
        EXPECT_FALSE (display.isLineOnScale());

        EXPECT_NEAR (display.getGaugeCentre().x, c.dialX, 0.01f);
        EXPECT_NEAR (display.getGaugeCentre().y, c.dialY, 0.01f);
        EXPECT_NEAR (display.getGaugeRadius(), c.dialRadius, 0.01f);
    }
}

TEST (GrDisplayGeometryTest, PanelOverlapAndEmptyDisplay)
{
    GrDisplay display;
    display.setBounds (0, 0, 600, 400);

    // No knob panel: the line may go down to 4 px above the bottom.
    EXPECT_FLOAT_EQ (display.lineLimitY(), 396.0f);
    EXPECT_NEAR (display.lowestVisibleDb(), -58.8f, 0.001f);

    // A knob panel from y = 300: the line stops at y = 290, -27 dB, which is itself a legal value.
    display.setPlotGeometry ({}, {}, 300.0f, 1.0f);
    EXPECT_FLOAT_EQ (display.lineLimitY(), 290.0f);
    EXPECT_NEAR (display.lowestVisibleDb(), -27.0f, 0.0001f);
    EXPECT_FLOAT_EQ (display.lowestDragDb(), -27.0f);
    display.setThreshold (-27.0f, true);
    EXPECT_TRUE (display.isLineOnScale());
    display.setThreshold (-27.1f, true);
    EXPECT_FALSE (display.isLineOnScale());

    // Line shown only in a mode with a threshold, and never while bypassed.
    display.setThreshold (-10.0f, false);
    EXPECT_FALSE (display.isLineOnScale());
    display.setThreshold (-10.0f, true);
    display.setBypassed (true);
    EXPECT_FALSE (display.isLineOnScale());
    display.setBypassed (false);

    // A display without height has no line and keeps its threshold for any y.
    display.setBounds (0, 0, 600, 0);
    EXPECT_FALSE (display.isLineOnScale());
    EXPECT_FLOAT_EQ (display.yToThresholdDb (123.0f), -10.0f);
    EXPECT_FALSE (display.isOverLine ({ 10.0f, 0.0f }));
}

TEST (GrDisplayGeometryTest, PlotGeometryStoresOnlyChangesAndKeepsAScaleFloor)
{
    GrDisplay display;
    display.setBounds (0, 0, 400, 300);
    juce::Image image (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (image);
        display.paint (g);
    }
    EXPECT_FALSE (display.isBackgroundDirty());

    // The same geometry again leaves the cached background alone.
    display.setPlotGeometry ({}, {}, -1.0f, 1.0f);
    EXPECT_FALSE (display.isBackgroundDirty());

    display.setPlotGeometry ({ 5, 6, 38, 100 }, {}, 250.0f, 0.01f);
    EXPECT_TRUE (display.isBackgroundDirty());
    EXPECT_FLOAT_EQ (display.getUiScale(), 0.05f);
    EXPECT_FLOAT_EQ (display.getPanelTop(), 250.0f);
}
