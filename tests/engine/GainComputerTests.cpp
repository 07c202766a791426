/*
 * Tests the compressor's gain maths: the static soft-knee curve, the per-character gain computer
 * built from a ParamSnapshot, its lane form that also gives the change as a power-of-two exponent,
 * auto make-up gain, the per-chunk settings, and the saturation drive and curves. It also checks
 * the lane-wise near-middle short forms against double-precision references. Most tests start from
 * snapshotFor and override only the fields they exercise, so every other field keeps its
 * ParamSnapshot default.
 */
#include "engine/ChunkSettings.h"
#include "engine/GainComputer.h"
#include "engine/MakeUpGain.h"
#include "engine/ParameterIds.h"
#include "engine/SaturationColour.h"
#include "engine/TimeCurves.h"

#include "TestCaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Only mode is set; every other field keeps the ParamSnapshot default.
ParamSnapshot snapshotFor (int mode)
{
    ParamSnapshot params;
    params.mode = mode;
    return params;
}

// ---- Static curve ------------------------------------------------------------------------------

struct CurvePoint
{
    // overDb is the level above the threshold, and expectedDb is zero or negative.
    float overDb, ratio, kneeDb, expectedDb;
};

class StaticCurve : public ::testing::TestWithParam<CurvePoint>
{ };

TEST_P (StaticCurve, GivesTheGainChange)
{
    const auto& p = GetParam();
    EXPECT_NEAR (computeGainReductionDb (p.overDb, p.ratio, p.kneeDb), p.expectedDb, 1e-5f)
        << "over " << p.overDb << " ratio " << p.ratio << " knee " << p.kneeDb;
}

// Worked rows: a hard knee at 10 dB over with ratio 4 gives -(1 - 1/4) * 10 = -7.5. Knee 6 at 0
// over gives a distance of 3, which squared is 9, and -0.75 * 9 / 12 = -0.5625. At over 3 (the
// knee's top edge) the result is -2.25. Ratio 0.5 gives the same as ratio 1, so ratios below 1 are
// also raised. Ratio 20 with knee 10 at over 10 is past the edge: -0.95 * 10.
INSTANTIATE_TEST_SUITE_P (
    Table, StaticCurve,
    ::testing::Values (CurvePoint { 10.0f, 4.0f, 0.0f, -7.5f }, CurvePoint { -5.0f, 4.0f, 0.0f, 0.0f },
                       CurvePoint { 0.0f, 4.0f, 0.0f, 0.0f }, CurvePoint { 0.0f, 4.0f, 6.0f, -0.5625f },
                       CurvePoint { -3.0f, 4.0f, 6.0f, 0.0f }, CurvePoint { 3.0f, 4.0f, 6.0f, -2.25f },
                       CurvePoint { 20.0f, 4.0f, 6.0f, -15.0f },
                       CurvePoint { 10.0f, 4.0f, 0.009f, -7.5f },     // below 0.01 dB the knee is hard
                       CurvePoint { 20.0f, 1.0f, 6.0f, -0.0019998f }, // ratio 1 counts as 1.0001
                       CurvePoint { 20.0f, 0.5f, 6.0f, -0.0019998f }, CurvePoint { 10.0f, 20.0f, 10.0f, -9.5f },
                       CurvePoint { 1.0f, 2.0f, 12.0f, -0.5f * 49.0f / 24.0f }));

// At plus or minus half the knee the curve must equal each straight part. The sweep then checks
// that the gain never rises and that no 0.05 dB step drops more than the top slope allows, so
// there is no jump.
TEST (StaticCurve, KneeMeetsBothStraightPartsAndIsContinuous)
{
    for (float knee : { 0.5f, 3.0f, 6.0f, 10.0f, 24.0f })
    {
        const float edge = knee / 2.0f;
        EXPECT_NEAR (computeGainReductionDb (edge, 4.0f, knee), -edge * 0.75f, 1e-5f);
        EXPECT_NEAR (computeGainReductionDb (-edge, 4.0f, knee), 0.0f, 1e-6f);

        // Starts at 0 because at -30 dB every knee tested is still below its lower edge.
        float previous = 0.0f;
        for (float over = -30.0f; over <= 30.0f; over += 0.05f)
        {
            const float gain = computeGainReductionDb (over, 4.0f, knee);
            EXPECT_LE (gain, previous + 1e-6f);
            EXPECT_LE (previous - gain, 0.05f * 0.75f + 1e-4f);
            previous = gain;
        }
    }
}

