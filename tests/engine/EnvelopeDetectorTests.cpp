/*
 * Checks the envelope detector, which turns a level and a gain reduction in dB into a smoothed
 * envelope. It covers how one-pole coefficients come from times and the rate, how each compressor
 * mode picks its attack and release, and how the per-mode follower state moves under step. Each
 * test builds a detector through preparedDetector, sets coefficients with updateCoefficients, then
 * drives step or reads public fields. Fields such as activity and memoryDb are written before
 * updateCoefficients because some release times are derived from them at that call. The last test
 * runs the vector DetectorLanes form against itself with and without an onset offset.
 */
#include "engine/EnvelopeDetector.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

// Single-precision coefficients near 1 are only good to a few units in the last place.
constexpr float coefficientTolerance = 1.5e-7f;

// Returns a detector already prepared at 48 kHz; every coefficient the tests compare depends on
// the rate set by prepare.
EnvelopeDetector preparedDetector()
{
    EnvelopeDetector detector;
    detector.prepare (rate);
    return detector;
}

TEST (EnvelopeDetector, CoefficientIsComputedInDoubleAndZeroForNoTime)
{
    const auto detector = preparedDetector();
    // The float time is widened to double before the exponent is formed, so the expected value is
    // the float rounding of exp(-1 / (t·rate)); at 10 ms that is exp(-1/480).
    EXPECT_EQ (detector.coefficientFor (0.01f),
               static_cast<float> (std::exp (-1.0 / (static_cast<double> (0.01f) * rate))));
    // Zero and negative times both give a coefficient of exactly 0.
    EXPECT_EQ (detector.coefficientFor (0.0), 0.0f);
    EXPECT_EQ (detector.coefficientFor (-1.0), 0.0f);
}

TEST (EnvelopeDetector, NonPositiveRateFallsBackTo44100)
{
    EnvelopeDetector detector;
    // A rate of zero or below is replaced by 44100 rather than kept.
    detector.prepare (0.0);
    EXPECT_EQ (detector.sampleRate, 44100.0);
    detector.prepare (-5.0);
    EXPECT_EQ (detector.sampleRate, 44100.0);
}

struct ClampCase
{
    // levelDb goes into step; enteredDb is what the envelope must equal after one step with zero
    // attack and release.
    float levelDb, enteredDb;
};

class DetectorInput : public ::testing::TestWithParam<ClampCase>
{ };

TEST_P (DetectorInput, IsHeldToMinus100To40Db)
{
    // With zero times the envelope jumps to what enters the detector.
    for (int mode : { CompressorMode::Fet, CompressorMode::Tube, CompressorMode::Clean })
    {
        auto detector = preparedDetector();
        // Both times are zero, so a single step shows the clamped input directly; the trailing
        // flag is the automatic-release switch.
        detector.updateCoefficients ({ mode, 0.0f, 0.0f, false });
        EXPECT_EQ (detector.step (GetParam().levelDb, 0.0f), GetParam().enteredDb) << mode;
    }
}

// Levels above +40 dB or below -100 dB are held at those limits, e.g. 60 enters as 40 and -120 as
// -100, while in-range levels pass unchanged.
INSTANTIATE_TEST_SUITE_P (Table, DetectorInput,
                          ::testing::Values (ClampCase { 60.0f, 40.0f }, ClampCase { 40.0f, 40.0f },
                                             ClampCase { -120.0f, -100.0f }, ClampCase { -12.5f, -12.5f }));

TEST (EnvelopeDetector, FetReleaseStretchesWithActivity)
{
    struct
    {
        float activity;
        double factor;
    } cases[] { { 0.0f, 0.4 }, { 0.5f, 1.0 }, { 1.0f, 1.6 } };
    for (const auto& c : cases)
    {
        auto detector = preparedDetector();
        detector.activity = c.activity;
        detector.updateCoefficients ({ CompressorMode::Fet, 0.0005f, 0.2f, false });
        EXPECT_NEAR (detector.releaseCoeff, detector.coefficientFor (c.factor * 0.2), coefficientTolerance) << c.activity;
        // Activity changes only the release; the attack keeps the knob time.
        EXPECT_EQ (detector.attackCoeff, detector.coefficientFor (0.0005f));
    }
}

