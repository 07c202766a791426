/*
 * Exercises GestureCoalescer, which turns a run of grid steps on one parameter into a single host
 * change gesture. The first step begins the gesture and sends a value, later steps send only
 * values, and the gesture ends after a quiet time, on flush, on retarget, on dispose or when the
 * last handle is destroyed. Each test drives the coalescer against a RecordingProcessor that logs
 * begin, value and end events with a millisecond counter, then counts and orders those events. The
 * fixture aims the coalescer at threshold before every test; teardown disposes it and checks
 * gesturesBalanced.
 */
#include "RecordingProcessor.h"
#include "ui-kit/ui/GestureCoalescer.h"

#include <gtest/gtest.h>

#include <memory>

using rarozed::ui::FeelSettings;
using rarozed::ui::GestureCoalescer;
using uitest::ParameterEvent;

namespace
{
// Parameter indices used to filter the recorded events; the checks rely on threshold events
// carrying 0 and mix events carrying 1.
constexpr int thresholdIndex = 0;
constexpr int mixIndex = 1;

// A grid in the parameter's own units: coarse steps move threshold by 1 and fine steps by 0.1, as
// the -19 to -15 and -30.1 checks below show.
FeelSettings decibelGrid()
{
    FeelSettings feel;
    feel.gridKind = 1;
    feel.coarseStep = 1.0;
    feel.fineStep = 0.1;
    return feel;
}

class Coalescer : public testing::Test
{
protected:
    // Every test starts aimed at threshold; tests that need mix retarget explicitly.
    void SetUp() override { coalescer->setTarget (processor.threshold); }

    // The null check covers tests that destroyed the coalescer themselves; disposing first closes
    // any gesture still open before the balance check runs.
    void TearDown() override
    {
        if (coalescer != nullptr)
            coalescer->dispose();
        EXPECT_TRUE (processor.gesturesBalanced());
    }

    // Maps a plain threshold value to the 0..1 form that the recorded value events hold, so
    // expectations can be written in plain units.
    float thresholdNormalised (float plain) const { return processor.threshold->convertTo0to1 (plain); }

public:
    uitest::RecordingProcessor processor;
    // Held through unique_ptr so a test can destroy the coalescer part way through, including from
    // inside a parameter callback.
    std::unique_ptr<GestureCoalescer> coalescer = std::make_unique<GestureCoalescer>();
    FeelSettings feel = decibelGrid();
};
} // namespace

TEST_F (Coalescer, SeriesOfStepsIsOneGestureEndingAfterTheQuietTime)
{
    // beforeLast and afterLast bracket the last step call, so the end time can be bounded from
    // both sides without knowing the exact moment the step registered.
    juce::uint32 beforeLast = 0, afterLast = 0;
    for (int i = 0; i < 5; ++i)
    {
        beforeLast = juce::Time::getMillisecondCounter();
        coalescer->step (1, feel, false);
        afterLast = juce::Time::getMillisecondCounter();
        // 100 ms between steps is shorter than the quiet time, so all five steps must fall into
        // one gesture.
        uitest::pumpFor (100);
    }
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.count (ParameterEvent::end) > 0; }));
    // Waiting another 100 ms after the end gives a stray second end or begin time to appear before
    // the counts are checked.
    uitest::pumpFor (100);

    ASSERT_EQ (processor.count (ParameterEvent::begin), 1);
    ASSERT_EQ (processor.count (ParameterEvent::end), 1);
    const auto values = processor.values (thresholdIndex);
    ASSERT_EQ (values.size(), 5u);
    // Starting from -20, coarse step i lands on -19 + i, giving -19, -18, -17, -16 and -15.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i], thresholdNormalised (-19.0f + (float) i));
    EXPECT_FLOAT_EQ (processor.threshold->get(), -15.0f);

    // 400 ms of quiet, tested every 60 ms.
    const auto end = processor.events.back();
    ASSERT_EQ (end.kind, ParameterEvent::end);
    // The end may not come before the quiet time has passed since the last step, nor later than
    // one check period plus scheduling slack after that.
    EXPECT_GE (end.counterMs - beforeLast, uitest::quietMs);
    EXPECT_LE (end.counterMs - afterLast, uitest::quietMs + uitest::checkPeriodMs + uitest::schedulingSlackMs);
}

TEST_F (Coalescer, KeepAliveStretchesTheGesture)
{
    // No single 200 ms wait reaches the quiet time, but together they add up to 800 ms after the
    // only step; keepAlive restarts the quiet timer, so no end may have appeared yet.
    coalescer->step (1, feel, false);
    juce::uint32 beforeLast = 0, afterLast = 0;
    for (int i = 0; i < 4; ++i)
    {
        uitest::pumpFor (200);
        beforeLast = juce::Time::getMillisecondCounter();
        coalescer->keepAlive();
        afterLast = juce::Time::getMillisecondCounter();
    }
    EXPECT_EQ (processor.count (ParameterEvent::end), 0);
    ASSERT_TRUE (uitest::pumpUntil ([&] { return processor.count (ParameterEvent::end) > 0; }));
    // As with steps, the end is timed from the last keepAlive, bracketed by the counters read
    // around it.
    EXPECT_GE (processor.events.back().counterMs - beforeLast, uitest::quietMs);
    EXPECT_LE (processor.events.back().counterMs - afterLast,
               uitest::quietMs + uitest::checkPeriodMs + uitest::schedulingSlackMs);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
}

