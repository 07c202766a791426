// The characters' presentation tables and the opening animation's curve, without a window.
#include "editor/IntroAnimation.h"
#include "editor/ModePresentation.h"

#include <gtest/gtest.h>

using namespace compui;

TEST (ModePresentation, EachCharacterHasItsLightAndLighterTint)
{
    const juce::uint32 lights[] = { 0xFFFF4A2Bu, 0xFFF2C14Eu, 0xFFFF9D45u, 0xFF6BD9FFu };
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ (modeLightColour (mode).getARGB(), lights[mode]) << mode;
    EXPECT_EQ (modeLightColour (-1), modeLightColour (0));
    EXPECT_EQ (modeLightColour (9), modeLightColour (0));

    // Each channel 1 / 1.35 of the way to white, truncated; alpha kept.
    EXPECT_EQ (lighterTint (juce::Colour (0xFFFF4A2Bu)).getARGB(), 0xFFFF7861u);
    EXPECT_EQ (lighterTint (juce::Colour (0x80000000u)).getARGB(), 0x80424242u);
}

TEST (ModePresentation, EachCharacterShowsItsOwnControls)
{
    struct Case
    {
        int mode;
        std::vector<bool> shown; // input, threshold, peakReduction, ratioKnob, knee, attack, release, selector, autoGain, autoRelease
    };
    const Case cases[] = {
        { 0, { true, false, false, false, false, true, true, true, false, false } },
        { 1, { false, false, true, false, false, false, false, false, false, false } },
        { 2, { false, true, false, true, false, true, true, false, true, false } },
        { 3, { false, true, false, true, true, true, true, false, true, true } },
    };
    for (const auto& c : cases)
    {
        const auto m = modeControls (c.mode);
        const std::vector<bool> actual { m.input, m.threshold, m.peakReduction, m.ratioKnob, m.knee,
                                         m.attack, m.release, m.ratioSelector, m.autoGain, m.autoRelease };
        EXPECT_EQ (actual, c.shown) << c.mode;
    }
    EXPECT_EQ (outputTitle (1), "GAIN");
    EXPECT_EQ (outputTitle (3), "OUTPUT");
}

TEST (ModePresentation, HelpTextsJoinLabelAndDescriptionWithAnEmDash)
{
    EXPECT_EQ (makeHelpText ("MIX", juce::String ("blend")), juce::String::fromUTF8 ("MIX \xe2\x80\x94 blend"));
    EXPECT_EQ (makeHelpText ("MIX", std::nullopt), juce::String::fromUTF8 ("MIX \xe2\x80\x94 "));

    // The threshold's range begins with a true minus sign.
    EXPECT_TRUE (helpTexts::threshold().contains (juce::String::fromUTF8 ("\xe2\x88\x92" "60\xe2\x80\x93" "0 dB")));
    EXPECT_TRUE (outputHelpText (1).startsWith ("GAIN"));

    // FET with every ratio button in changes the time texts, and only in FET.
    EXPECT_TRUE (isFetAll (0, 4));
    EXPECT_FALSE (isFetAll (2, 4));
    EXPECT_NE (attackHelpText (0, true), attackHelpText (0, false));
    EXPECT_NE (releaseHelpText (0, true), releaseHelpText (0, false));
    EXPECT_TRUE (attackHelpText (0, true).contains (juce::String::fromUTF8 ("14\xe2\x80\x93" "560 \xc2\xb5s")));
    EXPECT_EQ (attackHelpText (1, false), attackHelpText (3, false)); // OPTO shares CLEAN's text
}

TEST (IntroAnimation, GroupsRevealInTurnAndTheGlowRisesLate)
{
    const IntroTiming timing;
    EXPECT_FLOAT_EQ (introLengthMs (timing), 520.0f);

    const auto armed = introReveal (introArmed, 0.0f, 2, timing);
    EXPECT_FLOAT_EQ (armed.alpha, 0.0f);
    EXPECT_FLOAT_EQ (armed.slide, 8.0f);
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
    EXPECT_NEAR (halfway.slide, (1.0f - halfway.alpha) * 8.0f, 1e-5f);

    EXPECT_FLOAT_EQ (introGlow (introArmed, 0.0f, timing), 0.0f);
    EXPECT_FLOAT_EQ (introGlow (introRunning, 156.0f, timing), 0.0f);
    EXPECT_GT (introGlow (introRunning, 300.0f, timing), 0.0f);
    EXPECT_FLOAT_EQ (introGlow (introRunning, 520.0f, timing), 1.0f);
    EXPECT_FLOAT_EQ (introGlow (introFinished, 0.0f, timing), 1.0f);
}
