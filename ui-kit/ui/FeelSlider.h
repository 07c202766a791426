#pragma once

#include "ui-kit/ui/FeelRules.h"
#include "ui-kit/ui/WheelAccumulator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace rarozed::ui
{
// The framework's slider with the kit's feel: fine drags without a jump, detents, the reset click,
// wheel and arrow steps on the grid as one host gesture per series, and a call to the owner before
// any user gesture starts so it can end competing edits of the same parameter.
class FeelSlider : public juce::Slider, private juce::Timer
{
public:
    FeelSlider() = default;
    ~FeelSlider() override;

    // Called before a user gesture starts.
    std::function<void()> onGestureStart;

    void setFeel (const FeelSettings& newFeel);
    const FeelSettings& getFeel() const noexcept { return feel; }

    // Tells the owner a gesture starts (ending the step series first if asked). False when the
    // gesture must not go ahead: re-entered, disabled, or the slider is gone.
    bool notifyGestureStart (bool endStepFirst);

    // Ends an open wheel or arrow series, and with it its host gesture.
    void endStepGesture();

    // Moves the value by n grid steps (fine: the fine step).
    void step (int steps, bool fine);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

protected:
    void startedDragging() override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    void timerCallback() override;

    std::unique_ptr<ScopedDragNotification> openDragNotification();
    LegalValues legalValues();

    // Sets inStep for its lifetime, and puts the old value back if the slider still exists.
    class InStepScope;

    FeelSettings feel;
    WheelAccumulator wheel;
    juce::Point<float> virtualPosition;
    juce::Point<float> lastMousePosition;
    bool fineActive = false;
    std::unique_ptr<ScopedDragNotification> stepNotification;
    std::unique_ptr<ScopedDragNotification> resetNotification; // open for the duration of a reset click
    bool inGestureCallback = false;
    bool inStep = false;
    std::uint32_t lastStepMs = 0;
    int stepIdleMs = 400;
    std::int64_t lastWheelEventTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeelSlider)
};
} // namespace rarozed::ui
