/*
 * Checks GlassLookAndFeel by painting controls into images and testing single pixels, alongside
 * its colour table, fonts and glow sprite cache. Helpers paint a rotary through drawRotarySlider
 * over a fixed sweep and find points on its circles, so tests can sample the track, arc and dot at
 * known angles. Most pictures are also saved as PNGs through visualtest for inspection by eye,
 * while the assertions compare colours within tolerances through near. Accents change through
 * setAccent, and several tests show that later paints and cached sprites follow the new accents.
 */
#include "VisualTestSupport.h"

#include "ui-kit/glass/GlassLookAndFeel.h"
#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/PanelDrawing.h"
#include "ui-kit/glass/Palette.h"

#include <cmath>

using rarozed::glass::GlassLookAndFeel;
namespace palette = rarozed::glass::palette;
using visualtest::near;

namespace
{
// The sweep runs from 1.25π to 2.75π, 270 degrees clockwise from twelve o'clock: the start lies
// lower left, the end lower right, and the midpoint 2π is at twelve o'clock.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.25f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.75f;

// Angles run clockwise from twelve o'clock, hence sine for x and minus cosine for y in screen
// coordinates; for example, angle 2π at radius 40 around (60, 60) gives (60, 20).
juce::Point<int> onCircle (float cx, float cy, float radius, float angle)
{
    return { juce::roundToInt (cx + radius * std::sin (angle)), juce::roundToInt (cy - radius * std::cos (angle)) };
}

// Paints only the rotary, at position 0..1 of the sweep, into a new square image and returns it;
// the slider is passed so its state, such as being enabled, can affect the drawing.
juce::Image paintRotary (GlassLookAndFeel& lnf, juce::Slider& slider, int size, float position)
{
    auto image = visualtest::makeImage (size, size);
    juce::Graphics g (image);
    slider.setBounds (0, 0, size, size);
    lnf.drawRotarySlider (g, 0, 0, size, size, position, startAngle, endAngle, slider);
    return image;
}
} // namespace

TEST (GlassLookAndFeelTest, ColourTableAndAccents)
{
    GlassLookAndFeel lnf;
    // A fresh look and feel already answers these component colour ids with palette colours.
    EXPECT_EQ (lnf.findColour (juce::ResizableWindow::backgroundColourId), palette::backdrop);
    EXPECT_EQ (lnf.findColour (juce::Label::textColourId), palette::text);
    EXPECT_EQ (lnf.findColour (juce::Slider::textBoxOutlineColourId), palette::none);
    EXPECT_EQ (lnf.findColour (juce::TextEditor::backgroundColourId), palette::panel);
    EXPECT_EQ (lnf.findColour (juce::ComboBox::arrowColourId), palette::textMuted);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::textColourId), palette::text);

    EXPECT_EQ (lnf.getAccent(), palette::ember);
    EXPECT_EQ (lnf.getSecondaryAccent(), palette::emberBright);

    // The accent's own alpha is replaced where an alpha is given.
    lnf.setAccent (juce::Colour (0x806bd9ff), juce::Colour (0xffa0e8ff));
    // Only the alpha byte differs between these expectations and the accent: 0xe6 for the menu
    // highlight and 0x59 for the text highlight, while the caret keeps the accent's own 0x80.
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xe66bd9ff));
    // Highlighted menu text stays the dark ink colour whatever the accent.
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedTextColourId), palette::ink);
    EXPECT_EQ (lnf.findColour (juce::TextEditor::highlightColourId), juce::Colour (0x596bd9ff));
    EXPECT_EQ (lnf.findColour (juce::CaretComponent::caretColourId), juce::Colour (0x806bd9ff));
}

