/*
 * Checks the text each compressor knob shows and accepts in each of the four characters, chosen by
 * the mode parameter (0 to 3). Knobs are built from knobTable through KnobInParent against a real
 * CompressorAudioProcessor, and setPlain changes parameters afterwards, so the texts must follow
 * live values rather than values copied when a knob was made. The tests cover defaults per
 * character, factory programs, the rounding of the formatting helpers, typed entry through each
 * knob's value box, and the error tooltip that names the allowed range. In the tables ~ stands for
 * µ and ^ for μ, swapped in just before comparing.
 */
#include "KnobTestSupport.h"
#include "plugin/FactoryPrograms.h"

#include <gtest/gtest.h>

#include <map>

using namespace knobtest;
using namespace compui;

namespace
{
// Two different code points for "micro": shown texts use micro, while typed input accepts both.
const juce::String micro = juce::String::charToString (static_cast<juce::juce_wchar> (0x00b5));
const juce::String greekMu = juce::String::charToString (static_cast<juce::juce_wchar> (0x03bc));

// "µ" written as ~ in the tables below, so they stay plain ASCII.
juce::String withMicro (const char* text)
{
    return juce::String (text).replace ("~", micro);
}

// The text a bound knob shows for its parameter's current value.
juce::String shownText (KnobInParent& k)
{
    // Uses the slider's own value-to-text function at its current value, so the result follows the
    // parameter the knob is bound to.
    return k.knob->slider.getTextFromValue (k.knob->slider.getValue());
}

// One knob per knobTable entry, pushed in table order and built with 0 as KnobInParent's last
// argument.
struct ElevenKnobs
{
    CompressorAudioProcessor processor;
    std::vector<std::unique_ptr<KnobInParent>> knobs;

    ElevenKnobs()
    {
        for (const auto& entry : knobTable())
            knobs.push_back (std::make_unique<KnobInParent> (processor, entry, 0));
    }

    std::map<juce::String, juce::String> texts()
    {
        std::map<juce::String, juce::String> result;
        // Index i of knobs matches index i of knobTable because the constructor pushed them in
        // table order, so results are keyed by title.
        for (size_t i = 0; i < knobs.size(); ++i)
            result[knobTable()[i].title] = shownText (*knobs[i]);
        return result;
    }
};
} // namespace

TEST (ValueTexts, EveryKnobAtItsDefaultInEveryCharacter)
{
    // INPUT, THRESHOLD, PEAK REDUCTION, RATIO, KNEE, ATTACK, RELEASE, MIX, OUTPUT, SC HPF, LINK
    const char* const expected[4][11] = {
        { "0.0 dB", "-18.0 dB", "40 %", "4.00:1", "6.0 dB", "73 ~s", "235 ms", "100 %", "0.0 dB", "OFF", "100 %" },
        { "0.0 dB", "-18.0 dB", "40 %", "4.00:1", "6.0 dB", "10.00 ms", "60.00 ms", "100 %", "0.0 dB", "OFF", "100 %" },
        { "0.0 dB", "-18.0 dB", "40 %", "4.00:1", "6.0 dB", "4.69 ms", "224 ms", "100 %", "0.0 dB", "OFF", "100 %" },
        { "0.0 dB", "-18.0 dB", "40 %", "4.00:1", "6.0 dB", "579 ~s", "141 ms", "100 %", "0.0 dB", "OFF", "100 %" },
    };
    // expected[mode][i] follows knobTable order, so the column order in the comment above must
    // match the table.
    ElevenKnobs s;
    for (int mode = 0; mode < 4; ++mode)
    {
        setPlain (s.processor, ParamIds::mode, static_cast<float> (mode));
        for (size_t i = 0; i < knobTable().size(); ++i)
            EXPECT_EQ (shownText (*s.knobs[i]), withMicro (expected[mode][i]))
                << knobTable()[i].title << " in mode " << mode;
    }

    // Automatic release: CLEAN reads AUTO whatever the knob says; TUBE keeps its time.
    setPlain (s.processor, ParamIds::autoRelease, 1.0f);
    // The loop left mode at 3, the character whose defaults the cleanDefaults table below repeats;
    // knob 6 is RELEASE in table order.
    EXPECT_EQ (shownText (*s.knobs[6]), "AUTO");
    setPlain (s.processor, ParamIds::mode, 2.0f);
    // 224 ms equals the mode 2 default in the table above, so turning on automatic release did not
    // change the knob's own value.
    EXPECT_EQ (shownText (*s.knobs[6]), "224 ms");
}

