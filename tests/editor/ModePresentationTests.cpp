// The characters' presentation tables and the opening animation's curve, without a window.
#include "editor/IntroAnimation.h"
#include "editor/ModePresentation.h"
#include "engine/TimeCurves.h"

#include <gtest/gtest.h>

#include <optional>

using namespace compui;

namespace
{
// Listed in enum order, because lights[mode] below indexes by the enum's value.
constexpr CompressorMode characters[] = { CompressorMode::Fet, CompressorMode::Opto, CompressorMode::Tube,
                                          CompressorMode::Clean };

juce::String utf8 (const char* text)
{
    // juce::String's const char* constructor is for ASCII, so the escaped multi-byte literals are
    // read as UTF-8 here.
    return juce::String::fromUTF8 (text);
}

// The seconds a written time stands for: "560 µs", "0.02 ms", "1.1 s"; nothing for any other unit.
std::optional<double> secondsOf (const juce::String& number, const juce::String& unit)
{
    // getDoubleValue reads the leading number. The unit must match exactly, and an unknown unit
    // such as dB gives nullopt so the caller moves to the next range. Example: "0.02" with "ms"
    // gives 2e-5 s.
    const auto value = number.getDoubleValue();
    if (unit == utf8 ("\xc2\xb5s"))
        return value * 1.0e-6;
    if (unit == "ms")
        return value * 1.0e-3;
    if (unit == "s")
        return value;
    return std::nullopt;
}

struct WrittenRange
{
    // Both ends are in seconds.
    double shortest = 0, longest = 0;
};

// The first time range in a help text, "A–B unit" or "A unit–B unit", read back into seconds.
std::optional<WrittenRange> firstTimeRange (const juce::String& text)
{
    const auto dash = utf8 ("\xe2\x80\x93");
    // Tries each range dash in turn, starting from the first; a dash at index 0, or no dash at
    // all, ends the search.
    for (int at = text.indexOf (dash); at > 0; at = text.indexOf (at + 1, dash))
    {
        // before is the word right before the dash. after starts one character past it, since the
        // dash is a single character in a juce::String.
        const auto before = text.substring (0, at).fromLastOccurrenceOf (" ", false, false);
        const auto after = text.substring (at + 1);
        const auto longNumber = after.upToFirstOccurrenceOf (" ", false, false);
        const auto longUnit = after.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
        // A dash not followed by a number is not a range end, so it is skipped.
        if (! longNumber.containsOnly ("0123456789."))
            continue;
        // The shorter end names its own unit when it differs: "50 ms–1.1 s".
        auto shortUnit = longUnit;
        auto shortNumber = before;
        // Example: in "50 ms–1.1 s", before is "ms", so the unit is taken from it. The number is
        // the word before "ms", found after dropping "ms" and its space, which gives 0.05 to 1.1
        // s. In "14–560 µs" both ends share µs.
        if (! before.containsOnly ("0123456789."))
        {
            shortUnit = before;
            shortNumber =
                text.substring (0, at).dropLastCharacters (before.length() + 1).fromLastOccurrenceOf (" ", false, false);
        }
        const auto shortest = secondsOf (shortNumber, shortUnit);
        const auto longest = secondsOf (longNumber, longUnit);
        // A range in any other unit gives no seconds, so the loop keeps looking.
        if (shortest.has_value() && longest.has_value())
            return WrittenRange { *shortest, *longest };
    }
    return std::nullopt;
}
} // namespace

TEST (ModePresentation, EachCharacterHasItsLightAndLighterTint)
{
    // The expected lights are listed in enum order.
    const juce::uint32 lights[] = { 0xFFFF4A2Bu, 0xFFF2C14Eu, 0xFFFF9D45u, 0xFF6BD9FFu };
    for (const auto mode : characters)
        EXPECT_EQ (modeLightColour (mode).getARGB(), lights[mode]) << mode;
    // Values outside the enum fall back to the FET light.
    EXPECT_EQ (modeLightColour (static_cast<CompressorMode> (-1)), modeLightColour (CompressorMode::Fet));
    EXPECT_EQ (modeLightColour (static_cast<CompressorMode> (9)), modeLightColour (CompressorMode::Fet));
    // 2.9 truncates to 2, the third character, Tube.
    EXPECT_EQ (modeOfValue (2.9f), CompressorMode::Tube); // truncated, as the engine reads it

    // Each channel 1 / 1.35 of the way to white, truncated; alpha kept.
    EXPECT_EQ (lighterTint (juce::Colour (0xFFFF4A2Bu)).getARGB(), 0xFFFF7861u);
    // Black at half alpha keeps alpha 0x80 and each channel rises to 0x42.
    EXPECT_EQ (lighterTint (juce::Colour (0x80000000u)).getARGB(), 0x80424242u);
}

