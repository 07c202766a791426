/*
 * Drives a FeelSlider with synthetic mouse, wheel and key events and checks both its value and the
 * gesture and value events a RecordingProcessor receives through a SliderParameterAttachment. The
 * fixture sets up a 620-pixel horizontal slider on a linear grid (coarse 1, fine 0.1, reset -12)
 * starting at -20. After each test it checks that every begin the processor saw was matched by an
 * end. Wheel and key steps open a series that stays open until a press, a quiet time,
 * endStepGesture or the slider's destruction ends it. The later tests destroy the slider from its
 * own callbacks to check that it stops touching itself afterwards.
 */
#include "MouseEvents.h"
#include "RecordingProcessor.h"
#include "ui-kit/ui/FeelSlider.h"

#include <gtest/gtest.h>

using rarozed::ui::FeelSettings;
using rarozed::ui::FeelSlider;
using uitest::ParameterEvent;
using namespace uitest;

namespace
{
// Parent component that counts the wheel events handed up to it, showing whether the slider kept
// or passed on a wheel event.
class WheelCatcher : public juce::Component
{
public:
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelEvents; }
    int wheelEvents = 0;
};

class FeelSliderTest : public testing::Test
{
protected:
    FeelSliderTest()
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setBounds (0, 0, 620, 24);
        parent.addAndMakeVisible (*slider);
        // Connects the slider to the processor's threshold parameter, so each gesture and value
        // change is recorded as an event.
        attachment = std::make_unique<juce::SliderParameterAttachment> (*processor.threshold, *slider);
        FeelSettings feel;
        feel.gridKind = 1;
        feel.coarseStep = 1.0;
        feel.fineStep = 0.1;
        feel.resetValue = -12.0;
        slider->setFeel (feel);
        // Counted so tests can compare the owner's gesture starts with the processor's begin
        // events.
        slider->onGestureStart = [this] { ++gestureStarts; };
    }

    ~FeelSliderTest() override
    {
        // The attachment is reset before the slider it refers to; tests that leave a series open
        // close it with endStepGesture first, so the balance check holds.
        attachment.reset();
        slider.reset();
        EXPECT_TRUE (processor.gesturesBalanced());
    }

    // y = 12 is the vertical middle of the 24-pixel slider.
    juce::Point<float> at (double value) const { return { slider->getPositionOfValue (value), 12.0f }; }

    void wheel (float deltaY, std::int64_t timeMs, int mods = 0)
    {
        // The event sits at the slider's current value, and the given time reaches the wheel
        // accumulator, so tests can repeat a timestamp or space events apart.
        slider->mouseWheelMove (mouseEventOn (*slider, at (slider->getValue()), mods, timeMs), notch (deltaY));
    }

    RecordingProcessor processor;
    WheelCatcher parent;
    // Held by pointer so that tests can destroy the slider from inside its own callbacks and check
    // it afterwards.
    std::unique_ptr<FeelSlider> slider = std::make_unique<FeelSlider>();
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    int gestureStarts = 0;
};
} // namespace

TEST_F (FeelSliderTest, FineModifierMidDragScalesMovementWithoutAJump)
{
    const auto start = at (-40.0);
    slider->mouseDown (mouseEventOn (*slider, start, leftButton));
    EXPECT_NEAR (slider->getValue(), -40.0, 0.1);

    slider->mouseDrag (mouseEventOn (*slider, start + juce::Point<float> (100, 0), leftButton));
    const auto afterNormal = slider->getValue();
    // The value change per pixel of a normal drag, used to measure the fine drag against it.
    const auto perPixel = (afterNormal - -40.0) / 100.0;
    EXPECT_GT (perPixel, 0.0);

    // Shift goes down where the pointer is: nothing moves.
    slider->mouseDrag (mouseEventOn (*slider, start + juce::Point<float> (100, 0), leftButton | shiftKey));
    EXPECT_DOUBLE_EQ (slider->getValue(), afterNormal);

    // A hundred pixels more with Shift move as far as ten without.
    slider->mouseDrag (mouseEventOn (*slider, start + juce::Point<float> (200, 0), leftButton | shiftKey));
    const auto afterFine = slider->getValue();
    // A fine drag moves one tenth as far.
    EXPECT_NEAR (afterFine - afterNormal, 10.0 * perPixel, 0.11);

    // Shift released: full speed again from where the value is.
    slider->mouseDrag (mouseEventOn (*slider, start + juce::Point<float> (200, 0), leftButton));
    EXPECT_DOUBLE_EQ (slider->getValue(), afterFine);
    slider->mouseDrag (mouseEventOn (*slider, start + juce::Point<float> (250, 0), leftButton));
    EXPECT_NEAR (slider->getValue() - afterFine, 50.0 * perPixel, 0.11);
    slider->mouseUp (mouseEventOn (*slider, start + juce::Point<float> (250, 0), 0));

    // Pressing and releasing Shift midway does not split the drag: the owner and the processor
    // each see one begin and one end.
    EXPECT_EQ (gestureStarts, 1);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
    EXPECT_NEAR (processor.threshold->get(), slider->getValue(), 1e-4);
}

