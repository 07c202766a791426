/*
 * Pins the kit's font and colour helpers. kitFont and kitFontKerned must give the default
 * sans-serif face in a real bold or regular style at the asked height, clamped to 0.1..10000, with
 * kerning that adds width in proportion to the height. Palette constants must keep fixed ARGB
 * values, with emberBright derived from ember and emberPale set on its own, and the transparent
 * none colour must leave pixels untouched.
 */
#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/Palette.h"

#include <gtest/gtest.h>

using rarozed::glass::kitFont;
using rarozed::glass::kitFontKerned;
namespace palette = rarozed::glass::palette;

TEST (KitFont, IsTheDefaultSansSerifInTheAskedStyleAndHeight)
{
    for (const bool bold : { false, true })
    {
        const auto font = kitFont (10.5f, bold);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (font.getTypefaceStyle(), bold ? "Bold" : "Regular");
        EXPECT_FLOAT_EQ (font.getHeight(), 10.5f);
        EXPECT_EQ (font.isBold(), bold);
        EXPECT_FALSE (font.isUnderlined());
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f);
    }
}

TEST (KitFont, BoldFaceIsReallyABoldFace)
{
    // A style the system can't supply would silently fall back to the regular face.
    const juce::String sample ("THRESHOLD");
    // Bold glyphs are wider, so a larger width for the same text is the sign of a distinct bold
    // face.
    EXPECT_GT (kitFont (14.0f, true).getStringWidthFloat (sample), kitFont (14.0f, false).getStringWidthFloat (sample));
}

TEST (KitFont, HeightsOutsideTheFontsRangeAreClampedNotRefused)
{
    // Zero is raised to the minimum 0.1 and 20000 lowered to the maximum 10000; neither is
    // refused.
    EXPECT_FLOAT_EQ (kitFont (0.0f, false).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (kitFont (20000.0f, false).getHeight(), 10000.0f);
}

TEST (KitFont, KerningWidensTextByTheFactorOfTheHeightPerCharacter)
{
    const juce::String sample ("AUTO GAIN");
    const auto plain = kitFont (10.5f, true);
    const auto kerned = kitFontKerned (10.5f, 0.08f, true);

    EXPECT_EQ (kerned.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (kerned.getHeight(), 10.5f);
    EXPECT_FLOAT_EQ (kerned.getExtraKerningFactor(), 0.08f);

    const auto extra = kerned.getStringWidthFloat (sample) - plain.getStringWidthFloat (sample);
    // The extra width is factor × height per character: 0.08 × 10.5 × 9 characters of AUTO GAIN,
    // space included, is 7.56 px.
    EXPECT_NEAR (extra, 0.08f * 10.5f * (float) sample.length(), 0.01f);
}

TEST (KitPalette, DerivedAndIndependentAccents)
{
    // emberBright must equal ember.brighter(0.35) exactly, while emberPale is not derived that way
    // and is checked against its own value.
    EXPECT_EQ (palette::ember.brighter (0.35f), palette::emberBright);
    EXPECT_EQ (palette::emberBright.getARGB(), 0xFFFF7861u);
    EXPECT_NE (palette::emberPale, palette::emberBright);
    EXPECT_EQ (palette::emberPale.getARGB(), 0xFFFF7D57u);
}

TEST (KitPalette, ConstantsHoldTheirValues)
{
    struct Case
    {
        juce::Colour colour;
        juce::uint32 argb;
    };
    const Case cases[] = {
        { palette::ember, 0xFFFF4A2Bu },      { palette::backdrop, 0xFF050608u },  { palette::ink, 0xFF0B0D11u },
        { palette::panel, 0xFF1B1F26u },      { palette::panelHigh, 0xFF242933u }, { palette::panelLow, 0xFF14161Cu },
        { palette::well, 0xFF10141Au },       { palette::edge, 0xFF272C35u },      { palette::rule, 0xFF1A1E25u },
        { palette::textBright, 0xFFF2F5F8u }, { palette::text, 0xFFC4CAD3u },      { palette::textMuted, 0xFF79818Cu },
        { palette::textFaint, 0xFF4E555Fu },  { palette::meterCyan, 0xFF86D4F2u }, { palette::meterDeep, 0xFF23384Fu },
        { palette::meterHold, 0xFFC6D6E4u },  { palette::white, 0xFFFFFFFFu },     { palette::black, 0xFF000000u },
        { palette::none, 0x00000000u },
    };
    // Each constant is compared as a full ARGB word, alpha included.
    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb);
}

TEST (KitPalette, FractionalAlphaRoundsToTheNearestChannelValue)
{
    EXPECT_EQ (palette::text.withAlpha (0.38f).getAlpha(), 97); // 96.9 rounds up
}

TEST (KitPalette, NoneLeavesPixelsUntouched)
{
    // Every pixel must still be panel after a fill and a stroked outline in none, so drawing in
    // the fully transparent colour changes nothing.
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    image.clear (image.getBounds(), palette::panel);
    {
        juce::Graphics g (image);
        g.setColour (palette::none);
        g.fillRect (image.getBounds());
        g.drawRoundedRectangle (2.0f, 2.0f, 12.0f, 12.0f, 4.0f, 1.4f);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getARGB(), palette::panel.getARGB()) << x << "," << y;
}
