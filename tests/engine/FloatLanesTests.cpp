/*
 * Checks the four-lane float wrapper in several ways: where make places values, how broadcasts,
 * pairing and two-scalar loads and stores move lanes, how comparison masks drive select, keep and
 * anyLane, how the sign and arithmetic operators behave, and that SquareSums accumulates in
 * double. Every lane check goes through values, which copies the register out so that lane 0 is at
 * index 0.
 */
#include "engine/FloatLanes.h"

#include <gtest/gtest.h>

#include <array>

using namespace lanes;

namespace
{
// Stores the SSE register unaligned into an array so whole lane sets can be compared with
// EXPECT_EQ.
std::array<float, 4> values (Float4 x)
{
    std::array<float, 4> out {};
    _mm_storeu_ps (out.data(), x.v);
    return out;
}

using Four = std::array<float, 4>;

TEST (FloatLanes, MovesLanesWhereTheEngineExpectsThem)
{
    const Float4 x = make (1.0f, 2.0f, 3.0f, 4.0f), y = make (5.0f, 6.0f, 7.0f, 8.0f);
    EXPECT_EQ (values (x), (Four { 1.0f, 2.0f, 3.0f, 4.0f }));
    EXPECT_EQ (values (broadcast0 (x)), (Four { 1.0f, 1.0f, 1.0f, 1.0f }));
    EXPECT_EQ (values (broadcast2 (x)), (Four { 3.0f, 3.0f, 3.0f, 3.0f }));
    // Lanes 0 and 1 of x come first, then lanes 0 and 1 of y.
    EXPECT_EQ (values (lowOf (x, y)), (Four { 1.0f, 2.0f, 5.0f, 6.0f }));
    EXPECT_EQ (lane0 (x), 1.0f);
    EXPECT_EQ (lane1 (x), 2.0f);
    EXPECT_EQ (lane2 (x), 3.0f);

    const float left[] { 0.25f, 9.0f }, right[] { -0.5f, 9.0f };
    // Only the first element of each array is read, so the 9.0f entries never appear and the upper
    // two lanes are zero.
    EXPECT_EQ (values (loadPair (left, right)), (Four { 0.25f, -0.5f, 0.0f, 0.0f }));
    float a = 0.0f, b = 0.0f;
    storePair (x, &a, &b);
    EXPECT_EQ (a, 1.0f);
    EXPECT_EQ (b, 2.0f);
}

TEST (FloatLanes, MasksChooseLaneByLane)
{
    const Float4 x = make (-1.0f, 2.0f, 0.0f, 5.0f), limit = splat (1.0f);
    const Float4 above = x > limit;
    EXPECT_EQ (values (select (above, splat (10.0f), splat (20.0f))), (Four { 20.0f, 10.0f, 20.0f, 10.0f }));
    EXPECT_EQ (values (keep (x < limit, splat (3.0f))), (Four { 3.0f, 0.0f, 3.0f, 0.0f }));
    // Lane 2 (0.0) also passes the 0 to 2 range test, but keep returns its own value 0, so only
    // lane 1 shows a difference.
    EXPECT_EQ (values (keep ((x <= splat (2.0f)) & (splat (0.0f) <= x), x)), (Four { 0.0f, 2.0f, 0.0f, 0.0f }));
    EXPECT_TRUE (anyLane (above));
    EXPECT_FALSE (anyLane (x > splat (5.0f)));
}

TEST (FloatLanes, ArithmeticAndSigns)
{
    const Float4 x = make (-1.5f, 2.0f, -0.0f, 4.0f);
    EXPECT_EQ (values (abs (x)), (Four { 1.5f, 2.0f, 0.0f, 4.0f }));
    EXPECT_EQ (values (-x), (Four { 1.5f, -2.0f, 0.0f, -4.0f }));
    // signOf keeps just the sign, so OR with 1.0 gives plus or minus 1; the -0.0 lane gives -1
    // because its sign bit is kept.
    EXPECT_EQ (values (signOf (x) | splat (1.0f)), (Four { -1.0f, 1.0f, -1.0f, 1.0f }));
    EXPECT_EQ (values (min (x, splat (1.0f))), (Four { -1.5f, 1.0f, -0.0f, 1.0f }));
    EXPECT_EQ (values (max (x, splat (1.0f))), (Four { 1.0f, 2.0f, 1.0f, 4.0f }));
    // Lane 0 traced: -3 + 1 - (-0.75) = -1.25.
    EXPECT_EQ (values (x * splat (2.0f) + splat (1.0f) - x / splat (2.0f)), (Four { -1.25f, 4.0f, 1.0f, 7.0f }));
}

TEST (FloatLanes, SquareSumsKeepDoublePrecision)
{
    SquareSums sums;
    for (int i = 0; i < 1000; ++i)
        sums.add (make (0.1f, 3.0f, 100.0f, 100.0f));
    // Lane 1 sums 9 a thousand times, which is exactly 9000 in double.
    EXPECT_NEAR (sums.lane0(), 1000.0 * static_cast<double> (0.1f) * 0.1f, 1e-9);
    EXPECT_EQ (sums.lane1(), 9000.0);
}
} // namespace
