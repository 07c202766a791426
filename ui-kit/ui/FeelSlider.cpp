/*
 * Subclasses juce::Slider, keeps the framework's drags and adds stepped wheel and arrow input. A
 * series of steps forms one host gesture: the first step opens a ScopedDragNotification kept in
 * stepNotification, and each step records lastStepMs. A 60 ms timer closes the series once
 * stepIdleMs passes without a step; a press, a framework drag start, or a new gesture closes it
 * sooner. notifyGestureStart calls onGestureStart before user gestures, and inGestureCallback
 * blocks re-entry from that callback. inStep marks drag notifications the slider opens itself, so
 * startedDragging does not report them twice. Wherever listeners can run, a SafePointer is checked
 * afterwards, because a listener may destroy the slider.
 */
#include "ui-kit/ui/FeelSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rarozed::ui
{
// Uses a SafePointer so its destructor never writes to a destroyed slider. It restores the
// previous flag rather than false, so nested scopes keep the outer one set.
class FeelSlider::InStepScope
{
public:
    explicit InStepScope (FeelSlider& s) : slider (&s), previous (s.inStep) { s.inStep = true; }
    ~InStepScope()
    {
        if (slider != nullptr)
            slider->inStep = previous;
    }
    InStepScope (const InStepScope&) = delete;
    InStepScope& operator= (const InStepScope&) = delete;

private:
    juce::Component::SafePointer<FeelSlider> slider;
    bool previous;
};

FeelSlider::~FeelSlider()
{
    // The timer stops before the notifications are released, so timerCallback cannot fire during
    // teardown. Releasing a notification ends its open host gesture.
    stopTimer();
    stepNotification.reset();
    resetNotification.reset();
    onGestureStart = nullptr;
}

void FeelSlider::setFeel (const FeelSettings& newFeel)
{
    feel = newFeel;
    // Reapplies the current velocity settings but turns off swapping modes by key, with the
    // modifier set still passed as the framework requires.
    setVelocityModeParameters (getVelocitySensitivity(), getVelocityThreshold(), getVelocityOffset(), false,
                               juce::ModifierKeys::ctrlAltCommandModifiers);
    if (feel.resetOnDoubleClick)
        setDoubleClickReturnValue (true, feel.resetValue, juce::ModifierKeys::altModifier);
}

bool FeelSlider::notifyGestureStart (bool endStepFirst)
{
    if (inGestureCallback)
        return false;
    inGestureCallback = true;
    juce::Component::SafePointer<FeelSlider> self (this);

    if (endStepFirst)
    {
        endStepGesture();
        if (self == nullptr)
            return false;
    }
    // The callback is copied first, so it keeps running even if it reassigns onGestureStart.
    if (auto callback = onGestureStart)
        callback();

    if (self == nullptr)
        return false;
    inGestureCallback = false;
    // Enabled state is read after the callback, so whatever state the callback leaves decides
    // whether the gesture goes ahead.
    return isEnabled();
}

void FeelSlider::endStepGesture()
{
    // The timer stops first so that no idle check fires while the series is ending.
    stopTimer();
    // Moved out first: the end notification may call back into the slider.
    auto ending = std::move (stepNotification);
}

std::unique_ptr<juce::Slider::ScopedDragNotification> FeelSlider::openDragNotification()
{
    juce::Component::SafePointer<FeelSlider> self (this);
    // Constructing the notification runs drag-start listeners, which may destroy the slider.
    auto notification = std::make_unique<ScopedDragNotification> (*this);
    if (self == nullptr)
    {
        // A drag listener destroyed the slider: the notification must not touch it again.
        (void) notification.release();
        return nullptr;
    }
    return notification;
}

void FeelSlider::step (int steps, bool fine)
{
    // A disabled slider, a zero step count, or a call from inside onGestureStart does nothing.
    if (inGestureCallback || ! isEnabled() || steps == 0)
        return;
    juce::Component::SafePointer<FeelSlider> self (this);

    // Only the first step of a series tells the owner a gesture starts. Later steps join the open
    // one.
    if (stepNotification == nullptr && ! notifyGestureStart (false))
        return;

    const InStepScope scope (*this);
    // Refreshing the timestamp on every step keeps the series open while steps keep coming within
    // stepIdleMs.
    lastStepMs = juce::Time::getMillisecondCounter();

    if (stepNotification == nullptr)
    {
        auto notification = openDragNotification();
        if (self == nullptr)
            return;
        stepNotification = std::move (notification);
    }
    if (! isTimerRunning())
        startTimer (60);

    const auto before = getValue();
    auto value = before;
    const auto legal = legalValues();
    const int direction = steps > 0 ? 1 : -1;
    // One call per notch. For example, -3 steps means three single downward steps.
    for (int i = 0; i < std::abs (steps); ++i)
        value = stepToNextLegalValue (value, direction, feel, fine, legal);
    // The change is sent synchronously, so a bound parameter has already applied its own snapping
    // when getValue is read back below.
    setValue (value, juce::sendNotificationSync);

    // A range with snapping of its own (a bound parameter's) can still hold the value where it was;
    // such a step goes on line by line until it moves. A step that holds its value notifies nobody.
    const auto rangeEnd = direction > 0 ? getMaximum() : getMinimum();
    // At most 10000 extra lines. The loop stops once the value has moved past where it started,
    // reached the range end, or cannot step further.
    for (int line = 0; line < 10000 && self != nullptr; ++line)
    {
        const auto now = getValue();
        if ((direction > 0 ? now > before : now < before) || value == rangeEnd)
            break;
        const auto next = stepToNextLegalValue (value, direction, feel, fine, legal);
        if (next == value)
            break;
        value = next;
        setValue (value, juce::sendNotificationSync);
    }
}

LegalValues FeelSlider::legalValues()
{
    // The slider holds values of its range on its interval, mapped by its own proportion functions
    // (so skew and overrides apply to the proportional grid).
    LegalValues legal;
    legal.start = getMinimum();
    legal.end = getMaximum();
    // Rounds to the nearest multiple of the interval counted from start, then clamps. Example:
    // start 0, interval 0.25, v 0.3 gives floor(1.2 + 0.5) = 1, so 0.25.
    legal.snap = [start = getMinimum(), end = getMaximum(), interval = getInterval()] (double v)
    {
        if (interval > 0.0)
            v = start + interval * std::floor ((v - start) / interval + 0.5);
        return std::clamp (v, std::min (start, end), std::max (start, end));
    };
    // These lambdas capture this, so the result must not outlive the slider. step uses it only
    // within a single call.
    legal.valueToProportion = [this] (double v) { return valueToProportionOfLength (v); };
    legal.proportionToValue = [this] (double p) { return proportionOfLengthToValue (p); };
    return legal;
}

void FeelSlider::timerCallback()
{
    // Unsigned subtraction keeps the elapsed time correct even when the millisecond counter wraps.
    if (juce::Time::getMillisecondCounter() - lastStepMs >= static_cast<std::uint32_t> (stepIdleMs))
        endStepGesture();
}

void FeelSlider::mouseDown (const juce::MouseEvent& e)
{
    if (inGestureCallback)
        return;
    juce::Component::SafePointer<FeelSlider> self (this);

    // A press that is not a plain left press ends the step series and goes to the framework
    // unchanged.
    if (! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
    {
        endStepGesture();
        if (self == nullptr)
            return;
        // The framework may drag from this press too: it starts where the pointer is.
        lastMousePosition = virtualPosition = e.position;
        Slider::mouseDown (e);
        return;
    }

    // Ends any step series before telling the owner. Stops if the gesture may not go ahead.
    if (! notifyGestureStart (true))
        return;

    const InStepScope scope (*this);
    // A reset click is a whole gesture in one press: open the notification, set the reset value,
    // close the notification.
    if (isDoubleClickReturnEnabled() && isResetClick (e.mods))
    {
        auto notification = openDragNotification();
        if (self == nullptr)
            return;
        // Held by the slider, so that a value listener that destroys it still ends the gesture.
        resetNotification = std::move (notification);
        setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);
        if (self != nullptr)
        {
            // Moved out first: the end notification may call back into the slider.
            const auto ending = std::move (resetNotification);
        }
        return;
    }

    // The virtual pointer starts at the press point. mouseDrag then moves it by scaled deltas.
    lastMousePosition = virtualPosition = e.position;
    fineActive = isFineDrag (e.mods);
    Slider::mouseDown (e);
}

void FeelSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Fine mode is re-read on every drag event, and only deltas are scaled, so toggling the key
    // mid-drag causes no jump. Example: factor 0.1, the pointer moves 20 px, the virtual pointer
    // moves 2 px.
    fineActive = isFineDrag (e.mods);
    const auto delta = e.position - lastMousePosition;
    lastMousePosition = e.position;
    virtualPosition += delta * (fineActive ? static_cast<float> (feel.fineDragFactor) : 1.0f);
    if (isEnabled())
        Slider::mouseDrag (e.withNewPosition (virtualPosition));
}

void FeelSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<FeelSlider> self (this);
    // Releases at the virtual position, so the framework ends the drag where the last drag event
    // left it.
    Slider::mouseUp (e.withNewPosition (virtualPosition));
    if (self != nullptr)
        fineActive = false;
}

void FeelSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (inGestureCallback)
        return;
    // A left double-click counts as a user gesture, reporting its start before the framework
    // applies the return value.
    if (e.mods.isLeftButtonDown() && ! e.mods.isRightButtonDown())
    {
        if (notifyGestureStart (true))
        {
            const InStepScope scope (*this);
            Slider::mouseDoubleClick (e);
        }
        return;
    }
    if (isEnabled())
        Slider::mouseDoubleClick (e);
}

void FeelSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    // Disabled sliders, sliders with the wheel off, and multi-value sliders keep the framework's
    // own wheel handling.
    if (! isEnabled() || ! isScrollWheelEnabled() || isTwoValue() || isThreeValue())
    {
        Slider::mouseWheelMove (e, details);
        return;
    }

    const auto eventTime = e.eventTime.toMilliseconds();
    // An event with the same timestamp as the last one is ignored.
    if (eventTime == lastWheelEventTime)
        return;
    lastWheelEventTime = eventTime;

    // Events while a button is held, or on an empty range, are consumed without stepping.
    if (e.mods.isAnyMouseButtonDown() || ! (getMinimum() < getMaximum()))
        return;

    const auto steps = wheel.getSteps (details, eventTime);
    if (steps != 0)
    {
        juce::Component::SafePointer<FeelSlider> self (this);
        // Closing the text box applies its edit and may run listeners, hence the check before
        // stepping.
        hideTextBox (false);
        if (self != nullptr)
            step (steps, e.mods.isShiftDown());
    }
    else if (stepNotification != nullptr)
    {
        // A part notch produces no step but still keeps an open series from timing out.
        lastStepMs = juce::Time::getMillisecondCounter();
    }
}

bool FeelSlider::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto mods = key.getModifiers().withoutMouseButtons();
    // Only unmodified or shifted arrows step, with shift selecting the fine step. Other keys go to
    // the framework.
    if (mods == juce::ModifierKeys() || mods == juce::ModifierKeys (juce::ModifierKeys::shiftModifier))
    {
        const auto code = key.getKeyCode();
        int direction = 0;
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
            direction = 1;
        else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
            direction = -1;
        if (direction != 0)
        {
            step (direction, mods.isShiftDown());
            return true;
        }
    }
    return Slider::keyPressed (key);
}

void FeelSlider::startedDragging()
{
    // Skips drag starts the slider opened itself for steps and resets. A genuine framework drag
    // ends the step series and tells the owner.
    if (inStep)
        return;
    juce::Component::SafePointer<FeelSlider> self (this);
    endStepGesture();
    if (self == nullptr)
        return;
    if (auto callback = onGestureStart)
        callback();
}

double FeelSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // Detents apply only to absolute and velocity drags, and never during a fine drag.
    if ((dragMode == absoluteDrag || dragMode == velocityDrag) && ! fineActive)
        return snapToDetents (attemptedValue, feel);
    return attemptedValue;
}
} // namespace rarozed::ui
