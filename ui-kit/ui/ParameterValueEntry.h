#pragma once

#include "ui-kit/ui/FeelRules.h"
#include "ui-kit/ui/GestureCoalescer.h"
#include "ui-kit/ui/WheelAccumulator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace rarozed::ui
{
// Sets a parameter to a plain value as one complete host gesture (begin, value, end). Nothing
// happens when the value is already there or the owner is gone; a begun gesture always ends.
void setParameterAsGesture (juce::RangedAudioParameter& parameter, float plainValue,
                            juce::Component::SafePointer<juce::Component> owner);

// A small value box bound to one parameter: shows its value, takes a typed exact value, steps with
// the wheel and the arrow keys as one host gesture per series, and resets on a reset click.
class ParameterValueEntry : public juce::Component, public juce::SettableTooltipClient
{
public:
    using Formatter = std::function<juce::String (float)>;
    using Parser = std::function<std::optional<float> (const juce::String&)>;

    ParameterValueEntry (juce::RangedAudioParameter& parameter, const juce::String& name, const juce::String& tooltip);
    ~ParameterValueEntry() override;

    // Gate for clicks, typing, wheel and keys; empty means allowed.
    std::function<bool()> canInteract;
    // Called before any edit starts, so the owner can end competing edits of the parameter.
    std::function<void()> onGestureStart;

    // Drawing colours; call applyColours and repaint after changing them.
    juce::Colour backgroundColour { 0xff14161au };
    juce::Colour textColour { 0xffe0e3e8u };
    juce::Colour accentColour { 0xffff684eu };

    // A caption strip above the value; set before layout.
    bool showCaption = true;

    void setTextFunctions (Formatter format, Parser parse);
    void setFeel (const FeelSettings& newFeel);
    void setUiScale (float scale);
    float getUiScale() const noexcept { return uiScale; }

    void openEditor();
    // Whether the editor may close: true when committed or unchanged, false when refused.
    bool commitEditor();
    void closeEditor();
    void applyColours();

    bool isEditing() const noexcept { return editing; }
    bool isShowingError() const noexcept { return showingError; }
    float getPlainValue() const noexcept { return plainValue; }
    juce::TextEditor& getTextEditor() noexcept { return editor; }
    // The box's wheel and arrow series; owners flush it when another edit of the parameter starts.
    GestureCoalescer& getCoalescer() noexcept { return coalescer; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    bool interactionAllowed();
    bool notifyGestureStart();
    void clearErrorState();
    void editorFocusLost();
    void editorTextChanged();
    void resetToDefault();

    juce::RangedAudioParameter& parameter;
    juce::String openedText;
    juce::String rejectedText;
    float plainValue = 0.0f;
    float uiScale = 1.0f;
    bool editing = false;
    bool showingError = false;
    Formatter formatValue;
    Parser parseValue;
    FeelSettings feel;
    juce::TextEditor editor;
    juce::ParameterAttachment attachment;
    GestureCoalescer coalescer;
    WheelAccumulator wheel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueEntry)
};
} // namespace rarozed::ui