TEST (EnvelopeDetector, CleanAutomaticReleaseRunsFrom75To375Ms)
{
    struct
    {
        float activity;
        double seconds;
    } cases[] { { 0.0f, 0.075 }, { 0.5f, 0.225 }, { 1.0f, 0.375 } };
    for (const auto& c : cases)
    {
        auto detector = preparedDetector();
        detector.activity = c.activity;
        detector.updateCoefficients ({ CompressorMode::Clean, 0.001f, 2.0f, true });
        EXPECT_NEAR (detector.releaseCoeff, detector.coefficientFor (c.seconds), coefficientTolerance) << c.activity;
    }

    // Without the automatic release the knob's time applies, whatever the activity.
    auto detector = preparedDetector();
    detector.activity = 1.0f;
    detector.updateCoefficients ({ CompressorMode::Clean, 0.001f, 2.0f, false });
    EXPECT_EQ (detector.releaseCoeff, detector.coefficientFor (2.0f));
}

TEST (EnvelopeDetector, OptoSlowReleaseFollowsTheRememberedReduction)
{
    struct
    {
        float memoryDb;
        double seconds;
    } cases[] { { 0.0f, 1.0 }, { 7.5f, 3.0 }, { 15.0f, 5.0 }, { 30.0f, 5.0 } };
    for (const auto& c : cases)
    {
        auto detector = preparedDetector();
        // A marker value that Opto must leave in place.
        detector.releaseCoeff = 0.25f;
        detector.memoryDb = c.memoryDb;
        detector.updateCoefficients ({ CompressorMode::Opto, 0.3f, 4.0f, true });
        EXPECT_EQ (detector.slowReleaseCoeff, detector.coefficientFor (c.seconds)) << c.memoryDb;
        // Opto ignores the knob times and keeps the single-stage release as it was.
        EXPECT_EQ (detector.attackCoeff, detector.coefficientFor (0.01f));
        EXPECT_EQ (detector.fastReleaseCoeff, detector.coefficientFor (0.06f));
        EXPECT_EQ (detector.releaseCoeff, 0.25f);
    }
}

TEST (EnvelopeDetector, FollowerTimesAreFixed)
{
    auto detector = preparedDetector();
    detector.updateCoefficients ({ CompressorMode::Tube, 0.01f, 0.1f, false });
    // Activity follows with an 80 ms rise and 400 ms fall, memory with a 0.5 s rise and 6 s fall,
    // whatever knob times are passed in.
    EXPECT_EQ (detector.activityRiseCoeff, detector.coefficientFor (0.08f));
    EXPECT_EQ (detector.activityFallCoeff, detector.coefficientFor (0.4f));
    EXPECT_EQ (detector.memoryRiseCoeff, detector.coefficientFor (0.5));
    EXPECT_EQ (detector.memoryFallCoeff, detector.coefficientFor (6.0));
}

TEST (EnvelopeDetector, UnknownModeKeepsItsAttackAndRelease)
{
    auto detector = preparedDetector();
    detector.updateCoefficients ({ CompressorMode::Tube, 0.01f, 0.1f, false });
    const float attack = detector.attackCoeff, release = detector.releaseCoeff;
    // Mode 6 matches no mode, so the Tube coefficients set just before survive although new times
    // are given.
    detector.updateCoefficients ({ 6, 0.5f, 3.0f, false });
    EXPECT_EQ (detector.attackCoeff, attack);
    EXPECT_EQ (detector.releaseCoeff, release);
}

TEST (EnvelopeDetector, ActivityRisesOverItsTimeConstantWhileReducing)
{
    auto detector = preparedDetector();
    detector.updateCoefficients ({ CompressorMode::Fet, 0.0001f, 0.1f, false });

    // 3840 samples, one 80 ms activity rise time constant at 48 kHz.
    const int samples = static_cast<int> (0.08 * rate);
    for (int i = 0; i < samples; ++i)
        detector.step (-10.0f, -0.6f);
    EXPECT_NEAR (detector.activity, 1.0f - std::exp (-1.0f), 1e-3f);

    // A reduction of 0.5 dB or less counts as inactive.
    for (int i = 0; i < samples * 5; ++i)
        detector.step (-10.0f, -0.5f);
    // Five rise lengths make 0.4 s, one fall time constant, so activity decays by a further e^-1
    // to about 0.233.
    EXPECT_NEAR (detector.activity, (1.0f - std::exp (-1.0f)) * std::exp (-1.0f), 2e-3f);
}