TEST (StaticCurve, KneeSquaresTheDistanceBeforeScalingIt)
{
    // Inside the knee the squared distance is one term: scaling the distance by the slope first
    // rounds differently in the last place for about a third of all points.
    for (float knee : { 3.0f, 6.0f, 10.0f, 12.0f, 23.7f })
        for (float ratio : { 1.3f, 2.0f, 4.0f, 7.7f, 16.0f })
            for (float over = -knee / 2.0f; over <= knee / 2.0f; over += 0.013f)
            {
                const float slope = 1.0f - 1.0f / ratio;
                const float distance = over + knee / 2.0f;
                const float squared = distance * distance;
                // ASSERT_EQ needs the bit-identical result of this exact order: slope times the
                // squared distance, then divided by twice the knee.
                ASSERT_EQ (computeGainReductionDb (over, ratio, knee), -slope * squared / (2.0f * knee))
                    << "over " << over << " ratio " << ratio << " knee " << knee;
            }
}

// ---- Per-character curve -------------------------------------------------------------------------

struct CharacterCase
{
    const char* name;
    // fetRatio matters only in Fet mode; the other rows pass 0 or an ignored value.
    int mode, fetRatio;
    float threshold, ratio, knee;
    float expectedThreshold, expectedRatio, expectedKnee;
};

class CharacterCurve : public ::testing::TestWithParam<CharacterCase>
{ };

// Checks the threshold, ratio and knee that fromSnapshot chooses. It then checks that gainChangeDb
// 7 dB above the chosen threshold equals the static curve with those values exactly.
TEST_P (CharacterCurve, PicksThresholdRatioAndKnee)
{
    const auto& c = GetParam();
    auto params = snapshotFor (c.mode);
    params.fetRatio = c.fetRatio;
    params.threshold = c.threshold;
    params.ratio = c.ratio;
    params.knee = c.knee;

    const auto computer = CharacterGainComputer::fromSnapshot (params);
    EXPECT_EQ (computer.thresholdDb, c.expectedThreshold);
    EXPECT_EQ (computer.ratio, c.expectedRatio);
    EXPECT_EQ (computer.kneeDb, c.expectedKnee);

    const float envelope = c.expectedThreshold + 7.0f;
    EXPECT_EQ (computer.gainChangeDb (envelope), computeGainReductionDb (7.0f, c.expectedRatio, c.expectedKnee));
}

