/*
 * Checks the attack and release time curves for each compressor mode against a table of expected
 * seconds, using each case's name as the test name. Further checks require that positions outside
 * 0…1 give exactly the end values, that times rise strictly with the position, and that a NaN
 * position counts as 0.
 */
#include "engine/ParameterIds.h"
#include "engine/TimeCurves.h"

#include "TestCaseNames.h"

#include <gtest/gtest.h>

namespace
{
// One expected pair of times for a mode, knob position and FET ratio setting.
struct CurveCase
{
    const char* name;
    int mode;
    float position;
    int fetRatio;
    float attackSeconds;
    float releaseSeconds;
};

// A mode value that matches none of the four modes.
constexpr int otherMode = 7;

// Half positions are the geometric means of the ends: FET attack √(0.00002 × 0.0008) ≈ 0.000126 s.
// FET all-ratio times are 0.7 and 0.6 times the 4:1 ones, Opto is fixed at 10 ms and 60 ms
// whatever the position and ratio, and the 20:1 ratio matches 4:1. Unknown modes give 10 ms and
// 200 ms.
const CurveCase curveCases[] {
    { "fet_0_4to1", CompressorMode::Fet, 0.0f, FetRatio::Ratio4, 0.00002f, 0.05f },
    { "fet_1_4to1", CompressorMode::Fet, 1.0f, FetRatio::Ratio4, 0.0008f, 1.1f },
    { "fet_1_20to1", CompressorMode::Fet, 1.0f, FetRatio::Ratio20, 0.0008f, 1.1f },
    { "fet_0_all", CompressorMode::Fet, 0.0f, FetRatio::All, 0.000014f, 0.03f },
    { "fet_1_all", CompressorMode::Fet, 1.0f, FetRatio::All, 0.00056f, 0.66f },
    { "fet_half_4to1", CompressorMode::Fet, 0.5f, FetRatio::Ratio4, 0.00012649111f, 0.23452079f },
    { "opto_0", CompressorMode::Opto, 0.0f, FetRatio::Ratio4, 0.01f, 0.06f },
    { "opto_1_all", CompressorMode::Opto, 1.0f, FetRatio::All, 0.01f, 0.06f },
    { "tube_0", CompressorMode::Tube, 0.0f, FetRatio::Ratio4, 0.0005f, 0.005f },
    { "tube_half", CompressorMode::Tube, 0.5f, FetRatio::Ratio4, 0.012247449f, 0.2236068f },
    { "tube_1", CompressorMode::Tube, 1.0f, FetRatio::Ratio4, 0.3f, 10.0f },
    { "tube_1_all", CompressorMode::Tube, 1.0f, FetRatio::All, 0.3f, 10.0f },
    { "clean_0", CompressorMode::Clean, 0.0f, FetRatio::Ratio4, 0.00002f, 0.005f },
    { "clean_half", CompressorMode::Clean, 0.5f, FetRatio::Ratio4, 0.0024494897f, 0.14142135f },
    { "clean_1", CompressorMode::Clean, 1.0f, FetRatio::Ratio4, 0.3f, 4.0f },
    { "clean_1_all", CompressorMode::Clean, 1.0f, FetRatio::All, 0.3f, 4.0f },
    { "other_mode", otherMode, 0.5f, FetRatio::Ratio4, 0.01f, 0.2f },
    { "negative_mode", -1, 0.5f, FetRatio::All, 0.01f, 0.2f },
    // Positions outside the knob give the value at the nearer end.
    { "fet_below", CompressorMode::Fet, -0.5f, FetRatio::Ratio4, 0.00002f, 0.05f },
    { "fet_above_all", CompressorMode::Fet, 1.5f, FetRatio::All, 0.00056f, 0.66f },
    { "tube_below", CompressorMode::Tube, -3.0f, FetRatio::Ratio4, 0.0005f, 0.005f },
    { "clean_above", CompressorMode::Clean, 2.0f, FetRatio::Ratio4, 0.3f, 4.0f },
};

class TimeCurves : public ::testing::TestWithParam<CurveCase>
{ };

TEST_P (TimeCurves, MatchTheKnobSpan)
{
    const auto& c = GetParam();
    // The allowed error is 2 parts per million of the expected time.
    EXPECT_NEAR (attackTimeSeconds (c.mode, c.position, c.fetRatio), c.attackSeconds, c.attackSeconds * 2e-6f);
    EXPECT_NEAR (releaseTimeSeconds (c.mode, c.position, c.fetRatio), c.releaseSeconds, c.releaseSeconds * 2e-6f);
}

INSTANTIATE_TEST_SUITE_P (Table, TimeCurves, ::testing::ValuesIn (curveCases), CaseName {});

TEST (TimeCurves, ClampedPositionsGiveTheEndValuesExactly)
{
    // Every mode value from 0 to 3 and every FET ratio setting up to All.
    for (int mode = 0; mode < 4; ++mode)
        for (int ratio = 0; ratio <= FetRatio::All; ++ratio)
        {
            EXPECT_EQ (attackTimeSeconds (mode, -0.01f, ratio), attackTimeSeconds (mode, 0.0f, ratio));
            EXPECT_EQ (attackTimeSeconds (mode, 1.01f, ratio), attackTimeSeconds (mode, 1.0f, ratio));
            EXPECT_EQ (releaseTimeSeconds (mode, -0.01f, ratio), releaseTimeSeconds (mode, 0.0f, ratio));
            EXPECT_EQ (releaseTimeSeconds (mode, 1.01f, ratio), releaseTimeSeconds (mode, 1.0f, ratio));
        }
}

TEST (TimeCurves, AreMonotonicInThePosition)
{
    // Opto is left out because its times do not move with the position.
    for (int mode : { CompressorMode::Fet, CompressorMode::Tube, CompressorMode::Clean })
        for (int step = 1; step <= 100; ++step)
        {
            const float before = static_cast<float> (step - 1) / 100.0f, after = static_cast<float> (step) / 100.0f;
            // Strictly increasing over 100 equal steps of the knob, at ratio setting 0.
            EXPECT_LT (attackTimeSeconds (mode, before, 0), attackTimeSeconds (mode, after, 0));
            EXPECT_LT (releaseTimeSeconds (mode, before, 0), releaseTimeSeconds (mode, after, 0));
        }
}

TEST (TimeCurves, PositionThatIsNotANumberCountsAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN position must give exactly the position-zero times, never NaN.
    EXPECT_EQ (attackTimeSeconds (CompressorMode::Clean, nan, 0), attackTimeSeconds (CompressorMode::Clean, 0.0f, 0));
    EXPECT_EQ (releaseTimeSeconds (CompressorMode::Tube, nan, 0), releaseTimeSeconds (CompressorMode::Tube, 0.0f, 0));
}
} // namespace
