#pragma once

#include "engine/DetectorSettings.h"
#include "engine/FloatLanes.h"
#include "engine/ParameterIds.h"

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
    float step (float levelDb, float previousGainChangeDb) noexcept;
};

// Up to four detectors stepped together, one per lane: the engine's left, right and linked paths
// (the fourth lane repeats the third). Every lane moves exactly as EnvelopeDetector::step describes.
struct DetectorLanes
{
    using Float4 = lanes::Float4;

    Float4 envelope, fast, slow, activity, memory;
    Float4 attack, release, fastRelease, slowRelease, activityRise, activityFall, memoryRise, memoryFall;
    // Opto's coefficients times the shares of its two stages in the envelope.
    Float4 fastShareAttack, fastShareRelease, slowShareAttack, slowShareRelease;

    static DetectorLanes load (const EnvelopeDetector& a, const EnvelopeDetector& b, const EnvelopeDetector& c) noexcept;

    // The moving state of one lane back into its detector.
    void store (int lane, EnvelopeDetector& detector) const noexcept;

    // Once per sample: levels in dB, already held to -100..+40 dB, and each path's gain change of
    // the previous sample.
    // Returns the new envelope less offset (the gain curves take it from the onset of their
    // knee), worked out beside the envelope itself so that it costs no step of its own.
    template<bool opto>
    Float4 step (Float4 levelDb, Float4 previousGainChangeDb, Float4 offset) noexcept
    {
        using namespace lanes;
        const Float4 x = levelDb;
        Float4 relative;

        if constexpr (opto)
        {
            // The envelope, 0.55 x fast + 0.45 x slow, is formed from the same distances as the
            // two stages rather than from their results, so that it waits on the level for one
            // follower step and one addition.
            const Float4 fastDistance = fast - x, slowDistance = slow - x;
            const Float4 fastRises = x > fast, slowRises = x > slow;
            fast = lanes::select (fastRises, fastDistance * attack + x, fastDistance * fastRelease + x);
            slow = lanes::select (slowRises, slowDistance * attack + x, slowDistance * slowRelease + x);
            // (The shares of x are rounded on their own, so that each follower step fuses with them.)
            const Float4 fastShare = lanes::unfused (splat (0.55f) * x), slowShare = lanes::unfused (splat (0.45f) * x);
            const Float4 fastPart = lanes::select (fastRises, fastDistance * fastShareAttack + fastShare,
                                                   fastDistance * fastShareRelease + fastShare);
            const Float4 slowPart = lanes::select (slowRises, slowDistance * slowShareAttack + slowShare,
                                                   slowDistance * slowShareRelease + slowShare);
            envelope = fastPart + slowPart;
            relative = fastPart + (slowPart - offset);

            const Float4 depth = max (-previousGainChangeDb, splat (0.0f));
            memory = follow (memory, depth, depth > memory, memoryRise, memoryFall);
        }
        else
        {
            const Float4 distance = envelope - x, rises = x > envelope, shifted = x - offset;
            // The release rounds its product before the addition in every build: over a long
            // release, fused roundings would drift from the plain ones by more than the builds may
            // differ.
            const Float4 released = lanes::unfused (distance * release);
            relative = lanes::select (rises, distance * attack + shifted, released + shifted);
            envelope = lanes::select (rises, distance * attack + x, released + x);

            const Float4 active = keep (previousGainChangeDb < splat (-0.5f), splat (1.0f));
            activity = follow (activity, active, active > activity, activityRise, activityFall);
        }

        return relative;
    }

private:
    // The activity and memory followers move as value = (value - input) x coefficient + input, with
    // the coefficient chosen by whether it rises. Both results are formed and one is chosen, which
    // keeps the comparison beside the chain of dependent operations instead of in it. A follower at
    // rest on its input stays there exactly. The product is rounded before the addition, also where
    // a fused multiply-add is at hand: these followers run for seconds towards 1 (or a steady
    // depth), where each sum rounds the same way, and the release times they set each chunk would
    // carry a fused build's different roundings into the sound. They are off the sample-to-sample
    // chain, so this costs no time there.
    static Float4 follow (Float4 value, Float4 input, Float4 rises, Float4 riseCoeff, Float4 fallCoeff) noexcept
    {
        const Float4 distance = value - input;
        return lanes::select (rises, lanes::unfused (distance * riseCoeff) + input,
                              lanes::unfused (distance * fallCoeff) + input);
    }
};