TEST (ModePresentation, EachCharacterShowsItsOwnControls)
{
    struct Case
    {
        CompressorMode mode;
        // The vector order must match the list in the comment and the actual vector built below.
        std::vector<bool>
            shown; // input, threshold, peakReduction, ratioKnob, knee, attack, release, selector, autoGain, autoRelease
    };
    const Case cases[] = {
        { CompressorMode::Fet, { true, false, false, false, false, true, true, true, false, false } },
        { CompressorMode::Opto, { false, false, true, false, false, false, false, false, false, false } },
        { CompressorMode::Tube, { false, true, false, true, false, true, true, false, true, false } },
        { CompressorMode::Clean, { false, true, false, true, true, true, true, false, true, true } },
    };
    for (const auto& c : cases)
    {
        const auto m = modeControls (c.mode);
        const std::vector<bool> actual { m.input,  m.threshold, m.peakReduction, m.ratioKnob, m.knee,
                                         m.attack, m.release,   m.ratioSelector, m.autoGain,  m.autoRelease };
        EXPECT_EQ (actual, c.shown) << c.mode;
    }
    EXPECT_EQ (outputTitle (CompressorMode::Opto), "GAIN");
    EXPECT_EQ (outputTitle (CompressorMode::Clean), "OUTPUT");
}

TEST (ModePresentation, HelpTextsJoinLabelAndDescriptionWithAnEmDash)
{
    EXPECT_EQ (makeHelpText ("MIX", juce::String ("blend")), juce::String::fromUTF8 ("MIX \xe2\x80\x94 blend"));
    // Without a description the text still ends with the separator and a trailing space.
    EXPECT_EQ (makeHelpText ("MIX", std::nullopt), juce::String::fromUTF8 ("MIX \xe2\x80\x94 "));

    // The threshold's range begins with a true minus sign.
    EXPECT_TRUE (helpTexts::threshold().contains (juce::String::fromUTF8 ("\xe2\x88\x92"
                                                                          "60\xe2\x80\x93"
                                                                          "0 dB")));
    EXPECT_TRUE (outputHelpText (CompressorMode::Opto).startsWith ("GAIN"));

    // FET with every ratio button in changes the time texts, and only in FET.
    EXPECT_TRUE (isFetAll (CompressorMode::Fet, FetRatio::All));
    // FET ALL needs both the FET character and the All ratio.
    EXPECT_FALSE (isFetAll (CompressorMode::Tube, FetRatio::All));
    // OPTO hides its time knobs; their texts are CLEAN's.
    EXPECT_EQ (attackHelpText (CompressorMode::Opto, false), attackHelpText (CompressorMode::Clean, false));
    // For OPTO the fetAll flag is ignored, and CLEAN's texts are used either way.
    EXPECT_EQ (releaseHelpText (CompressorMode::Opto, true), releaseHelpText (CompressorMode::Clean, false));
    // Tube's text does not depend on fetAll.
    EXPECT_EQ (attackHelpText (CompressorMode::Tube, true), attackHelpText (CompressorMode::Tube, false));
}

TEST (ModePresentation, TimeHelpTextsReadAsTheyAlwaysHave)
{
    struct Case
    {
        CompressorMode mode;
        bool fetAll;
        const char* attack;
        const char* release;
    };
    const Case cases[] = {
        { CompressorMode::Fet, true,
          "ATTACK \xe2\x80\x94 how fast gain reduction clamps down; 14\xe2\x80\x93"
          "560 \xc2\xb5s in FET ALL (ALL runs 0.7\xc3\x97 the 20\xe2\x80\x93"
          "800 \xc2\xb5s range). Double-click resets",
          "RELEASE \xe2\x80\x94 recovery after the signal drops; 30\xe2\x80\x93"
          "660 ms in FET ALL (ALL runs 0.6\xc3\x97 the 50 ms\xe2\x80\x93"
          "1.1 s range), program-dependent. Double-click resets" },
        { CompressorMode::Fet, false,
          "ATTACK \xe2\x80\x94 how fast gain reduction clamps down; 20\xe2\x80\x93"
          "800 \xc2\xb5s in FET. Double-click resets",
          "RELEASE \xe2\x80\x94 recovery after the signal drops; 50 ms\xe2\x80\x93"
          "1.1 s in FET, program-dependent. Double-click resets" },
        { CompressorMode::Tube, false,
          "ATTACK \xe2\x80\x94 how fast gain reduction clamps down; 0.5\xe2\x80\x93"
          "300 ms in TUBE. Double-click resets",
          "RELEASE \xe2\x80\x94 recovery after the signal drops; 5 ms\xe2\x80\x93"
          "10 s in TUBE. Double-click resets" },
        { CompressorMode::Clean, false,
          "ATTACK \xe2\x80\x94 how fast gain reduction clamps down; 0.02\xe2\x80\x93"
          "300 ms in CLEAN. Double-click resets",
          "RELEASE \xe2\x80\x94 recovery after the signal drops; 5 ms\xe2\x80\x93"
          "4 s in CLEAN. Double-click resets" },
    };
    for (const auto& c : cases)
    {
        // The strings are compared exactly, including spacing and punctuation.
        EXPECT_EQ (attackHelpText (c.mode, c.fetAll), utf8 (c.attack)) << c.mode << " " << c.fetAll;
        EXPECT_EQ (releaseHelpText (c.mode, c.fetAll), utf8 (c.release)) << c.mode << " " << c.fetAll;
    }
}

