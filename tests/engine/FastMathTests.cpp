// The engine's single-precision approximations against the C library in double precision, over
// each function's whole input range (every 61st float, every 244th for the slower reference of the
// gain, so every exponent and every low-bit pattern of the mantissa is visited), with the error
// bounds their header states.

#include "engine/FastMath.h"
#include "engine/FloatLanes.h"

#include "TestCaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
using lanes::Float4;
// Over the normal floats, from 0x00800000 up to 0x7f800000, a step of 61 tests about 34.9 million
// inputs.
constexpr std::uint32_t stride = 61;

// Reinterprets the bits, so for positive floats increasing integers walk the floats in increasing
// order.
float floatFrom (std::uint32_t bits)
{
    return std::bit_cast<float> (bits);
}

TEST (FastMath, DecibelsFromMagnitudeOverEveryNormalFloat)
{
    double worst = 0.0;
    float worstAt = 0.0f;
    // From the smallest normal float up to, but not including, infinity.
    for (std::uint32_t bits = 0x00800000u; bits < 0x7f800000u; bits += stride)
    {
        const float magnitude = floatFrom (bits);
        const double exact = 20.0 * std::log10 (static_cast<double> (magnitude));
        const double error = std::abs (fastmath::decibelsFromMagnitude (magnitude) - exact);
        // The bound mixes 1e-6 dB absolute with 2^-21 relative; at a magnitude of 100 (40 dB) it
        // is about 2.0e-5 dB.
        const double allowed = 1.0e-6 + 0x1p-21 * std::abs (exact);
        // The ratio to the bound is tracked, so a worst of at most 1 means every input was inside,
        // and worstAt names the input that came closest.
        if (error / allowed > worst)
        {
            worst = error / allowed;
            worstAt = magnitude;
        }
    }
    EXPECT_LE (worst, 1.0) << "at " << worstAt;
}

