#pragma once

#include <algorithm>
#include <cstdint>

#if ! (defined(__SSE2__) || defined(_M_X64))
#error "The engine's sample loop is written for SSE2 (every x86-64 processor has it)."
#endif

#include <emmintrin.h>

// Four single-precision lanes that move through the engine's sample loop together: the left and
// right channels and the linked path. Every operation is the plain IEEE operation on each lane, so a
// lane computes exactly what the same code computes on a float; comparisons give masks, and select
// replaces the branches that a noisy signal would make unpredictable.
namespace lanes
{
struct Float4
{
    __m128 v;
};

struct Int4
{
    __m128i v;
};

inline Float4 splat (float x) noexcept
{
    return { _mm_set1_ps (x) };
}
inline Float4 make (float a, float b, float c, float d) noexcept
{
    return { _mm_setr_ps (a, b, c, d) };
}
// (a, b, 0, 0) from two single samples, and lanes 0 and 1 stored back to two places.
inline Float4 loadPair (const float* a, const float* b) noexcept
{
    return { _mm_unpacklo_ps (_mm_load_ss (a), _mm_load_ss (b)) };
}
inline void storeLane0 (Float4 x, float* a) noexcept
{
    _mm_store_ss (a, x.v);
}
inline void storePair (Float4 x, float* a, float* b) noexcept
{
    _mm_store_ss (a, x.v);
    _mm_store_ss (b, _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (1, 1, 1, 1)));
}
inline float lane0 (Float4 x) noexcept
{
    return _mm_cvtss_f32 (x.v);
}
inline float lane1 (Float4 x) noexcept
{
    return _mm_cvtss_f32 (_mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (1, 1, 1, 1)));
}
inline float lane2 (Float4 x) noexcept
{
    return _mm_cvtss_f32 (_mm_movehl_ps (x.v, x.v));
}

// Lane 0 copied into every lane.
inline Float4 broadcast0 (Float4 x) noexcept
{
    return { _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (0, 0, 0, 0)) };
}
// Lane 2 copied into every lane.
inline Float4 broadcast2 (Float4 x) noexcept
{
    return { _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (2, 2, 2, 2)) };
}
// Lanes 0 and 1 kept, lanes 2 and 3 replaced by lanes 0 and 1 of y.
inline Float4 lowOf (Float4 x, Float4 y) noexcept
{
    return { _mm_movelh_ps (x.v, y.v) };
}
// Lanes 0 and 1 kept, then lanes 1 and 0.
inline Float4 pairThenSwapped (Float4 x) noexcept
{
    return { _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (0, 1, 1, 0)) };
}

inline Float4 operator+ (Float4 a, Float4 b) noexcept
{
    return { _mm_add_ps (a.v, b.v) };
}
inline Float4 operator- (Float4 a, Float4 b) noexcept
{
    return { _mm_sub_ps (a.v, b.v) };
}
inline Float4 operator* (Float4 a, Float4 b) noexcept
{
    return { _mm_mul_ps (a.v, b.v) };
}
inline Float4 operator/ (Float4 a, Float4 b) noexcept
{
    return { _mm_div_ps (a.v, b.v) };
}
inline Float4 operator- (Float4 a) noexcept
{
    return { _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)) };
}

// Masks: every bit of a lane set where the comparison holds (false for NaN).
inline Float4 operator> (Float4 a, Float4 b) noexcept
{
    return { _mm_cmpgt_ps (a.v, b.v) };
}
inline Float4 operator<(Float4 a, Float4 b) noexcept
{
    return { _mm_cmplt_ps (a.v, b.v) };
}
inline Float4 operator<= (Float4 a, Float4 b) noexcept
{
    return { _mm_cmple_ps (a.v, b.v) };
}
inline Float4 select (Float4 mask, Float4 ifTrue, Float4 ifFalse) noexcept
{
    return { _mm_or_ps (_mm_and_ps (mask.v, ifTrue.v), _mm_andnot_ps (mask.v, ifFalse.v)) };
}
inline bool anyLane (Float4 mask) noexcept
{
    return _mm_movemask_ps (mask.v) != 0;
}
// A mask with the given lanes set.
inline Float4 lanesOf (bool a, bool b, bool c, bool d) noexcept
{
    return { _mm_castsi128_ps (_mm_setr_epi32 (a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0)) };
}
// Set where a lane is infinite or NaN.
inline Float4 notFinite (Float4 x) noexcept
{
    return { _mm_cmpnle_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v), _mm_set1_ps (3.40282347e38f)) };
}
// x as it stands, rounded to single precision, in a copy the compiler cannot see through: a product
// passed through here is never fused with the addition that follows it, so arithmetic that must
// match another implementation step by step gives the same samples in the fused multiply-add build
// of the sample loop too; and a product formed from the copy is not merged with the same product
// formed from x, so that each can fuse with its own addition.
inline Float4 unfused (Float4 x) noexcept
{
    asm("" : "+x"(x.v));
    return x;
}

