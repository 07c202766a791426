#pragma once

#include "ui-kit/ui/FeelSlider.h"
#include "ui-kit/ui/ParameterValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace compui
{
// The product's knob: a title, a rotary slider with the kit's feel and a value box that shows the
// value and takes a typed one. Slider and box edit the same parameter, so whichever starts an edit
// ends the other's first, and the owner hears of every start through onInteraction. A utility knob
// lays its parts out in a row.
class PrecisionKnob : public juce::Component
{
public:
    // The rotary slider; it keeps its latest press or drag event so that the knob can end the drag
    // as if the button had been released there.
    class CoordinatedSlider : public rarozed::ui::FeelSlider
    {
    public:
        CoordinatedSlider() = default;
        ~CoordinatedSlider() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        // Ends a drag that a press on this slider started, at its last position; the rest of that
        // press is ignored.
        void handOverDrag();
        bool isDragFromHere() const noexcept { return dragStartedHere; }

    private:
        bool dragStartedHere = false;
        std::optional<juce::MouseEvent> lastMouseEvent;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoordinatedSlider)
    };

    // A missing parameter leaves the knob unbound: the slider then moves without effect and the
    // value box takes no input.
    PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                   const juce::String& title, double defaultValue, rarozed::ui::FeelSettings feel, bool utility);
    ~PrecisionKnob() override;

    // Called whenever the user starts an edit on the slider or the value box.
    std::function<void()> onInteraction;

    // The title, and the name of the slider, the value box and its text field.
    void setTitle (const juce::String& title);
    // The mode's light: the value box's accent; title and box colours are the product's.
    void setLightColour (juce::Colour light);
    // Ends whatever the user is doing with the knob: closes the value box's text (nothing is set),
    // ends wheel and arrow series of both parts and a drag in progress.
    void endInteraction();
    // A new feel for the slider and the value box; a double-click still resets to the knob's default.
    void setFeel (rarozed::ui::FeelSettings feel);
    double getDefaultValue() const noexcept { return defaultValue; }

    bool isUtility() const noexcept { return utility; }
    bool isBound() const noexcept { return attachment != nullptr; }

    void visibilityChanged() override;
    void enablementChanged() override;
    void resized() override;

private:
    // Stands in for a missing parameter, so the value box always has one to show.
    std::unique_ptr<juce::RangedAudioParameter> placeholder;

public:
    juce::Label titleLabel;
    CoordinatedSlider slider;
    rarozed::ui::ParameterValueEntry valueBox;

private:
    const bool utility;
    const double defaultValue;

public:
    // The window's scale; the editor's layout writes it before laying the knob out.
    float scale = 1.0f;

private:
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecisionKnob)
};
} // namespace compui