TEST (EnvelopeDetector, EachModeLeavesTheOtherModesStateAlone)
{
    auto detector = preparedDetector();
    // A nonzero start makes any write to activity by Opto visible.
    detector.activity = 0.3f;
    detector.updateCoefficients ({ CompressorMode::Opto, 0.0f, 0.0f, false });
    for (int i = 0; i < 100; ++i)
        detector.step (-5.0f, -3.0f);
    EXPECT_EQ (detector.activity, 0.3f);
    EXPECT_GT (detector.memoryDb, 0.0f);
    EXPECT_GT (detector.optoFastDb, -100.0f);

    // Snapshot of the Opto state to compare after the Clean steps.
    const float fast = detector.optoFastDb, slow = detector.optoSlowDb, memory = detector.memoryDb;
    detector.updateCoefficients ({ CompressorMode::Clean, 0.001f, 0.1f, false });
    for (int i = 0; i < 100; ++i)
        detector.step (-50.0f, -3.0f);
    EXPECT_EQ (detector.optoFastDb, fast);
    EXPECT_EQ (detector.optoSlowDb, slow);
    EXPECT_EQ (detector.memoryDb, memory);
    // Clean does update activity, since the 3 dB reduction counts as active.
    EXPECT_GT (detector.activity, 0.3f);
}

TEST (EnvelopeDetector, OptoBlendsItsFastAndSlowStages)
{
    auto detector = preparedDetector();
    detector.updateCoefficients ({ CompressorMode::Opto, 0.0f, 0.0f, false });
    detector.optoFastDb = -20.0f;
    detector.optoSlowDb = -10.0f;
    // The stages move first and the returned envelope blends their new values, 55% fast and 45%
    // slow; the -100 dB input pulls both down.
    const float envelope = detector.step (-100.0f, 0.0f);
    EXPECT_FLOAT_EQ (envelope, 0.55f * detector.optoFastDb + 0.45f * detector.optoSlowDb);
    EXPECT_LT (detector.optoFastDb, -20.0f);
    EXPECT_LT (detector.optoSlowDb, -10.0f);
    // The fast stage falls faster than the slow one.
    EXPECT_GT (-20.0f - detector.optoFastDb, -10.0f - detector.optoSlowDb);
}

TEST (EnvelopeDetector, ResetKeepsRateAndCoefficients)
{
    auto detector = preparedDetector();
    detector.updateCoefficients ({ CompressorMode::Fet, 0.001f, 0.1f, false });
    // One step so the state moves away from its reset values.
    detector.step (0.0f, -3.0f);
    const float attack = detector.attackCoeff;
    detector.reset();
    // Reset returns the followers to their floors but keeps coefficients and rate, so no prepare
    // or updateCoefficients is needed after it.
    EXPECT_EQ (detector.envelopeDb, -100.0f);
    EXPECT_EQ (detector.optoFastDb, -100.0f);
    EXPECT_EQ (detector.optoSlowDb, -100.0f);
    EXPECT_EQ (detector.activity, 0.0f);
    EXPECT_EQ (detector.memoryDb, 0.0f);
    EXPECT_EQ (detector.attackCoeff, attack);
    EXPECT_EQ (detector.sampleRate, rate);
}
TEST (EnvelopeDetector, LanesHandTheCurveTheEnvelopeOverAnOffset)
{
    // The sample loop asks for the envelope less the knee's onset; the envelope itself moves as
    // without the offset.
    for (bool opto : { false, true })
    {
        auto detector = preparedDetector();
        detector.updateCoefficients ({ opto ? CompressorMode::Opto : CompressorMode::Fet, 0.001f, 0.1f, false });
        // The same detector fills every argument, so the plain and shifted copies start from
        // identical state.
        auto plain = DetectorLanes::load (detector, detector, detector);
        auto shifted = plain;
        for (int i = 0; i < 2000; ++i)
        {
            // 150 samples of a slow ramp from -6 to about -7.5 dB, then 150 at -40 dB, repeating,
            // so both attack and release are exercised.
            const auto level = lanes::splat (i % 300 < 150 ? -6.0f - 0.01f * static_cast<float> (i % 150) : -40.0f);
            const auto change = lanes::splat (-3.0f);
            const auto offset = lanes::splat (-16.0f);
            const float envelope = opto ? lanes::lane0 (plain.step<true> (level, change, lanes::splat (0.0f)))
                                        : lanes::lane0 (plain.step<false> (level, change, lanes::splat (0.0f)));
            const float relative = opto ? lanes::lane0 (shifted.step<true> (level, change, offset))
                                        : lanes::lane0 (shifted.step<false> (level, change, offset));
            // The stored envelope must match exactly: the offset only shifts what step returns.
            ASSERT_EQ (lanes::lane0 (shifted.envelope), lanes::lane0 (plain.envelope)) << i;
            // Subtracting the -16 dB onset adds 16; the tolerance allows a few float roundings of
            // that subtraction.
            ASSERT_NEAR (relative, envelope + 16.0f, 4e-6f) << i;
        }
    }
}
} // namespace
