#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

namespace compui
{
class PrecisionKnob;

// Plain parameter value to the text a control shows.
using Formatter = std::function<juce::String (float)>;
// Typed text to a plain value; nothing when the text is refused.
using Parser = std::function<std::optional<float> (const juce::String&)>;

// One control's pair of value texts.
struct TextConverters
{
    Formatter format;
    Parser parse;
};

// The parameter values that the character-dependent texts read at every call: the parameter
// tree's own atomics, the same ones the editor reads each frame. A missing value reads as the
// parameter's default (Clean, 4:1, automatic release off).
struct LiveModeValues
{
    const std::atomic<float>* mode = nullptr;
    const std::atomic<float>* fetRatio = nullptr;
    const std::atomic<float>* autoRelease = nullptr;

    static LiveModeValues of (const juce::AudioProcessorValueTreeState& state);

    int modeIndex() const noexcept;
    int fetRatioIndex() const noexcept;
    bool autoReleaseOn() const noexcept;
};

// Fixed decimals as the framework writes them, with a value exactly halfway rounded away from zero.
juce::String withDecimals (double value, int decimals);

juce::String formatDecibels (float decibels); // never "-0.0 dB"
std::optional<float> parseDecibels (const juce::String& text);
juce::String formatThresholdEntry (float decibels);
std::optional<float> parseThresholdEntry (const juce::String& text);
juce::String formatPercent (float percent);
std::optional<float> parsePercent (const juce::String& text);
juce::String formatRatio (float ratio, int mode); // Tube shows the ratio it actually uses, 1.5 to 10
std::optional<float> parseRatio (const juce::String& text, int mode);
juce::String formatScHpf (float hertz); // "OFF" at 21 Hz and below
std::optional<float> parseScHpf (const juce::String& text);

// Seconds in µs, ms or s by magnitude.
juce::String formatTimeSeconds (float seconds);
// Knob position 0..100 of a time knob as the time it gives in a character.
juce::String formatAttack (float position, int mode, int fetRatio);
juce::String formatRelease (float position, int mode, int fetRatio, bool autoRelease);

// A typed time (s, ms, µs / us / μs, a bare number is ms) as the knob position 0..100 that gives it
// on the character's time curve; nothing when it is no time or outside the curve's span.
using TimeCurve = float (*) (int mode, float position, int fetRatio);
std::optional<float> parseTimeEntry (const juce::String& text, TimeCurve curve, int mode, int fetRatio);
std::optional<float> parseAttack (const juce::String& text, int mode, int fetRatio);
std::optional<float> parseRelease (const juce::String& text, int mode, int fetRatio);

// The pairs as the controls install them; the character-dependent ones read the live values.
TextConverters decibelTexts();
TextConverters thresholdEntryTexts();
TextConverters percentTexts();
TextConverters scHpfTexts();
TextConverters ratioTexts (LiveModeValues live);
TextConverters attackTexts (LiveModeValues live);
TextConverters releaseTexts (LiveModeValues live);

// The pair of the knob of a parameter ("input", "threshold", "ratio", ...); empty functions for an
// ID that has no knob.
TextConverters knobTexts (const juce::String& parameterId, LiveModeValues live);

// Installs a pair on a knob: the slider's text and the value box's text and typing. Installing it
// again refreshes the shown text at once.
void attachTextConverters (PrecisionKnob& knob, const TextConverters& converters);
} // namespace compui