// The table form picks each lane's cubic from that lane's mantissa: the four lanes carry magnitudes
// from different eighths (and exponents) at once.
TEST (FastMath, DecibelsByEighthsOverEveryNormalFloat)
{
    // The table form needs AVX2 at run time; the check is a GCC/Clang builtin.
    if (! __builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "no AVX2 here";

    double worst = 0.0;
    float worstAt = 0.0f;
    for (std::uint32_t bits = 0x00800000u; bits < 0x7f800000u; bits += stride)
    {
        float m[4];
        for (std::uint32_t i = 0; i < 4; ++i)
            m[i] = floatFrom (std::min (bits + i * 0x00340000u, 0x7f7fffffu));
        float db[4];
        _mm_storeu_ps (db, fastmath::decibelsFromMagnitudeByEighths (lanes::make (m[0], m[1], m[2], m[3])).v);
        for (int i = 0; i < 4; ++i)
        {
            const double exact = 20.0 * std::log10 (static_cast<double> (m[i]));
            // The table form is allowed 6e-6 dB absolute, six times the polynomial form's
            // allowance.
            const double allowed = 6.0e-6 + 0x1p-21 * std::abs (exact);
            if (std::abs (db[i] - exact) / allowed > worst)
            {
                worst = std::abs (db[i] - exact) / allowed;
                worstAt = m[i];
            }
        }
    }
    EXPECT_LE (worst, 1.0) << "at " << worstAt;

    // Outside the normal range it lands far outside the engine's -100..+40 dB, as the polynomial form.
    const auto byEighths = [] (float x)
    { return lanes::lane0 (fastmath::decibelsFromMagnitudeByEighths (lanes::splat (x))); };
    // Zero, the smallest subnormal and the largest subnormal.
    for (float tiny : { 0.0f, std::numeric_limits<float>::denorm_min(), floatFrom (0x007fffffu) })
        EXPECT_LT (byEighths (tiny), -700.0f) << tiny;
    EXPECT_GT (byEighths (std::numeric_limits<float>::infinity()), 700.0f);
}

TEST (FastMath, DecibelsAtTheEdgesOfTheEnginesRange)
{
    // Unity must map to exactly 0 dB.
    EXPECT_EQ (fastmath::decibelsFromMagnitude (1.0f), 0.0f);
    EXPECT_NEAR (fastmath::decibelsFromMagnitude (1.0e-5f), -100.0f, 2.0e-5f);
    EXPECT_NEAR (fastmath::decibelsFromMagnitude (100.0f), 40.0f, 1.0e-5f);
    EXPECT_NEAR (fastmath::decibelsFromMagnitude (0.5f), -6.0206f, 1.0e-5f);

    // Below the normal range and at infinity the result is far outside the engine's -100..+40 dB.
    for (float tiny : { 0.0f, std::numeric_limits<float>::denorm_min(), 1.0e-40f, floatFrom (0x007fffffu) })
        EXPECT_LT (fastmath::decibelsFromMagnitude (tiny), -700.0f) << tiny;
    EXPECT_GT (fastmath::decibelsFromMagnitude (std::numeric_limits<float>::infinity()), 700.0f);
}

TEST (FastMath, GainFromDecibelsOverItsRange)
{
    double worst = 0.0;
    float worstAt = 0.0f;
    // Each positive bit pattern is visited with the sign bit clear and set, covering -300..+300 dB
    // and both zeros; starting at bits 0 also includes subnormal inputs.
    for (std::uint32_t sign : { 0u, 0x80000000u })
        for (std::uint32_t bits = 0; floatFrom (bits) <= 300.0f; bits += 4 * stride)
        {
            const float decibels = floatFrom (bits | sign);
            const double exact = std::pow (10.0, static_cast<double> (decibels) / 20.0);
            const double relative = std::abs (fastmath::gainFromDecibels (decibels) - exact) / exact;
            // The relative bound widens with magnitude: 2 units of 2^-23 at 0 dB, 52 units (about
            // 6.2e-6) at ±300 dB.
            const double allowed = (2.0 + std::abs (decibels) / 6.0) * 0x1p-23;
            if (relative / allowed > worst)
            {
                worst = relative / allowed;
                worstAt = decibels;
            }
        }
    EXPECT_LE (worst, 1.0) << "at " << worstAt << " dB";
    EXPECT_EQ (fastmath::gainFromDecibels (0.0f), 1.0f);
}

TEST (FastMath, AmplifyScalesTheSampleByTheGain)
{
    using namespace lanes;
    for (float x : { 1.0f, -0.7f, 3.5e-3f, 12.0f, 0.0f, -0.0f })
        for (float decibels : { -99.9f, -40.3f, -6.0f, -0.01f, 0.0f, 18.2f })
        {
            // The vector form gets the same value in every lane and lane 0 is read back.
            const float amplified = lane0 (fastmath::amplify (splat (x), splat (decibels)));
            // Scaling by a power of two is exact, so the product rounds only once.
            EXPECT_EQ (amplified, x * fastmath::gainFromDecibels (decibels)) << x << " " << decibels;
            // The sign must survive, so -0.0 times any gain stays -0.0.
            EXPECT_EQ (std::signbit (amplified), std::signbit (x));
        }
}

TEST (FastMath, TanhOverEveryFloat)
{
    double worst = 0.0;
    float worstAt = 0.0f;
    // Bits 1 upward cover every positive subnormal and normal float; negatives are checked through
    // oddness.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += stride)
    {
        const float z = floatFrom (bits);
        const double exact = std::tanh (static_cast<double> (z));
        const double relative = std::abs (fastmath::tanh (z) - exact) / exact;
        if (relative > worst)
        {
            worst = relative;
            worstAt = z;
        }
        // ASSERT stops at the first asymmetric input instead of logging millions.
        ASSERT_EQ (fastmath::tanh (-z), -fastmath::tanh (z)) << z;
    }
    EXPECT_LE (worst, 0x1p-21) << "at " << worstAt;
}

TEST (FastMath, TanhEdgeValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ (fastmath::tanh (0.0f), 0.0f);
    EXPECT_TRUE (std::signbit (fastmath::tanh (-0.0f)));
    // From 9.5 on the result is exactly ±1, not merely close.
    EXPECT_EQ (fastmath::tanh (9.5f), 1.0f);
    EXPECT_EQ (fastmath::tanh (-30.0f), -1.0f);
    EXPECT_EQ (fastmath::tanh (inf), 1.0f);
    EXPECT_EQ (fastmath::tanh (-inf), -1.0f);
    // A NaN input gives NaN rather than a saturated value.
    EXPECT_TRUE (std::isnan (fastmath::tanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (FastMath, ScaledTanhIsTanhOfTheProductOverTheSteepness)
{
    using namespace lanes;
    double worst = 0.0;
    // Steepness a grows by 7% steps from 0.05 to 1.5 and u covers ±40; the third argument passes
    // the reciprocal 1/a ready-made.
    for (float a = 0.05f; a <= 1.5f; a *= 1.07f)
        for (float u = -40.0f; u <= 40.0f; u += 0.0371f)
        {
            // Reference tanh(a·u)/a, close to u for small a·u and to ±1/a once saturated.
            const double exact = std::tanh (static_cast<double> (a) * u) / a;
            const float got = lane0 (fastmath::scaledTanh (splat (u), splat (a), splat (1.0f / a)));
            worst = std::max (worst, std::abs (got - exact) / std::abs (exact));
        }
    EXPECT_LE (worst, 0x1p-21);
}

// The short polynomials for the saturation curves near their middle, each over its whole range.
struct NearMiddleForm
{
    const char* name;
    // The vector form under test; only lane 0 of its result is read.
    Float4 (*form) (Float4);
    // Double-precision reference taking the same input.
    double (*exact) (double);
    double from, to, boundDb; // boundDb: absolute bound (relative for tanhRatio)
    // When set, the error is divided by the exact value.
    bool relative;
};

class NearMiddleFormTest : public ::testing::TestWithParam<NearMiddleForm>
{ };

TEST_P (NearMiddleFormTest, HoldsItsBoundOverItsRange)
{
    const auto& f = GetParam();
    double worst = 0.0, worstAt = f.from;
    constexpr int steps = 400000;
    for (int i = 0; i <= steps; ++i)
    {
        // Evenly spaced points including both ends, rounded to float first so the reference sees
        // exactly the form's input.
        const float x = static_cast<float> (f.from + (f.to - f.from) * i / steps);
        const double exact = f.exact (x);
        double error = std::abs (lanes::lane0 (f.form (lanes::splat (x))) - exact);
        if (f.relative)
            error /= exact;
        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    }
    EXPECT_LE (worst, f.boundDb) << "at " << worstAt;
    // At 0 the ratio form must give exactly 1 and the dB forms exactly 0.
    EXPECT_EQ (lanes::lane0 (f.form (lanes::splat (0.0f))), f.relative ? 1.0f : 0.0f);
}

double sqrtOf (double w)
{
    return std::sqrt (w);
}

// The first four forms take w = x², so w up to 0.25 means |x| up to 0.5; at w = 0 the references
// use the limits 1 and 0 dB where tanh(x)/x and sinh(x)/x would divide by zero. logOnePlusDb takes
// x directly over ±1/8.
INSTANTIATE_TEST_SUITE_P (
    Forms, NearMiddleFormTest,
    ::testing::Values (
        NearMiddleForm { "tanhRatio", [] (Float4 w) { return fastmath::tanhRatio (w); },
                         [] (double w) { return w > 0.0 ? std::tanh (sqrtOf (w)) / sqrtOf (w) : 1.0; }, 0.0, 0.25, 1e-7,
                         true },
        NearMiddleForm { "logCoshDb", [] (Float4 w) { return fastmath::logCoshDb (w); },
                         [] (double w) { return 20.0 * std::log10 (std::cosh (sqrtOf (w))); }, 0.0, 0.25, 4e-7, false },
        NearMiddleForm { "logSinhRatioDb", [] (Float4 w) { return fastmath::logSinhRatioDb (w); },
                         [] (double w)
                         { return w > 0.0 ? 20.0 * std::log10 (std::sinh (sqrtOf (w)) / sqrtOf (w)) : 0.0; },
                         0.0, 0.25, 1e-7, false },
        NearMiddleForm { "logTanhRatioDb", [] (Float4 w) { return fastmath::logTanhRatioDb (w); },
                         [] (double w)
                         { return w > 0.0 ? 20.0 * std::log10 (std::tanh (sqrtOf (w)) / sqrtOf (w)) : 0.0; },
                         0.0, 0.25, 3e-7, false },
        NearMiddleForm { "logOnePlusDb", fastmath::logOnePlusDb, [] (double x) { return 20.0 * std::log10 (1.0 + x); },
                         -0.125, 0.125, 7e-7, false }),
    CaseName {});

TEST (FastMath, NearMiddleFormsTakeTheirBaseOrFactor)
{
    using lanes::lane0;
    using lanes::splat;
    for (float w : { 0.0f, 0.013f, 0.1f, 0.25f })
        for (float plus : { -37.5f, 0.0f, 12.25f })
        {
            // The two-argument dB forms add their second argument to the curve, and a third
            // argument of -1 subtracts the curve from it instead.
            EXPECT_NEAR (lane0 (fastmath::logCoshDb (splat (w), splat (plus))),
                         plus + lane0 (fastmath::logCoshDb (splat (w))), 4e-6f);
            EXPECT_NEAR (lane0 (fastmath::logCoshDb (splat (w), splat (plus), -1.0f)),
                         plus - lane0 (fastmath::logCoshDb (splat (w))), 4e-6f);
            EXPECT_NEAR (lane0 (fastmath::logSinhRatioDb (splat (w), splat (plus))),
                         plus + lane0 (fastmath::logSinhRatioDb (splat (w))), 4e-6f);
            EXPECT_NEAR (lane0 (fastmath::logTanhRatioDb (splat (w), splat (plus))),
                         plus + lane0 (fastmath::logTanhRatioDb (splat (w))), 4e-6f);
            // tanhRatio multiplies instead; at plus = 0 the tolerance is 0, so the result must be
            // exactly zero, and at 12.25 it is about 2.45e-6.
            EXPECT_NEAR (lane0 (fastmath::tanhRatio (splat (w), splat (plus))),
                         plus * lane0 (fastmath::tanhRatio (splat (w))), 2e-7f * std::abs (plus));
        }
}

TEST (FastMath, PowerOfTwoSplitsIntoAnExactPowerAndAPolynomial)
{
    for (float t : { -16.6f, -7.5f, -3.49f, -0.5f, -0.25f, 0.0f, 0.49f, 2.51f, 10.0f })
    {
        // t is split at the nearest integer as nearbyint rounds it, so under default rounding t =
        // -7.5 goes to -8, giving exactly 2^-8 and a polynomial near 2^0.5.
        const auto parts = fastmath::powerOfTwo (lanes::splat (t));
        const float exact = lanes::lane0 (parts.exactPart), polynomial = lanes::lane0 (parts.polynomial);
        int exponent = 0;
        EXPECT_EQ (std::frexp (exact, &exponent), 0.5f) << t; // a power of two
        EXPECT_EQ (exact, std::ldexp (1.0f, static_cast<int> (std::nearbyint (t)))) << t;
        // The product must match 2^t within (2 + 6|t|) units of 2^-23 relative, widening with |t|:
        // at t = 10 that is 62 units.
        EXPECT_NEAR (static_cast<double> (exact) * polynomial, std::exp2 (static_cast<double> (t)),
                     (2.0 + 6.0 * std::abs (t)) * 0x1p-23 * std::exp2 (static_cast<double> (t)))
            << t;
        // The square of the polynomial's part, worked out beside it.
        EXPECT_NEAR (lanes::lane0 (parts.polynomialSquared), static_cast<double> (polynomial) * polynomial,
                     6e-7 * static_cast<double> (polynomial) * polynomial)
            << t;
    }
}

TEST (FastMath, LanesAreIndependent)
{
    using namespace lanes;
    // Each lane gets a different input so any mixing between lanes would show.
    const Float4 magnitudes = make (1.0e-3f, 0.5f, 2.0f, 90.0f);
    const Float4 decibels = fastmath::decibelsFromMagnitude (magnitudes);
    const Float4 gains = fastmath::gainFromDecibels (make (-60.0f, -1.0f, 0.0f, 6.0f));
    const Float4 tanhs = fastmath::tanh (make (-3.0f, 0.1f, 0.7f, 12.0f));

    const float m[] { 1.0e-3f, 0.5f, 2.0f, 90.0f }, g[] { -60.0f, -1.0f, 0.0f, 6.0f }, z[] { -3.0f, 0.1f, 0.7f, 12.0f };
    // Stores all four lanes to memory to read lane i.
    const auto laneOf = [] (Float4 x, int i)
    {
        float out[4];
        _mm_storeu_ps (out, x.v);
        return out[i];
    };
    for (int i = 0; i < 4; ++i)
    {
        // Exact equality: each lane of the vector form must round just as the scalar form does for
        // that input.
        EXPECT_EQ (laneOf (decibels, i), fastmath::decibelsFromMagnitude (m[i])) << i;
        EXPECT_EQ (laneOf (gains, i), fastmath::gainFromDecibels (g[i])) << i;
        EXPECT_EQ (laneOf (tanhs, i), fastmath::tanh (z[i])) << i;
    }
}
} // namespace
