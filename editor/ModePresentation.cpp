#include "editor/ModePresentation.h"

namespace compui
{
namespace
{
// The texts carry typographic dashes and signs, so they are written as UTF-8.
juce::String help (const char* label, const char* description)
{
    return makeHelpText (juce::String::fromUTF8 (label), juce::String::fromUTF8 (description));
}
} // namespace

juce::Colour modeLightColour (int mode)
{
    switch (mode)
    {
        case 1: return juce::Colour (0xFFF2C14Eu);
        case 2: return juce::Colour (0xFFFF9D45u);
        case 3: return juce::Colour (0xFF6BD9FFu);
        default: return juce::Colour (0xFFFF4A2Bu);
    }
}

juce::Colour lighterTint (juce::Colour light)
{
    return light.brighter (0.35f);
}

ModeControls modeControls (int mode)
{
    const bool thresholdModes = mode == 2 || mode == 3;
    ModeControls c {};
    c.input = mode == 0;
    c.threshold = thresholdModes;
    c.peakReduction = mode == 1;
    c.ratioKnob = thresholdModes;
    c.knee = mode == 3;
    c.attack = mode != 1;
    c.release = mode != 1;
    c.ratioSelector = mode == 0;
    c.autoGain = thresholdModes;
    c.autoRelease = mode == 3;
    return c;
}

juce::String outputTitle (int mode)
{
    return mode == 1 ? "GAIN" : "OUTPUT";
}

juce::String makeHelpText (const juce::String& label, const std::optional<juce::String>& description)
{
    return label + juce::String::fromUTF8 (" \xe2\x80\x94 ") + description.value_or (juce::String());
}

bool isFetAll (int mode, int fetRatioIndex)
{
    return mode == 0 && fetRatioIndex == 4;
}

juce::String attackHelpText (int mode, bool fetAll)
{
    if (mode == 0 && fetAll)
        return help ("ATTACK", "how fast gain reduction clamps down; 14–560 µs in FET ALL (ALL runs 0.7× the 20–800 µs range). Double-click resets");
    if (mode == 0)
        return help ("ATTACK", "how fast gain reduction clamps down; 20–800 µs in FET. Double-click resets");
    if (mode == 2)
        return help ("ATTACK", "how fast gain reduction clamps down; 0.5–300 ms in TUBE. Double-click resets");
    return help ("ATTACK", "how fast gain reduction clamps down; 0.02–300 ms in CLEAN. Double-click resets");
}

juce::String releaseHelpText (int mode, bool fetAll)
{
    if (mode == 0 && fetAll)
        return help ("RELEASE", "recovery after the signal drops; 30–660 ms in FET ALL (ALL runs 0.6× the 50 ms–1.1 s range), program-dependent. Double-click resets");
    if (mode == 0)
        return help ("RELEASE", "recovery after the signal drops; 50 ms–1.1 s in FET, program-dependent. Double-click resets");
    if (mode == 2)
        return help ("RELEASE", "recovery after the signal drops; 5 ms–10 s in TUBE. Double-click resets");
    return help ("RELEASE", "recovery after the signal drops; 5 ms–4 s in CLEAN. Double-click resets");
}

juce::String ratioHelpText (int mode)
{
    if (mode == 2)
        return help ("RATIO", "slope of gain reduction above threshold; 1.5–10:1 in TUBE (the knob's ends hold at those limits). Double-click resets");
    return help ("RATIO", "slope of gain reduction above threshold; 1.1–20:1. Double-click resets");
}

juce::String outputHelpText (int mode)
{
    if (mode == 1)
        return help ("GAIN", "makeup gain after the opto cell; ±24 dB. Double-click resets");
    return help ("OUTPUT", "output trim after compression; ±24 dB. Double-click resets");
}

namespace helpTexts
{
juce::String modeSelector()
{
    return help ("MODE", "compressor character; FET, OPTO, TUBE or CLEAN remap the controls and the light. Keys 1–4, arrows or wheel step");
}

juce::String presets()
{
    return help ("PRESETS", "factory starting points and your own saved presets; loading one sets the mode and every control. Save, rename and delete your own from this menu");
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
    return help ("THRESHOLD", "drag this line to set the threshold; Shift = fine, wheel = 1 dB steps, integer-dB detents");
}

juce::String input()
{
    return help ("INPUT", "drive into the FET's fixed threshold; more input = more compression and grit. ±24 dB, double-click resets");
}

juce::String threshold()
{
    return help ("THRESHOLD", "level where compression begins; −60–0 dB. Double-click resets");
}

juce::String peakReduction()
{
    return help ("PEAK REDUCTION", "drive into the opto detector; the cell releases slower the harder it works. 0–100 %");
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
    return help ("RATIO", "FET compression ratio; ALL = every button in at once, the classic slam. Arrows or wheel step");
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
