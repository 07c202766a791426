/*
 * Implements the knob. The constructor binds slider and value box to one parameter, or to a
 * created one when the ID is missing. It also cross-links their gesture starts, so starting an
 * edit on either part ends the other's. CoordinatedSlider records whether the current press began
 * on it and keeps its last event, so handOverDrag can release the drag at that point and drop the
 * press's later drags. Hiding, disabling or destroying the knob runs endInteraction. resized lays
 * the parts out as a column, or as a row for a utility knob, scaled by scale.
 */
#include "editor/PrecisionKnob.h"

#include "ui-kit/glass/AccessibleText.h"

namespace compui
{
namespace
{
std::unique_ptr<juce::RangedAudioParameter> placeholderIfMissing (juce::AudioProcessorValueTreeState& state,
                                                                  const juce::String& parameterId)
{
    // When the parameter exists, no extra one is made and the value box binds to the state's
    // parameter.
    if (state.getParameter (parameterId) != nullptr)
        return nullptr;
    // The created parameter spans 0 to 1 with default 0, and uses the ID as its name.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { parameterId, 1 }, parameterId,
                                                        juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f);
}

void setJustificationIfDifferent (juce::Label& label, juce::Justification justification)
{
    // Skipping an unchanged justification avoids a repaint on every layout pass.
    if (label.getJustificationType() == justification)
        return;
    label.setJustificationType (justification);
    label.repaint();
}
} // namespace

//==============================================================================
PrecisionKnob::CoordinatedSlider::~CoordinatedSlider()
{
    dragStartedHere = false;
    lastMouseEvent.reset();
}

void PrecisionKnob::CoordinatedSlider::mouseDown (const juce::MouseEvent& e)
{
    // Recorded before the base handles the press, so handOverDrag has an event even if no drag
    // follows.
    lastMouseEvent.emplace (e);
    dragStartedHere = true;
    FeelSlider::mouseDown (e);
}

void PrecisionKnob::CoordinatedSlider::mouseDrag (const juce::MouseEvent& e)
{
    // After a hand-over the rest of the press must not move the knob.
    if (! dragStartedHere)
        return;
    lastMouseEvent.emplace (e);
    FeelSlider::mouseDrag (e);
}

void PrecisionKnob::CoordinatedSlider::mouseUp (const juce::MouseEvent& e)
{
    // Cleared before the base release, so a handOverDrag reached from inside it returns at once.
    dragStartedHere = false;
    FeelSlider::mouseUp (e);
}

void PrecisionKnob::CoordinatedSlider::handOverDrag()
{
    // Nothing to end when the press began on another component or no event has been recorded.
    if (! dragStartedHere || ! lastMouseEvent.has_value())
        return;
    dragStartedHere = false;
    // Copied out: the release may reach code that presses the slider again.
    const auto last = *lastMouseEvent;
    // The base release runs at the last recorded position. The real mouseUp still arrives later
    // and only clears the flag again.
    FeelSlider::mouseUp (last);
}

//==============================================================================
PrecisionKnob::PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                              const juce::String& title, double resetTo, rarozed::ui::FeelSettings feel,
                              bool isUtilityKnob)
    : placeholder (placeholderIfMissing (state, parameterId)),
      valueBox (placeholder != nullptr ? *placeholder : *state.getParameter (parameterId), title, {}),
      utility (isUtilityKnob),
      defaultValue (resetTo)
{
    // The knob's own default replaces whatever reset value the given feel carries.
    feel.resetValue = defaultValue;

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setVelocityBasedMode (true);
    slider.setVelocityModeParameters (0.85, 1, 0.05);
    if (feel.resetOnDoubleClick)
        slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    slider.setNumDecimalPlacesToDisplay (1);
    slider.setName (title);
    rarozed::glass::setAccessibleText (slider, title, {});
    slider.setWantsKeyboardFocus (true);
    slider.setFeel (feel);
    slider.getProperties().set ("rozodarUtility", utility);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    // An edit on the slider ends the value box's: its text closes unapplied, its series ends.
    slider.onGestureStart = [this]
    {
        // Closing the editor or flushing may delete the knob. The SafePointer then reads null and
        // the callback is skipped.
        juce::Component::SafePointer<PrecisionKnob> self (this);
        valueBox.closeEditor();
        valueBox.getCoalescer().flush();
        // onInteraction is called through a copy, so the callback may reassign or clear it while
        // it runs.
        if (self != nullptr)
            if (auto callback = onInteraction)
                callback();
    };
    // An edit in the value box ends the slider's series and its drag.
    valueBox.onGestureStart = [this]
    {
        juce::Component::SafePointer<PrecisionKnob> self (this);
        slider.endStepGesture();
        // Each later step runs only if the knob outlived the step before it.
        if (self != nullptr)
            slider.handOverDrag();
        if (self != nullptr)
            if (auto callback = onInteraction)
                callback();
    };

    valueBox.showCaption = false;
    valueBox.resized();
    valueBox.repaint();
    valueBox.setComponentID (parameterId);
    valueBox.setFeel (feel);
    // With no real parameter, the value box refuses input.
    if (placeholder != nullptr)
        valueBox.canInteract = [] { return false; };

    addAndMakeVisible (slider);
    addAndMakeVisible (valueBox);
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    setTitle (title);

    // Only a real parameter gets an attachment; isBound reports exactly this.
    if (auto* parameter = state.getParameter (parameterId))
    {
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, nullptr);
        // The attachment turns the double-click reset on at the parameter's default; the knob's own
        // default and its feel decide.
        slider.setDoubleClickReturnValue (feel.resetOnDoubleClick, defaultValue, juce::ModifierKeys::altModifier);
    }
}

