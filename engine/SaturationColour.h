#pragma once

#include "engine/FastMath.h"
#include "engine/ParameterIds.h"

#include <type_traits>

// The colour of the FET, Opto and Tube characters: a soft clip whose drive grows with the gain
// reduction. FET adds even harmonics, Opto and Tube an asymmetric curve that keeps silence at 0.
// Clean is left uncoloured.
namespace saturation
{
// Each colouring character's policy in one place: its drive rule, V = (base + perDb x reduction) x
// factor held to heldDrive (the reduction in positive dB), and the constants of its curve at V,
// which both the curve (applyAs) and its form near the middle (nearMiddleAs) take from here.
// Samples are held to +-heldSample before the curve.
inline constexpr float heldDrive = 3.0f;
inline constexpr float heldSample = 8.0f;
inline constexpr float leastSteepness = 0.05f; // the curves' steepness never falls below this

// FET: tanh (a (w + squareTerm V w^2)) / a with a = steepness V; the squared term adds even
// harmonics. "input" above 0 dB drives it harder, and "ALL" by allFactor.
struct FetColour
{
    static constexpr float base = 0.25f, perInputDb = 0.02f, perDb = 0.015f, allFactor = 2.5f;
    static constexpr float steepness = 0.5f, squareTerm = 0.08f;
};

// Opto and Tube: (tanh (k (w + offset)) - tanh (k offset)) / k with k = steepness V: the offset makes
// the curve asymmetric, subtracting its own value keeps silence at 0.
struct OptoColour
{
    static constexpr float base = 0.12f, perDb = 0.008f;
    static constexpr float steepness = 0.3f, offset = 0.15f;
};

struct TubeColour
{
    static constexpr float base = 0.2f, perDb = 0.012f;
    static constexpr float steepness = 0.45f, offset = 0.15f;
};

// The drive rule of one character, fixed for a chunk; a base of 0 means no colour (Clean).
struct Drive
{
    int mode = CompressorMode::Clean;
    float base = 0.0f;
    float perDb = 0.0f;
    float factor = 1.0f;

    static Drive forCharacter (int mode, float inputDb, bool fetAll) noexcept
    {
        switch (mode)
        {
            case CompressorMode::Fet:
                return { mode, FetColour::base + FetColour::perInputDb * (inputDb > 0.0f ? inputDb : 0.0f),
                         FetColour::perDb, fetAll ? FetColour::allFactor : 1.0f };
            case CompressorMode::Opto: return { mode, OptoColour::base, OptoColour::perDb, 1.0f };
            case CompressorMode::Tube: return { mode, TubeColour::base, TubeColour::perDb, 1.0f };
            default: return {};
        }
    }
};

// The drive before it is held, times a fixed scale, as a line in the gain change taken as a power
// of two (0 or negative): one multiply-add per sample, which the sample loop has before the change
// in dB.
struct DriveLine
{
    lanes::Float4 atNoChange, perExponent;

    lanes::Float4 at (lanes::Float4 exponent) const noexcept { return atNoChange + perExponent * exponent; }
};

// The drive rule on four lanes, for the sample loop, with the lines of the character's curve near
// its middle (nearMiddleAs), worked out once per chunk: the unheld drive, the steepness, and FET's
// square term or Opto's and Tube's offset times the steepness.
struct DriveLanes
{
    lanes::Float4 base, perDb, factor;
    DriveLine unheld, steepness, shape;

    explicit DriveLanes (const Drive& drive) noexcept
        : base (lanes::splat (drive.base)),
          perDb (lanes::splat (drive.perDb)),
          factor (lanes::splat (drive.factor)),
          unheld (line (1.0f)),
          steepness (line (steepnessOf (drive.mode))),
          shape (line (shapeOf (drive.mode)))
    {
    }

    lanes::Float4 at (lanes::Float4 reductionDb) const noexcept
    {
        return lanes::min ((base + perDb * reductionDb) * factor, lanes::splat (heldDrive));
    }

