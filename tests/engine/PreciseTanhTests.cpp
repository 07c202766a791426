/*
 * Checks that preciseTanh returns the same float as tanh computed in double and rounded once to
 * single precision. A geometric sweep of magnitudes, each tried with both signs, counts mismatches
 * that must all be zero. A table then pins the small-argument, saturated and infinite cases
 * exactly, and separate checks cover negative zero and NaN.
 */
#include "engine/PreciseTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The reference: tanh in double precision, rounded once to single precision.
float roundedTanh (float z) { return static_cast<float> (std::tanh (static_cast<double> (z))); }

TEST (PreciseTanh, IsCorrectlyRoundedAcrossTheRange)
{
    int mismatches = 0;
    // Multiplying by 1.0001 each pass gives roughly 244,000 magnitudes between 1e-9 and 40, so
    // every decade is sampled at about the same density.
    for (float magnitude = 1.0e-9f; magnitude < 40.0f; magnitude *= 1.0001f)
        for (float z : { magnitude, -magnitude })
            if (preciseTanh (z) != roundedTanh (z))
                ++mismatches;
    EXPECT_EQ (mismatches, 0);
}

TEST (PreciseTanh, EdgeValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 0x1p-13 lies below the 2^-12 point where the rounded result is the argument itself; 20.5 and
    // beyond saturate to exactly ±1.
    struct { float z, expected; } cases[] { { 0.0f, 0.0f }, { 0x1p-13f, 0x1p-13f }, { 20.5f, 1.0f }, { -20.5f, -1.0f },
                                            { 1000.0f, 1.0f }, { inf, 1.0f }, { -inf, -1.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (preciseTanh (c.z), c.expected) << c.z;

    // A negative zero must keep its sign bit, which an equality test against 0.0f could not tell
    // apart.
    EXPECT_TRUE (std::signbit (preciseTanh (-0.0f)));
    EXPECT_TRUE (std::isnan (preciseTanh (std::numeric_limits<float>::quiet_NaN())));
}
} // namespace