PrecisionKnob::~PrecisionKnob()
{
    // Edits are ended first, while the callbacks and the attachment still exist.
    endInteraction();
    // The lambdas capture this. Clearing them stops a gesture start during member destruction from
    // reaching the knob.
    slider.onGestureStart = nullptr;
    valueBox.onGestureStart = nullptr;
    attachment.reset();
}

void PrecisionKnob::setTitle (const juce::String& title)
{
    titleLabel.setText (title, juce::dontSendNotification);
    // Slider and box are one control to a screen reader: both carry the title.
    slider.setName (title);
    slider.setTitle (title);
    valueBox.setName (title);
    valueBox.setTitle (title);
    valueBox.getTextEditor().setName (title);
}

void PrecisionKnob::setLightColour (juce::Colour light)
{
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff79818cu));
    valueBox.backgroundColour = juce::Colour (0xff15181du);
    valueBox.textColour = juce::Colour (0xfff2f5f8u);
    valueBox.accentColour = light;
    valueBox.applyColours();
    valueBox.repaint();
}

void PrecisionKnob::endInteraction()
{
    // Each step may delete the knob, so the SafePointer is checked again before the slider is
    // touched.
    juce::Component::SafePointer<PrecisionKnob> self (this);
    valueBox.closeEditor();
    valueBox.getCoalescer().flush();
    if (self == nullptr)
        return;
    slider.endStepGesture();
    if (self == nullptr)
        return;
    slider.handOverDrag();
}

void PrecisionKnob::setFeel (rarozed::ui::FeelSettings feel)
{
    feel.resetValue = defaultValue;
    slider.setFeel (feel);
    valueBox.setFeel (feel);
}

void PrecisionKnob::visibilityChanged()
{
    if (! isVisible())
        endInteraction();
}

void PrecisionKnob::enablementChanged()
{
    if (! isEnabled())
        endInteraction();
}

void PrecisionKnob::resized()
{
    const auto s = scale;
    const auto R = [s] (float x) { return juce::roundToInt (x * s); };
    const auto w = getWidth();
    const auto h = getHeight();

    if (! utility)
    {
        setJustificationIfDifferent (titleLabel, juce::Justification::centred);
        // At scale 1 the column is an 18 px title, a box up to 138 × 28 px at the bottom, and the
        // slider above the box, leaving a gap of up to 5 px.
        const auto labelHeight = juce::jmin (h, R (18.0f));
        titleLabel.setBounds (0, 0, w, labelHeight);
        const auto belowLabel = h - labelHeight;

        const auto margin = R (7.0f);
        const auto available = juce::jmax (0, w - 2 * margin);
        const auto boxWidth = juce::jmin (R (138.0f), available);
        // At scale 1, w = 200 gives available 186 and a 138 px box at x = 7 + 24 = 31; w = 100
        // gives an 86 px box at x = 7.
        const auto boxX = margin + (available - boxWidth) / 2;
        const auto boxHeight = juce::jmin (belowLabel, R (28.0f));
        const auto aboveBox = belowLabel - boxHeight;
        valueBox.setBounds (boxX, labelHeight + aboveBox, boxWidth, juce::jmax (boxHeight, 0));

        slider.setBounds (0, labelHeight, w, aboveBox - juce::jmin (aboveBox, R (5.0f)));
        return;
    }

    setJustificationIfDifferent (titleLabel, juce::Justification::centredLeft);
    const auto labelWidth = juce::jmin (w, R (49.0f));
    titleLabel.setBounds (0, 0, labelWidth, h);
    auto rest = w - labelWidth;

    // The knob keeps its size when the window shrinks; short of room it shifts left.
    const auto knobSize = juce::jmax (36, R (36.0f));
    const auto used = juce::jmin (rest, knobSize);
    // When rest is below knobSize, (used − knobSize) / 2 is negative and the knob shifts left. For
    // example, rest 30 with a 36 px knob moves it 3 px onto the title.
    slider.setBounds (labelWidth + (used - knobSize) / 2, (h - knobSize) / 2, knobSize, knobSize);
    rest -= used;

    const auto gap = juce::jmin (rest, R (5.0f));
    const auto boxHeight = juce::jmax (24, R (28.0f));
    // The box takes the width left after the knob and the gap, and stays at least 24 px tall,
    // centred vertically.
    valueBox.setBounds (labelWidth + used + gap, (h - boxHeight) / 2, rest - gap, boxHeight);
}
} // namespace compui
