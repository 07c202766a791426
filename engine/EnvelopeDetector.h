#pragma once

#include "engine/DetectorSettings.h"
#include "engine/ParameterIds.h"

#include <bit>
#include <cstdint>

// Turns a level in dB into an envelope in dB with the ballistics of the active character. FET and
// Clean's automatic release lengthen with recent activity; Opto runs a fast and a slow stage whose
// slow release lengthens with the depth of the reduction it remembers. Audio thread only.
struct EnvelopeDetector
{
    double sampleRate = 44100.0;
    int mode = 3;
    float envelopeDb = -100.0f;
    float optoFastDb = -100.0f;
    float optoSlowDb = -100.0f;
    float activity = 0.0f;
    float memoryDb = 0.0f;

    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    float fastReleaseCoeff = 0.0f;
    float slowReleaseCoeff = 0.0f;
    float activityRiseCoeff = 0.0f;
    float activityFallCoeff = 0.0f;
    float memoryRiseCoeff = 0.0f;
    float memoryFallCoeff = 0.0f;

    // Sets the rate (44100 when not positive) and brings the levels and followers to rest.
    void prepare (double newSampleRate) noexcept;

    // Levels to -100 dB, activity and memory to 0; rate and coefficients stay.
    void reset() noexcept;

    // One-pole coefficient for a time constant in seconds; 0 (follow at once) for no time.
    float coefficientFor (double seconds) const noexcept;

    // Once per chunk, before its samples: the program-dependent releases follow the activity and
    // memory as they stand now.
    void updateCoefficients (const DetectorSettings& settings) noexcept;

    // Once per sample: level in dB and the gain change this path computed for the previous sample.
    float step (float levelDb, float previousGainChangeDb) noexcept
    {
        const float x = levelDb < -100.0f ? -100.0f : (levelDb > 40.0f ? 40.0f : levelDb);

        if (mode == CompressorMode::Opto)
        {
            optoFastDb = follow (optoFastDb, x, pick (x > optoFastDb, attackCoeff, fastReleaseCoeff));
            optoSlowDb = follow (optoSlowDb, x, pick (x > optoSlowDb, attackCoeff, slowReleaseCoeff));
            envelopeDb = 0.55f * optoFastDb + 0.45f * optoSlowDb;

            const float depth = previousGainChangeDb < 0.0f ? -previousGainChangeDb : 0.0f;
            memoryDb = follow (memoryDb, depth, pick (depth > memoryDb, memoryRiseCoeff, memoryFallCoeff));
        }
        else
        {
            envelopeDb = follow (envelopeDb, x, pick (x > envelopeDb, attackCoeff, releaseCoeff));

            const float active = previousGainChangeDb < -0.5f ? 1.0f : 0.0f;
            activity = follow (activity, active, pick (active > activity, activityRiseCoeff, activityFallCoeff));
        }

        return envelopeDb;
    }

private:
    // Chooses without a branch: whether a level rises or falls is as unpredictable as the signal.
    static float pick (bool condition, float ifTrue, float ifFalse) noexcept
    {
        const auto mask = 0u - static_cast<std::uint32_t> (condition);
        return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (ifTrue) & mask)
                                     | (std::bit_cast<std::uint32_t> (ifFalse) & ~mask));
    }

    static float follow (float value, float input, float coeff) noexcept
    {
        return (value - input) * coeff + input;
    }
};