TEST (GlassLookAndFeelTest, FontsFollowTheKitStyles)
{
    GlassLookAndFeel lnf;
    juce::TextButton button;
    juce::ComboBox box;
    // The height argument 40 does not set the font: button text stays bold at 10.5, with kerning
    // 0.08.
    EXPECT_TRUE (lnf.getTextButtonFont (button, 40).isBold());
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 40).getHeight(), 10.5f);
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 40).getExtraKerningFactor(), 0.08f);
    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getExtraKerningFactor(), 0.06f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 13.0f);
    EXPECT_FALSE (lnf.getPopupMenuFont().isBold());

    juce::Slider slider;
    slider.setLookAndFeel (&lnf);
    // A text box gives the slider a value Label child; the value font is 13.5, and the
    // feTightValue property shrinks it to 10.5.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    EXPECT_FLOAT_EQ (GlassLookAndFeel::getValueFontSize (slider), 13.5f);
    slider.getProperties().set ("feTightValue", true);
    EXPECT_FLOAT_EQ (GlassLookAndFeel::getValueFontSize (slider), 10.5f);

    // The slider's value label takes the value font; other labels keep their own.
    juce::Label* valueLabel = nullptr;
    // Takes the last Label child found; the assertion below only requires that one exists.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueLabel = label;
    ASSERT_NE (valueLabel, nullptr);
    EXPECT_FLOAT_EQ (lnf.getLabelFont (*valueLabel).getHeight(), 10.5f);
    EXPECT_TRUE (lnf.getLabelFont (*valueLabel).isBold());
    // When edited, the value label is outlined in the accent at 60% alpha.
    EXPECT_EQ (valueLabel->findColour (juce::Label::outlineWhenEditingColourId), lnf.getAccent().withAlpha (0.6f));

    // A label outside any slider keeps its own 21-high font, so only the value label is restyled.
    juce::Label plain ("plain", "x");
    plain.setFont (juce::Font (21.0f));
    EXPECT_FLOAT_EQ (lnf.getLabelFont (plain).getHeight(), 21.0f);
    slider.setLookAndFeel (nullptr);
}

TEST (GlassLookAndFeelTest, SpriteCacheStoresByRequestedSizeAndReplacesTheLeastRecentSlot)
{
    GlassLookAndFeel lnf;

    // A tiny request renders the smallest dot (8 px plus margins) but is stored under its own size.
    const auto& tiny = lnf.getGlowSprite (5, 1.0f);
    // An 8 px dot plus a 3 px margin on each side gives 14 px, yet slot 0 records the asked size
    // 5, so the next request for 5 is a hit.
    EXPECT_EQ (tiny.getWidth(), 8 + 2 * 3);
    EXPECT_EQ (lnf.getSpriteCache()[0].size, 5);

    for (int size = 10; size < 33; ++size) // fills the other 23 slots
        lnf.getGlowSprite (size, 1.0f);
    lnf.getGlowSprite (5, 1.0f); // slot 0 becomes the most recent
    // With all 24 slots full, size 40 evicts a slot instead of growing the cache.
    lnf.getGlowSprite (40, 1.0f);
    EXPECT_EQ (lnf.getSpriteCache()[0].size, 5);
    EXPECT_EQ (lnf.getSpriteCache()[1].size, 40); // size 10 was the least recently used

    // A hit returns the same image; a new accent or scale re-renders that size's slot in place.
    const auto before = lnf.getGlowSprite (20, 1.0f);
    EXPECT_EQ (lnf.getGlowSprite (20, 1.0f), before);
    // Sizes 10 to 32 filled slots 1 to 23, so size 20 sits in slot 11 (20 - 9).
    const auto key = lnf.getSpriteCache()[11].colourKey;
    ASSERT_EQ (lnf.getSpriteCache()[11].size, 20);

    lnf.setAccent (lnf.getAccent().withRotatedHue (0.002f), palette::emberBright); // within one quantisation step
    // A hue shift smaller than the colour key's quantisation step keeps the key, so the cached
    // image comes back unchanged.
    EXPECT_EQ (lnf.getGlowSprite (20, 1.0f), before);

    // A clearly different accent changes the key, and the slot for 20 is re-rendered in place
    // instead of a new slot being taken.
    lnf.setAccent (juce::Colour (0xff6bd9ff), juce::Colour (0xffa0e8ff));
    const auto recoloured = lnf.getGlowSprite (20, 1.0f);
    EXPECT_NE (recoloured, before);
    EXPECT_EQ (lnf.getSpriteCache()[11].size, 20);
    EXPECT_NE (lnf.getSpriteCache()[11].colourKey, key);

    // Scale 2 doubles the rendered pixels, (20 + 2 × 6) × 2 = 64 wide, and the same slot now
    // records the new scale.
    const auto& sharp = lnf.getGlowSprite (20, 2.0f);
    EXPECT_EQ (sharp.getWidth(), 2 * (20 + 2 * 6));
    EXPECT_EQ (lnf.getSpriteCache()[11].scale, 2.0f);
}