TEST (ValueTexts, FactoryProgramsReadAsTheirSettings)
{
    // Only what differs from the defaults in the program's character is listed.
    struct Program
    {
        std::map<juce::String, const char*> texts;
    };
    // The same texts as the mode 3 row of the defaults table above.
    const std::map<juce::String, const char*> cleanDefaults {
        { "INPUT", "0.0 dB" },  { "THRESHOLD", "-18.0 dB" }, { "PEAK REDUCTION", "40 %" }, { "RATIO", "4.00:1" },
        { "KNEE", "6.0 dB" },   { "ATTACK", "579 ~s" },      { "RELEASE", "141 ms" },      { "MIX", "100 %" },
        { "OUTPUT", "0.0 dB" }, { "SC HPF", "OFF" },         { "LINK", "100 %" },
    };
    // Rows are in program order, so row p matches factoryPrograms()[p] and setCurrentProgram(p);
    // the first row is empty, so that program must read exactly the defaults.
    const std::vector<Program> programs {
        { {} },
        { { { "INPUT", "6.0 dB" }, { "ATTACK", "105 ~s" }, { "RELEASE", "108 ms" }, { "OUTPUT", "-3.0 dB" } } },
        { { { "PEAK REDUCTION", "45 %" }, { "ATTACK", "10.00 ms" }, { "RELEASE", "60.00 ms" }, { "OUTPUT", "2.0 dB" } } },
        { { { "THRESHOLD", "-26.0 dB" }, { "ATTACK", "12.25 ms" }, { "RELEASE", "71.50 ms" } } },
        { { { "THRESHOLD", "-22.0 dB" },
            { "RATIO", "2.00:1" },
            { "KNEE", "12.0 dB" },
            { "ATTACK", "70.91 ms" },
            { "RELEASE", "AUTO" } } },
        { { { "INPUT", "9.0 dB" }, { "ATTACK", "128 ~s" }, { "RELEASE", "164 ms" }, { "MIX", "55 %" } } }, // ALL
        { { { "INPUT", "12.0 dB" }, { "ATTACK", "265 ~s" }, { "RELEASE", "172 ms" }, { "MIX", "35 %" } } },
        { { { "PEAK REDUCTION", "25 %" }, { "ATTACK", "10.00 ms" }, { "RELEASE", "60.00 ms" } } },
    };
    // A program added without a row, or a row without a program, fails here instead of being
    // skipped silently.
    ASSERT_EQ (factoryPrograms().size(), programs.size());

    ElevenKnobs s;
    for (size_t p = 0; p < programs.size(); ++p)
    {
        s.processor.setCurrentProgram (static_cast<int> (p));
        // Each program starts from the defaults and overrides only the titles it lists.
        auto expected = cleanDefaults;
        for (const auto& [title, text] : programs[p].texts)
            expected[title] = text;
        for (const auto& [title, text] : s.texts())
            EXPECT_EQ (text, withMicro (expected[title])) << factoryPrograms()[p].name << ": " << title;
    }
}