// In the Fet rows the knobs given (-40, 2, 1) still yield threshold -20 and knee 3, with the ratio
// from FetRatio. All gives 16 with knee 10, and the out-of-range values 5 and -1 fall back to 4.
// Tube keeps the threshold, holds the ratio between 1.5 and 10, and uses knee 10. Clean passes all
// three through.
INSTANTIATE_TEST_SUITE_P (
    Table, CharacterCurve,
    ::testing::Values (
        CharacterCase { "fet_4", CompressorMode::Fet, FetRatio::Ratio4, -40.0f, 2.0f, 1.0f, -20.0f, 4.0f, 3.0f },
        CharacterCase { "fet_8", CompressorMode::Fet, FetRatio::Ratio8, -40.0f, 2.0f, 1.0f, -20.0f, 8.0f, 3.0f },
        CharacterCase { "fet_12", CompressorMode::Fet, FetRatio::Ratio12, -40.0f, 2.0f, 1.0f, -20.0f, 12.0f, 3.0f },
        CharacterCase { "fet_20", CompressorMode::Fet, FetRatio::Ratio20, -40.0f, 2.0f, 1.0f, -20.0f, 20.0f, 3.0f },
        CharacterCase { "fet_all", CompressorMode::Fet, FetRatio::All, -40.0f, 2.0f, 1.0f, -20.0f, 16.0f, 10.0f },
        CharacterCase { "fet_unknown_high", CompressorMode::Fet, 5, -40.0f, 2.0f, 1.0f, -20.0f, 4.0f, 3.0f },
        CharacterCase { "fet_unknown_low", CompressorMode::Fet, -1, -40.0f, 2.0f, 1.0f, -20.0f, 4.0f, 3.0f },
        CharacterCase { "tube", CompressorMode::Tube, 0, -30.0f, 4.0f, 1.0f, -30.0f, 4.0f, 10.0f },
        CharacterCase { "tube_ratio_high", CompressorMode::Tube, 0, -30.0f, 20.0f, 1.0f, -30.0f, 10.0f, 10.0f },
        CharacterCase { "tube_ratio_low", CompressorMode::Tube, 0, -30.0f, 1.1f, 1.0f, -30.0f, 1.5f, 10.0f },
        CharacterCase { "clean", CompressorMode::Clean, 0, -24.0f, 20.0f, 0.0f, -24.0f, 20.0f, 0.0f },
        CharacterCase { "clean_soft", CompressorMode::Clean, 4, -12.0f, 1.1f, 24.0f, -12.0f, 1.1f, 24.0f }),
    CaseName {});

// Opto uses threshold -10 and knee 12, with ratio 2 + 3 * overshoot / (overshoot + 15). At
// envelope 5 the overshoot is 15, so the ratio is 2 + 3 * 15 / 30 = 3.5. At envelope 35 the
// overshoot is 45.
TEST (CharacterCurve, OptoRatioRisesWithTheOvershoot)
{
    const auto computer = CharacterGainComputer::fromSnapshot (snapshotFor (CompressorMode::Opto));
    EXPECT_EQ (computer.thresholdDb, -10.0f);
    EXPECT_EQ (computer.kneeDb, 12.0f);

    struct
    {
        float envelope, ratio;
    } points[] { { -10.0f, 2.0f }, { -16.0f, 2.0f }, { 5.0f, 3.5f }, { 35.0f, 2.0f + 3.0f * 45.0f / 60.0f } };
    for (const auto& p : points)
        EXPECT_FLOAT_EQ (computer.gainChangeDb (p.envelope), computeGainReductionDb (p.envelope + 10.0f, p.ratio, 12.0f));

    // Envelope -16 is 6 dB under the threshold, exactly half the knee, so the change is zero there
    // and only starts just above it.
    EXPECT_EQ (computer.gainChangeDb (-16.0f), 0.0f);
    EXPECT_LT (computer.gainChangeDb (-15.9f), 0.0f);
}

