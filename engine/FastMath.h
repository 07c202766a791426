#pragma once

#include "engine/FloatLanes.h"

#include <immintrin.h>

// Single-precision forms of the three functions on the engine's per-sample path, on four lanes at
// once. Each is a short polynomial or rational function with no branch (one logarithm, for the
// builds with AVX2, picks its cubic from a small table held in a register); the sample-to-
// sample feedback of the colouring characters runs through all three, so their chains of dependent
// operations are kept short. The polynomials are minimax fits that scripts/fit-fast-math.py
// reproduces with the error of each fit; the bounds of the evaluated forms are measured against the
// C library in double precision over each function's whole input range
// (tests/engine/FastMathTests.cpp). The float overloads compute the same lanes and exist for those
// tests and for single values.
namespace fastmath
{
using lanes::Float4;
using lanes::splat;

// 20 log10 (magnitude), within 1e-6 dB + 2^-21 of the exact value's size for every normal
// magnitude. Zero and subnormal magnitudes give about -760 dB, infinity about +770 dB (the
// engine holds levels to -100..+40 dB). Not for negative or NaN input.
inline Float4 decibelsFromMagnitude (Float4 magnitude) noexcept
{
    using namespace lanes;
    // magnitude = 2^e x (1 + u) with 1 + u in [sqrt(1/2), sqrt(2)); then 20 log10 (1 + u) is a
    // polynomial of degree 8 without constant term, evaluated in Estrin's scheme (pairs first, then
    // powers), which keeps the chain of dependent operations short.
    // (The mantissa's bits are masked out of the offset bits, beside the exponent, not after it.)
    const Int4 offset = bitsOf (magnitude) - splatInt (0x3f3504f3);
    const Int4 e = shiftRightArithmetic<23> (offset);
    const Float4 u = fromBits ((offset & splatInt (0x007fffff)) + splatInt (0x3f3504f3)) - splat (1.0f);

    // The exponent's part joins the low half, the top term the high half, so that the last step
    // is one multiply-add of the two halves (with fused multiply-add the whole tree is four deep).
    const Float4 u2 = u * u;
    const Float4 u4 = u2 * u2;
    const Float4 low = (splat (6.02059991328f) * toFloat (e) + splat (8.68588849812f) * u)
                       + u2 * (splat (-4.34299197394f) + splat (2.8955048481f) * u);
    const Float4 high = ((splat (-2.16831126862f) + splat (1.72708203695f) * u)
                         + u2 * (splat (-1.50269638694f) + splat (1.41949188357f) * u))
                        + u4 * splat (-0.877724309674f);
    return low + u4 * high;
}

// Lane i of the result is table[index_i mod 8], for each of the four lanes.
[[gnu::target ("avx2")]] inline Float4 pickedFromEight (const float* table, __m256i index) noexcept
{
    return { _mm256_castps256_ps128 (_mm256_permutevar8x32_ps (_mm256_load_ps (table), index)) };
}

// The same from eight cubics, one per eighth of the mantissa's range, whose coefficients are picked
// out of a register per lane (AVX2's lane permute), for the builds that have it: the chain from
// the magnitude is shorter. Within 6e-6 dB + 2^-21 of the exact value's size for
// every normal magnitude; zero, subnormals and infinity as above. Each cubic is taken in the
// mantissa's low bits as they stand (no subtraction before it), the exponent's part added last.
[[gnu::target ("avx2")]] inline Float4 decibelsFromMagnitudeByEighths (Float4 magnitude) noexcept
{
    using namespace lanes;
    alignas (32) static constexpr float c0[8] { -15.4141104f, -11.8395304f, -9.05783872f, -6.81380531f,
                                                -4.9514744f,  -3.37046405f, -2.00332075f, -0.803048582f };
    alignas (32) static constexpr float c1[8] { 24.5645598f, 19.738231f,  16.3268984f, 13.8193207f,
                                                11.9162676f, 10.4332849f, 9.25166865f, 8.29220136f };
    alignas (32) static constexpr float c2[8] { -11.5718125f, -8.60895726f, -6.61402199f, -5.21581793f,
                                                -4.20304625f, -3.44900418f, -2.8743567f,  -2.42757791f };
    alignas (32) static constexpr float c3[8] { 2.42136638f,  1.73330925f,  1.28316402f,  0.976357507f,
                                                0.760078956f, 0.603251101f, 0.486770163f, 0.39845087f };

    // magnitude = 2^e x (1 + k/8 + r), r in [0, 1/8): the mantissa's top three bits pick k (the
    // permute reads only the low three bits of each index), and v = 1 + r keeps the low bits.
    const Int4 bits = bitsOf (magnitude);
    const __m256i index = _mm256_castsi128_si256 (_mm_srli_epi32 (bits.v, 20));
    const Float4 v = fromBits ((bits & splatInt (0x000fffff)) + splatInt (0x3f800000));
    const Float4 e = toFloat (shiftRightArithmetic<23> (bits - splatInt (0x3f800000)));

    const Float4 v2 = v * v;
    const Float4 cubic = (pickedFromEight (c0, index) + pickedFromEight (c1, index) * v)
                         + v2 * (pickedFromEight (c2, index) + pickedFromEight (c3, index) * v);
    return cubic + splat (6.02059991328f) * e;
}

// log2 (10) / 20: a gain in dB times this is the same gain as a power of two.
inline constexpr float log2PerDecibel = 0.166096404744f;

// 2^t for t in -50..+50 as two factors: an exact power of two and the polynomial for what is left
// (within 2^-22 relative), so that a caller can scale by the first while the second is worked
// out. Their product is within (2 + 6 |t|) x 2^-23 relative of 2^t.
struct PowerOfTwo
{
    Float4 exactPart, polynomial;
    Float4 polynomialSquared; // 2^(2f), worked out beside 2^f (within 6e-7 relative)
};

inline PowerOfTwo powerOfTwo (Float4 t) noexcept
{
    using namespace lanes;
    // t = n + f, n whole and f in [-1/2, 1/2]; adding 1.5 x 2^23 rounds t to n, which then sits in
    // the low bits of the sum, from where it moves into the exponent field of 2^n.
    constexpr float shifter = 12582912.0f;
    const Float4 shifted = t + splat (shifter);
    const Float4 f = t - (shifted - splat (shifter));
    const Float4 exact = fromBits (shiftLeft<23> (bitsOf (shifted)) + splatInt (0x3f800000));

    const Float4 f2 = f * f;
    const Float4 p =
        ((splat (1.00000000055f) + splat (0.69314720573f) * f)
         + f2 * (splat (0.240226468918f) + splat (0.0555032879325f) * f))
        + (f2 * f2) * ((splat (0.00961848888534f) + splat (0.00133999246179f) * f) + f2 * splat (0.000153458177542f));
    const Float4 p2 =
        ((splat (1.0f) + splat (1.3863005178f) * f) + f2 * (splat (0.960913532918f) + splat (0.443871427349f) * f))
        + (f2 * f2) * ((splat (0.153745236458f) + splat (0.0437174982557f) * f) + f2 * splat (0.0104408798136f));
    return { exact, p, p2 };
}

// x times 10^(decibels / 20), for decibels in -300..+300: within (2 + |decibels| / 6) x 2^-23
// relative of the exact value (the error of the scaled exponent grows with its size; the gain
// shrinks faster). Scaling x by the power of two is exact, so the product rounds only once.
inline Float4 amplify (Float4 x, Float4 decibels) noexcept
{
    const auto parts = powerOfTwo (decibels * splat (log2PerDecibel));
    return (x * parts.exactPart) * parts.polynomial;
}

inline Float4 gainFromDecibels (Float4 decibels) noexcept
{
    return amplify (splat (1.0f), decibels);
}

// tanh (a u) / a for a > 0, given 1 / a: the saturation curves divide tanh by their steepness,
// and the division folds into the rational function. Within 2^-21 relative of the exact value;
// NaN stays NaN, zero keeps its sign.
inline Float4 scaledTanh (Float4 u, Float4 a, Float4 inverseA) noexcept
{
    using namespace lanes;
    // tanh z = z P(z^2) / Q(z^2) up to |z| = 9, beyond which it rounds to +-1.
    const Float4 z = a * u;
    const Float4 w = z * z;
    const Float4 w2 = w * w;
    const Float4 num = (splat (0.99999997090988857f) + splat (0.13234788417044127f) * w)
                       + w2 * (splat (0.0033103204066571145f) + splat (1.6659597831411729e-05f) * w);
    const Float4 den = ((splat (1.0f) + splat (0.4656809684895557f) * w)
                        + w2 * (splat (0.025204334064079958f) + splat (0.00029532413077066065f) * w))
                       + (w2 * w2) * (splat (4.7658716002012839e-07f) + splat (-2.6201868351771289e-10f) * w);
    return select (w > splat (81.0f), signOf (u) | inverseA, u * num / den);
}

inline Float4 tanh (Float4 z) noexcept
{
    return scaledTanh (z, splat (1.0f), splat (1.0f));
}

// The shape of the saturation curves near their middle, for the colouring characters' level
// feedback (SaturationColour.h): each is a short polynomial, valid on a small range of its argument
// only (the caller falls back to the general path outside it). Error bounds hold against the C
// library in double precision over the whole stated range.

// times x tanh (z) / z for w = z^2 in 0..1/4: within 1e-7 relative. times enters both halves, so
// that the product costs no step of its own.
// The same as its two halves, first + product x factor, for a caller that maps the result
// linearly and folds the map into the halves.
struct Halves
{
    Float4 first, product, factor;
};

inline Halves tanhRatioHalves (Float4 w, Float4 times = splat (1.0f)) noexcept
{
    return { times * (splat (0.999999986859f) + splat (-0.333330693406f) * w), times * (w * w),
             (splat (0.133247787875f) + splat (-0.0529860596797f) * w) + (w * w) * splat (0.0171350012698f) };
}

inline Float4 tanhRatio (Float4 w, Float4 times = splat (1.0f)) noexcept
{
    const Halves h = tanhRatioHalves (w, times);
    return h.first + h.product * h.factor;
}

// The three decibel forms below add their value to `plus`, taking it in with their first half, so
// that a sum waiting on the form costs no step of its own; `sign` -1 subtracts the value instead.

// 20 log10 (cosh z) for w = z^2 in 0..1/4: within 4e-7 dB. plus joins in the last step, so that
// w^2 is the only product before the two multiply-adds.
inline Float4 logCoshDb (Float4 w, Float4 plus = splat (0.0f), float sign = 1.0f) noexcept
{
    const Float4 w2 = w * w;
    const Float4 inner = (splat (sign * 4.34294067743f) + splat (sign * -0.723660237639f) * w)
                         + w2 * (splat (sign * 0.190988203847f) + splat (sign * -0.0484546875885f) * w);
    return plus + w * inner;
}

// 20 log10 (sinh z / z) for w = z^2 in 0..1/4: within 1e-7 dB.
inline Float4 logSinhRatioDb (Float4 w, Float4 plus = splat (0.0f)) noexcept
{
    return (plus + w * splat (1.44764764252f)) + (w * w) * (splat (-0.0482395477578f) + splat (0.00295650479561f) * w);
}

// 20 log10 (tanh z / z) for w = z^2 in 0..1/4: within 3e-7 dB.
inline Float4 logTanhRatioDb (Float4 w, Float4 plus = splat (0.0f)) noexcept
{
    const Float4 w2 = w * w;
    return (plus + w * (splat (-2.8952924092f) + splat (0.675405481797f) * w))
           + (w2 * w) * (splat (-0.187926666912f) + splat (0.0482358348964f) * w);
}

// 20 log10 (1 + t) for t in -1/8..1/8: within 7e-7 dB.
inline Float4 logOnePlusDb (Float4 t) noexcept
{
    const Float4 t2 = t * t;
    const Float4 inner = (splat (2.89496426254f) + splat (-2.20338599887f) * t) + t2 * splat (1.77521146416f);
    return t * (splat (8.68589033606f) + splat (-4.34278983389f) * t) + (t2 * t) * inner;
}

inline float decibelsFromMagnitude (float magnitude) noexcept
{
    return lanes::lane0 (decibelsFromMagnitude (splat (magnitude)));
}
inline float gainFromDecibels (float decibels) noexcept
{
    return lanes::lane0 (gainFromDecibels (splat (decibels)));
}
inline float tanh (float z) noexcept
{
    return lanes::lane0 (tanh (splat (z)));
}
} // namespace fastmath