TEST (ValueTexts, NumberForms)
{
    // The rows set the rounding rules: -0.04 dB reads 0.0 and never -0.0; halves round away from
    // zero (0.25 gives 0.3); percent shows whole numbers but keeps one decimal for 40.5; SC HPF
    // reads OFF up to 21 Hz and cuts 80.7 down to 80.
    struct Case
    {
        juce::String text;
        const char* expected;
    };
    // formatRatio's second argument is the character: in mode 2 the ratio is held to 1.50–10.00,
    // so 1.1 reads 1.50:1 and 20 reads 10.00:1. Time units switch by size: below 1 ms in µs, from
    // 1 ms two decimals in ms, from 100 ms whole ms, from 1 s two decimals in seconds.
    const Case cases[] = {
        { formatDecibels (-0.04f), "0.0 dB" },
        { formatDecibels (-0.0f), "0.0 dB" },
        { formatDecibels (-18.0f), "-18.0 dB" },
        { formatDecibels (0.05f), "0.1 dB" },
        { formatDecibels (-0.05f), "-0.1 dB" },
        { formatDecibels (0.25f), "0.3 dB" }, // halfway: away from zero
        { formatDecibels (-0.25f), "-0.3 dB" },
        { formatThresholdEntry (-24.0f), "-24.0 dB" },
        { formatPercent (40.0f), "40 %" },
        { formatPercent (40.5f), "40.5 %" },
        { formatPercent (100.0f), "100 %" },
        { formatPercent (-0.004f), "0 %" },
        { formatRatio (4.0f, 3), "4.00:1" },
        { formatRatio (1.1f, 3), "1.10:1" },
        { formatRatio (1.1f, 2), "1.50:1" },
        { formatRatio (20.0f, 2), "10.00:1" },
        { formatRatio (1.125f, 3), "1.13:1" },
        { formatScHpf (20.0f), "OFF" },
        { formatScHpf (21.0f), "OFF" },
        { formatScHpf (22.0f), "22 Hz" },
        { formatScHpf (80.7f), "80 Hz" },
        { formatTimeSeconds (0.00002f), "20 ~s" },
        { formatTimeSeconds (0.0008f), "800 ~s" },
        { formatTimeSeconds (0.001f), "1.00 ms" },
        { formatTimeSeconds (0.05f), "50.00 ms" },
        { formatTimeSeconds (0.1f), "100 ms" },
        { formatTimeSeconds (0.25f), "250 ms" },
        { formatTimeSeconds (1.0f), "1.00 s" },
        { formatTimeSeconds (1.1f), "1.10 s" },
        { formatTimeSeconds (10.0f), "10.00 s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, withMicro (c.expected));
}

TEST (ValueTexts, NoLegalDecibelValueReadsMinusZero)
{
    CompressorAudioProcessor processor;
    // Sweeps each decibel range in 0.01 steps a little past its end, snapping every value to a
    // legal one, and fails on any text beginning "-0.0".
    for (const auto* id : { ParamIds::input, ParamIds::threshold, ParamIds::knee, ParamIds::output })
    {
        const auto& range = processor.apvts.getParameter (id)->getNormalisableRange();
        for (float v = range.start; v <= range.end + 0.05f; v += 0.01f)
        {
            const auto text = formatDecibels (range.snapToLegalValue (v));
            ASSERT_FALSE (text.startsWith ("-0.0")) << id << " " << v;
        }
    }
}

TEST (ValueTexts, TextsReadTheLiveParameterValuesAtEveryCall)
{
    // Made once, as the editor installs them: later changes of mode, FET ratio and automatic
    // release show at the next call.
    CompressorAudioProcessor processor;
    // live is bound to the processor's parameter state, and the text objects below read from it at
    // each call.
    const auto live = LiveModeValues::of (processor.apvts);
    const auto ratio = ratioTexts (live);
    const auto attack = attackTexts (live);
    const auto release = releaseTexts (live);

    setPlain (processor, ParamIds::mode, 0.0f);
    // In mode 0 the attack text depends on the FET ratio: the same knob value 0 reads 20 µs, then
    // 14 µs once fetRatio is 4.
    EXPECT_EQ (attack.format (0.0f), withMicro ("20 ~s"));
    setPlain (processor, ParamIds::fetRatio, 4.0f);
    EXPECT_EQ (attack.format (0.0f), withMicro ("14 ~s"));
    EXPECT_EQ (release.format (100.0f), "660 ms");
    setPlain (processor, ParamIds::mode, 2.0f);
    EXPECT_EQ (ratio.format (20.0f), "10.00:1");
    // The mode 2 ratio range ends at 10, so parse refuses 12; in mode 3 the same text is accepted.
    EXPECT_FALSE (ratio.parse ("12").has_value());
    setPlain (processor, ParamIds::mode, 3.0f);
    EXPECT_EQ (ratio.format (20.0f), "20.00:1");
    EXPECT_EQ (ratio.parse ("12"), 12.0f);
    setPlain (processor, ParamIds::autoRelease, 1.0f);
    EXPECT_EQ (release.format (50.0f), "AUTO");

    // Without live values the texts read the parameters' defaults: Clean, 4:1, no automatic release.
    const auto unbound = releaseTexts ({});
    EXPECT_EQ (unbound.format (50.0f), "141 ms");
    // Bypass gets no formatter, so format is empty.
    EXPECT_FALSE (knobTexts ("bypass", live).format);
    // Upper-case "DB" is accepted as a unit.
    EXPECT_EQ (parseThresholdEntry ("-30 DB"), -30.0f);
}

namespace
{
struct Typed
{
    const char* parameterId;
    int mode;
    const char* text;              // ~ stands for µ (U+00B5), ^ for μ (U+03BC)
    std::optional<float> expected; // nothing: refused, the box shows its error
};

// Attack and release expect plain knob values, not times: in mode 2, 5 ms sets 36 and 300 ms sets
// 100, so the box turns the typed time back into a knob position. Out-of-range texts are refused,
// never clamped ("301 ms", "25 dB"). Accepted values are snapped: "45.3%" gives 45.5 and "2.344"
// gives 2.34. In mode 1 the attack accepts only 10 ms, with room for 10.00005, while 9.9 and 11
// are refused. "OFF" sets the SC HPF to 20.
const Typed typedCases[] = {
    { ParamIds::input, 3, "-12 dB", -12.0f },
    { ParamIds::input, 3, " 6.5 DB ", 6.5f },
    { ParamIds::input, 3, "3", 3.0f },
    { ParamIds::input, 3, "25 dB", std::nullopt },
    { ParamIds::input, 3, "abc", std::nullopt },
    { ParamIds::threshold, 3, "-30db", -30.0f },
    { ParamIds::threshold, 3, "1 dB", std::nullopt },
    { ParamIds::knee, 3, "12 Db", 12.0f },
    { ParamIds::output, 3, "-24.5", std::nullopt },
    { ParamIds::peakReduction, 1, "45 %", 45.0f },
    { ParamIds::peakReduction, 1, "45.3%", 45.5f },
    { ParamIds::peakReduction, 1, "101 %", std::nullopt },
    { ParamIds::mix, 3, "55", 55.0f },
    { ParamIds::mix, 3, "-1 %", std::nullopt },
    { ParamIds::link, 3, "50%", 50.0f },
    { ParamIds::ratio, 3, "12:1", 12.0f },
    { ParamIds::ratio, 3, "2.344", 2.34f },
    { ParamIds::ratio, 3, "1.05:1", std::nullopt },
    { ParamIds::ratio, 2, "12", std::nullopt },
    { ParamIds::ratio, 2, "10:1", 10.0f },
    { ParamIds::ratio, 2, "1.4", std::nullopt },
    { ParamIds::scHpf, 3, " OFF ", 20.0f },
    { ParamIds::scHpf, 3, "oFf", 20.0f },
    { ParamIds::scHpf, 3, "120hz", 120.0f },
    { ParamIds::scHpf, 3, "120 Hz", 120.0f },
    { ParamIds::scHpf, 3, "600 Hz", std::nullopt },
    { ParamIds::scHpf, 3, "offf", std::nullopt },
    // Times: a bare number is ms; units in any case and with or without a space.
    { ParamIds::attack, 2, "5", 36.0f },
    { ParamIds::attack, 2, "5 ms", 36.0f },
    { ParamIds::attack, 2, "5MS", 36.0f },
    { ParamIds::attack, 2, "0.3 s", 100.0f },
    { ParamIds::attack, 2, "300ms", 100.0f },
    { ParamIds::attack, 2, "301 ms", std::nullopt },
    { ParamIds::attack, 2, "0.5 ms", 0.0f },
    { ParamIds::attack, 2, "500 us", 0.0f },
    { ParamIds::attack, 2, "500US", 0.0f },
    { ParamIds::attack, 2, "500 ~s", 0.0f },
    { ParamIds::attack, 2, "500 ^s", 0.0f },
    { ParamIds::attack, 2, "0", std::nullopt },
    { ParamIds::attack, 2, "-5", std::nullopt },
    { ParamIds::attack, 2, "5 sec", std::nullopt },
    { ParamIds::attack, 3, "20 ~s", 0.0f },
    { ParamIds::attack, 3, "5 us", std::nullopt },
    { ParamIds::attack, 0, "100 us", 43.6f },
    { ParamIds::attack, 0, "1 ms", std::nullopt },
    { ParamIds::attack, 1, "10 ms", 50.0f },
    { ParamIds::attack, 1, "10.00005", 50.0f },
    { ParamIds::attack, 1, "11 ms", std::nullopt },
    { ParamIds::attack, 1, "9.9 ms", std::nullopt },
    { ParamIds::release, 3, "4 s", 100.0f },
    { ParamIds::release, 3, "4.1 S", std::nullopt },
    { ParamIds::release, 3, "1s", 79.3f },
    { ParamIds::release, 3, "5", 0.0f },
    { ParamIds::release, 2, "10 s", 100.0f },
    { ParamIds::release, 0, "1.1 s", 100.0f },
    { ParamIds::release, 0, "40 ms", std::nullopt },
};
} // namespace

TEST (ValueTexts, TypedInputsPerKnobAndCharacter)
{
    CompressorAudioProcessor processor;
    std::map<juce::String, std::unique_ptr<KnobInParent>> knobs;
    for (const auto& entry : knobTable())
        knobs[entry.parameterId] = std::make_unique<KnobInParent> (processor, entry, 3);

    for (const auto& c : typedCases)
    {
        // The case text is read as UTF-8 so the µ and μ characters survive, then ~ and ^ are
        // swapped for them.
        const auto text = juce::String (juce::CharPointer_UTF8 (c.text)).replace ("~", micro).replace ("^", greekMu);
        setPlain (processor, ParamIds::mode, static_cast<float> (c.mode));
        auto& box = knobs[c.parameterId]->knob->valueBox;
        // Start from the end of the range away from the typed value, so an accepted text always sets it.
        auto* parameter = processor.apvts.getParameter (c.parameterId);
        // If the typed value lies in the lower half of the range, start at the top (1.0),
        // otherwise at the bottom (0.0); refused cases always start at 0.
        const bool typedIsLow = c.expected.has_value() && parameter->convertTo0to1 (*c.expected) < 0.5f;
        parameter->setValueNotifyingHost (typedIsLow ? 1.0f : 0.0f);
        // The baseline that a refused entry must leave untouched.
        const auto before = plainValue (processor, c.parameterId);

        box.openEditor();
        ASSERT_TRUE (box.isEditing());
        box.getTextEditor().setText (text, false);
        // commitEditor reports whether the text was accepted.
        const auto accepted = box.commitEditor();
        EXPECT_EQ (accepted, c.expected.has_value()) << c.parameterId << " \"" << c.text << "\" mode " << c.mode;
        if (c.expected.has_value())
            EXPECT_NEAR (plainValue (processor, c.parameterId), *c.expected, 1e-4f)
                << c.parameterId << " \"" << c.text << "\" mode " << c.mode;
        else
            EXPECT_EQ (plainValue (processor, c.parameterId), before) << c.parameterId << " \"" << c.text << "\"";
        // Closing leaves the box ready for a later case on the same knob.
        box.closeEditor();
    }
}

TEST (ValueTexts, RefusedValueNamesTheRangeInTheKnobsOwnTexts)
{
    struct Case
    {
        const char* parameterId;
        int mode;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { ParamIds::attack, 2, "301 ms", "Invalid value. Enter 500 ~s to 300 ms" },
        { ParamIds::release, 0, "2 s", "Invalid value. Enter 50.00 ms to 1.10 s" },
        { ParamIds::ratio, 2, "12", "Invalid value. Enter 1.50:1 to 10.00:1" },
        { ParamIds::scHpf, 3, "10", "Invalid value. Enter OFF to 500 Hz" },
        { ParamIds::input, 3, "30", "Invalid value. Enter -24.0 dB to 24.0 dB" },
    };
    CompressorAudioProcessor processor;
    for (const auto& c : cases)
    {
        setPlain (processor, ParamIds::mode, static_cast<float> (c.mode));
        // Finds the table entry for the case's parameter; every parameter in the case list must be
        // in knobTable, since find_if's result is used without a check.
        const auto entry = *std::find_if (knobTable().begin(), knobTable().end(),
                                          [&c] (const KnobEntry& k)
                                          { return juce::String (k.parameterId) == c.parameterId; });
        // A fresh knob for each case, built with the case's mode as its last argument.
        KnobInParent k (processor, entry, c.mode);
        auto& box = k.knob->valueBox;
        box.openEditor();
        box.getTextEditor().setText (c.text, false);
        EXPECT_FALSE (box.commitEditor());
        EXPECT_TRUE (box.isShowingError());
        // The message gives the range ends in the knob's own texts: mode 2 attack from 500 µs,
        // mode 0 release in ms and s, SC HPF's low end as OFF.
        EXPECT_EQ (box.getTextEditor().getTooltip(), withMicro (c.message)) << c.parameterId;
    }
}
