#pragma once

#include "engine/ParameterIds.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace compui
{
// How the window presents each compressor character: its light, which controls it shows, and the
// help texts that change with it.

// The character a raw "mode" value selects (the value truncated, as the engine reads it).
CompressorMode modeOfValue (float rawModeValue);

// Whether the character sets its own threshold (TUBE and CLEAN), so the display shows the line.
bool usesThreshold (CompressorMode mode);

// The character's light colour (any unknown mode lights like FET).
juce::Colour modeLightColour (CompressorMode mode);

// The lighter tint of a light, drawn beside it (each channel 1 / 1.35 of the way to white).
juce::Colour lighterTint (juce::Colour light);

// Which of the mode-dependent controls are shown.
struct ModeControls
{
    bool input, threshold, peakReduction, ratioKnob, knee, attack, release, ratioSelector, autoGain, autoRelease;
};

ModeControls modeControls (CompressorMode mode);

// "GAIN" in OPTO, where the knob is the makeup after the cell; "OUTPUT" otherwise.
juce::String outputTitle (CompressorMode mode);

// A help text: the label, an em dash between spaces, the description.
juce::String makeHelpText (const juce::String& label, const std::optional<juce::String>& description);

// Whether FET runs with every ratio button in.
bool isFetAll (CompressorMode mode, int fetRatioIndex);

// A knob's time span as the help texts write it: "20–800 µs", "0.5–300 ms", "50 ms–1.1 s".
juce::String timeRangeText (float shortestSeconds, float longestSeconds);

// Help texts of the knobs whose description follows the mode. The time ranges are read off the
// characters' time curves.
juce::String attackHelpText (CompressorMode mode, bool fetAll);
juce::String releaseHelpText (CompressorMode mode, bool fetAll);
juce::String ratioHelpText (CompressorMode mode);
juce::String outputHelpText (CompressorMode mode);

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
