/*
 * Checks the slider feel rules as pure functions, mostly through tables of inputs and expected
 * outputs. It covers which modifiers mean a fine drag or a reset click for a given host, how
 * values snap to detents, how grid, ratio and proportional steps move a value, how steps skip
 * values a parameter would round back, and how wheel deltas become whole steps. Each row goes
 * through the function under test, and a failure prints that row's inputs. Only the wheel tests
 * keep state: a WheelAccumulator fed explicit millisecond timestamps, so their calls must run in
 * the order written.
 */
#include "ui-kit/ui/FeelRules.h"
#include "ui-kit/ui/WheelAccumulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace rarozed::ui;

namespace
{
using Mods = juce::ModifierKeys;
// Short names for the JUCE modifier bits, so the case tables read as flag combinations.
constexpr int shift = Mods::shiftModifier;
constexpr int ctrl = Mods::commandModifier;
constexpr int alt = Mods::altModifier;
constexpr int left = Mods::leftButtonModifier;
} // namespace

TEST (ModifierRule, FineAndResetDependOnTheHost)
{
    struct Case
    {
        bool proTools;
        int flags;
        bool fine;
        bool reset;
    };
    // Outside Pro Tools, Shift means fine and Ctrl means reset; in Pro Tools, Ctrl means fine and
    // Alt means reset. When both the fine and the reset key are held (Ctrl+Shift, or Alt+Ctrl in
    // Pro Tools), the rows expect fine and not reset.
    const Case cases[] = {
        { false, shift | left, true, false },
        { false, ctrl | left, false, true },
        { false, ctrl | shift | left, true, false },
        { false, alt | left, false, false },
        { false, left, false, false },
        { true, ctrl | left, true, false },
        { true, alt | left, false, true },
        { true, shift | left, false, false },
        { true, alt | ctrl | left, true, false },
    };
    for (const auto& c : cases)
    {
        const auto masks = modifierMasksFor (c.proTools);
        // Streaming the host flag and the raw flags names the failing row.
        EXPECT_EQ (isFineDrag (Mods (c.flags), masks), c.fine) << c.proTools << " " << c.flags;
        EXPECT_EQ (isResetClick (Mods (c.flags), masks), c.reset) << c.proTools << " " << c.flags;
    }
}

TEST (ModifierRule, ThisProcessIsNoProToolsHost)
{
    // The test process is not Pro Tools, so it must get the same masks as the false rows above.
    const auto masks = getModifierMasks();
    EXPECT_EQ (masks.fine, shift);
    EXPECT_EQ (masks.reset, ctrl);
}