TEST_F (FeelSliderTest, DetentsPullNormalDragsButNotFineOnes)
{
    auto feel = slider->getFeel();
    feel.detentInterval = 1.0;
    feel.detentTolerance = 0.15;
    slider->setFeel (feel);

    struct Case
    {
        double pointAt;
        int mods;
        double expected;
    };
    // -20.1 is 0.1 from -20 and snaps, but not with Shift, which makes the press fine; -20.3 is
    // beyond the 0.15 tolerance; -7.9 snaps to -8.
    const Case cases[] = {
        { -20.1, leftButton, -20.0 },
        { -20.1, leftButton | shiftKey, -20.1 },
        { -20.3, leftButton, -20.3 },
        { -7.9, leftButton, -8.0 },
    };
    for (const auto& c : cases)
    {
        // A press alone moves the value to the pointer, so mouseDown and mouseUp suffice to test
        // the snap.
        slider->mouseDown (mouseEventOn (*slider, at (c.pointAt), c.mods));
        slider->mouseUp (mouseEventOn (*slider, at (c.pointAt), 0));
        EXPECT_NEAR (slider->getValue(), c.expected, 1e-4) << c.pointAt << " " << c.mods;
    }
}

TEST_F (FeelSliderTest, ResetClicksAreOneCompleteGesture)
{
    struct Case
    {
        int mods;
        int clicks;
    };
    // Ctrl-click, Alt-click and a double-click must each reset to -12 in this process, which is no
    // Pro Tools host.
    for (const auto& c : { Case { leftButton | ctrlKey, 1 }, Case { leftButton | altKey, 1 }, Case { leftButton, 2 } })
    {
        slider->setValue (-30.0, juce::sendNotificationSync);
        // Clears what earlier rows recorded, so each row is counted on its own.
        processor.events.clear();
        gestureStarts = 0;

        const auto e = mouseEventOn (*slider, at (-45.0), c.mods, juce::Time::currentTimeMillis(), c.clicks);
        if (c.clicks == 2)
            slider->mouseDoubleClick (e);
        else
            slider->mouseDown (e);
        slider->mouseUp (mouseEventOn (*slider, at (-45.0), 0));

        EXPECT_DOUBLE_EQ (slider->getValue(), -12.0) << c.mods;
        EXPECT_EQ (gestureStarts, 1) << c.mods;
        EXPECT_EQ (processor.count (ParameterEvent::begin), 1) << c.mods;
        EXPECT_EQ (processor.count (ParameterEvent::end), 1) << c.mods;
        // Only one value reaches the processor, so the press does not first move to the pointer at
        // -45 before the reset.
        EXPECT_EQ (processor.values (0).size(), 1u) << c.mods;
    }
}

TEST_F (FeelSliderTest, CtrlShiftClickIsNoResetClick)
{
    slider->setValue (-30.0, juce::sendNotificationSync);
    slider->mouseDown (mouseEventOn (*slider, at (-45.0), leftButton | ctrlKey | shiftKey));
    slider->mouseUp (mouseEventOn (*slider, at (-45.0), 0));
    // Ctrl+Shift counts as fine, so the press moves the value to the pointer instead of resetting
    // it.
    EXPECT_NEAR (slider->getValue(), -45.0, 0.1);
}

TEST_F (FeelSliderTest, WheelSeriesIsOneGestureAndAPressEndsItFirst)
{
    const auto t = juce::Time::currentTimeMillis();
    wheel (0.42f, t);
    wheel (0.42f, t + 30);
    wheel (-0.42f, t + 60, shiftKey);
    // Two coarse notches take -20 to -18, and a fine notch down takes it to -18.1.
    EXPECT_NEAR (slider->getValue(), -18.1, 1e-4);
    EXPECT_EQ (gestureStarts, 1);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.count (ParameterEvent::end), 0);

    slider->mouseDown (mouseEventOn (*slider, at (-30.0), leftButton));
    slider->mouseUp (mouseEventOn (*slider, at (-30.0), 0));
    // The series gives begin, three values and then the end at index 4; the press's begin must
    // follow it at index 5.
    ASSERT_GE (processor.events.size(), 6u);
    EXPECT_EQ (processor.events[4].kind, ParameterEvent::end);   // the series ended...
    EXPECT_EQ (processor.events[5].kind, ParameterEvent::begin); // ...before the press began its own
    EXPECT_EQ (processor.count (ParameterEvent::begin), 2);
}