TEST (CharacterCurve, SampleLoopFormFollowsTheDefinition)
{
    // The sample loop multiplies where the definition divides and picks its region without a
    // branch; it may differ from the definition only in the last places.
    struct Setting
    {
        int mode, fetRatio;
        float threshold, ratio, knee;
    };
    const Setting settings[] {
        { CompressorMode::Fet, FetRatio::Ratio4, 0, 0, 0 }, { CompressorMode::Fet, FetRatio::Ratio20, 0, 0, 0 },
        { CompressorMode::Fet, FetRatio::All, 0, 0, 0 },    { CompressorMode::Opto, 0, 0, 0, 0 },
        { CompressorMode::Tube, 0, -30.0f, 4.0f, 0 },       { CompressorMode::Tube, 0, -8.0f, 20.0f, 0 },
        { CompressorMode::Clean, 0, -18.0f, 4.0f, 6.0f },   { CompressorMode::Clean, 0, -60.0f, 1.1f, 24.0f },
        { CompressorMode::Clean, 0, -24.0f, 20.0f, 0.0f },  { CompressorMode::Clean, 0, 0.0f, 2.0f, 0.005f }
    };
    for (const auto& setting : settings)
    {
        auto params = snapshotFor (setting.mode);
        params.fetRatio = setting.fetRatio;
        params.threshold = setting.threshold;
        params.ratio = setting.ratio;
        params.knee = setting.knee;
        const auto computer = CharacterGainComputer::fromSnapshot (params);

        // The odd step lands on many unrounded envelopes across all regions of each curve.
        for (float envelope = -100.0f; envelope <= 40.0f; envelope += 0.0173f)
        {
            const float over = envelope - computer.thresholdDb;
            float expected = 0.0f;
            if (setting.mode == CompressorMode::Opto)
            {
                const float overshoot = std::max (over, 0.0f);
                // Below the knee's lower edge the reference stays at zero; inside and above, the
                // Opto ratio follows the overshoot.
                if (2.0f * over >= -computer.kneeDb)
                    expected = computeGainReductionDb (over, 2.0f + 3.0f * overshoot / (overshoot + 15.0f),
                                                       computer.kneeDb);
            }
            else
            {
                expected = computeGainReductionDb (over, computer.ratio, computer.kneeDb);
            }
            // The tolerance is relative to the expected change, with an absolute floor near zero.
            ASSERT_NEAR (computer.gainChangeDb (envelope), expected, 2e-6f * (1.0f + std::abs (expected)))
                << "mode " << setting.mode << " envelope " << envelope;
        }
    }
}

TEST (CharacterCurve, SampleLoopGivesTheChangeAlsoAsAPowerOfTwo)
{
    // The gain waits on the change as a power of two, which the curve works out beside the dB.
    for (int mode : { CompressorMode::Fet, CompressorMode::Opto, CompressorMode::Tube, CompressorMode::Clean })
    {
        auto params = snapshotFor (mode);
        params.threshold = -30.0f;
        const auto computer = CharacterGainComputer::fromSnapshot (params);
        // The lane form is built from the computer and must reproduce its scalar gainChangeDb.
        const GainCurveLanes curve (computer);
        for (float envelope = -60.0f; envelope <= 40.0f; envelope += 0.0377f)
        {
            // The lane curve takes the level measured from kneeOnsetDb, not from the threshold.
            const auto over = lanes::splat (envelope - computer.kneeOnsetDb);
            const auto change = mode == CompressorMode::Opto ? curve.optoChange (over) : curve.fixedRatioChange (over);
            const float db = lanes::lane0 (change.db);
            ASSERT_NEAR (db, computer.gainChangeDb (envelope), 1e-6f * (1.0f + std::abs (db))) << mode << " " << envelope;
            // The exponent must be the dB change converted by log2PerDecibel, so the gain can use
            // it without converting again.
            ASSERT_NEAR (lanes::lane0 (change.exponent), db * fastmath::log2PerDecibel, 1e-6f * (1.0f + std::abs (db)))
                << mode << " " << envelope;
        }
    }
}

TEST (CharacterCurve, UnknownModeLeavesTheGainAlone)
{
    // Mode 9 matches no character, so even 40 dB of envelope gives no change.
    const auto computer = CharacterGainComputer::fromSnapshot (snapshotFor (9));
    EXPECT_EQ (computer.gainChangeDb (40.0f), 0.0f);
}

// ---- Make-up gain ------------------------------------------------------------------------------

struct MakeUpCase
{
    const char* name;
    int mode;
    bool autoGain, legacy;
    float threshold, ratio, expectedDb;
};

class MakeUp : public ::testing::TestWithParam<MakeUpCase>
{ };

