#pragma once

#include "engine/ParamSnapshot.h"
#include "engine/ParameterIds.h"

// Share of the overshoot that a ratio R:1 takes away (R below 1.0001 counts as 1.0001).
inline float ratioSlope (float ratio) noexcept
{
    return 1.0f - 1.0f / (ratio > 1.0001f ? ratio : 1.0001f);
}

// Soft-knee static curve: gain change in dB (0 or negative) for an amount in dB over the threshold.
// The quadratic knee of width kneeDb is centred on the threshold and meets both straight parts.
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

// One character's static curve, fixed for a chunk: threshold, ratio and knee by "mode".
struct CharacterGainComputer
{
    int mode = CompressorMode::Clean;
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    float kneeDb = 0.0f;

    static CharacterGainComputer fromSnapshot (const ParamSnapshot& params) noexcept;

    // Gain change in dB for a detector envelope in dB.
    float gainChangeDb (float envelopeDb) const noexcept
    {
        switch (mode)
        {
            case CompressorMode::Fet:
            case CompressorMode::Tube:
            case CompressorMode::Clean:
                return computeGainReductionDb (envelopeDb - thresholdDb, ratio, kneeDb);

            case CompressorMode::Opto:
            {
                // The ratio climbs from 2:1 towards 5:1 as the overshoot grows.
                const float over = envelopeDb - thresholdDb;
                if (2.0f * over < -kneeDb)
                    return 0.0f; // below the knee the ratio does not matter

                const float overshoot = over > 0.0f ? over : 0.0f;
                return computeGainReductionDb (over, 2.0f + 3.0f * overshoot / (overshoot + 15.0f), kneeDb);
            }

            default:
                return 0.0f;
        }
    }
};