TEST_F (FeelSliderTest, WheelSeriesEndsAfterTheQuietTime)
{
    wheel (0.42f, 1000);
    pumpFor (100);
    const auto beforeLast = juce::Time::getMillisecondCounter();
    wheel (0.0f, 1100); // a zero-step event keeps the series alive
    const auto afterLast = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (pumpUntil ([&] { return processor.count (ParameterEvent::end) > 0; }));
    // counterMs is stamped by the processor on the same millisecond counter read around the last
    // wheel call.
    const auto end = processor.events.back().counterMs;
    EXPECT_GE (end - beforeLast, quietMs);
    // The end may come later by up to one check period plus scheduling slack.
    EXPECT_LE (end - afterLast, quietMs + checkPeriodMs + schedulingSlackMs);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
}

TEST_F (FeelSliderTest, DuplicateWheelEventMovesOnce)
{
    wheel (0.42f, 5000);
    wheel (0.42f, 5000);
    // The second event has the same timestamp and moves nothing, so one notch gives -20 to -19.
    EXPECT_DOUBLE_EQ (slider->getValue(), -19.0);
    // Closes the open series so the fixture's balance check passes.
    slider->endStepGesture();
}

TEST_F (FeelSliderTest, WheelDoesNothingWhileAButtonIsHeldAndIsNotPassedOn)
{
    wheel (0.42f, 5000, leftButton);
    EXPECT_DOUBLE_EQ (slider->getValue(), -20.0);
    // With a button held, the slider keeps the wheel event: it neither moves nor passes it to the
    // parent.
    EXPECT_EQ (parent.wheelEvents, 0);
    EXPECT_TRUE (processor.events.empty());

    // A disabled scroll wheel hands the event to the framework, which passes it to the parent.
    slider->setScrollWheelEnabled (false);
    wheel (0.42f, 6000);
    EXPECT_EQ (parent.wheelEvents, 1);
}

TEST_F (FeelSliderTest, PressDuringGestureStartIsIgnored)
{
    // Tries a second press and a five-step move from inside the owner's gesture start; both must
    // be ignored.
    slider->onGestureStart = [this]
    {
        ++gestureStarts;
        slider->mouseDown (mouseEventOn (*slider, at (-50.0), leftButton));
        slider->step (5, false);
    };
    slider->mouseDown (mouseEventOn (*slider, at (-10.0), leftButton));
    slider->mouseUp (mouseEventOn (*slider, at (-10.0), 0));
    EXPECT_EQ (gestureStarts, 1);
    // The value stays where the first press put it, not at -50 or five steps away.
    EXPECT_NEAR (slider->getValue(), -10.0, 0.1);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
}

TEST_F (FeelSliderTest, ArrowKeysStepOnTheGrid)
{
    using KP = juce::KeyPress;
    struct Case
    {
        int key;
        int mods;
        bool consumed;
        double expected;
    };
    // Up and right step +1, Shift+left steps -0.1, and down from -18.1 goes to the next line
    // below, -19. Ctrl+up is not consumed and leaves the value.
    const Case cases[] = {
        { KP::upKey, 0, true, -19.0 },   { KP::rightKey, 0, true, -18.0 },     { KP::leftKey, shiftKey, true, -18.1 },
        { KP::downKey, 0, true, -19.0 }, { KP::upKey, ctrlKey, false, -19.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (slider->keyPressed (KP (c.key, juce::ModifierKeys (c.mods), 0)), c.consumed) << c.key;
        EXPECT_NEAR (slider->getValue(), c.expected, 1e-4) << c.key;
    }
    slider->endStepGesture();
    // All the consumed keys belong to one series, so there is one begin.
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);

    slider->setEnabled (false);
    // A disabled slider consumes no key.
    EXPECT_FALSE (slider->keyPressed (KP (KP::upKey)));
}

TEST_F (FeelSliderTest, ProportionalStepsFollowTheSlidersOwnMapping)
{
    FeelSettings proportional; // 5% of the travel, 1% fine
    slider->setFeel (proportional);
    slider->step (1, false);
    EXPECT_NEAR (slider->getValue(), -18.0, 1e-4); // -20 is at 2/3: next line 0.7
    slider->step (-2, true);
    // Two fine steps down from 0.70 reach 0.68, which is -19.2.
    EXPECT_NEAR (slider->getValue(), -19.2, 1e-4);
    slider->endStepGesture();
}