TEST (GlassLookAndFeelTest, RotaryShowsTheValueArcInTheAccentsAndTheEndDotAlways)
{
    GlassLookAndFeel lnf;
    // The secondary is derived the way the palette's emberBright comes from ember, with
    // brighter(0.35).
    const auto accent = juce::Colour (0xff6bd9ff);
    const auto secondary = accent.brighter (0.35f);
    lnf.setAccent (accent, secondary);
    juce::Slider slider;

    // 120 px: centre (60, 60), track radius 49.5.
    const float c = 60.0f, rt = 49.5f;
    const auto full = paintRotary (lnf, slider, 120, 1.0f);
    visualtest::savePng (full, "glass-rotary-full");

    // At position 1 the end dot sits on the track at the end angle, drawn in the secondary accent
    // within near's tolerance of 4.
    const auto endDot = full.getPixelAt (onCircle (c, c, rt, endAngle).x, onCircle (c, c, rt, endAngle).y);
    EXPECT_TRUE (near (endDot, secondary, 4)) << visualtest::describe (endDot);

    // Near the start the arc is close to the primary accent, halfway it lies between the two.
    const auto nearStart = onCircle (c, c, rt, startAngle + 0.25f);
    EXPECT_TRUE (near (full.getPixelAt (nearStart.x, nearStart.y), accent, 24))
        << visualtest::describe (full.getPixelAt (nearStart.x, nearStart.y));
    const auto middle = onCircle (c, c, rt, (startAngle + endAngle) / 2.0f);
    const auto mid = full.getPixelAt (middle.x, middle.y);
    // Halfway along, the blend keeps the accent's hue and is no darker than the accent itself,
    // beyond a 0.02 margin.
    EXPECT_NEAR (mid.getHue(), accent.getHue(), 0.03f);
    EXPECT_GE (mid.getBrightness(), accent.getBrightness() - 0.02f);

    // At 0.003 there is no value arc, but the end dot sits at the start angle.
    const auto low = paintRotary (lnf, slider, 120, 0.003f);
    visualtest::savePng (low, "glass-rotary-low");
    const auto onTrack = low.getPixelAt (middle.x, middle.y);
    // With no arc, the twelve o'clock track pixel stays a low-saturation grey.
    EXPECT_LT (onTrack.getSaturation(), 0.35f) << visualtest::describe (onTrack);
    const auto startDot = onCircle (c, c, rt, startAngle);
    EXPECT_TRUE (near (low.getPixelAt (startDot.x, startDot.y), secondary, 4))
        << visualtest::describe (low.getPixelAt (startDot.x, startDot.y));
}

TEST (GlassLookAndFeelTest, SmallRotariesHaveNoTicks)
{
    GlassLookAndFeel lnf;
    juce::Slider slider;

    // Tick i = 10 lies at twelve o'clock between the inner and the track radius. Under it there is
    // only the dot's black shadow, so any red in that pixel is the grey tick.
    struct Case
    {
        int size;
        bool ticks;
    };
    // Ticks must appear down to 83 px and be absent from 82 px.
    for (const auto& k : { Case { 120, true }, Case { 83, true }, Case { 82, false }, Case { 60, false } })
    {
        const auto image = paintRotary (lnf, slider, k.size, 0.0f);
        // These formulas reproduce the figures used for 120 px above: d = 108, centre 60, track
        // radius 49.5.
        const auto d = static_cast<float> (k.size - 12);
        const auto c = 6.0f + d / 2.0f;
        const auto rt = d / 2.0f - 4.5f;
        const auto ri = 0.66f * rt;
        // The sampled radius is the midpoint between ri + 2.5 and the smaller of rt - 5 and ri +
        // 5.8; at 120 px, ri ≈ 32.67, giving (35.17 + 38.47) / 2 ≈ 36.82.
        const auto tickRadius = (ri + 2.5f + std::min (rt - 5.0f, ri + 5.8f)) / 2.0f;
        const auto p = onCircle (c, c, tickRadius, (startAngle + endAngle) / 2.0f);
        // The 1-pixel tick may straddle two columns.
        auto pixel = image.getPixelAt (p.x, p.y);
        if (image.getPixelAt (p.x - 1, p.y).getRed() > pixel.getRed())
            pixel = image.getPixelAt (p.x - 1, p.y);
        if (k.ticks)
            EXPECT_GT (pixel.getRed(), 20) << k.size << " " << visualtest::describe (pixel);
        else
            EXPECT_EQ (pixel.getRed(), 0) << k.size << " " << visualtest::describe (pixel);
    }
}

