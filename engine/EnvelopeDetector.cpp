/*
 * Sets up one detector, refreshes its coefficients once per chunk, and steps it once per sample by
 * running the shared four-lane step with every lane holding this detector. It also copies detector
 * state into lane form and back. prepare sets the rate and then calls reset. updateCoefficients
 * has to run before a chunk's step calls, because the FET and Clean releases read activity and
 * Opto's slow release reads memoryDb as they stand at that moment. step reads lane 0 and writes it
 * back, so a lone detector moves just as one lane of DetectorLanes does.
 */
#include "engine/EnvelopeDetector.h"

#include <algorithm>
#include <cmath>

void EnvelopeDetector::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void EnvelopeDetector::reset() noexcept
{
    envelopeDb = -100.0f;
    optoFastDb = -100.0f;
    optoSlowDb = -100.0f;
    activity = 0.0f;
    memoryDb = 0.0f;
}

float EnvelopeDetector::coefficientFor (double seconds) const noexcept
{
    // The negated comparison sends zero, negative and NaN times to 0, and a coefficient of 0 makes
    // the follower land on its input in one step.
    if (! (seconds > 0.0))
        return 0.0f;
    // This is exp(-1 / (seconds x rate)). For example, 0.01 s at 44100 Hz gives exp(-1/441) ≈
    // 0.99773, the factor by which the distance to the input shrinks each sample.
    return static_cast<float> (std::exp (-1.0 / (seconds * sampleRate)));
}

void EnvelopeDetector::updateCoefficients (const DetectorSettings& settings) noexcept
{
    mode = settings.mode;

    switch (mode)
    {
        case CompressorMode::Fet:
            attackCoeff = coefficientFor (settings.attackSeconds);
            // The FET release runs from 0.4 x the knob at activity 0 to 1.6 x at activity 1. For
            // example, a 0.2 s knob at activity 0.5 gives (0.4 + 0.6) x 0.2 = 0.2 s.
            releaseCoeff = coefficientFor ((0.4f + 1.2f * activity) * settings.releaseSeconds);
            break;

        case CompressorMode::Opto:
            attackCoeff = coefficientFor (0.01f);
            fastReleaseCoeff = coefficientFor (0.06f);
            // The slow release is 1 s with nothing remembered and rises linearly to 5 s at 15 dB
            // or more. For example, memoryDb 6 gives 1 + 4 x 0.4 = 2.6 s.
            slowReleaseCoeff = coefficientFor (1.0f + 4.0f * std::clamp (memoryDb / 15.0f, 0.0f, 1.0f));
            break;

        case CompressorMode::Tube:
            attackCoeff = coefficientFor (settings.attackSeconds);
            releaseCoeff = coefficientFor (settings.releaseSeconds);
            break;

        case CompressorMode::Clean:
            attackCoeff = coefficientFor (settings.attackSeconds);
            // The automatic release ignores the knob: 0.3 x 0.25 = 0.075 s at rest, up to 1.5 x
            // 0.25 = 0.375 s at full activity.
            releaseCoeff = settings.autoRelease ? coefficientFor ((0.3f + 1.2f * activity) * 0.25f)
                                                : coefficientFor (settings.releaseSeconds);
            break;

        // An unknown mode keeps its previous attack and release coefficients, but the follower
        // coefficients below are still set.
        default: break;
    }

    // These are set for every mode, because step runs the activity follower for the non-Opto
    // characters and the memory follower for Opto.
    activityRiseCoeff = coefficientFor (0.08f);
    activityFallCoeff = coefficientFor (0.4f);
    memoryRiseCoeff = coefficientFor (0.5);
    memoryFallCoeff = coefficientFor (6.0);
}

float EnvelopeDetector::step (float levelDb, float previousGainChangeDb) noexcept
{
    // All three lanes load this one detector, and only lane 0 is read and stored back.
    auto lanes = DetectorLanes::load (*this, *this, *this);
    // The lane step expects levels already held to -100..+40 dB.
    levelDb = levelDb < -100.0f ? -100.0f : (levelDb > 40.0f ? 40.0f : levelDb);
    // With an offset of 0, the returned relative value equals the new envelope in both branches.
    const float envelope = mode == CompressorMode::Opto
                               ? lanes::lane0 (lanes.step<true> (
                                   lanes::splat (levelDb), lanes::splat (previousGainChangeDb), lanes::splat (0.0f)))
                               : lanes::lane0 (lanes.step<false> (
                                   lanes::splat (levelDb), lanes::splat (previousGainChangeDb), lanes::splat (0.0f)));
    lanes.store (0, *this);
    return envelope;
}

DetectorLanes DetectorLanes::load (const EnvelopeDetector& a, const EnvelopeDetector& b, const EnvelopeDetector& c) noexcept
{
    // Each field is read through a pointer to member, and lane 3 repeats c.
    const auto gather = [&] (float EnvelopeDetector::*field)
    { return lanes::make (a.*field, b.*field, c.*field, c.*field); };

    DetectorLanes d;
    d.envelope = gather (&EnvelopeDetector::envelopeDb);
    d.fast = gather (&EnvelopeDetector::optoFastDb);
    d.slow = gather (&EnvelopeDetector::optoSlowDb);
    d.activity = gather (&EnvelopeDetector::activity);
    d.memory = gather (&EnvelopeDetector::memoryDb);
    d.attack = gather (&EnvelopeDetector::attackCoeff);
    d.release = gather (&EnvelopeDetector::releaseCoeff);
    d.fastRelease = gather (&EnvelopeDetector::fastReleaseCoeff);
    d.slowRelease = gather (&EnvelopeDetector::slowReleaseCoeff);
    d.activityRise = gather (&EnvelopeDetector::activityRiseCoeff);
    d.activityFall = gather (&EnvelopeDetector::activityFallCoeff);
    d.memoryRise = gather (&EnvelopeDetector::memoryRiseCoeff);
    d.memoryFall = gather (&EnvelopeDetector::memoryFallCoeff);
    // Each weight is multiplied into the coefficients once per load, so the Opto step forms its
    // weighted envelope straight from the stage distances.
    d.fastShareAttack = lanes::splat (0.55f) * d.attack;
    d.fastShareRelease = lanes::splat (0.55f) * d.fastRelease;
    d.slowShareAttack = lanes::splat (0.45f) * d.attack;
    d.slowShareRelease = lanes::splat (0.45f) * d.slowRelease;
    return d;
}

void DetectorLanes::store (int lane, EnvelopeDetector& detector) const noexcept
{
    // Any lane other than 0 or 1 reads lane 2, so lane 3 is never stored.
    const auto pick = [lane] (lanes::Float4 x)
    { return lane == 0 ? lanes::lane0 (x) : (lane == 1 ? lanes::lane1 (x) : lanes::lane2 (x)); };
    // Only the moving state goes back; the coefficients stay as updateCoefficients left them.
    detector.envelopeDb = pick (envelope);
    detector.optoFastDb = pick (fast);
    detector.optoSlowDb = pick (slow);
    detector.activity = pick (activity);
    detector.memoryDb = pick (memory);
}