TEST (ModePresentation, TimeHelpTextsSpanWhatTheTimeCurvesGive)
{
    // For each character the help text's first range is the knob's span on that character's
    // curve (OPTO, whose time knobs are hidden, describes CLEAN's), to the three digits written.
    for (const auto mode : characters)
    {
        for (const bool fetAll : { false, true })
        {
            // OPTO's texts describe CLEAN's ranges, so CLEAN's curve is the reference.
            const auto curveMode = mode == CompressorMode::Opto ? CompressorMode::Clean : mode;
            // Outside FET, fetAll still passes All to the curve. Because those texts ignore
            // fetAll, this also checks that the curve's span does not change with the ratio there.
            const int ratio = fetAll ? FetRatio::All : FetRatio::Ratio4;
            const auto where = std::to_string (mode) + (fetAll ? " ALL" : "");
            const struct
            {
                juce::String text;
                float (*curve) (int, float, int);
            } knobs[] = { { attackHelpText (mode, fetAll), attackTimeSeconds },
                          { releaseHelpText (mode, fetAll), releaseTimeSeconds } };
            for (const auto& knob : knobs)
            {
                const auto written = firstTimeRange (knob.text);
                ASSERT_TRUE (written.has_value()) << where << ": " << knob.text;
                // The curves take the character, a knob position from 0 to 1, and a ratio; the two
                // ends of the knob give the shortest and longest times.
                const auto shortest = static_cast<double> (knob.curve (curveMode, 0.0f, ratio));
                const auto longest = static_cast<double> (knob.curve (curveMode, 1.0f, ratio));
                // The written value must be within 0.5% of the curve; for 1.1 s that is ±0.0055 s.
                EXPECT_NEAR (written->shortest, shortest, shortest * 0.005) << where << ": " << knob.text;
                EXPECT_NEAR (written->longest, longest, longest * 0.005) << where << ": " << knob.text;
            }
        }
    }
}

TEST (ModePresentation, TimeRangesShareAUnitUnlessTheyReachSeconds)
{
    const struct
    {
        float shortest, longest;
        const char* text;
    } cases[] = {
        { 0.00002f, 0.0008f,
          "20\xe2\x80\x93"
          "800 \xc2\xb5s" },
        { 0.00002f, 0.3f,
          "0.02\xe2\x80\x93"
          "300 ms" },
        { 0.05f, 1.1f,
          "50 ms\xe2\x80\x93"
          "1.1 s" },
        { 0.00001f, 2.0f,
          "10 \xc2\xb5s\xe2\x80\x93"
          "2 s" },
        { 1.5f, 12.25f,
          "1.5\xe2\x80\x93"
          "12.3 s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (timeRangeText (c.shortest, c.longest), utf8 (c.text)) << c.text;
}

TEST (IntroAnimation, GroupsRevealInTurnAndTheGlowRisesLate)
{
    const IntroTiming timing;
    // With the default timing, the whole intro lasts 520 ms.
    EXPECT_FLOAT_EQ (introLengthMs (timing), 520.0f);

    // Before running, every group is invisible and offset by 8.
    const auto armed = introReveal (introArmed, 0.0f, 2, timing);
    EXPECT_FLOAT_EQ (armed.alpha, 0.0f);
    EXPECT_FLOAT_EQ (armed.slide, 8.0f);
    // Once finished, every group is fully shown regardless of time or group.
    const auto done = introReveal (introFinished, 0.0f, 0, timing);
    EXPECT_FLOAT_EQ (done.alpha, 1.0f);
    EXPECT_FLOAT_EQ (done.slide, 0.0f);

    // Group 0 over 0..280 ms, group 1 over 40..320 ms, group 2 over 80..360 ms.
    EXPECT_FLOAT_EQ (introReveal (introRunning, 0.0f, 0, timing).alpha, 0.0f);
    EXPECT_FLOAT_EQ (introReveal (introRunning, 280.0f, 0, timing).alpha, 1.0f);
    EXPECT_FLOAT_EQ (introReveal (introRunning, 80.0f, 2, timing).alpha, 0.0f);
    EXPECT_LT (introReveal (introRunning, 300.0f, 2, timing).alpha, 1.0f);
    EXPECT_FLOAT_EQ (introReveal (introRunning, 360.0f, 2, timing).alpha, 1.0f);
    const auto halfway = introReveal (introRunning, 150.0f, 1, timing);
    // The slide shrinks in step with the alpha: slide = (1 − alpha) x 8.
    EXPECT_NEAR (halfway.slide, (1.0f - halfway.alpha) * 8.0f, 1e-5f);

    EXPECT_FLOAT_EQ (introGlow (introArmed, 0.0f, timing), 0.0f);
    // The glow stays at zero until at least 156 ms and is full by the end, 520 ms.
    EXPECT_FLOAT_EQ (introGlow (introRunning, 156.0f, timing), 0.0f);
    EXPECT_GT (introGlow (introRunning, 300.0f, timing), 0.0f);
    EXPECT_FLOAT_EQ (introGlow (introRunning, 520.0f, timing), 1.0f);
    EXPECT_FLOAT_EQ (introGlow (introFinished, 0.0f, timing), 1.0f);
}
