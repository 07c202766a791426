#pragma once

#include "engine/FloatLanes.h"
#include "engine/ParamSnapshot.h"
#include "engine/ParameterIds.h"

// Share of the overshoot that a ratio R:1 takes away (R below 1.0001 counts as 1.0001).
inline float ratioSlope (float ratio) noexcept
{
    return 1.0f - 1.0f / (ratio > 1.0001f ? ratio : 1.0001f);
}

// Soft-knee static curve: gain change in dB (0 or negative) for an amount in dB over the threshold.
// The quadratic knee of width kneeDb is centred on the threshold and meets both straight parts.
// This is the curve's definition; the sample loop runs CharacterGainComputer's faster form of it.
inline float computeGainReductionDb (float overDb, float ratio, float kneeDb) noexcept
{
    const float slope = ratioSlope (ratio);

    if (kneeDb < 0.01f)
        return overDb > 0.0f ? -overDb * slope : 0.0f;

    if (2.0f * overDb < -kneeDb)
        return 0.0f;
    if (2.0f * overDb > kneeDb)
        return -overDb * slope;

    const float intoKnee = overDb + kneeDb / 2.0f;
    return -slope * (intoKnee * intoKnee) / (2.0f * kneeDb);
}

// One character's static curve, fixed for a chunk: threshold, ratio and knee by "mode", with what
// the per-sample evaluation (GainCurveLanes) needs worked out once.
struct CharacterGainComputer
{
    int mode = CompressorMode::Clean;
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    float kneeDb = 0.0f;

    // Derived: the knee spans kneeStartDb..kneeEndDb over the threshold (both 0 for a hard knee);
    // inside it the change is kneeFactor x (distance into the knee)^2, and the knee begins at the
    // envelope kneeOnsetDb.
    float slope = 0.0f;
    float kneeStartDb = 0.0f;
    float kneeEndDb = 0.0f;
    float kneeFactor = 0.0f;
    float kneeOnsetDb = 0.0f;

    static CharacterGainComputer fromSnapshot (const ParamSnapshot& params) noexcept;

    // Gain change in dB (0 or negative) for a detector envelope in dB.
    float gainChangeDb (float envelopeDb) const noexcept;
};

// A character's curve on four lanes, for the sample loop. It picks the straight part, the knee or no
// change without a branch (whether a noisy envelope sits in the knee is unpredictable) and multiplies
// where the definition divides, which moves results by at most a few units in the last place.
struct GainCurveLanes
{
    using Float4 = lanes::Float4;

    Float4 threshold, slope, kneeStart, kneeEnd, kneeFactor, kneeOnset;

    explicit GainCurveLanes (const CharacterGainComputer& computer) noexcept
        : threshold (lanes::splat (computer.thresholdDb)),
          slope (lanes::splat (computer.slope)),
          kneeStart (lanes::splat (computer.kneeStartDb)),
          kneeEnd (lanes::splat (computer.kneeEndDb)),
          kneeFactor (lanes::splat (computer.kneeFactor)),
          kneeOnset (lanes::splat (computer.kneeOnsetDb))
    {
    }

    // FET, Tube and Clean: a fixed ratio.
    Float4 fixedRatioChangeDb (Float4 envelopeDb) const noexcept
    {
        return curve (envelopeDb, envelopeDb - threshold, slope, kneeFactor);
    }

    // Opto's ratio climbs from 2:1 towards 5:1 with the overshoot o: R = 2 + 3o / (o + 15), whose
    // slope 1 - 1/R is (4o + 15) / (5o + 30), one division instead of two; with no overshoot the
    // ratio is 2:1 (slope 1/2).
    Float4 optoChangeDb (Float4 envelopeDb) const noexcept
    {
        using namespace lanes;
        const Float4 over = envelopeDb - threshold;
        const Float4 overshootSlope = (splat (4.0f) * over + splat (15.0f)) / (splat (5.0f) * over + splat (30.0f));
        const Float4 optoSlope = select (over > splat (0.0f), overshootSlope, splat (0.5f));
        return curve (envelopeDb, over, optoSlope, optoSlope * kneeFactor);
    }

private:
    Float4 curve (Float4 envelope, Float4 over, Float4 curveSlope, Float4 factor) const noexcept
    {
        using namespace lanes;
        const Float4 straight = -over * curveSlope;
        const Float4 into = envelope - kneeOnset;
        const Float4 knee = (into * into) * factor;
        return select (over > kneeEnd, straight, keep (over > kneeStart, knee));
    }
};