TEST (GlassLookAndFeelTest, DisabledControlsAreDrawnAtThirtyEightPercent)
{
    GlassLookAndFeel lnf;
    juce::Component parent;
    juce::Slider slider;
    parent.addAndMakeVisible (slider);

    const auto enabled = paintRotary (lnf, slider, 120, 0.7f);
    parent.setEnabled (false); // a disabled ancestor disables the slider too
    const auto disabled = paintRotary (lnf, slider, 120, 0.7f);
    visualtest::savePng (disabled, "glass-rotary-disabled");

    // Only pixels fully opaque when enabled are compared, so the expected 0.38 × 255 ≈ 96.9 is not
    // muddled by antialiased edges; more than 50 such pixels must exist for the check to mean
    // anything.
    int compared = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const auto a = enabled.getPixelAt (x, y).getAlpha();
            if (a == 255)
            {
                EXPECT_NEAR (disabled.getPixelAt (x, y).getAlpha(), 0.38 * 255.0, 2.0) << x << "," << y;
                ++compared;
            }
        }
    EXPECT_GT (compared, 50);

    juce::TextButton button ("GO");
    button.setBounds (0, 0, 80, 30);
    auto drawButton = [&]
    {
        auto image = visualtest::makeImage (80, 30);
        juce::Graphics g (image);
        lnf.drawButtonBackground (g, button, {}, false, false);
        return image;
    };
    const auto buttonOn = drawButton();
    button.setEnabled (false);
    const auto buttonOff = drawButton();
    // The centre of the button face is opaque when enabled and drops to 97, 0.38 of 255 rounded,
    // when disabled.
    EXPECT_EQ (buttonOn.getPixelAt (40, 15).getAlpha(), 255);
    EXPECT_NEAR (buttonOff.getPixelAt (40, 15).getAlpha(), 97, 2);
}

TEST (GlassLookAndFeelTest, ValueLabelTextIsBrightAndFaintWhenDisabled)
{
    GlassLookAndFeel lnf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    slider.setLookAndFeel (&lnf);
    slider.setBounds (0, 0, 100, 120);
    slider.setValue (0.5);
    juce::Label* valueLabel = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueLabel = label;
    ASSERT_NE (valueLabel, nullptr);

    // Returns the alpha of the most opaque drawn pixel and checks that its colour at full alpha is
    // textBright, so only opacity, not colour, changes when the slider is disabled.
    auto brightestAlpha = [&]
    {
        auto image = visualtest::makeImage (valueLabel->getWidth(), valueLabel->getHeight());
        juce::Graphics g (image);
        lnf.drawLabel (g, *valueLabel);
        int best = 0;
        juce::Colour colour;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best)
                {
                    best = image.getPixelAt (x, y).getAlpha();
                    colour = image.getPixelAt (x, y);
                }
        EXPECT_TRUE (visualtest::near (colour.withAlpha ((juce::uint8) 255), palette::textBright, 3))
            << visualtest::describe (colour);
        return best;
    };
    EXPECT_EQ (brightestAlpha(), 255);
    slider.setEnabled (false);
    // 102 is 0.4 × 255, a different factor from the 0.38 used for disabled controls.
    EXPECT_NEAR (brightestAlpha(), 102, 1);
    slider.setLookAndFeel (nullptr);
}

TEST (GlassLookAndFeelTest, LinearFillOfOnePixelOrLessIsNotDrawnButTheThumbIs)
{
    GlassLookAndFeel lnf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 200, 24);

    // Track: 192 long from x = 4, 5 thick around y = 12.
    auto paintAt = [&] (float pos)
    {
        auto image = visualtest::makeImage (200, 24);
        juce::Graphics g (image);
        lnf.drawLinearSlider (g, 0, 0, 200, 24, pos, 4.0f, 196.0f, juce::Slider::LinearHorizontal, slider);
        return image;
    };
    // Counts strongly saturated, mostly opaque pixels, which picks out accent fill.
    auto accentPixels = [] (const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getSaturation() > 0.6f && image.getPixelAt (x, y).getAlpha() > 200)
                    ++count;
        return count;
    };

    // Position 100 fills 96 px of track from x = 4, well over 100 such pixels at 5 px thickness.
    const auto half = paintAt (100.0f);
    visualtest::savePng (half, "glass-linear-half");
    EXPECT_GT (accentPixels (half), 100);
    EXPECT_TRUE (near (half.getPixelAt (40, 12), palette::ember, 40)) << visualtest::describe (half.getPixelAt (40, 12));

    // Position 5 is 1 px past the track start, so the fill is at most one pixel and is skipped.
    const auto empty = paintAt (5.0f);
    EXPECT_EQ (accentPixels (empty), 0);
    // The thumb line is still drawn across the track at the position.
    EXPECT_GT (empty.getPixelAt (5, 9).getBrightness(), 0.6f) << visualtest::describe (empty.getPixelAt (5, 9));
}

