/*
 * Maps a compressor character to its light colour, its visible controls and its help texts, and
 * formats time spans for those texts. Every help text goes through makeHelpText, with the literals
 * decoded as UTF-8. A time knob's text reads its span off the engine's attack or release curve at
 * knob positions 0 and 1. The unit is chosen from the longer end, and numbers are trimmed to three
 * significant digits. FET with every ratio button in gets its own wording, which includes the
 * ratio of its curve to plain FET's.
 */
#include "editor/ModePresentation.h"

#include "editor/ValueTexts.h"
#include "engine/TimeCurves.h"

#include <algorithm>
#include <cmath>

namespace compui
{
namespace
{
// The texts carry typographic dashes and signs, so they are written as UTF-8.
juce::String help (const char* label, const char* description)
{
    return makeHelpText (juce::String::fromUTF8 (label), juce::String::fromUTF8 (description));
}

juce::String help (const char* label, const juce::String& description)
{
    return makeHelpText (juce::String::fromUTF8 (label), description);
}

juce::String enDash()
{
    // U+2013, the en dash between a span's two ends.
    return juce::String::charToString (static_cast<juce::juce_wchar> (0x2013));
}
juce::String times()
{
    // U+00D7, the multiplication sign written after ALL's factor.
    return juce::String::charToString (static_cast<juce::juce_wchar> (0x00d7));
}

enum class TimeUnit
{
    microseconds,
    milliseconds,
    seconds
};

// 0.0005 s gives microseconds, 0.05 s gives milliseconds, and 1.0 s or more gives seconds.
TimeUnit unitOf (float seconds)
{
    if (seconds < 0.001f)
        return TimeUnit::microseconds;
    return seconds < 1.0f ? TimeUnit::milliseconds : TimeUnit::seconds;
}

juce::String unitName (TimeUnit unit)
{
    switch (unit)
    {
        // U+00B5, the micro sign, followed by "s".
        case TimeUnit::microseconds: return juce::String::charToString (static_cast<juce::juce_wchar> (0x00b5)) + "s";
        case TimeUnit::milliseconds: return "ms";
        case TimeUnit::seconds:
        default: return "s";
    }
}

// Three significant digits at most, without trailing zeros: 0.02, 0.5, 14, 1.1, 660.
juce::String shortNumber (double value)
{
    // Zero, negative values and NaN all fail value > 0 and print as "0".
    if (! (value > 0.0))
        return "0";
    // 14 has floor(log10) = 1, so it gets 1 decimal; 0.02 has floor −2, so it gets 4 ("0.0200");
    // 1.1 gets 2. From 1000 up, the max keeps the count at 0.
    const int decimals = std::max (0, 2 - static_cast<int> (std::floor (std::log10 (value))));
    auto text = withDecimals (value, decimals);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

juce::String timeText (float seconds, TimeUnit unit)
{
    const auto t = static_cast<double> (seconds);
    switch (unit)
    {
        case TimeUnit::microseconds: return shortNumber (t * 1000000.0);
        case TimeUnit::milliseconds: return shortNumber (t * 1000.0);
        case TimeUnit::seconds:
        default: return shortNumber (t);
    }
}

// OPTO has no time knobs on screen; its texts are CLEAN's.
CompressorMode timeTextMode (CompressorMode mode)
{
    return mode == CompressorMode::Fet || mode == CompressorMode::Tube ? mode : CompressorMode::Clean;
}

juce::String characterName (CompressorMode mode)
{
    switch (mode)
    {
        case CompressorMode::Fet: return "FET";
        case CompressorMode::Opto: return "OPTO";
        case CompressorMode::Tube: return "TUBE";
        case CompressorMode::Clean:
        default: return "CLEAN";
    }
}

// How much shorter every ratio button in makes FET's times: 0.7 for attack, 0.6 for release.
juce::String allFactor (TimeCurve curve)
{
    // Both values are taken at knob position 1, the long end: ALL set against ratio index Ratio4.
    const auto all = static_cast<double> (curve (CompressorMode::Fet, 1.0f, FetRatio::All));
    const auto single = static_cast<double> (curve (CompressorMode::Fet, 1.0f, FetRatio::Ratio4));
    return shortNumber (all / single);
}

// A time knob's help text: its span on the character's curve; FET ALL's set against plain FET's.
juce::String timeHelpText (const char* label, const char* what, TimeCurve curve, CompressorMode mode, bool fetAll,
                           bool programDependentInFet)
{
    // Each span runs from the curve's value at knob position 0 to its value at position 1.
    const auto span = [curve] (CompressorMode m, int ratio)
    { return timeRangeText (curve (m, 0.0f, ratio), curve (m, 1.0f, ratio)); };
    const juce::String fetNote = programDependentInFet ? ", program-dependent" : "";

    auto text = juce::String (what) + "; ";
    if (mode == CompressorMode::Fet && fetAll)
    {
        // Only FET with every button in takes this branch. It names ALL's span, the factor and
        // plain FET's span, then any program-dependent note.
        text << span (CompressorMode::Fet, FetRatio::All) << " in FET ALL (ALL runs " << allFactor (curve) << times()
             << " the " << span (CompressorMode::Fet, FetRatio::Ratio4) << " range)" << fetNote;
    }
    else
    {
        // Every mode but FET and TUBE, OPTO included, reads CLEAN's curve and name. The
        // program-dependent note is added only when the shown character is FET.
        const auto shown = timeTextMode (mode);
        text << span (shown, FetRatio::Ratio4) << " in " << characterName (shown)
             << (shown == CompressorMode::Fet ? fetNote : juce::String());
    }
    // Each time text ends with the reset hint before being put together as label plus description.
    return help (label, text + ". Double-click resets");
}
} // namespace

CompressorMode modeOfValue (float rawModeValue)
{
    // The value is truncated: 2.0 and 2.7 both select the mode whose value is 2.
    return static_cast<CompressorMode> (static_cast<int> (rawModeValue));
}

bool usesThreshold (CompressorMode mode)
{
    return mode == CompressorMode::Tube || mode == CompressorMode::Clean;
}

juce::Colour modeLightColour (CompressorMode mode)
{
    switch (mode)
    {
        case CompressorMode::Opto: return juce::Colour (0xFFF2C14Eu);
        case CompressorMode::Tube: return juce::Colour (0xFFFF9D45u);
        case CompressorMode::Clean: return juce::Colour (0xFF6BD9FFu);
        case CompressorMode::Fet:
        default: return juce::Colour (0xFFFF4A2Bu);
    }
}

juce::Colour lighterTint (juce::Colour light)
{
    return light.brighter (0.35f);
}

ModeControls modeControls (CompressorMode mode)
{
    // TUBE and CLEAN share threshold, ratio knob and auto gain. Attack and release are hidden only
    // in OPTO; the ratio buttons and input show only in FET.
    const bool thresholdModes = usesThreshold (mode);
    ModeControls c {};
    c.input = mode == CompressorMode::Fet;
    c.threshold = thresholdModes;
    c.peakReduction = mode == CompressorMode::Opto;
    c.ratioKnob = thresholdModes;
    c.knee = mode == CompressorMode::Clean;
    c.attack = mode != CompressorMode::Opto;
    c.release = mode != CompressorMode::Opto;
    c.ratioSelector = mode == CompressorMode::Fet;
    c.autoGain = thresholdModes;
    c.autoRelease = mode == CompressorMode::Clean;
    return c;
}

juce::String outputTitle (CompressorMode mode)
{
    return mode == CompressorMode::Opto ? "GAIN" : "OUTPUT";
}

juce::String makeHelpText (const juce::String& label, const std::optional<juce::String>& description)
{
    // An empty optional leaves the label, the spaced em dash and nothing after it.
    return label + juce::String::fromUTF8 (" \xe2\x80\x94 ") + description.value_or (juce::String());
}

bool isFetAll (CompressorMode mode, int fetRatioIndex)
{
    return mode == CompressorMode::Fet && fetRatioIndex == FetRatio::All;
}

juce::String timeRangeText (float shortestSeconds, float longestSeconds)
{
    // 20e-6 to 800e-6 s reads "20–800 µs"; 0.05 to 1.1 s takes the first branch and reads "50
    // ms–1.1 s".
    const auto longUnit = unitOf (longestSeconds);
    // A span reaching into seconds names each end's unit; shorter spans share the longer end's.
    if (longUnit == TimeUnit::seconds && unitOf (shortestSeconds) != TimeUnit::seconds)
        return timeText (shortestSeconds, unitOf (shortestSeconds)) + " " + unitName (unitOf (shortestSeconds))
               + enDash() + timeText (longestSeconds, longUnit) + " " + unitName (longUnit);
    // Both ends are written in the longer end's unit, so 0.0005 to 0.3 s reads "0.5–300 ms".
    return timeText (shortestSeconds, longUnit) + enDash() + timeText (longestSeconds, longUnit) + " "
           + unitName (longUnit);
}

juce::String attackHelpText (CompressorMode mode, bool fetAll)
{
    return timeHelpText ("ATTACK", "how fast gain reduction clamps down", attackTimeSeconds, mode, fetAll, false);
}

juce::String releaseHelpText (CompressorMode mode, bool fetAll)
{
    return timeHelpText ("RELEASE", "recovery after the signal drops", releaseTimeSeconds, mode, fetAll, true);
}

juce::String ratioHelpText (CompressorMode mode)
{
    if (mode == CompressorMode::Tube)
        return help ("RATIO", "slope of gain reduction above threshold; 1.5–10:1 in TUBE (the knob's ends hold at "
                              "those limits). Double-click resets");
    return help ("RATIO", "slope of gain reduction above threshold; 1.1–20:1. Double-click resets");
}

juce::String outputHelpText (CompressorMode mode)
{
    if (mode == CompressorMode::Opto)
        return help ("GAIN", "makeup gain after the opto cell; ±24 dB. Double-click resets");
    return help ("OUTPUT", "output trim after compression; ±24 dB. Double-click resets");
}

namespace helpTexts
{
// Each fixed text passes its literals through help as UTF-8. That is what lets the en dashes, the
// minus and the ± sign in them show up correctly.
juce::String modeSelector()
{
    return help ("MODE", "compressor character; FET, OPTO, TUBE or CLEAN remap the controls and the light. Keys 1–4, "
                         "arrows or wheel step");
}

juce::String presets()
{
    return help ("PRESETS", "factory starting points and your own saved presets; loading one sets the mode and every "
                            "control. Save, rename and delete your own from this menu");
}

juce::String bypass()
{
    return help ("BYPASS", "bypasses the compressor with a click-free crossfade; the display light goes out");
}

juce::String options()
{
    return help ("OPTIONS", "UI preferences and the keyboard-shortcut guide; ? opens the guide too");
}

juce::String thresholdLine()
{
    return help ("THRESHOLD",
                 "drag this line to set the threshold; Shift = fine, wheel = 1 dB steps, integer-dB detents");
}

juce::String input()
{
    return help (
        "INPUT",
        "drive into the FET's fixed threshold; more input = more compression and grit. ±24 dB, double-click resets");
}

juce::String threshold()
{
    return help ("THRESHOLD", "level where compression begins; −60–0 dB. Double-click resets");
}

juce::String peakReduction()
{
    return help ("PEAK REDUCTION",
                 "drive into the opto detector; the cell releases slower the harder it works. 0–100 %");
}

juce::String knee()
{
    return help ("KNEE", "width of the soft knee around threshold; 0–24 dB. Double-click resets");
}

juce::String mix()
{
    return help ("MIX", "parallel blend; 100 % = fully compressed, 0 % = dry. Double-click resets");
}

juce::String ratioSelector()
{
    return help ("RATIO",
                 "FET compression ratio; ALL = every button in at once, the classic slam. Arrows or wheel step");
}

juce::String scHpf()
{
    return help ("SC HPF", "high-pass on the detector only, keeps bass from pumping; 20 Hz (OFF)–500 Hz");
}

juce::String link()
{
    return help ("LINK", "stereo detector link; 100 % = both channels share one gain reduction, 0 % = independent");
}

juce::String extSc()
{
    return help ("EXT SC", "detector listens to the external sidechain input instead of the main signal");
}

juce::String listen()
{
    return help ("LISTEN", "monitor the detector's sidechain feed (after SC HPF) instead of the output");
}

juce::String autoGain()
{
    return help ("AUTO GAIN", "automatic makeup estimated from threshold and ratio");
}

juce::String autoRelease()
{
    return help ("AUTO REL", "release adapts to the programme automatically; the RELEASE knob is ignored");
}
} // namespace helpTexts
} // namespace compui