// Worked from the table: Clean at -18 with ratio 4 gives 18 * 0.75 = 13.5 dB at full scale, half
// of which is 6.75.
TEST_P (MakeUp, HalfTheFullScaleReduction)
{
    const auto& c = GetParam();
    auto params = snapshotFor (c.mode);
    params.autoGain = c.autoGain;
    params.legacy = c.legacy;
    params.threshold = c.threshold;
    params.ratio = c.ratio;
    EXPECT_NEAR (makeUpGainDb (params), c.expectedDb, 1e-4f);
}

// Clean at -60 with ratio 20 would be 28.5 but is held to 24. Current Tube holds the ratio to 10,
// giving 20 * 0.9 / 2 = 9, while legacy uses the raw 20, giving 9.5. At ratio 1.1, current Tube
// uses 1.5, giving 10/3, and legacy gives 20 * (1 - 1/1.1) / 2 = 10/11. Fet and Opto get none even
// with auto gain on.
INSTANTIATE_TEST_SUITE_P (
    Table, MakeUp,
    ::testing::Values (
        MakeUpCase { "clean", CompressorMode::Clean, true, false, -18.0f, 4.0f, 6.75f },
        MakeUpCase { "clean_held_to_24", CompressorMode::Clean, true, false, -60.0f, 20.0f, 24.0f },
        MakeUpCase { "clean_threshold_0", CompressorMode::Clean, true, false, 0.0f, 4.0f, 0.0f },
        MakeUpCase { "clean_legacy_same", CompressorMode::Clean, true, true, -60.0f, 1.1f, (1.0f - 1.0f / 1.1f) * 30.0f },
        MakeUpCase { "clean_off", CompressorMode::Clean, false, false, -18.0f, 4.0f, 0.0f },
        MakeUpCase { "tube_current", CompressorMode::Tube, true, false, -20.0f, 20.0f, 9.0f },
        MakeUpCase { "tube_legacy", CompressorMode::Tube, true, true, -20.0f, 20.0f, 9.5f },
        MakeUpCase { "tube_current_low_ratio", CompressorMode::Tube, true, false, -20.0f, 1.1f, 10.0f / 3.0f },
        MakeUpCase { "tube_legacy_low_ratio", CompressorMode::Tube, true, true, -20.0f, 1.1f, 10.0f / 11.0f },
        MakeUpCase { "tube_off", CompressorMode::Tube, false, false, -20.0f, 20.0f, 0.0f },
        MakeUpCase { "fet", CompressorMode::Fet, true, false, -60.0f, 20.0f, 0.0f },
        MakeUpCase { "opto", CompressorMode::Opto, true, true, -60.0f, 20.0f, 0.0f }),
    CaseName {});

// ---- Per-chunk values --------------------------------------------------------------------------

TEST (ChunkSettings, SidechainFilterOnFrom22Hz)
{
    // Below 22 Hz the sidechain filter is off, and cutoffs above 500 Hz are held to 500.
    struct
    {
        float hz;
        bool on;
        float cutoff;
    } cases[] { { 20.0f, false, 20.0f }, { 21.0f, false, 21.0f },  { 22.0f, true, 22.0f },
                { 80.0f, true, 80.0f },  { 500.0f, true, 500.0f }, { 800.0f, true, 500.0f } };
    for (const auto& c : cases)
    {
        auto params = snapshotFor (CompressorMode::Clean);
        params.scHpf = c.hz;
        const auto settings = ChunkSettings::fromSnapshot (params);
        EXPECT_EQ (settings.filterOn, c.on) << c.hz;
        // The cutoff is only compared when the filter is on.
        if (c.on)
        {
            EXPECT_EQ (settings.filterCutoffHz, c.cutoff) << c.hz;
        }
    }
}

// The link percentage is divided by 100 and held to the range 0 to 1, so 150 gives 1 and -20 gives
// 0.
TEST (ChunkSettings, LinkIsHeldToItsRange)
{
    struct
    {
        float link, amount;
    } cases[] { { 0.0f, 0.0f }, { 50.0f, 0.5f }, { 100.0f, 1.0f }, { 150.0f, 1.0f }, { -20.0f, 0.0f } };
    for (const auto& c : cases)
    {
        auto params = snapshotFor (CompressorMode::Fet);
        params.link = c.link;
        EXPECT_EQ (ChunkSettings::fromSnapshot (params).linkAmount, c.amount) << c.link;
    }
}