TEST_F (Coalescer, CompetingEditFlushesTheOpenSeriesFirst)
{
    // Two steps take threshold from -20 to -18 inside one gesture.
    coalescer->step (1, feel, false);
    coalescer->step (1, feel, false);

    // A drag on the same parameter starts: its owner flushes, then the drag's own gesture follows.
    coalescer->flush();
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
    // A host-style edit made outside the coalescer, with its own begin and end.
    processor.threshold->beginChangeGesture();
    processor.threshold->setValueNotifyingHost (0.5f);
    processor.threshold->endChangeGesture();

    // A fine step from the drag's value opens a third gesture; 0.5 reads back as -30, so one fine
    // step down gives -30.1.
    coalescer->step (-1, feel, true);
    coalescer->flush();
    // A flush with no open series sends nothing, so the end count stays at three.
    coalescer->flush();

    EXPECT_EQ (processor.count (ParameterEvent::begin), 3);
    EXPECT_EQ (processor.count (ParameterEvent::end), 3);
    EXPECT_FLOAT_EQ (processor.threshold->get(), -30.1f);
}

TEST_F (Coalescer, StepAtTheEndOfTheRangeStillSendsTheEndValue)
{
    coalescer->setTarget (processor.mix);
    // Mix starts at the top of its range (one step down gives 99 in another test), so three steps
    // up cannot move it; the gesture still opens and sends the end value 1.0.
    coalescer->step (3, feel, false);
    coalescer->flush();
    ASSERT_EQ (processor.count (ParameterEvent::begin, mixIndex), 1);
    EXPECT_EQ (processor.values (mixIndex), (std::vector<float> { 1.0f }));
}

TEST_F (Coalescer, SeveralStepsAtOnceLandOnGridLines)
{
    // Setting the value directly records events too; clearing them leaves only what the step
    // sends.
    processor.threshold->setValueNotifyingHost (thresholdNormalised (-17.5f));
    processor.events.clear();
    // From -17.5, two coarse steps down go to the grid lines -18 and then -19, not to -19.5, and a
    // single value event carries the result.
    coalescer->step (-2, feel, false);
    coalescer->flush();
    EXPECT_FLOAT_EQ (processor.threshold->get(), -19.0f);
    EXPECT_EQ (processor.values (thresholdIndex).size(), 1u);
}

TEST_F (Coalescer, ProportionalGridWorksInTheNormalisedRange)
{
    FeelSettings proportional;                // coarse 0.05, fine 0.01 of the travel
    coalescer->step (1, proportional, false); // -20 is 2/3 of the way: next line 0.7
    EXPECT_NEAR (processor.threshold->get(), -18.0f, 1e-4f);
    // A fine step down from 0.7 lands on 0.69, which the check reads as -18.6.
    coalescer->step (-1, proportional, true);
    EXPECT_NEAR (processor.threshold->get(), -18.6f, 1e-4f);
    proportional.coarseStep = 0.0;
    coalescer->step (1, proportional, false); // can't move, but the gesture still gets the value
    EXPECT_NEAR (processor.threshold->get(), -18.6f, 1e-4f);
    coalescer->flush();
    // All three steps, across both step sizes and the zero step, belong to one gesture because
    // nothing ended it in between.
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
}

TEST_F (Coalescer, RetargetingEndsTheGestureOnTheOldParameter)
{
    coalescer->step (1, feel, false);
    coalescer->setTarget (processor.threshold); // same one: nothing
    EXPECT_EQ (processor.count (ParameterEvent::end), 0);

    // A different target ends the open gesture on threshold at once, before any step reaches mix.
    coalescer->setTarget (processor.mix);
    EXPECT_EQ (processor.count (ParameterEvent::end, thresholdIndex), 1);
    coalescer->step (-1, feel, false);
    EXPECT_EQ (processor.count (ParameterEvent::begin, mixIndex), 1);
    EXPECT_FLOAT_EQ (processor.mix->get(), 99.0f);
}

TEST_F (Coalescer, DisposalEndsTheGestureAndStopsSteps)
{
    // The step sends begin and value and dispose adds the end, three events in all; after dispose,
    // neither step nor keepAlive may add more, even after pumping.
    coalescer->step (1, feel, false);
    coalescer->dispose();
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
    coalescer->step (1, feel, false);
    coalescer->keepAlive();
    uitest::pumpFor (100);
    EXPECT_EQ (processor.events.size(), 3u);
}

