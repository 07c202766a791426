// The engine's single-precision approximations against the C library in double precision, over
// each function's whole input range (every 61st float, every 244th for the slower reference of the
// gain, so every exponent and every low-bit pattern of the mantissa is visited), with the error
// bounds their header states.

#include "engine/FastMath.h"
#include "engine/FloatLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr std::uint32_t stride = 61;

float floatFrom (std::uint32_t bits) { return std::bit_cast<float> (bits); }

TEST (FastMath, DecibelsFromMagnitudeOverEveryNormalFloat)
{
    double worst = 0.0;
    float worstAt = 0.0f;
    for (std::uint32_t bits = 0x00800000u; bits < 0x7f800000u; bits += stride)
    {
        const float magnitude = floatFrom (bits);
        const double exact = 20.0 * std::log10 (static_cast<double> (magnitude));
        const double error = std::abs (fastmath::decibelsFromMagnitude (magnitude) - exact);
        const double allowed = 1.0e-6 + 0x1p-21 * std::abs (exact);
        if (error / allowed > worst)
        {
            worst = error / allowed;
            worstAt = magnitude;
        }
    }
    EXPECT_LE (worst, 1.0) << "at " << worstAt;
}

TEST (FastMath, DecibelsAtTheEdgesOfTheEnginesRange)
{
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
    for (std::uint32_t sign : { 0u, 0x80000000u })
        for (std::uint32_t bits = 0; floatFrom (bits) <= 300.0f; bits += 4 * stride)
        {
            const float decibels = floatFrom (bits | sign);
            const double exact = std::pow (10.0, static_cast<double> (decibels) / 20.0);
            const double relative = std::abs (fastmath::gainFromDecibels (decibels) - exact) / exact;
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
            const float amplified = lane0 (fastmath::amplify (splat (x), splat (decibels)));
            // Scaling by a power of two is exact, so the product rounds only once.
            EXPECT_EQ (amplified, x * fastmath::gainFromDecibels (decibels)) << x << " " << decibels;
            EXPECT_EQ (std::signbit (amplified), std::signbit (x));
        }
}

TEST (FastMath, TanhOverEveryFloat)
{
    double worst = 0.0;
    float worstAt = 0.0f;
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
        ASSERT_EQ (fastmath::tanh (-z), -fastmath::tanh (z)) << z;
    }
    EXPECT_LE (worst, 0x1p-21) << "at " << worstAt;
}

TEST (FastMath, TanhEdgeValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ (fastmath::tanh (0.0f), 0.0f);
    EXPECT_TRUE (std::signbit (fastmath::tanh (-0.0f)));
    EXPECT_EQ (fastmath::tanh (9.5f), 1.0f);
    EXPECT_EQ (fastmath::tanh (-30.0f), -1.0f);
    EXPECT_EQ (fastmath::tanh (inf), 1.0f);
    EXPECT_EQ (fastmath::tanh (-inf), -1.0f);
    EXPECT_TRUE (std::isnan (fastmath::tanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (FastMath, ScaledTanhIsTanhOfTheProductOverTheSteepness)
{
    using namespace lanes;
    double worst = 0.0;
    for (float a = 0.05f; a <= 1.5f; a *= 1.07f)
        for (float u = -40.0f; u <= 40.0f; u += 0.0371f)
        {
            const double exact = std::tanh (static_cast<double> (a) * u) / a;
            const float got = lane0 (fastmath::scaledTanh (splat (u), splat (a), splat (1.0f / a)));
            worst = std::max (worst, std::abs (got - exact) / std::abs (exact));
        }
    EXPECT_LE (worst, 0x1p-21);
}

TEST (FastMath, LanesAreIndependent)
{
    using namespace lanes;
    const Float4 magnitudes = make (1.0e-3f, 0.5f, 2.0f, 90.0f);
    const Float4 decibels = fastmath::decibelsFromMagnitude (magnitudes);
    const Float4 gains = fastmath::gainFromDecibels (make (-60.0f, -1.0f, 0.0f, 6.0f));
    const Float4 tanhs = fastmath::tanh (make (-3.0f, 0.1f, 0.7f, 12.0f));

    const float m[] { 1.0e-3f, 0.5f, 2.0f, 90.0f }, g[] { -60.0f, -1.0f, 0.0f, 6.0f }, z[] { -3.0f, 0.1f, 0.7f, 12.0f };
    const auto laneOf = [] (Float4 x, int i) { float out[4]; _mm_storeu_ps (out, x.v); return out[i]; };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (laneOf (decibels, i), fastmath::decibelsFromMagnitude (m[i])) << i;
        EXPECT_EQ (laneOf (gains, i), fastmath::gainFromDecibels (g[i])) << i;
        EXPECT_EQ (laneOf (tanhs, i), fastmath::tanh (z[i])) << i;
    }
}
} // namespace