// Only Opto lifts the level, by 0.3 dB per unit of peak reduction; 100 gives 30 dB.
TEST (ChunkSettings, PeakReductionLiftsTheLevelOnlyInOpto)
{
    for (int mode = 0; mode < 4; ++mode)
        for (float amount : { 0.0f, 40.0f, 100.0f })
        {
            auto params = snapshotFor (mode);
            params.peakReduction = amount;
            EXPECT_FLOAT_EQ (ChunkSettings::fromSnapshot (params).levelOffsetDb,
                             mode == CompressorMode::Opto ? 0.3f * amount : 0.0f);
        }
}

// The attack and release knobs reach the time curves as position times 0.01, so 73 becomes 0.73.
// fetAll must be set only for Fet with the All ratio.
TEST (ChunkSettings, KnobTimesComeFromTheCurvesAtHundredthsOfThePosition)
{
    for (int mode = 0; mode < 4; ++mode)
        for (int ratio : { 0, 4 })
        {
            auto params = snapshotFor (mode);
            params.fetRatio = ratio;
            params.attack = 73.0f;
            params.release = 12.5f;
            params.autoRelease = true;
            const auto settings = ChunkSettings::fromSnapshot (params);
            EXPECT_EQ (settings.detector.mode, mode);
            EXPECT_EQ (settings.detector.attackSeconds, attackTimeSeconds (mode, 73.0f * 0.01f, ratio));
            EXPECT_EQ (settings.detector.releaseSeconds, releaseTimeSeconds (mode, 12.5f * 0.01f, ratio));
            EXPECT_TRUE (settings.detector.autoRelease);
            EXPECT_EQ (settings.fetAll, mode == CompressorMode::Fet && ratio == FetRatio::All);
        }
}

// ---- Saturation colour -------------------------------------------------------------------------

struct DriveCase
{
    const char* name;
    int mode;
    float inputDb, reductionDb;
    bool fetAll;
    float expected;
};

class SaturationDrive : public ::testing::TestWithParam<DriveCase>
{ };

TEST_P (SaturationDrive, GrowsWithTheReduction)
{
    const auto& c = GetParam();
    // Tolerance 1e-6 around each table value.
    EXPECT_NEAR (saturation::drive (c.mode, c.inputDb, c.reductionDb, c.fetAll), c.expected, 1e-6f);
}

// Fet with All gives 1.0 at 10 dB of reduction whether the input is 0 or -12 dB, and 1.5 with a 10
// dB input. Plain Fet gives 0.6, and the drive is held to 3. Tube gives 0.2 with no reduction and
// 0.32 at 10 dB. Clean gives 0.
INSTANTIATE_TEST_SUITE_P (
    Table, SaturationDrive,
    ::testing::Values (DriveCase { "fet_all_10dB", CompressorMode::Fet, 0.0f, 10.0f, true, 1.0f },
                       DriveCase { "fet_all_10dB_quiet_input", CompressorMode::Fet, -12.0f, 10.0f, true, 1.0f },
                       DriveCase { "fet_all_driven", CompressorMode::Fet, 10.0f, 10.0f, true, 1.5f },
                       DriveCase { "fet_plain", CompressorMode::Fet, 10.0f, 10.0f, false, 0.6f },
                       DriveCase { "fet_held_to_3", CompressorMode::Fet, 24.0f, 60.0f, true, 3.0f },
                       DriveCase { "opto", CompressorMode::Opto, 12.0f, 10.0f, false, 0.2f },
                       DriveCase { "tube", CompressorMode::Tube, 12.0f, 10.0f, false, 0.32f },
                       DriveCase { "tube_no_reduction", CompressorMode::Tube, 0.0f, 0.0f, false, 0.2f },
                       DriveCase { "clean", CompressorMode::Clean, 12.0f, 10.0f, false, 0.0f }),
    CaseName {});