TEST_F (Coalescer, StepsThatCantApplySendNothing)
{
    // A zero step, and a coalescer that never had setTarget called, both send nothing; flush and
    // dispose on the untargeted one send no end either.
    coalescer->step (0, feel, false);
    GestureCoalescer untargeted;
    untargeted.step (1, feel, false);
    untargeted.flush();
    untargeted.dispose();
    EXPECT_TRUE (processor.events.empty());
}

TEST_F (Coalescer, LastHandleGoneWithoutDisposalStillEndsTheGesture)
{
    // The copy shares the coalescer's state, so a gesture begun through the original outlives the
    // original's reset and continues through the copy.
    auto copy = *coalescer;
    coalescer->step (1, feel, false);
    coalescer.reset();
    EXPECT_EQ (processor.count (ParameterEvent::end), 0); // the copy still holds the state
    copy.step (1, feel, false);
    {
        // Destroying the last handle without dispose ends the gesture exactly once.
        const auto gone = std::move (copy);
    }
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
}

// Actions a host or a listener may take from inside the parameter's callbacks.
TEST_F (Coalescer, ActionsFromInsideTheBeginDropTheStep)
{
    struct Case
    {
        const char* name;
        std::function<void (Coalescer&)> action;
    };
    // Each action runs inside onBegin, while the step is opening its gesture; for all but the
    // nested step, the outer step must send no value and the gesture must be ended on threshold.
    const Case cases[] = {
        { "flush", [] (Coalescer& t) { t.coalescer->flush(); } },
        { "retarget", [] (Coalescer& t) { t.coalescer->setTarget (t.processor.mix); } },
        { "dispose", [] (Coalescer& t) { t.coalescer->dispose(); } },
        { "destroy",
          [] (Coalescer& t)
          {
              t.coalescer->dispose();
              t.coalescer.reset();
          } },
        { "nested step", [] (Coalescer& t) { t.coalescer->step (1, t.feel, false); } },
    };
    for (const auto& c : cases)
    {
        // A fresh coalescer for each case keeps state from an earlier case, including a destroyed
        // one, out of the next.
        coalescer = std::make_unique<GestureCoalescer>();
        coalescer->setTarget (processor.threshold);
        processor.events.clear();
        // Replaced by each case, so only the current action runs on begin.
        processor.onBegin = [this, &c] { c.action (*this); };
        coalescer->step (1, feel, false);

        // In the nested step case one value is kept and the gesture stays open; the flush below
        // then closes it.
        const bool stepKept = std::string (c.name) == "nested step";
        EXPECT_EQ (processor.count (ParameterEvent::begin), 1) << c.name;
        EXPECT_EQ (processor.count (ParameterEvent::value), stepKept ? 1 : 0) << c.name;
        EXPECT_EQ (processor.count (ParameterEvent::end, thresholdIndex), stepKept ? 0 : 1) << c.name;
        // After the destroy action the pointer is null, so there is nothing to flush.
        if (coalescer != nullptr)
            coalescer->flush();
        EXPECT_TRUE (processor.gesturesBalanced()) << c.name;
    }
}

TEST_F (Coalescer, ActionsFromInsideTheValueEndTheGestureRightAfter)
{
    struct Case
    {
        const char* name;
        std::function<void (Coalescer&)> action;
    };
    // Here the action runs from the value callback, after begin and the step's value; every case
    // must still yield exactly begin, value and end, with the end on threshold even when the
    // action retargets to mix.
    const Case cases[] = {
        { "flush", [] (Coalescer& t) { t.coalescer->flush(); } },
        { "retarget", [] (Coalescer& t) { t.coalescer->setTarget (t.processor.mix); } },
        { "destroy",
          [] (Coalescer& t)
          {
              t.coalescer->dispose();
              t.coalescer.reset();
          } },
    };
    for (const auto& c : cases)
    {
        coalescer = std::make_unique<GestureCoalescer>();
        coalescer->setTarget (processor.threshold);
        processor.events.clear();
        processor.onValue = [this, &c] { c.action (*this); };
        coalescer->step (1, feel, false);

        ASSERT_EQ (processor.events.size(), 3u) << c.name;
        EXPECT_EQ (processor.events[0].kind, ParameterEvent::begin) << c.name;
        EXPECT_EQ (processor.events[1].kind, ParameterEvent::value) << c.name;
        EXPECT_EQ (processor.events[2].kind, ParameterEvent::end) << c.name;
        EXPECT_EQ (processor.events[2].parameterIndex, thresholdIndex) << c.name;
    }
}

TEST_F (Coalescer, FlushFromInsideTheEndLeavesTheNextSeriesWorking)
{
    coalescer->step (1, feel, false);
    // The flush inside onEnd re-enters while the end is being sent, and must not send a second
    // end.
    processor.onEnd = [this] { coalescer->flush(); };
    coalescer->flush();
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);

    // A step after the re-entrant flush must begin a fresh gesture: two begins, and one value from
    // each series.
    coalescer->step (1, feel, false);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 2);
    EXPECT_EQ (processor.values (thresholdIndex).size(), 2u);
}