TEST (GlassLookAndFeelTest, ToggledButtonIsARaisedAccentPanel)
{
    GlassLookAndFeel lnf;
    juce::TextButton button ("AUTO GAIN");
    button.setBounds (0, 0, 120, 32);
    button.setLookAndFeel (&lnf);

    // One 240-wide image holds the button off on the left and, after setOrigin (120, 0), toggled
    // on the right.
    auto image = visualtest::makeImage (240, 32, palette::backdrop);
    {
        juce::Graphics g (image);
        button.paintEntireComponent (g, true);
        button.setToggleState (true, juce::dontSendNotification);
        g.setOrigin (120, 0);
        button.paintEntireComponent (g, true);
    }
    visualtest::savePng (image, "glass-buttons");
    button.setLookAndFeel (nullptr);

    // Off: a dark panel; on: the accent face.
    EXPECT_LT (image.getPixelAt (10, 16).getBrightness(), 0.25f);
    const auto onFace = image.getPixelAt (130, 20);
    EXPECT_NEAR (onFace.getHue(), palette::ember.getHue(), 0.04f) << visualtest::describe (onFace);
    EXPECT_GT (onFace.getSaturation(), 0.5f);
}

TEST (GlassLookAndFeelTest, PanelsDrawAGallery)
{
    // A sheet of the panel routines for a look by eye.
    auto image = visualtest::makeImage (260, 120, palette::backdrop);
    juce::Graphics g (image);
    rarozed::glass::drawPanelFill (g, { 10, 10, 110, 30 }, 15, false, false);
    rarozed::glass::drawPanelFill (g, { 140, 10, 110, 30 }, 15, true, false);
    rarozed::glass::drawPanelFill (g, { 10, 60, 110, 30 }, 15, false, true);
    rarozed::glass::drawRaisedPanel (g, { 140, 60, 110, 30 }, palette::ember, palette::emberPale, 15, false);
    visualtest::savePng (image, "glass-panels");

    // The resting panel's face is the raised tone; the raised panel is accent-coloured.
    EXPECT_LT (image.getPixelAt (65, 25).getBrightness(), 0.25f);
    // (65, 25) lies inside the first drawPanelFill and (195, 80) inside the raised panel.
    EXPECT_NEAR (image.getPixelAt (195, 80).getHue(), palette::ember.getHue(), 0.04f);
}

TEST (GlassLookAndFeelTest, ComboBoxAndVerticalSliderGallery)
{
    GlassLookAndFeel lnf;
    juce::ComboBox box;
    box.setLookAndFeel (&lnf);
    box.addItem ("VINTAGE PUNCH", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 180, 28);

    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setLookAndFeel (&lnf);
    fader.setBounds (0, 0, 24, 120);
    fader.setValue (7.0);

    auto image = visualtest::makeImage (240, 130, palette::backdrop);
    {
        juce::Graphics g (image);
        g.setOrigin (5, 5);
        box.paintEntireComponent (g, true);
        g.setOrigin (200, -5); // origins add up: the fader sits at (205, 0)
        fader.paintEntireComponent (g, true);
    }
    visualtest::savePng (image, "glass-combo-fader");
    box.setLookAndFeel (nullptr);
    fader.setLookAndFeel (nullptr);

    // The chevron's tip sits 14 pixels left of the box's right edge, in the muted text colour.
    const auto tip = image.getPixelAt (5 + juce::roundToInt (0.8f + 178.4f - 14.0f) - 1, 5 + 16);
    EXPECT_GT (tip.getBrightness(), 0.3f) << visualtest::describe (tip);
    // The vertical fill runs from the bottom up to 70 %.
    EXPECT_GT (image.getPixelAt (217, 100).getSaturation(), 0.5f) << visualtest::describe (image.getPixelAt (217, 100));
    EXPECT_TRUE (visualtest::near (image.getPixelAt (217, 27), palette::well, 3))
        << visualtest::describe (image.getPixelAt (217, 27));
}

