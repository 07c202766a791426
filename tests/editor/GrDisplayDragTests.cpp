#include "GrDisplayTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using compui::GrDisplay;
using grtest::LineRig;
using uitest::ParameterEvent;

namespace
{
// The y at which an unsnapped full-speed drag that grabbed the line exactly shows a value.
float yFor (const LineRig& rig, float db)
{
    return grtest::inputY (db, static_cast<float> (rig.display.getHeight()));
}

// Every gesture of the recorded parameter is balanced and there was exactly one.
void expectOneGesture (const LineRig& rig)
{
    EXPECT_EQ (rig.processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (rig.processor.count (ParameterEvent::end), 1);
    EXPECT_TRUE (rig.processor.gesturesBalanced());
}
} // namespace

TEST (GrDisplayDragTest, DetentsPullWholeDecibelsAndZero)
{
    struct Case
    {
        float dragTo, expected;
    };
    const Case cases[] {
        { -12.1f, -12.0f },                        // within 0.15 dB of a whole dB
        { -11.88f, -12.0f }, { -12.27f, -12.27f }, // outside: the parameter then rounds to its 0.1 dB interval
        { -0.3f, 0.0f },                           // the 0 dB detent reaches 0.35 dB
        { -0.42f, -0.42f },  { -0.9f, -1.0f },     { -35.6f, -35.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dragTo);
        LineRig rig (grtest::windowSize ("1000x640"), -5.0f);
        if (c.dragTo < rig.display.lowestDragDb())
        {
            // Deep values need room: no knob panel over the display.
            rig.display.setPlotGeometry ({}, {}, -1.0f, 1.0f);
        }
        ASSERT_TRUE (rig.pressOnLine());
        rig.dragTo (yFor (rig, c.dragTo));
        ASSERT_FALSE (rig.dragValues.empty());
        EXPECT_NEAR (rig.dragValues.back(), c.expected, 0.002f);
        // The parameter keeps its 0.1 dB interval, and the next frame shows what it holds.
        EXPECT_NEAR (rig.parameterDb(), std::round (c.expected * 10.0f) / 10.0f, 0.001f);
        EXPECT_FLOAT_EQ (rig.display.getThreshold(), rig.parameterDb());
        rig.display.mouseUp (rig.at (yFor (rig, c.dragTo)));
        expectOneGesture (rig);
    }
}

TEST (GrDisplayDragTest, FineDragMovesAQuarterAsFastWithoutDetents)
{
    LineRig rig (grtest::windowSize ("1000x640"), -10.0f);
    const auto ppd = grtest::pixelsPerDb (546.0f);
    const auto y0 = rig.display.thresholdToY();
    ASSERT_TRUE (rig.pressOnLine());

    // 3.96 dB of pointer travel with SHIFT is 0.99 dB of threshold: -9.01, not pulled to -9.
    rig.display.mouseDrag (rig.at (y0 - 3.96f * ppd, uitest::leftButton | uitest::shiftKey));
    EXPECT_NEAR (rig.dragValues.back(), -9.01f, 0.002f);
    rig.frame();

    // Releasing SHIFT continues at full speed from where the pointer left the line, with detents again.
    rig.dragTo (y0 - 3.96f * ppd - 2.0f * ppd);
    EXPECT_NEAR (rig.dragValues.back(), -7.0f, 0.002f);
    rig.display.mouseUp (rig.at (y0));
    expectOneGesture (rig);
}

TEST (GrDisplayDragTest, NoDistanceBuildsUpBeyondEitherEnd)
{
    LineRig rig (grtest::windowSize ("1000x640"), -8.0f);
    const auto ppd = grtest::pixelsPerDb (546.0f);
    ASSERT_TRUE (rig.pressOnLine (3.0f)); // grabbed 3 px below the line: the line keeps that offset

    // Far above the top, then 5.4 dB worth back down: the line leaves 0 dB at once.
    rig.dragTo (-2000.0f);
    EXPECT_FLOAT_EQ (rig.display.getThreshold(), 0.0f);
    rig.dragTo (-2000.0f + 5.4f * ppd);
    EXPECT_NEAR (rig.dragValues.back(), -5.4f, 0.002f);

    // Far below the bottom, then 2.3 dB worth back up.
    const auto lowest = rig.display.lowestDragDb();
    rig.dragTo (5000.0f);
    EXPECT_FLOAT_EQ (rig.display.getThreshold(), lowest);
    rig.dragTo (5000.0f - 2.6f * ppd);
    EXPECT_NEAR (rig.dragValues.back(), lowest + 2.6f, 0.002f);
    rig.display.mouseUp (rig.at (0.0f));
    expectOneGesture (rig);
}

// Dragging down to the bottom used to end the drag by itself: the lowest visible value rounded to
// the parameter's 0.1 dB interval lay below the view, so the next frame hid the line.
TEST (GrDisplayDragTest, TheBottomEndIsReachedWithoutTheDragEnding)
{
    for (const auto& size : grtest::windowSizes())
    {
        SCOPED_TRACE (size.name);
        LineRig rig (size, -10.0f);
        ASSERT_TRUE (rig.pressOnLine());

        for (const auto y : { 5000.0f, 5100.0f, 5200.0f })
        {
            rig.dragTo (y);
            rig.frame();
            EXPECT_TRUE (rig.display.isDragging());
            EXPECT_TRUE (rig.display.isLineOnScale());
        }
        EXPECT_EQ (rig.dragEnds, 0);

        // The lowest legal value that is still visible, both as shown and as stored.
        const auto lowest = rig.display.lowestDragDb();
        EXPECT_GE (lowest, rig.display.lowestVisibleDb());
        EXPECT_LT (lowest - 0.1f, rig.display.lowestVisibleDb());
        EXPECT_FLOAT_EQ (rig.parameterDb(), lowest);
        EXPECT_FLOAT_EQ (rig.display.getThreshold(), lowest);
        for (const auto v : rig.dragValues)
            EXPECT_GE (v, lowest);

        // Back up a little: the line follows at once.
        rig.dragTo (rig.display.thresholdToY() - 10.0f);
        EXPECT_GT (rig.display.getThreshold(), lowest + 1.0f);
        rig.display.mouseUp (rig.at (0.0f));
        EXPECT_EQ (rig.dragEnds, 1);
        expectOneGesture (rig);
    }
}

TEST (GrDisplayDragTest, AThresholdBelowTheViewSetElsewhereHidesTheLine)
{
    LineRig rig (grtest::windowSize ("1000x640"), -16.5f); // just below -16.48 dB, the lowest visible
    EXPECT_FALSE (rig.display.isLineOnScale());
    EXPECT_FALSE (rig.pressOnLine());
    EXPECT_EQ (rig.dragStarts, 0);

    rig.setThreshold (-16.4f);
    rig.frame();
    EXPECT_TRUE (rig.display.isLineOnScale());
}

TEST (GrDisplayDragTest, NeverAboveZeroDecibels)
{
    LineRig rig (grtest::windowSize ("840x540"), -1.0f);
    ASSERT_TRUE (rig.pressOnLine());
    for (float y = 200.0f; y > -400.0f; y -= 37.0f)
        rig.dragTo (y);
    for (const auto v : rig.dragValues)
        EXPECT_LE (v, 0.0f);
    EXPECT_FLOAT_EQ (rig.display.getThreshold(), 0.0f);
    EXPECT_FLOAT_EQ (rig.parameterDb(), 0.0f);
}

TEST (GrDisplayDragTest, EveryWayADragEndsRaisesTheEndOnce)
{
    struct Case
    {
        const char* name;
        std::function<void (LineRig&)> end;
    };
    const Case cases[] {
        { "release", [] (LineRig& rig) { rig.display.mouseUp (rig.at (rig.display.thresholdToY())); } },
        { "bypass",
          [] (LineRig& rig)
          {
              rig.bypass = true;
              rig.frame();
          } },
        { "mode without threshold",
          [] (LineRig& rig)
          {
              rig.modeHasThreshold = false;
              rig.frame();
          } },
        { "threshold set below the view",
          [] (LineRig& rig)
          {
              rig.setThreshold (-50.0f);
              rig.frame();
          } },
        { "resize", [] (LineRig& rig) { rig.display.setBounds (0, 0, 900, 500); } },
        { "another threshold editor starts", [] (LineRig& rig) { rig.display.endDrag(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LineRig rig;
        ASSERT_TRUE (rig.pressOnLine());
        rig.dragTo (rig.display.thresholdToY() + 20.0f);
        ASSERT_EQ (rig.dragStarts, 1);
        ASSERT_EQ (rig.dragEnds, 0);

        c.end (rig);
        EXPECT_EQ (rig.dragEnds, 1);
        EXPECT_FALSE (rig.display.isDragging());

        // Whatever follows raises no second end and moves nothing.
        const auto value = rig.parameterDb();
        rig.display.mouseDrag (rig.at (10.0f));
        rig.display.mouseUp (rig.at (10.0f));
        rig.display.endDrag();
        rig.frame();
        EXPECT_EQ (rig.dragEnds, 1);
        EXPECT_FLOAT_EQ (rig.parameterDb(), value);
        expectOneGesture (rig);
    }
}

TEST (GrDisplayDragTest, WhatStartsADragAndWhatDoesNot)
{
    {
        SCOPED_TRACE ("outside the band");
        LineRig rig;
        EXPECT_FALSE (rig.pressOnLine (7.0f)); // 7 px below at scale 1
        EXPECT_TRUE (rig.pressOnLine (6.0f));
    }
    {
        SCOPED_TRACE ("wider band at scale 1.35");
        LineRig rig (grtest::windowSize ("1600x980"));
        EXPECT_TRUE (rig.pressOnLine (8.0f));
    }
    {
        SCOPED_TRACE ("right button");
        LineRig rig;
        rig.display.mouseDown (rig.at (rig.display.thresholdToY(), uitest::rightButton));
        EXPECT_FALSE (rig.display.isDragging());
    }
    {
        SCOPED_TRACE ("disabled display");
        LineRig rig;
        rig.display.setEnabled (false);
        EXPECT_FALSE (rig.pressOnLine());
    }
    {
        SCOPED_TRACE ("no value callback");
        LineRig rig;
        rig.display.onThresholdChanged = nullptr;
        EXPECT_FALSE (rig.pressOnLine());
        EXPECT_EQ (rig.dragStarts, 0);
    }
    {
        SCOPED_TRACE ("without a start callback");
        LineRig rig;
        rig.display.onDragStart = nullptr;
        EXPECT_TRUE (rig.pressOnLine());
        rig.dragTo (rig.display.thresholdToY() - 20.0f);
        EXPECT_FALSE (rig.dragValues.empty());
    }
    {
        SCOPED_TRACE ("bypassed");
        LineRig rig;
        rig.bypass = true;
        rig.frame();
        EXPECT_FALSE (rig.pressOnLine());
    }
}

TEST (GrDisplayDragTest, HoverCursorAndTooltipFollowTheLine)
{
    LineRig rig;
    const auto lineY = rig.display.thresholdToY();

    rig.display.mouseMove (rig.at (lineY + 80.0f));
    EXPECT_FALSE (rig.display.isHovering());
    EXPECT_TRUE (rig.display.getTooltip().isEmpty());

    rig.display.mouseMove (rig.at (lineY + 2.0f));
    EXPECT_TRUE (rig.display.isHovering());
    EXPECT_EQ (rig.display.getTooltip(), rig.display.tooltipText);
    EXPECT_TRUE (rig.display.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // Entering bypass while hovering resets the cursor and hides the tooltip.
    rig.bypass = true;
    rig.frame();
    EXPECT_FALSE (rig.display.isHovering());
    EXPECT_TRUE (rig.display.getTooltip().isEmpty());
    EXPECT_TRUE (rig.display.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // After a release over the line the hover stays; after a release away from it, it goes.
    rig.bypass = false;
    rig.frame();
    ASSERT_TRUE (rig.pressOnLine());
    rig.dragTo (lineY - 30.0f);
    rig.display.mouseUp (rig.at (rig.display.thresholdToY()));
    EXPECT_TRUE (rig.display.isHovering());
    ASSERT_TRUE (rig.pressOnLine());
    rig.display.mouseUp (rig.at (rig.display.thresholdToY() + 100.0f));
    EXPECT_FALSE (rig.display.isHovering());

    rig.display.mouseMove (rig.at (rig.display.thresholdToY()));
    rig.display.mouseExit (rig.at (rig.display.thresholdToY()));
    EXPECT_FALSE (rig.display.isHovering());
}

TEST (GrDisplayWheelTest, OverTheLineStepsTheThresholdOneDecibelOrATenth)
{
    LineRig rig (grtest::windowSize ("1000x640"), -10.0f);
    const auto wheelAt = [&rig] (float y, int mods, float delta, juce::int64 timeMs)
    {
        rig.display.mouseWheelMove (uitest::mouseEventOn (rig.display, { 400.0f, y }, mods, timeMs),
                                    uitest::notch (delta));
    };

    wheelAt (rig.display.thresholdToY(), 0, 0.42f, 1000);
    rig.frame();
    EXPECT_FLOAT_EQ (rig.parameterDb(), -9.0f);
    wheelAt (rig.display.thresholdToY() + 4.0f, 0, -0.42f, 1100);
    rig.frame();
    EXPECT_FLOAT_EQ (rig.parameterDb(), -10.0f);
    wheelAt (rig.display.thresholdToY(), uitest::shiftKey, 0.42f, 1200);
    rig.frame();
    EXPECT_NEAR (rig.parameterDb(), -9.9f, 0.001f);

    ASSERT_EQ (rig.wheelCalls.size(), 3u);
    EXPECT_EQ (rig.wheelCalls[0], std::make_pair (1, false));
    EXPECT_EQ (rig.wheelCalls[1], std::make_pair (-1, false));
    EXPECT_EQ (rig.wheelCalls[2], std::make_pair (1, true));
    EXPECT_EQ (rig.parentWheelEvents, 0);

    // The series is one host gesture, still open until the coalescer's quiet time.
    EXPECT_EQ (rig.processor.count (ParameterEvent::begin), 1);
    EXPECT_TRUE (uitest::pumpUntil ([&rig] { return rig.processor.count (ParameterEvent::end) == 1; }));
}

TEST (GrDisplayWheelTest, ElsewhereTheEventGoesToTheParent)
{
    LineRig rig (grtest::windowSize ("1000x640"), -10.0f);
    const auto lineY = rig.display.thresholdToY();

    rig.display.mouseWheelMove (uitest::mouseEventOn (rig.display, { 400.0f, lineY - 40.0f }, 0), uitest::notch (0.42f));
    EXPECT_EQ (rig.parentWheelEvents, 1);

    // Without a wheel callback even the line passes the event on.
    auto onWheel = std::exchange (rig.display.onWheel, nullptr);
    rig.display.mouseWheelMove (uitest::mouseEventOn (rig.display, { 400.0f, lineY }, 0), uitest::notch (0.42f));
    EXPECT_EQ (rig.parentWheelEvents, 2);
    rig.display.onWheel = onWheel;

    // A smooth wheel movement too small for a step does nothing, and is not passed on either.
    auto smooth = uitest::notch (0.02f);
    smooth.isSmooth = true;
    rig.display.mouseWheelMove (uitest::mouseEventOn (rig.display, { 400.0f, lineY }, 0), smooth);
    EXPECT_EQ (rig.parentWheelEvents, 2);
    EXPECT_TRUE (rig.wheelCalls.empty());

    // During a drag the wheel is ignored.
    ASSERT_TRUE (rig.pressOnLine());
    rig.display.mouseWheelMove (uitest::mouseEventOn (rig.display, { 400.0f, lineY }, 0), uitest::notch (0.42f));
    EXPECT_TRUE (rig.wheelCalls.empty());
    EXPECT_EQ (rig.parentWheelEvents, 2);
    EXPECT_FLOAT_EQ (rig.parameterDb(), -10.0f);
}

TEST (GrDisplayDragTest, APressAwayFromTheLineOnlyGivesTheEditorTheKeyboard)
{
    LineRig rig;
    rig.setWantsKeyboardFocus (true);
    rig.addToDesktop (0);
    rig.setVisible (true);
    uitest::pumpFor (50);

    rig.display.mouseDown (rig.at (rig.display.thresholdToY() - 60.0f));
    uitest::pumpUntil ([&rig] { return rig.hasKeyboardFocus (false); }, 1000);
    EXPECT_TRUE (rig.hasKeyboardFocus (false));
    EXPECT_FALSE (rig.display.isDragging());
    EXPECT_EQ (rig.dragStarts, 0);
    EXPECT_TRUE (rig.processor.events.empty());
    rig.removeFromDesktop();
}
