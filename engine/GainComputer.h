#pragma once

#include "engine/FastMath.h"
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

// A gain change on four lanes, in dB and as a power of two (dB x log2 (10) / 20, worked out beside
// it so that the gain need not wait for a multiplication).
struct GainChangeLanes
{
    lanes::Float4 db, exponent;
};

// A character's curve on four lanes, for the sample loop. It picks the straight part, the knee or no
// change without a branch (whether a noisy envelope sits in the knee is unpredictable) and multiplies
// where the definition divides, which moves results by at most a few units in the last place.
struct GainCurveLanes
{
    using Float4 = lanes::Float4;

    Float4 slope, kneeFactor, kneeOnset;
    Float4 kneeWidth, kneeHalf; // the knee's width, and the threshold's height over its onset
    Float4 slopeLog2, kneeFactorLog2;

    explicit GainCurveLanes (const CharacterGainComputer& computer) noexcept;

    // FET, Tube and Clean: a fixed ratio. The envelope comes as its height over the knee's onset
    // (the threshold for a hard knee), which the knee squares.
    GainChangeLanes fixedRatioChange (Float4 overOnsetDb) const noexcept
    {
        using namespace lanes;
        const Float4 into = overOnsetDb;
        const Float4 straight = into > kneeWidth, kneeOnly = andNot (straight, into > splat (0.0f));
        const auto pick = [&] (Float4 curveSlope, Float4 factor)
        { return keep (straight, (kneeHalf - into) * curveSlope) | keep (kneeOnly, (into * into) * factor); };
        return { pick (slope, kneeFactor), pick (slopeLog2, kneeFactorLog2) };
    }

    // Opto's ratio climbs from 2:1 towards 5:1 with the overshoot o: R = 2 + 3o / (o + 15), a slope
    // 1 - 1/R of (4o + 15) / (5o + 30). With d = o + 6, the distance into Opto's 12 dB knee, the
    // change is 0 below the knee, -d^2 / 48 (slope 1/2) up to the threshold, -d (0.8 d - 1.8) / 24
    // in the knee's upper half and -0.8 d + 6.6 - 10.8 / d above it: one division, which the
    // straight part alone waits for.
    GainChangeLanes optoChange (Float4 overOnsetDb) const noexcept
    {
        using namespace lanes;
        // Worked out as a power of two first (the gain waits for it), then in dB.
        constexpr float scale = fastmath::log2PerDecibel;
        const Float4 d = overOnsetDb;
        const Float4 aboveKnee = d > splat (12.0f), upperKnee = d > splat (6.0f), inKnee = d > splat (0.0f);
        const Float4 straight = (splat (6.6f * scale) - splat (0.8f * scale) * d) - splat (10.8f * scale) / d;
        const Float4 knee = select (upperKnee, (d * splat (scale / 24.0f)) * (splat (1.8f) - splat (0.8f) * d),
                                    (d * d) * splat (-scale / 48.0f));
        const Float4 exponent = select (aboveKnee, straight, keep (inKnee, knee));
        return { exponent * splat (1.0f / scale), exponent };
    }

    Float4 fixedRatioChangeDb (Float4 envelopeDb) const noexcept
    {
        return fixedRatioChange (envelopeDb - kneeOnset).db;
    }
    Float4 optoChangeDb (Float4 envelopeDb) const noexcept { return optoChange (envelopeDb - kneeOnset).db; }
};
