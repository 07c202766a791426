#pragma once

#include "engine/FloatLanes.h"

#include <immintrin.h>

// Single-precision forms of the three functions on the engine's per-sample path, on four lanes at
// once. Each is a short polynomial or rational function with no branch (one logarithm, for the
// builds with AVX2, picks its cubic from a small table held in a register); the sample-to-
// sample feedback of the colouring characters runs through all three, so their chains of dependent
// operations are kept short. Error bounds are measured against the C library in double precision
// over each function's whole input range (tests/engine/FastMathTests.cpp); the float overloads
// compute the same lanes and exist for those tests and for single values.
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
    const Float4 low = (splat (6.02059991328f) * toFloat (e) + splat (8.68588916303f) * u)
                       + u2 * (splat (-4.3429765332f) + splat (2.89544643022f) * u);
    const Float4 high = ((splat (-2.16885874596f) + splat (1.7285064281f) * u) + u2 * (splat (-1.49838803005f) + splat (1.40907530788f) * u))
                        + u4 * splat (-0.877873628454f);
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
    alignas (32) static constexpr float c0[8] { -15.4141121f, -11.8395319f, -9.05783939f, -6.81380558f, -4.95147467f, -3.37046432f, -2.00332093f, -0.80304867f };
    alignas (32) static constexpr float c1[8] { 24.5645638f, 19.7382336f, 16.3269005f, 13.8193216f, 11.9162683f, 10.4332857f, 9.25166893f, 8.292202f };
    alignas (32) static constexpr float c2[8] { -11.5718155f, -8.6089592f, -6.61402321f, -5.21581888f, -4.2030468f, -3.44900441f, -2.87435699f, -2.42757821f };
    alignas (32) static constexpr float c3[8] { 2.42136717f, 1.73330975f, 1.28316426f, 0.976357698f, 0.760079086f, 0.603251159f, 0.486770213f, 0.398450911f };

    // magnitude = 2^e x (1 + k/8 + r), r in [0, 1/8): the mantissa's top three bits pick k (the
    // permute reads only the low three bits of each index), and v = 1 + r keeps the low bits.
    const Int4 bits = bitsOf (magnitude);
    const __m256i index = _mm256_castsi128_si256 (_mm_srli_epi32 (bits.v, 20));
    const Float4 v = fromBits ((bits & splatInt (0x000fffff)) + splatInt (0x3f800000));
    const Float4 e = toFloat (shiftRightArithmetic<23> (bits - splatInt (0x3f800000)));

    const Float4 v2 = v * v;
    const Float4 cubic = (pickedFromEight (c0, index) + pickedFromEight (c1, index) * v) + v2 * (pickedFromEight (c2, index) + pickedFromEight (c3, index) * v);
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
    const Float4 p = ((splat (1.00000000055f) + splat (0.693147205737f) * f) + f2 * (splat (0.240226468906f) + splat (0.05550328777f) * f))
                     + (f2 * f2) * ((splat (0.00961848895652f) + splat (0.00133999312095f) * f) + f2 * splat (0.000153458121587f));
    const Float4 p2 = ((splat (1.0f) + splat (1.38629773683f) * f) + f2 * (splat (0.96090661144f) + splat (0.443924936278f) * f))
                      + (f2 * f2) * ((splat (0.153871402832f) + splat (0.0435286981617f) * f) + f2 * splat (0.0100072645567f));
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

inline Float4 gainFromDecibels (Float4 decibels) noexcept { return amplify (splat (1.0f), decibels); }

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
    const Float4 num = (splat (0.99999997034265785f) + splat (0.13236961575471298f) * w)
                       + w2 * (splat (0.0033127940041389196f) + splat (1.6693185742564606e-5f) * w);
    const Float4 den = ((splat (1.0f) + splat (0.46570270434300273f) * w) + w2 * (splat (0.025214041330531072f) + splat (0.00029570349384909968f) * w))
                       + (w2 * w2) * (splat (4.7798714904104861e-7f) + splat (-2.6338475560155764e-10f) * w);
    return select (w > splat (81.0f), signOf (u) | inverseA, u * num / den);
}

inline Float4 tanh (Float4 z) noexcept { return scaledTanh (z, splat (1.0f), splat (1.0f)); }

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
    return { times * (splat (0.999999986757f) + splat (-0.333330679444f) * w), times * (w * w),
             (splat (0.133247505048f) + splat (-0.0529842388285f) * w) + (w * w) * splat (0.0171313444313f) };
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
    const Float4 inner = (splat (sign * 4.34294432665f) + splat (sign * -0.723760945964f) * w)
                         + w2 * (splat (sign * 0.191738025294f) + splat (sign * -0.0500969953368f) * w);
    return plus + w * inner;
}

// 20 log10 (sinh z / z) for w = z^2 in 0..1/4: within 1e-7 dB.
inline Float4 logSinhRatioDb (Float4 w, Float4 plus = splat (0.0f)) noexcept
{
    return (plus + w * splat (1.44764816413f)) + (w * w) * (splat (-0.0482470943693f) + splat (0.00297955352634f) * w);
}

// 20 log10 (tanh z / z) for w = z^2 in 0..1/4: within 3e-7 dB.
inline Float4 logTanhRatioDb (Float4 w, Float4 plus = splat (0.0f)) noexcept
{
    const Float4 w2 = w * w;
    return (plus + w * (splat (-2.89529605418f) + splat (0.675506073138f) * w)) + (w2 * w) * (splat (-0.18867561654f) + splat (0.0498762316335f) * w);
}

// 20 log10 (1 + t) for t in -1/8..1/8: within 7e-7 dB.
inline Float4 logOnePlusDb (Float4 t) noexcept
{
    const Float4 t2 = t * t;
    const Float4 inner = (splat (2.89520042061f) + splat (-2.20008206005f) * t) + t2 * splat (1.76171120877f);
    return t * (splat (8.68588963807f) + splat (-4.34283273389f) * t) + (t2 * t) * inner;
}

inline float decibelsFromMagnitude (float magnitude) noexcept { return lanes::lane0 (decibelsFromMagnitude (splat (magnitude))); }
inline float gainFromDecibels (float decibels) noexcept { return lanes::lane0 (gainFromDecibels (splat (decibels))); }
inline float tanh (float z) noexcept { return lanes::lane0 (tanh (splat (z))); }
} // namespace fastmath