// Zero in gives zero out, and inputs beyond plus or minus 8 give the same result as plus or minus
// 8.
TEST (SaturationColour, CurvesKeepSilenceAndHoldTheInputTo8)
{
    for (int mode : { CompressorMode::Fet, CompressorMode::Opto, CompressorMode::Tube })
        for (float drive : { 0.1f, 1.0f, 3.0f })
        {
            EXPECT_EQ (saturation::apply (mode, 0.0f, drive), 0.0f);
            EXPECT_EQ (saturation::apply (mode, 20.0f, drive), saturation::apply (mode, 8.0f, drive));
            EXPECT_EQ (saturation::apply (mode, -20.0f, drive), saturation::apply (mode, -8.0f, drive));
        }
}

TEST (SaturationColour, MatchesTheCurves)
{
    // a = 0.6 is half of the drive 1.2, the Fet curve's steepness.
    const float w = 0.7f, v = 1.2f;
    const float a = 0.6f;
    EXPECT_FLOAT_EQ (saturation::apply (CompressorMode::Fet, w, v), std::tanh (a * (w + 0.08f * v * w * w)) / a);

    for (auto [mode, curve] :
         { std::pair { (int) CompressorMode::Opto, 0.3f }, std::pair { (int) CompressorMode::Tube, 0.45f } })
    {
        // Opto and Tube subtract tanh at the offset so that 0 still maps to 0; their steepness is
        // the character's factor times the drive.
        const float k2 = curve * v;
        EXPECT_FLOAT_EQ (saturation::apply (mode, w, v), (std::tanh (k2 * (w + 0.15f)) - std::tanh (0.15f * k2)) / k2);
    }

    // Low drives use the floor of 0.05 for the curve's steepness.
    EXPECT_FLOAT_EQ (saturation::apply (CompressorMode::Tube, w, 0.01f),
                     (std::tanh (0.05f * (w + 0.15f)) - std::tanh (0.15f * 0.05f)) / 0.05f);
    // Fet's steepness takes the 0.05 floor, but its w-squared term still uses the raw drive of
    // 0.01.
    EXPECT_FLOAT_EQ (saturation::apply (CompressorMode::Fet, w, 0.01f),
                     std::tanh (0.05f * (w + 0.08f * 0.01f * w * w)) / 0.05f);
}