namespace
{
// Rows holding clearly drawn text pixels.
int inkHeight (const juce::Image& image)
{
    int top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    // bottom stays -1 when no pixel passes, so an empty image counts 0 rows instead of a negative
    // span.
    return bottom < top ? 0 : bottom - top + 1;
}
} // namespace

TEST (GlassLookAndFeelTest, TightValueTextIsDrawnTenAndAHalfHigh)
{
    GlassLookAndFeel lnf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    slider.setLookAndFeel (&lnf);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 24);
    slider.setBounds (0, 0, 100, 124);
    juce::Label* valueLabel = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueLabel = label;
    ASSERT_NE (valueLabel, nullptr);
    valueLabel->setText ("-18.5", juce::dontSendNotification);

    auto drawnHeight = [&]
    {
        auto image = visualtest::makeImage (valueLabel->getWidth(), valueLabel->getHeight());
        juce::Graphics g (image);
        lnf.drawLabel (g, *valueLabel);
        return inkHeight (image);
    };
    // Draws the same text directly with kitFont, so the comparison does not depend on platform
    // glyph metrics, only on the label using the same size and weight.
    auto referenceHeight = [&] (float fontHeight)
    {
        auto image = visualtest::makeImage (valueLabel->getWidth(), valueLabel->getHeight());
        juce::Graphics g (image);
        g.setColour (palette::textBright);
        g.setFont (rarozed::glass::kitFont (fontHeight, true));
        g.drawFittedText ("-18.5", valueLabel->getLocalBounds(), juce::Justification::centred, 1);
        return inkHeight (image);
    };

    const auto normal = drawnHeight();
    EXPECT_EQ (normal, referenceHeight (13.5f));
    // With feTightValue set on the slider, the label's text drops to the 10.5 font.
    slider.getProperties().set ("feTightValue", true);
    const auto tight = drawnHeight();
    EXPECT_EQ (tight, referenceHeight (10.5f));
    EXPECT_LT (tight, normal);
    slider.setLookAndFeel (nullptr);
}

// Whoever changes the accents repaints what drawsWithAccent names: a component drawn with them
// says so, and one that says not is drawn the same in any accent. (A held keyboard focus, which
// adds an accent ring, is part of the window's own picture tests.)
TEST (GlassLookAndFeelTest, AComponentSaysWhetherItIsDrawnWithTheAccents)
{
    GlassLookAndFeel lnf;
    juce::TextButton off ("EXT SC"), on ("BYPASS");
    on.setToggleState (true, juce::dontSendNotification);
    juce::ComboBox box;
    box.addItem ("PRESETS", 1);
    juce::Slider rotary (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider fader (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    rotary.setValue (6.0);
    fader.setValue (6.0);
    juce::Label label ("label", "THRESHOLD");

    struct Case
    {
        const char* name;
        juce::Component& component;
        bool drawnWithAccents;
    };
    const Case cases[] = { { "button", off, false },   { "toggled button", on, true }, { "combo box", box, false },
                           { "rotary", rotary, true }, { "fader", fader, true },       { "label", label, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.component.setLookAndFeel (&lnf);
        c.component.setBounds (0, 0, 120, 80);
        // Sets both accents, with the secondary derived by brighter(0.35), then paints the whole
        // component onto the backdrop.
        const auto paintIn = [&] (juce::Colour accent)
        {
            lnf.setAccent (accent, accent.brighter (0.35f));
            auto image = visualtest::makeImage (120, 80, palette::backdrop);
            juce::Graphics g (image);
            c.component.paintEntireComponent (g, true);
            return image;
        };
        const auto red = paintIn (juce::Colour (0xffff4a2bu)), cyan = paintIn (juce::Colour (0xff6bd9ffu));
        // Stops at the first differing pixel; an identical picture in both accents means the
        // component does not use them.
        bool differs = false;
        for (int y = 0; y < 80 && ! differs; ++y)
            for (int x = 0; x < 120 && ! differs; ++x)
                differs = red.getPixelAt (x, y) != cyan.getPixelAt (x, y);

        // The static query must agree with the pixels in both directions: no accent claimed
        // without a visible change, and none missed.
        EXPECT_EQ (GlassLookAndFeel::drawsWithAccent (c.component), c.drawnWithAccents);
        EXPECT_EQ (differs, c.drawnWithAccents);
        c.component.setLookAndFeel (nullptr);
    }
}