TEST (Detents, SnapNearMultiplesAndTheDefault)
{
    FeelSettings plain;
    plain.detentInterval = 1.0;
    plain.detentTolerance = 0.15;
    // Each variant copies the previous one and changes one field, so a failing row points at that
    // field.
    auto withDefault = plain;
    withDefault.detentDefault = 0.0;
    withDefault.detentDefaultWindow = 0.5;
    auto off = withDefault;
    off.detentInterval = 0.0;

    struct Case
    {
        const FeelSettings* feel;
        double in;
        double out;
    };
    // With interval 1 and tolerance 0.15, 2.1 is 0.1 from 2 and snaps, while 2.2 and 2.5 stay. The
    // default window of 0.5 pulls 0.4 and -0.5 to 0, so the window's edge counts as inside. At 0.9
    // the interval still snaps it to 1. With the interval at 0, even 0.4 stays, although it lies
    // in the default window.
    const Case cases[] = {
        { &plain, 2.1, 2.0 },        { &plain, 2.2, 2.2 },       { &plain, -2.9, -3.0 },     { &plain, 0.4, 0.4 },
        { &plain, 2.5, 2.5 },        { &withDefault, 0.4, 0.0 }, { &withDefault, 0.6, 0.6 }, { &withDefault, 0.9, 1.0 },
        { &withDefault, -0.5, 0.0 }, { &off, 0.4, 0.4 },         { &off, 2.1, 2.1 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (snapToDetents (c.in, *c.feel), c.out) << c.in;
}

TEST (Grid, StepGridIndex)
{
    struct Case
    {
        double x;
        int d;
        double out;
    };
    // Values within a small distance of a whole index count as on it: 2.0005 up gives 3 and 1.9995
    // down gives 1, not 2. Direction 3 from 2.3 lands on 3.0, just like direction 1.
    const Case cases[] = {
        { 2.0005, 1, 3.0 }, { 2.3, 1, 3.0 }, { 2.3, -1, 2.0 },    { 2.0, -1, 1.0 }, { -2.5, 1, -2.0 },
        { -2.5, -1, -3.0 }, { 2.3, 3, 3.0 }, { 1.9995, -1, 1.0 }, { 0.0, 1, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (stepGridIndex (c.x, c.d), c.out) << c.x << " " << c.d;
}

TEST (Grid, LinearRatioAndProportionalSteps)
{
    FeelSettings linear;
    linear.gridKind = 1;
    linear.coarseStep = 1.0;
    linear.fineStep = 0.1;
    FeelSettings ratio;
    ratio.gridKind = 2;
    ratio.coarseStep = 1.12;
    ratio.fineStep = 1.01;
    FeelSettings offsetLinear = linear;
    offsetLinear.gridOrigin = 0.5;

    struct Case
    {
        const FeelSettings* feel;
        double value;
        int d;
        bool fine;
        double lo;
        double hi;
        double out;
    };
    // The ratio row starting at 4.0 works out as log(4)/log(1.12), about 12.23, which steps up to
    // index 13. With offsetLinear, the lines sit at 0.5 plus whole numbers, so 1.0 goes up to 1.5.
    // The last row is clamped to the upper end, 20.
    const Case cases[] = {
        { &linear, -17.96, -1, false, -60, 0, -18.0 },
        { &linear, -18.0004, -1, false, -60, 0, -19.0 },
        { &linear, -18.0, 1, true, -60, 0, -17.9 },
        { &linear, -0.4, 1, false, 0, -60, 0.0 }, // range ends in either order, clamped
        { &linear, -59.5, -1, false, -60, 0, -60.0 },
        { &offsetLinear, 1.0, 1, false, -10, 10, 1.5 },
        { &ratio, 4.0, 1, false, 1, 100, std::pow (1.12, 13.0) },
        { &ratio, 0.0, 1, false, 0, 100, std::pow (1.12, -121.0) }, // 0 counts as 0.000001, line -121.9
        { &ratio, 50.0, 1, false, 1, 20, 20.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (stepOnGrid (c.value, c.d, *c.feel, c.fine, c.lo, c.hi), c.out, 1e-9) << c.value;

    // The same step written as a number, 1.12^13 being about 4.3634.
    EXPECT_NEAR (stepOnGrid (4.0, 1, ratio, false, 1, 100), 4.3634, 1e-4);

    // Steps that can't move leave the value alone.
    auto flat = ratio;
    // A ratio of 1.0 and a linear step of 0.0 are the two non-moving steps checked.
    flat.coarseStep = 1.0;
    EXPECT_DOUBLE_EQ (stepOnGrid (4.0, 1, flat, false, 1, 100), 4.0);
    auto zero = linear;
    zero.coarseStep = 0.0;
    EXPECT_DOUBLE_EQ (stepOnGrid (4.0, 1, zero, false, 1, 100), 4.0);

    FeelSettings proportional;
    // A default FeelSettings gives proportional steps of 0.05 (0.01 fine). From 0.52 a step down
    // lands on the line at 0.5, not on 0.47. At 0 a step down stays at 0. A negative coarse step
    // leaves 0.3 unchanged.
    EXPECT_NEAR (stepProportion (0.5, 1, proportional, false), 0.55, 1e-12);
    EXPECT_NEAR (stepProportion (0.52, -1, proportional, false), 0.5, 1e-12);
    EXPECT_NEAR (stepProportion (0.5, -1, proportional, true), 0.49, 1e-12);
    EXPECT_DOUBLE_EQ (stepProportion (0.98, 1, proportional, false), 1.0);
    EXPECT_DOUBLE_EQ (stepProportion (0.0, -1, proportional, false), 0.0);
    proportional.coarseStep = -1.0;
    EXPECT_DOUBLE_EQ (stepProportion (0.3, 1, proportional, false), 0.3);
}

namespace
{
// Values on a fixed interval, as a parameter holds them.
LegalValues onInterval (double start, double end, double interval)
{
    LegalValues legal;
    legal.start = start;
    legal.end = end;
    // Rounds to the nearest multiple of the interval counted from start, then clamps into the
    // range; with onInterval(1.1, 20, 0.01), 4.3634 becomes 4.36.
    legal.snap = [=] (double v)
    { return std::clamp (start + interval * std::floor ((v - start) / interval + 0.5), start, end); };
    // Linear mapping: start is proportion 0 and end is proportion 1.
    legal.valueToProportion = [=] (double v) { return (v - start) / (end - start); };
    legal.proportionToValue = [=] (double p) { return start + p * (end - start); };
    return legal;
}
} // namespace

TEST (Grid, StepToNextLegalValueNeverStallsOnACoarserInterval)
{
    FeelSettings ratio;
    ratio.gridKind = 2;
    ratio.coarseStep = 1.12;
    ratio.fineStep = 1.025;
    ratio.gridOrigin = 1.0;
    FeelSettings fineLinear;
    fineLinear.gridKind = 1;
    fineLinear.coarseStep = 0.4;
    FeelSettings tinyProportional;
    tinyProportional.coarseStep = 0.001;
    // Whole numbers from 0 to 100, where a coarse step of 0.4 or 0.1% of the travel would round
    // back to the value it started from.
    const auto ratioValues = onInterval (1.1, 20.0, 0.01);
    const auto wholeValues = onInterval (0.0, 100.0, 1.0);

    struct Case
    {
        const FeelSettings* feel;
        const LegalValues* legal;
        double value;
        int d;
        bool fine;
        double out;
    };
    // From 4.36, the plain step gives 1.12^13, which is held as 4.36, so the search goes on to
    // 1.12^14, about 4.887, held as 4.89. In the fine row, 1.025^5 is about 1.1314, held as 1.13.
    // Linear 0.4 from 0 rounds back to 0, so the value moves to 1. A 0.001 proportional step is
    // 0.1 here, which rounds back to 50, so it moves to 51 or 49.
    const Case cases[] = {
        { &ratio, &ratioValues, 4.0, 1, false, 4.36 },  // a plain grid step: 1.12^13 held as 4.36
        { &ratio, &ratioValues, 4.36, 1, false, 4.89 }, // the plain rule lands on 4.36 again
        { &ratio, &ratioValues, 4.89, -1, false, 4.36 },
        { &ratio, &ratioValues, 1.1, 1, true, 1.13 },   // 1.025^4 is held as 1.10
        { &ratio, &ratioValues, 20.0, 1, false, 20.0 }, // the end of the range stays
        { &ratio, &ratioValues, 1.1, -1, true, 1.1 },
        { &fineLinear, &wholeValues, 0.0, 1, false, 1.0 },
        { &fineLinear, &wholeValues, 1.0, 1, false, 2.0 },
        { &fineLinear, &wholeValues, 2.0, -1, false, 1.0 },
        { &tinyProportional, &wholeValues, 50.0, 1, false, 51.0 },
        { &tinyProportional, &wholeValues, 50.0, -1, false, 49.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (stepToNextLegalValue (c.value, c.d, *c.feel, c.fine, *c.legal), c.out, 1e-9)
            << c.value << (c.d > 0 ? " up" : " down");

    // Without an interval it is exactly the plain grid step.
    LegalValues anyValue;
    // No snap is set on anyValue, so 1.12^13 comes back unrounded.
    anyValue.start = 1.1;
    anyValue.end = 20.0;
    EXPECT_DOUBLE_EQ (stepToNextLegalValue (4.36, 1, ratio, false, anyValue), std::pow (1.12, 13.0));

    // A step that can't move leaves the value where it is.
    auto flat = ratio;
    flat.coarseStep = 1.0;
    EXPECT_DOUBLE_EQ (stepToNextLegalValue (4.0, 1, flat, false, ratioValues), 4.0);
}

namespace
{
juce::MouseWheelDetails wheelOf (float dx, float dy, bool smooth = false, bool reversed = false)
{
    // Value-initialised first, so fields not set here are zero.
    juce::MouseWheelDetails w {};
    w.deltaX = dx;
    w.deltaY = dy;
    w.isSmooth = smooth;
    w.isReversed = reversed;
    w.isInertial = false;
    return w;
}
} // namespace

TEST (Wheel, NotchedWheelStepsByNotches)
{
    struct Case
    {
        float dx;
        float dy;
        bool reversed;
        int steps;
    };
    // Any nonzero notch moves at least one step: 0.1 and 0.42 give 1, 1.0 gives 2, -0.63 gives -2.
    // Reversed flips the sign. A horizontal 0.5 against a vertical 0.1 steps down, and -0.5 steps
    // up. Zero and NaN give no step.
    const Case cases[] = {
        { 0, 0.1f, false, 1 },     { 0, 0.42f, false, 1 }, { 0, 1.0f, false, 2 },
        { 0, -0.63f, false, -2 },  { 0, 0.1f, true, -1 },  { 0.5f, 0.1f, false, -1 },
        { -0.5f, 0.1f, false, 1 }, { 0, 0, false, 0 },     { 0, std::nanf (""), false, 0 },
    };
    for (const auto& c : cases)
    {
        // A fresh accumulator per row, so no remainder or timestamp carries over between rows.
        WheelAccumulator acc;
        EXPECT_EQ (acc.getSteps (wheelOf (c.dx, c.dy, false, c.reversed), 1000), c.steps) << c.dx << " " << c.dy;
    }
}

TEST (Wheel, SmoothWheelAddsUpToWholeSteps)
{
    WheelAccumulator acc;
    std::int64_t t = 1000;
    std::vector<int> steps;
    for (int i = 0; i < 6; ++i)
        steps.push_back (acc.getSteps (wheelOf (0, 0.02f, true), t += 16));
    // 0.02 per event steps on the third event and again on the sixth, so 0.04 is not yet a step
    // but 0.06 is, and a spent step leaves the rest to add up again.
    EXPECT_EQ (steps, (std::vector<int> { 0, 0, 1, 0, 0, 1 }));

    // A zero event changes nothing, not even the clock.
    acc.getSteps (wheelOf (0, 0.02f, true), t += 16);
    acc.getSteps (wheelOf (0, 0.02f, true), t += 16);
    // The zero event is stamped 2000 ms later but t is not advanced. The next event then steps
    // with the earlier 0.04, which it would not if that stamp had counted as a pause.
    EXPECT_EQ (acc.getSteps (wheelOf (0, 0.0f, true), t + 2000), 0);
    EXPECT_EQ (acc.getSteps (wheelOf (0, 0.02f, true), t += 16), 1);

    // A change of direction discards the unspent part.
    acc.getSteps (wheelOf (0, 0.05f, true), t += 16);
    // The -0.05 starts from nothing and stays below a step; the following -0.02 brings it to
    // -0.07, one step down.
    EXPECT_EQ (acc.getSteps (wheelOf (0, -0.05f, true), t += 16), 0);
    EXPECT_EQ (acc.getSteps (wheelOf (0, -0.02f, true), t += 16), -1);

    // A pause of more than 500 ms discards it too; exactly 500 ms does not.
    WheelAccumulator paused;
    paused.getSteps (wheelOf (0, 0.05f, true), 10000);
    // The 0.05 is dropped after 501 ms, and 0.02 alone makes no step; at 500 ms, 0.07 makes one.
    EXPECT_EQ (paused.getSteps (wheelOf (0, 0.02f, true), 10501), 0);
    WheelAccumulator kept;
    kept.getSteps (wheelOf (0, 0.05f, true), 10000);
    EXPECT_EQ (kept.getSteps (wheelOf (0, 0.02f, true), 10500), 1);

    // Reversed trackpads step the other way.
    WheelAccumulator reversed;
    // 0.13 is enough for two whole steps, and reversed makes them downward.
    EXPECT_EQ (reversed.getSteps (wheelOf (0, 0.13f, true, true), 100), -2);
}
