/*
 * Groups wheel and arrow steps into one host gesture through a State object that every handle call
 * holds by shared_ptr copy, so the state outlives a handle destroyed from inside a parameter
 * callback. Each call into the parameter runs under callParameter, which counts nesting in
 * callbackDepth; an end asked for while that count is above zero only sets endPending, and
 * completePendingEnd closes the gesture once the call returns. The 60 ms timer ends the gesture
 * after idleMs without touch(). A gesture is bound to openParameter, so later checks compare it
 * against target before sending values.
 */
#include "ui-kit/ui/GestureCoalescer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rarozed::ui
{
// Must be owned by a shared_ptr (the constructor uses make_shared) because timerCallback calls
// shared_from_this.
class GestureCoalescer::State : public juce::Timer, public std::enable_shared_from_this<State>
{
public:
    // Inside a parameter call the end is skipped, so endChangeGesture is never re-entered from
    // teardown.
    ~State() override
    {
        // An owner that never disposed still leaves no gesture open in the host.
        stopTimer();
        if (gestureOpen && callbackDepth == 0 && openParameter != nullptr)
        {
            gestureOpen = false;
            openParameter->endChangeGesture();
        }
    }

    void setTarget (juce::RangedAudioParameter* parameter)
    {
        // Repeating the same parameter keeps the series open; a new one ends it before later steps
        // begin a gesture on the new target.
        if (parameter == target)
            return;
        target = parameter;
        endGesture();
    }

    void keepAlive()
    {
        // Only refreshes the idle clock; it never begins a gesture, and does nothing once an end
        // is pending.
        if (active && gestureOpen && ! endPending)
            touch();
    }

    void dispose()
    {
        // Clearing active first makes every later step and keepAlive a no-op.
        active = false;
        endGesture();
    }

    void endGesture()
    {
        stopTimer();
        // Called from inside a parameter callback, the end is deferred; completePendingEnd runs it
        // after the outer call unwinds.
        if (callbackDepth > 0)
        {
            endPending = true;
            return;
        }
        endPending = false;
        closeGesture();
    }

    // The current value is read back from the parameter each time. For example, steps = -3 gives
    // direction -1 and three calls of stepToNextLegalValue starting from the snapped plain value.
    void step (int steps, const FeelSettings& feel, bool fine)
    {
        if (target == nullptr || steps == 0 || ! active || callbackDepth > 0)
            return;

        auto* const parameter = target;
        const auto& range = parameter->getNormalisableRange();
        auto value = static_cast<double> (
            range.snapToLegalValue (range.convertFrom0to1 (std::clamp (parameter->getValue(), 0.0f, 1.0f))));
        const int direction = steps > 0 ? 1 : -1;

        // The parameter holds values on its interval; proportional steps run in its normalised range.
        LegalValues legal;
        legal.start = range.start;
        legal.end = range.end;
        legal.snap = [&range] (double v)
        { return static_cast<double> (range.snapToLegalValue (static_cast<float> (v))); };
        legal.valueToProportion = [&range] (double v)
        { return static_cast<double> (range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (v)))); };
        legal.proportionToValue = [&range] (double p)
        { return static_cast<double> (range.convertFrom0to1 (static_cast<float> (p))); };

        for (int i = 0; i < std::abs (steps); ++i)
            value = stepToNextLegalValue (value, direction, feel, fine, legal);

        if (! std::isfinite (value))
            return;
        const auto normalised = range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (value)));

        // No gesture begins or continues while disposed, re-entered or with an end waiting.
        if (! active || callbackDepth > 0 || endPending)
            return;

        if (! gestureOpen)
        {
            openParameter = parameter;
            gestureOpen = true;
            // beginChangeGesture may re-enter flush, setTarget or dispose; a deferred end is
            // completed here, and the step stops if the gesture no longer belongs to this
            // parameter.
            callParameter ([parameter] { parameter->beginChangeGesture(); });
            completePendingEnd();
            if (! active || ! gestureOpen || openParameter != parameter || target != parameter)
                return;
        }

        if (active && gestureOpen && ! endPending)
            touch();

        // The value is sent only while the open gesture still belongs to the current target.
        if (target == openParameter && target != nullptr)
        {
            callParameter ([parameter, normalised] { parameter->setValueNotifyingHost (normalised); });
            completePendingEnd();
        }
    }

private:
    void timerCallback() override
    {
        // Keeps the state alive through endGesture, whose host callbacks may drop the last handle.
        const auto self = shared_from_this();
        const auto now = juce::Time::getMillisecondCounter();
        // The unsigned difference stays correct across counter wrap. For example, last activity at
        // 1000 and now 1450 gives 450 ≥ 400, so the gesture ends; with 60 ms ticks it ends 400 to
        // 460 ms after the last step.
        if (now - lastActivityMs >= static_cast<std::uint32_t> (idleMs))
            endGesture();
    }

    void touch()
    {
        lastActivityMs = juce::Time::getMillisecondCounter();
        // A running timer is left alone, so a steady series does not keep resetting its period.
        if (! isTimerRunning())
            startTimer (60);
    }

    template<typename Call>
    void callParameter (Call&& call)
    {
        ++callbackDepth;
        call();
        --callbackDepth;
    }

    void completePendingEnd()
    {
        if (endPending && callbackDepth == 0)
        {
            endPending = false;
            closeGesture();
        }
    }

    void closeGesture()
    {
        if (! gestureOpen)
            return;
        gestureOpen = false;
        // openParameter is cleared and gestureOpen is false before the host is called, so a
        // re-entrant close finds nothing to end.
        auto* const parameter = std::exchange (openParameter, nullptr);
        callParameter ([parameter] { parameter->endChangeGesture(); });
        // A flush asked for from inside the end has nothing left to end.
        if (callbackDepth == 0)
            endPending = false;
    }

    juce::RangedAudioParameter* target = nullptr;
    juce::RangedAudioParameter* openParameter = nullptr;
    int idleMs = 400;
    int callbackDepth = 0;
    bool active = true;
    bool gestureOpen = false;
    bool endPending = false;
    std::uint32_t lastActivityMs = 0;
};

GestureCoalescer::GestureCoalescer() : state (std::make_shared<State>()) { }

void GestureCoalescer::setTarget (juce::RangedAudioParameter* parameter)
{
    // The local copy keeps State alive if the call destroys this handle.
    const auto keep = state;
    keep->setTarget (parameter);
}

void GestureCoalescer::step (int steps, const FeelSettings& feel, bool fine)
{
    const auto keep = state;
    keep->step (steps, feel, fine);
}

void GestureCoalescer::keepAlive()
{
    const auto keep = state;
    keep->keepAlive();
}

void GestureCoalescer::flush()
{
    const auto keep = state;
    keep->endGesture();
}

void GestureCoalescer::dispose()
{
    const auto keep = state;
    keep->dispose();
}
} // namespace rarozed::ui