// The sample loop's short forms of the curves near their middle, against the curves in double
// precision: the coloured sample and its level in dB, and where they hand over to the curve itself.
template<int mode>
void checkNearMiddle (float inputDb, bool fetAll)
{
    // DriveLanes is built from the character's drive for this input level and fetAll.
    const saturation::DriveLanes drive (saturation::Drive::forCharacter (mode, inputDb, fetAll));
    for (float reduction : { 0.0f, 2.0f, 8.0f, 20.0f, 45.0f })
        for (float y = -9.0f; y <= 9.0f; y += 0.00731f)
        {
            // Recomputes the drive in double from lane 0 as (base + perDb * reduction) * factor,
            // held to 3, mirroring the sample loop.
            const double v = std::min ((drive.base.v[0] + drive.perDb.v[0] * reduction) * drive.factor.v[0], 3.0f);
            // The reference holds the input to plus or minus 8, as the curves do.
            const double w = std::clamp (static_cast<double> (y), -8.0, 8.0);
            double exact = 0.0;
            if constexpr (mode == CompressorMode::Fet)
            {
                const double a = std::max (0.5 * v, 0.05);
                exact = std::tanh (a * (w + 0.08 * v * w * w)) / a;
            }
            else
            {
                const double k = std::max ((mode == CompressorMode::Opto ? 0.3 : 0.45) * v, 0.05);
                exact = (std::tanh (k * (w + 0.15)) - std::tanh (0.15 * k)) / k;
            }

            const float yDb = static_cast<float> (20.0 * std::log10 (std::abs (static_cast<double> (y))));
            // The reduction is passed as a negative power-of-two exponent, dB times
            // log2PerDecibel, as the gain computer produces it.
            const auto near = saturation::nearMiddleAs<mode> (lanes::splat (yDb), lanes::splat (y), lanes::splat (1.0f),
                                                              lanes::splat (1.0f), drive,
                                                              lanes::splat (-reduction * fastmath::log2PerDecibel));
            // Lanes marked outside are left to the full curve; the test skips them but requires
            // that none are quiet.
            if (lanes::anyLane (near.outside))
            {
                // Quiet samples always lie near the middle.
                ASSERT_GT (std::abs (y), 0.2f) << "reduction " << reduction;
                continue;
            }
            // Any lane accepted by the short form must lie inside the hold at 8.
            ASSERT_LE (std::abs (y), 8.0f) << "the hold at 8 must hand over";
            // The wet sample must match the double reference to within about 3e-7 relative.
            ASSERT_NEAR (lanes::lane0 (near.wet), exact, 3e-7 * std::abs (exact) + 1e-9)
                << "y " << y << " reduction " << reduction;
            // The wet sample's halves, for the key filter's one-step output.
            ASSERT_NEAR (lanes::lane0 (near.wetFirst + near.wetProduct * near.wetFactor), lanes::lane0 (near.wet),
                         1e-7 * std::abs (exact) + 1e-9);
            // Within 2e-6 dB and two units in the last place of the level.
            const double exactDb = 20.0 * std::log10 (std::abs (exact));
            // The 0x1p-22 term is the relative part of the level tolerance.
            ASSERT_NEAR (lanes::lane0 (near.levelDb), exactDb, 2e-6 + 0x1p-22 * std::abs (exactDb))
                << "y " << y << " reduction " << reduction;
        }
}

// Covers Fet at three input levels, one with fetAll, and Opto and Tube at 0 dB.
TEST (SaturationColour, NearTheMiddleShortFormsGiveTheSampleAndItsLevel)
{
    checkNearMiddle<CompressorMode::Fet> (0.0f, false);
    checkNearMiddle<CompressorMode::Fet> (12.0f, false);
    checkNearMiddle<CompressorMode::Fet> (6.0f, true);
    checkNearMiddle<CompressorMode::Opto> (0.0f, false);
    checkNearMiddle<CompressorMode::Tube> (0.0f, false);
}

TEST (SaturationColour, NearTheMiddleHandsOverBeyondTheHoldAndAtFullDrive)
{
    // Fet with All at a 24 dB input, the setting whose drive reaches the hold at 3 in the drive
    // table.
    const saturation::DriveLanes fetAll (saturation::Drive::forCharacter (CompressorMode::Fet, 24.0f, true));
    const auto at = [&] (float y, float reduction)
    {
        return lanes::anyLane (saturation::nearMiddleAs<CompressorMode::Fet> (
                                   lanes::splat (0.0f), lanes::splat (y), lanes::splat (1.0f), lanes::splat (1.0f),
                                   fetAll, lanes::splat (-reduction * fastmath::log2PerDecibel))
                                   .outside);
    };
    // A small sample with no reduction stays in the short form.
    EXPECT_FALSE (at (0.01f, 0.0f));
    EXPECT_TRUE (at (8.5f, 0.0f));   // held at 8
    EXPECT_TRUE (at (0.01f, 60.0f)); // the drive is held at 3
}

TEST (SaturationColour, CleanAndZeroDriveLeaveTheSampleAlone)
{
    // Clean returns the sample unchanged even above the hold at 8, and Fet with zero drive does
    // the same.
    EXPECT_EQ (saturation::apply (CompressorMode::Clean, 12.5f, 1.0f), 12.5f);
    EXPECT_EQ (saturation::apply (CompressorMode::Fet, 12.5f, 0.0f), 12.5f);
}
} // namespace
