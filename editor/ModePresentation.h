#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace compui
{
// How the window presents each compressor character: its light, which controls it shows, and the
// help texts that change with it. Mode 0 FET, 1 OPTO, 2 TUBE, 3 CLEAN.

// The character's light colour (any unknown mode lights like FET).
juce::Colour modeLightColour (int mode);

// The lighter tint of a light, drawn beside it (each channel 1 / 1.35 of the way to white).
juce::Colour lighterTint (juce::Colour light);

// Which of the mode-dependent controls are shown.
struct ModeControls
{
    bool input, threshold, peakReduction, ratioKnob, knee, attack, release, ratioSelector, autoGain, autoRelease;
};

ModeControls modeControls (int mode);

// "GAIN" in OPTO, where the knob is the makeup after the cell; "OUTPUT" otherwise.
juce::String outputTitle (int mode);

// A help text: the label, an em dash between spaces, the description.
juce::String makeHelpText (const juce::String& label, const std::optional<juce::String>& description);

// Whether FET runs with every ratio button in (ratio index 4).
bool isFetAll (int mode, int fetRatioIndex);

// Help texts of the knobs whose description follows the mode.
juce::String attackHelpText (int mode, bool fetAll);
juce::String releaseHelpText (int mode, bool fetAll);
juce::String ratioHelpText (int mode);
juce::String outputHelpText (int mode);

// The fixed help texts.
namespace helpTexts
{
juce::String modeSelector();
juce::String presets();
juce::String bypass();
juce::String options();
juce::String thresholdLine();
juce::String input();
juce::String threshold();
juce::String peakReduction();
juce::String knee();
juce::String mix();
juce::String ratioSelector();
juce::String scHpf();
juce::String link();
juce::String extSc();
juce::String listen();
juce::String autoGain();
juce::String autoRelease();
} // namespace helpTexts
} // namespace compui