// The lanes of mask b that mask a leaves clear.
inline Float4 andNot (Float4 a, Float4 b) noexcept
{
    return { _mm_andnot_ps (a.v, b.v) };
}

// ifTrue where the mask is set, +0 elsewhere.
inline Float4 keep (Float4 mask, Float4 ifTrue) noexcept
{
    return { _mm_and_ps (mask.v, ifTrue.v) };
}

// (a < b) ? a : b and (a > b) ? a : b, lane by lane.
inline Float4 min (Float4 a, Float4 b) noexcept
{
    return { _mm_min_ps (a.v, b.v) };
}
inline Float4 max (Float4 a, Float4 b) noexcept
{
    return { _mm_max_ps (a.v, b.v) };
}
inline Float4 abs (Float4 a) noexcept
{
    return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) };
}
inline Float4 signOf (Float4 a) noexcept
{
    return { _mm_and_ps (_mm_set1_ps (-0.0f), a.v) };
}
inline Float4 operator| (Float4 a, Float4 b) noexcept
{
    return { _mm_or_ps (a.v, b.v) };
}
inline Float4 operator& (Float4 a, Float4 b) noexcept
{
    return { _mm_and_ps (a.v, b.v) };
}

// Running sums of squares of lanes 0 and 1, in double precision.
struct SquareSums
{
    __m128d v = _mm_setzero_pd();

    void add (Float4 x) noexcept
    {
        const __m128d wide = _mm_cvtps_pd (x.v);
        v = _mm_add_pd (v, _mm_mul_pd (wide, wide));
    }

    double lane0() const noexcept { return _mm_cvtsd_f64 (v); }
    double lane1() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
};

// Folds count samples into a running peak magnitude and a running sum of squares (in double
// precision), four samples at a time.
inline void accumulateLevels (const float* samples, int count, float& peak, double& squares) noexcept
{
    Float4 peaks = splat (0.0f);
    SquareSums low, high;
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const Float4 x { _mm_loadu_ps (samples + i) };
        peaks = max (peaks, abs (x));
        low.add (x);
        high.add (Float4 { _mm_movehl_ps (x.v, x.v) });
    }
    float lanePeaks[4];
    _mm_storeu_ps (lanePeaks, peaks.v);
    double sum = low.lane0() + low.lane1() + high.lane0() + high.lane1();
    float top = std::max (std::max (lanePeaks[0], lanePeaks[1]), std::max (lanePeaks[2], lanePeaks[3]));
    for (; i < count; ++i)
    {
        top = std::max (top, samples[i] < 0.0f ? -samples[i] : samples[i]);
        sum += static_cast<double> (samples[i]) * samples[i];
    }
    peak = std::max (peak, top);
    squares += sum;
}

inline Int4 bitsOf (Float4 a) noexcept
{
    return { _mm_castps_si128 (a.v) };
}
inline Float4 fromBits (Int4 a) noexcept
{
    return { _mm_castsi128_ps (a.v) };
}
inline Float4 toFloat (Int4 a) noexcept
{
    return { _mm_cvtepi32_ps (a.v) };
}
inline Int4 splatInt (std::int32_t x) noexcept
{
    return { _mm_set1_epi32 (x) };
}
inline Int4 operator+ (Int4 a, Int4 b) noexcept
{
    return { _mm_add_epi32 (a.v, b.v) };
}
inline Int4 operator- (Int4 a, Int4 b) noexcept
{
    return { _mm_sub_epi32 (a.v, b.v) };
}
inline Int4 operator& (Int4 a, Int4 b) noexcept
{
    return { _mm_and_si128 (a.v, b.v) };
}
template<int bits>
Int4 shiftRightArithmetic (Int4 a) noexcept
{
    return { _mm_srai_epi32 (a.v, bits) };
}
template<int bits>
Int4 shiftLeft (Int4 a) noexcept
{
    return { _mm_slli_epi32 (a.v, bits) };
}
} // namespace lanes
