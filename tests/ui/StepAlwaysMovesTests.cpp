/*
 * Checks that arrow-key steps on the whole-number "mix" parameter move the value on every press,
 * even with grids finer than one unit. It covers a FeelSlider attached to the parameter, a
 * ParameterValueEntry, and a slider whose range snaps to even numbers by itself. walk presses from
 * one end of 0..100 to the other and fails on any press that does not move the value; the tests
 * also check that host gestures stay balanced.
 */
#include "RecordingProcessor.h"
#include "ui-kit/ui/FeelSlider.h"
#include "ui-kit/ui/ParameterValueEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using rarozed::ui::FeelSettings;
using uitest::ParameterEvent;

// "mix" holds whole numbers only: grids finer than that used to snap back onto the value they
// started from, and a wheel notch or arrow press then did nothing.
namespace
{
// The index under which the recording counts gesture events for mix.
constexpr int mixIndex = 1;

struct GridCase
{
    const char* name;
    FeelSettings feel;
};

// Each of the three feels has both its coarse and its fine step below the one-unit interval, so
// every case relies on the step being pushed onto the next whole value.
std::vector<GridCase> gridsFinerThanTheInterval()
{
    FeelSettings linear;
    linear.gridKind = 1;
    linear.coarseStep = 0.4;
    linear.fineStep = 0.3;
    FeelSettings ratio;
    ratio.gridKind = 2;
    ratio.coarseStep = 1.02;
    ratio.fineStep = 1.005;
    ratio.gridOrigin = 1.0;
    FeelSettings proportional;
    proportional.coarseStep = 0.004;
    proportional.fineStep = 0.001;
    return { { "linear", linear }, { "ratio", ratio }, { "proportional", proportional } };
}

// Presses an arrow key until the value stops at the end of the range; every press must move the
// value in its direction.
void walk (const std::function<bool (const juce::KeyPress&)>& press, const std::function<float()>& value, int direction,
           bool fine, const std::string& what)
{
    const juce::KeyPress key (direction > 0 ? juce::KeyPress::upKey : juce::KeyPress::downKey,
                              fine ? juce::ModifierKeys::shiftModifier : 0, 0);
    const float end = direction > 0 ? 100.0f : 0.0f;
    // Every press must move the value by at least one whole unit, so 100 presses are enough to
    // cross 0..100; anything more means the steps are too small or the value runs away.
    for (int presses = 0; value() != end; ++presses)
    {
        ASSERT_LE (presses, 100) << what << ": too many presses";
        const auto before = value();
        ASSERT_TRUE (press (key));
        const auto after = value();
        ASSERT_TRUE (direction > 0 ? after > before : after < before)
            << what << (fine ? " fine" : " coarse") << (direction > 0 ? " up" : " down") << " stalled at " << before;
    }
    // One press past the end must leave the value at the end, with no overshoot or wrap-around.
    press (key); // one more at the end holds the end
    EXPECT_EQ (value(), end) << what;
}
} // namespace

TEST (StepAlwaysMoves, SliderArrowStepsWalkTheWholeRangeWithoutStalling)
{
    uitest::RecordingProcessor processor;
    for (const auto& grid : gridsFinerThanTheInterval())
    {
        for (const bool fine : { false, true })
        {
            rarozed::ui::FeelSlider slider;
            juce::SliderParameterAttachment attachment (*processor.mix, slider);
            slider.setFeel (grid.feel);
            const auto press = [&slider] (const juce::KeyPress& k) { return slider.keyPressed (k); };
            const auto value = [&processor] { return processor.mix->get(); };
            // Set through the host-notifying path, so the attached slider also starts from 0.
            processor.mix->setValueNotifyingHost (0.0f);
            walk (press, value, 1, fine, std::string ("slider ") + grid.name);
            walk (press, value, -1, fine, std::string ("slider ") + grid.name);
            slider.endStepGesture();
        }
    }
    EXPECT_TRUE (processor.gesturesBalanced());
}

TEST (StepAlwaysMoves, ValueBoxAndCoalescerStepsWalkTheWholeRangeWithoutStalling)
{
    uitest::RecordingProcessor processor;
    for (const auto& grid : gridsFinerThanTheInterval())
    {
        for (const bool fine : { false, true })
        {
            auto box = std::make_unique<rarozed::ui::ParameterValueEntry> (*processor.mix, "Mix", "");
            box->setFeel (grid.feel);
            const auto press = [&box] (const juce::KeyPress& k) { return box->keyPressed (k); };
            const auto value = [&processor] { return processor.mix->get(); };
            processor.mix->setValueNotifyingHost (0.0f);
            // Cleared so that the count below sees only this box's walk.
            processor.events.clear();
            walk (press, value, 1, fine, std::string ("value box ") + grid.name);
            walk (press, value, -1, fine, std::string ("value box ") + grid.name);
            // The box is destroyed before counting, since the test expects its step series to be
            // finished by then.
            box.reset();
            // The whole walk was one series: one gesture on the parameter.
            EXPECT_EQ (processor.count (ParameterEvent::begin, mixIndex), 1) << grid.name;
        }
    }
    EXPECT_TRUE (processor.gesturesBalanced());
}

// With a 0.4 step, a value on an even number would snap straight back to where it started, so each
// press must still land on the next even number. The value is read from the slider because nothing
// is attached to it.
TEST (StepAlwaysMoves, SliderWithSnappingOfItsOwnStillMovesEveryPress)
{
    // Snaps to even numbers without declaring an interval: only the slider itself knows.
    rarozed::ui::FeelSlider slider;
    slider.setNormalisableRange ({ 0.0, 100.0, [] (double s, double e, double p) { return s + p * (e - s); },
                                   [] (double s, double e, double v) { return (v - s) / (e - s); },
                                   [] (double, double, double v) { return std::round (v / 2.0) * 2.0; } });
    FeelSettings feel;
    feel.gridKind = 1;
    feel.coarseStep = 0.4;
    slider.setFeel (feel);
    slider.setValue (0.0);
    const auto press = [&slider] (const juce::KeyPress& k) { return slider.keyPressed (k); };
    const auto value = [&slider] { return static_cast<float> (slider.getValue()); };
    walk (press, value, 1, false, "slider snapping to even numbers");
    walk (press, value, -1, false, "slider snapping to even numbers");
    slider.endStepGesture();
}