TEST_F (FeelSliderTest, DestroyingTheSliderEndsAnOpenSeries)
{
    struct DragCounter : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { }
        void sliderDragStarted (juce::Slider*) override { ++started; }
        void sliderDragEnded (juce::Slider*) override { ++ended; }
        int started = 0, ended = 0;
    } counter;

    // The attachment goes before its slider, as in every owner; the drag listeners still hear the end.
    attachment.reset();
    slider->addListener (&counter);
    // Two steps make one series, so one start is expected and one end from the destruction.
    slider->step (1, false);
    slider->step (1, false);
    slider.reset();
    EXPECT_EQ (counter.started, 1);
    EXPECT_EQ (counter.ended, 1);
}

TEST_F (FeelSliderTest, OwnerDestroyingTheSliderFromGestureStartIsSafe)
{
    slider->onGestureStart = [this]
    {
        attachment.reset();
        slider.reset();
    };
    // Kept so the call can go on after the fixture's pointer has been reset inside it.
    auto* raw = slider.get();
    raw->mouseDown (mouseEventOn (*raw, { 100.0f, 12.0f }, leftButton));
    EXPECT_EQ (slider, nullptr);
    // The attachment was gone before any value changed, so the processor heard nothing.
    EXPECT_TRUE (processor.events.empty());
}

namespace
{
// Destroys the fixture's slider from one of the slider's own notifications, and counts the drag
// notifications it hears.
struct DestroyingListener : juce::Slider::Listener
{
    // Holds the fixture's own unique_ptr, so a reset here destroys the slider while it is sending
    // the notification.
    explicit DestroyingListener (std::unique_ptr<FeelSlider>& s) : slider (s) { }
    void sliderValueChanged (juce::Slider*) override
    {
        if (onValueChange)
            slider.reset();
    }
    void sliderDragStarted (juce::Slider*) override { ++started; }
    void sliderDragEnded (juce::Slider*) override
    {
        ++ended;
        if (onDragEnd)
            slider.reset();
    }
    std::unique_ptr<FeelSlider>& slider;
    bool onValueChange = false, onDragEnd = false;
    int started = 0, ended = 0;
};
} // namespace

TEST_F (FeelSliderTest, SeriesEndThatDestroysTheSliderStopsThePress)
{
    attachment.reset();
    DestroyingListener listener (slider);
    slider->addListener (&listener);
    slider->step (1, false);
    // Set only after the step, so the series' own notifications do not destroy the slider; the
    // press's ending of the series does.
    listener.onDragEnd = true;

    auto* raw = slider.get();
    raw->mouseDown (mouseEventOn (*raw, { 100.0f, 12.0f }, leftButton));
    EXPECT_EQ (slider, nullptr);
    EXPECT_EQ (gestureStarts, 1); // only the series' own; the press never reached the owner
    EXPECT_EQ (listener.started, 1);
    EXPECT_EQ (listener.ended, 1);
}

TEST_F (FeelSliderTest, ResetClickThatDestroysTheSliderStillEndsItsGesture)
{
    attachment.reset();
    slider->setValue (-30.0, juce::sendNotificationSync);
    DestroyingListener listener (slider);
    slider->addListener (&listener);
    // The reset click's value change destroys the slider before it can end its gesture itself.
    listener.onValueChange = true;

    auto* raw = slider.get();
    raw->mouseDown (mouseEventOn (*raw, at (-45.0), leftButton | ctrlKey));
    EXPECT_EQ (slider, nullptr);
    EXPECT_EQ (listener.started, 1);
    // The gesture still counts one start and one end despite the destruction.
    EXPECT_EQ (listener.ended, 1);
}

TEST_F (FeelSliderTest, DragWithAnotherButtonFollowsThePointerAfterAFineDrag)
{
    // A fine drag leaves the virtual position behind the real one.
    const auto start = at (-40.0);
    slider->mouseDown (mouseEventOn (*slider, start, leftButton));
    // With Shift held for all 200 pixels, the value moves only a tenth as far as the pointer.
    slider->mouseDrag (mouseEventOn (*slider, start + juce::Point<float> (200, 0), leftButton | shiftKey));
    slider->mouseUp (mouseEventOn (*slider, start + juce::Point<float> (200, 0), 0));

    // A right-button drag (no popup menu) is the framework's own: the value sits under the pointer.
    const auto target = at (-10.0);
    slider->mouseDown (mouseEventOn (*slider, target, rightButton));
    slider->mouseDrag (mouseEventOn (*slider, target, rightButton));
    // The value sits at the pointer, not offset by the distance the earlier fine drag left behind.
    EXPECT_NEAR (slider->getValue(), -10.0, 0.1);
    slider->mouseUp (mouseEventOn (*slider, target, 0));
    EXPECT_NEAR (slider->getValue(), -10.0, 0.1);
}
