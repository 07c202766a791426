/*
 * Turns parameter values into the texts the knobs show and parses typed text back into values,
 * with one formatter and parser per kind of parameter. The mode-dependent pairs capture a
 * LiveModeValues and read its atomics on every call, so a change of mode or FET ratio changes
 * their texts without reinstalling them. knobTexts picks a pair by parameter ID, and
 * attachTextConverters installs it on a knob's slider and value box. Time knobs store a position
 * from 0 to 100, which the attack and release curves turn into seconds and parseTimeEntry turns
 * back.
 */
#include "editor/ValueTexts.h"

#include "editor/PrecisionKnob.h"
#include "engine/ParameterIds.h"
#include "engine/TimeCurves.h"
#include "ui-kit/ui/ParseFloatValue.h"

#include <cmath>
#include <limits>

namespace compui
{
using rarozed::ui::parseFloatValue;

namespace
{
int truncated (const std::atomic<float>* value, int fallback) noexcept
{
    // The stored float is truncated to its choice index, so 2.0 reads as 2; a null pointer, which
    // getRawParameterValue returns for an unknown ID, reads as the fallback.
    return value != nullptr ? static_cast<int> (value->load()) : fallback;
}

const juce::String& microSeconds()
{
    static const juce::String unit = juce::String::charToString (static_cast<juce::juce_wchar> (0x00b5)) + "s";
    return unit;
}

const juce::String& greekMuSeconds()
{
    static const juce::String unit = juce::String::charToString (static_cast<juce::juce_wchar> (0x03bc)) + "s";
    return unit;
}
} // namespace

LiveModeValues LiveModeValues::of (const juce::AudioProcessorValueTreeState& state)
{
    return { state.getRawParameterValue (ParamIds::mode), state.getRawParameterValue (ParamIds::fetRatio),
             state.getRawParameterValue (ParamIds::autoRelease) };
}

int LiveModeValues::modeIndex() const noexcept
{
    return truncated (mode, CompressorMode::Clean);
}

int LiveModeValues::fetRatioIndex() const noexcept
{
    return truncated (fetRatio, FetRatio::Ratio4);
}

bool LiveModeValues::autoReleaseOn() const noexcept
{
    return autoRelease != nullptr && autoRelease->load() > 0.5f;
}

juce::String withDecimals (double value, int decimals)
{
    // A value lies exactly halfway between two texts when value x 2^(decimals + 1) is an odd
    // integer; the standard stream would round it to even, the product's texts round it away from zero.
    const auto scaled = std::ldexp (value, decimals + 1);
    // Example: 0.25 with one decimal scales to 1.0, an odd integer, so the value moves one step
    // away from zero and shows 0.3. 0.2 scales to 0.8, not an integer, and stays. Only values held
    // exactly as binary halves can tie, so only they are moved.
    if (std::isfinite (scaled) && std::floor (scaled) == scaled && std::fmod (scaled, 2.0) != 0.0)
        value = std::nextafter (value, value > 0.0 ? std::numeric_limits<double>::infinity()
                                                   : -std::numeric_limits<double>::infinity());
    return juce::String (value, decimals);
}

juce::String formatDecibels (float decibels)
{
    // Values within 0.05 of zero would print as 0.0 or -0.0, so they are forced to a plain zero.
    if (std::abs (decibels) < 0.05f)
        decibels = 0.0f;
    return withDecimals (decibels, 1) + " dB";
}

std::optional<float> parseDecibels (const juce::String& text)
{
    return parseFloatValue (text, "dB");
}

juce::String formatThresholdEntry (float decibels)
{
    return withDecimals (decibels, 1) + " dB";
}

std::optional<float> parseThresholdEntry (const juce::String& text)
{
    return parseFloatValue (text, "dB");
}

juce::String formatPercent (float percent)
{
    const auto whole = std::round (percent);
    // Within 0.01 of a whole number the value shows no decimals: 49.996 gives 50 %, while 12.34
    // gives 12.3 %.
    if (std::abs (percent - whole) < 0.01f)
        return juce::String (static_cast<double> (whole) + 0.0, 0) + " %"; // + 0.0: never "-0"
    return withDecimals (percent, 1) + " %";
}

std::optional<float> parsePercent (const juce::String& text)
{
    return parseFloatValue (text, "%");
}

juce::String formatRatio (float ratio, int mode)
{
    // Tube works only from 1.5 to 10, so the shown ratio is pinned there and parseRatio refuses
    // entries outside it; other modes pass through unchecked.
    if (mode == CompressorMode::Tube)
        ratio = juce::jlimit (1.5f, 10.0f, ratio);
    return withDecimals (ratio, 2) + ":1";
}

std::optional<float> parseRatio (const juce::String& text, int mode)
{
    const auto ratio = parseFloatValue (text, ":1");
    if (ratio.has_value() && mode == CompressorMode::Tube && (*ratio < 1.5f || *ratio > 10.0f))
        return std::nullopt;
    return ratio;
}

juce::String formatScHpf (float hertz)
{
    // Above the off point hertz are truncated, so 99.9 shows as 99 Hz.
    if (hertz <= 21.0f)
        return "OFF";
    return juce::String (static_cast<int> (hertz)) + " Hz";
}

std::optional<float> parseScHpf (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return 20.0f; // the parameter's lowest value: filter off
    return parseFloatValue (text, "Hz");
}

juce::String formatTimeSeconds (float seconds)
{
    const auto t = static_cast<double> (seconds);
    // Examples: 0.0005 shows 500 µs, 0.0125 shows 12.50 ms, 0.25 shows 250 ms and 1.5 shows 1.50
    // s.
    if (seconds < 0.001f)
        return juce::String (static_cast<long long> (std::round (t * 1000000.0))) + " " + microSeconds();
    if (seconds < 0.1f)
        return withDecimals (t * 1000.0, 2) + " ms";
    if (seconds < 1.0f)
        return juce::String (static_cast<long long> (std::round (t * 1000.0))) + " ms";
    return withDecimals (t, 2) + " s";
}

juce::String formatAttack (float position, int mode, int fetRatio)
{
    // The position 0..100 becomes the 0..1 the curve takes.
    return formatTimeSeconds (attackTimeSeconds (mode, position * 0.01f, fetRatio));
}

juce::String formatRelease (float position, int mode, int fetRatio, bool autoRelease)
{
    // Automatic release replaces the time only in Clean; in other modes the switch does not change
    // the text.
    if (mode == CompressorMode::Clean && autoRelease)
        return "AUTO";
    return formatTimeSeconds (releaseTimeSeconds (mode, position * 0.01f, fetRatio));
}

std::optional<float> parseTimeEntry (const juce::String& text, TimeCurve curve, int mode, int fetRatio)
{
    auto s = text.trim().toLowerCase();
    double factor = 0.001; // a bare number is milliseconds
    // Suffixes are tested micro first, then ms, then s, because us and ms also end in s;
    // lowercasing first lets "MS" or "S" through.
    if (s.endsWith (microSeconds()) || s.endsWith ("us") || s.endsWith (greekMuSeconds()))
    {
        s = s.dropLastCharacters (2);
        factor = 0.000001;
    }
    else if (s.endsWith ("ms"))
    {
        s = s.dropLastCharacters (2);
    }
    else if (s.endsWith ("s"))
    {
        s = s.dropLastCharacters (1);
        factor = 1.0;
    }

    const auto number = parseFloatValue (s.trim(), {});
    // The negated test refuses zero, negative numbers and NaN alike.
    if (! number.has_value() || ! (*number > 0.0f))
        return std::nullopt;
    auto t = static_cast<float> (static_cast<double> (*number) * factor);

    const auto lo = curve (mode, 0.0f, fetRatio);
    const auto hi = curve (mode, 1.0f, fetRatio);
    // A relative margin of 1e-5 lets through a time that matches an end of the span except for
    // float rounding, and jlimit then pins it inside.
    if (static_cast<double> (t) < static_cast<double> (lo) * 0.99999
        || static_cast<double> (t) > static_cast<double> (hi) * 1.00001)
        return std::nullopt;
    if (lo >= hi)
        return 50.0f; // a flat curve: every position gives this time
    t = juce::jlimit (lo, hi, t);
    // The knob position of t on the exponential curve through lo and hi.
    const auto along = static_cast<double> (std::log (t / lo));
    const auto span = static_cast<double> (std::log (hi / lo));
    return static_cast<float> (100.0 * along / span);
}

std::optional<float> parseAttack (const juce::String& text, int mode, int fetRatio)
{
    return parseTimeEntry (text, attackTimeSeconds, mode, fetRatio);
}

std::optional<float> parseRelease (const juce::String& text, int mode, int fetRatio)
{
    return parseTimeEntry (text, releaseTimeSeconds, mode, fetRatio);
}

TextConverters decibelTexts()
{
    return { formatDecibels, parseDecibels };
}

TextConverters thresholdEntryTexts()
{
    return { formatThresholdEntry, parseThresholdEntry };
}

TextConverters percentTexts()
{
    return { formatPercent, parsePercent };
}

TextConverters scHpfTexts()
{
    return { formatScHpf, parseScHpf };
}

TextConverters ratioTexts (LiveModeValues live)
{
    return { [live] (float ratio) { return formatRatio (ratio, live.modeIndex()); },
             [live] (const juce::String& text) { return parseRatio (text, live.modeIndex()); } };
}

TextConverters attackTexts (LiveModeValues live)
{
    return { [live] (float position) { return formatAttack (position, live.modeIndex(), live.fetRatioIndex()); },
             [live] (const juce::String& text) { return parseAttack (text, live.modeIndex(), live.fetRatioIndex()); } };
}

TextConverters releaseTexts (LiveModeValues live)
{
    return { [live] (float position)
             { return formatRelease (position, live.modeIndex(), live.fetRatioIndex(), live.autoReleaseOn()); },
             [live] (const juce::String& text) { return parseRelease (text, live.modeIndex(), live.fetRatioIndex()); } };
}

TextConverters knobTexts (const juce::String& parameterId, LiveModeValues live)
{
    // Threshold uses the plain decibel pair here, with its snap to zero.
    if (parameterId == ParamIds::input || parameterId == ParamIds::threshold || parameterId == ParamIds::knee
        || parameterId == ParamIds::output)
        return decibelTexts();
    if (parameterId == ParamIds::peakReduction || parameterId == ParamIds::mix || parameterId == ParamIds::link)
        return percentTexts();
    if (parameterId == ParamIds::ratio)
        return ratioTexts (live);
    if (parameterId == ParamIds::scHpf)
        return scHpfTexts();
    if (parameterId == ParamIds::attack)
        return attackTexts (live);
    if (parameterId == ParamIds::release)
        return releaseTexts (live);
    return {};
}

void attachTextConverters (PrecisionKnob& knob, const TextConverters& converters)
{
    // Clearing first means an empty format leaves the slider on its own default text, not an older
    // formatter.
    knob.slider.textFromValueFunction = nullptr;
    if (converters.format != nullptr)
        knob.slider.textFromValueFunction = [format = converters.format] (double value)
        { return format (static_cast<float> (value)); };
    // updateText shows the new text at once rather than at the next value change.
    knob.slider.updateText();
    knob.valueBox.setTextFunctions (converters.format, converters.parse);
}
} // namespace compui