    // scale x the drive before it is held.
    DriveLine line (float scale) const noexcept
    {
        const lanes::Float4 scaledFactor = factor * lanes::splat (scale);
        return { base * scaledFactor, perDb * scaledFactor * lanes::splat (-1.0f / fastmath::log2PerDecibel) };
    }

private:
    static float steepnessOf (int mode) noexcept
    {
        switch (mode)
        {
            case CompressorMode::Fet: return FetColour::steepness;
            case CompressorMode::Opto: return OptoColour::steepness;
            case CompressorMode::Tube: return TubeColour::steepness;
            default: return 0.0f;
        }
    }

    static float shapeOf (int mode) noexcept
    {
        switch (mode)
        {
            case CompressorMode::Fet: return FetColour::squareTerm;
            case CompressorMode::Opto: return OptoColour::offset * OptoColour::steepness;
            case CompressorMode::Tube: return TubeColour::offset * TubeColour::steepness;
            default: return 0.0f;
        }
    }
};

// Drive for a reduction of reductionDb (positive dB); 0 means no colour.
inline float drive (int mode, float inputDb, float reductionDb, bool fetAll) noexcept
{
    return lanes::lane0 (DriveLanes (Drive::forCharacter (mode, inputDb, fetAll)).at (lanes::splat (reductionDb)));
}

// The curve of one character at a drive v above 0, with the mode fixed at compile time for the
// sample loop. In the engine the drive of a colouring character is never 0 or less: it starts from a
// positive base and grows with the reduction.
template<int mode>
[[gnu::always_inline]] inline lanes::Float4 applyAs (lanes::Float4 y, lanes::Float4 v) noexcept
{
    using namespace lanes;
    if constexpr (mode == CompressorMode::Fet || mode == CompressorMode::Opto || mode == CompressorMode::Tube)
    {
        // Samples beyond the hold are rare: testing for them keeps the hold off the sample-to-sample chain.
        Float4 w = y;
        if (anyLane (splat (heldSample) < abs (y))) [[unlikely]]
            w = min (max (y, splat (-heldSample)), splat (heldSample));

        if constexpr (mode == CompressorMode::Fet)
        {
            const Float4 a = max (splat (FetColour::steepness) * v, splat (leastSteepness));
            return fastmath::scaledTanh (w + splat (FetColour::squareTerm) * v * (w * w), a, splat (1.0f) / a);
        }
        else
        {
            using Colour = std::conditional_t<mode == CompressorMode::Opto, OptoColour, TubeColour>;
            const Float4 k = max (splat (Colour::steepness) * v, splat (leastSteepness));
            const Float4 inverseK = splat (1.0f) / k;
            return fastmath::scaledTanh (w + splat (Colour::offset), k, inverseK)
                   - fastmath::scaledTanh (splat (Colour::offset), k, inverseK);
        }
    }
    else
    {
        return y;
    }
}

// The coloured sample near the middle of the curve, and its level in dB.
struct NearMiddle
{
    lanes::Float4 wet, levelDb, outside;
    // wet as wetFirst + wetProduct x wetFactor, its last step, for a caller that maps it linearly
    // (the key filter's one-step output) without waiting for wet itself.
    lanes::Float4 wetFirst, wetProduct, wetFactor;
};

// The coloured sample and its level in dB, for the feedback characters' sample loop: the level is
// the level of y (yDb, the input's level plus the gain change) plus a decibel correction for the
// curve, so that the next sample's detector needs no logarithm of this one's output, and both are
// short polynomials without a division. y comes as its two factors x 2^n and 2^f (see
// fastmath::powerOfTwo), so that the products of y with the drive's terms are formed beside the
// polynomial of 2^f (with 2^2f beside it), and the drive comes as the lines of its rule
// (DriveLanes) and the gain change as a power of two. Both forms are exact rewritings of the curve,
// good to about 3e-7 of the sample and 1e-6 dB near its middle; where y lies beyond that, `outside` is set in its lane
// and the caller takes applyAs and the logarithm of its result instead.
template<int mode>
[[gnu::always_inline]] inline NearMiddle nearMiddleAs (lanes::Float4 yDb, lanes::Float4 scaled,
                                                       lanes::Float4 polynomial, lanes::Float4 polynomialSquared,
                                                       const DriveLanes& drive, lanes::Float4 gainExponent) noexcept
{
    using namespace lanes;
    const Float4 y = scaled * polynomial;
    const Float4 beyondHold = splat (heldSample) < abs (y);
    if constexpr (mode == CompressorMode::Fet)
    {
        // tanh (a y (1 + t)) / a with t = 0.08 v y: with z = a y (1 + t), the sample is
        // y (1 + t) tanh (z) / z and its level dB|y| + dB (1 + t) + dB (tanh z / z).
        // z = a y + (a t / y) y^2, so that 2^f enters as 2^f and its square, side by side (the
        // square's term is the one that fuses with the sum).
        // (The drive's multiples are taken from the gain straight away.)
        const Float4 a = max (drive.steepness.at (gainExponent), splat (leastSteepness));
        const Float4 steep = drive.shape.at (gainExponent);
        const Float4 t = (steep * scaled) * polynomial;
        const Float4 z = ((a * steep) * (scaled * scaled)) * polynomialSquared + unfused ((a * scaled) * polynomial);
        const Float4 w = z * z;
        // (The level's parts are added in the order they arrive; the sample's factor y (1 + t)
        // multiplies the halves of tanh z / z.)
        const auto halves = fastmath::tanhRatioHalves (w, y * (splat (1.0f) + t));
        return { halves.first + halves.product * halves.factor,
                 (yDb + fastmath::logOnePlusDb (t)) + fastmath::logTanhRatioDb (w),
                 // A drive above 3, which the curve holds at 3, counts as beyond the middle too
                 // (only FET's drive can reach it while the gain change is above -100 dB).
                 beyondHold | (splat (0.125f) < abs (t)) | (splat (0.25f) < w)
                     | (splat (heldDrive) < drive.unheld.at (gainExponent)),
                 halves.first, halves.product, halves.factor };
    }
    else if constexpr (mode == CompressorMode::Opto || mode == CompressorMode::Tube)
    {
        // With z = k y, b = 0.15 k and c = z + b, tanh (c) - tanh (b) = tanh (z) (1 - tanh c tanh b)
        // = sinh (z) / (cosh c cosh b): the sample is y (tanh z / z) (1 - tanh c tanh b) and its
        // level dB|y| + dB (sinh z / z) - dB cosh c - dB cosh b.
        using Colour = std::conditional_t<mode == CompressorMode::Opto, OptoColour, TubeColour>;
        const Float4 k = max (drive.steepness.at (gainExponent), splat (leastSteepness));
        const Float4 kScaled = k * scaled;
        const Float4 z = kScaled * polynomial;
        const Float4 b = max (drive.shape.at (gainExponent), splat (Colour::offset * leastSteepness));
        // c from 2^f in one multiply-add, beside z rather than after it.
        const Float4 c = unfused (kScaled) * polynomial + b;
        const Float4 zz = z * z, bb = b * b, cc = c * c;
        const Float4 tanhProduct = (c * b) * (fastmath::tanhRatio (cc) * fastmath::tanhRatio (bb));
        // The level's parts in the order they arrive: dB cosh c, the last, is subtracted in its
        // own last step.
        const Float4 product = y * fastmath::tanhRatio (zz), factor = splat (1.0f) - tanhProduct;
        return { product * factor,
                 fastmath::logCoshDb (cc, fastmath::logSinhRatioDb (zz, yDb - fastmath::logCoshDb (bb)), -1.0f),
                 beyondHold | (splat (0.25f) < max (zz, cc)),
                 splat (0.0f),
                 product,
                 factor };
    }
    else
    {
        return { y, yDb, beyondHold, y, splat (0.0f), splat (0.0f) };
    }
}

// The curve of one character at drive v; a drive of 0 or less leaves y unchanged.
inline float apply (int mode, float y, float v) noexcept
{
    if (! (v > 0.0f))
        return y;

    const auto one = [&] (auto applied) { return lanes::lane0 (applied); };
    switch (mode)
    {
        case CompressorMode::Fet: return one (applyAs<CompressorMode::Fet> (lanes::splat (y), lanes::splat (v)));
        case CompressorMode::Opto: return one (applyAs<CompressorMode::Opto> (lanes::splat (y), lanes::splat (v)));
        case CompressorMode::Tube: return one (applyAs<CompressorMode::Tube> (lanes::splat (y), lanes::splat (v)));
        default: return y;
    }
}
} // namespace saturation
