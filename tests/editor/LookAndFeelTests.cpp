/*
 * Tests CompLookAndFeel by asking it for fonts and by painting real JUCE components into images
 * and comparing pixels. The checks cover fonts that follow the UI scale, titles that shrink to fit
 * and dim when disabled, value text that takes the secondary accent only while pressed, hover
 * rings on main knobs, and utility knobs that match the kit's knob drawn larger. Helpers paint a
 * component onto the window backdrop at a display scale, then measure the largest colour change or
 * the extent of the ink over chosen pixels. The OnScreen fixture puts a window on the desktop and
 * drives its peer's mouse, so hover and pressed states come from the framework. Its destructor
 * parks the mouse outside the window and detaches the look and feel.
 */
#include "../ui/VisualTestSupport.h"
#include "KnobTestSupport.h"
#include "editor/CompLookAndFeel.h"
#include "ui-kit/glass/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace knobtest;
using compui::CompLookAndFeel;
namespace palette = rarozed::glass::palette;

namespace
{
// Fixed colours handed to setAccent; the held-value test expects the second one, lightAccent, as
// the text colour.
const juce::Colour accent (0xff30e040u), lightAccent (0xffff40ffu);

// The slider's value box is one of its Label children, so the first Label found is taken as the
// value text; returns nullptr when the slider has no Label child.
juce::Label* valueLabelOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// Paints a component, with its children, on the window background at a display scale.
juce::Image paintAt (juce::Component& c, float scale)
{
    // The image size is the logical size times the scale, rounded, so a 300 x 30 slider at 2.0
    // gives 600 x 60. Filling it with the backdrop makes translucent drawing blend as it would on
    // the window.
    auto image = visualtest::makeImage (juce::roundToInt (static_cast<float> (c.getWidth()) * scale),
                                        juce::roundToInt (static_cast<float> (c.getHeight()) * scale), palette::backdrop);
    juce::Graphics g (image);
    // The transform lets the component paint in its own logical coordinates while filling the
    // larger image.
    g.addTransform (juce::AffineTransform::scale (scale));
    // Passing true ignores the component's own alpha level, so only what the look and feel draws
    // shows up.
    c.paintEntireComponent (g, true);
    return image;
}

// The strongest difference between two images over the pixels a test picks.
int largestDifference (const juce::Image& a, const juce::Image& b, const std::function<bool (int, int)>& where)
{
    // Takes the per-channel maximum of the red, green and blue differences; alpha is not compared,
    // and the result is 0 when the predicate selects no pixel. Coordinates passed to the predicate
    // are image pixels, not logical units, and b must be at least as large as a.
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (where (x, y))
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()),
                                      std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
            }
    return largest;
}

// A window under Xvfb in which the real mouse is moved and pressed through the window's peer, so
// that hover and held states are the framework's own.
class OnScreen : public testing::Test
{
protected:
    // Sets the accents before anything is painted, so every component added later draws with them.
    OnScreen()
    {
        laf.setAccent (accent, lightAccent);
        window.setLookAndFeel (&laf);
        // A 520 x 260 window leaves room for the point (500, 250), which lies inside the window
        // but clear of every component the tests place.
        window.setBounds (40, 40, 520, 260);
        // Style flags 0 give a bare peer with no title bar, so window and peer coordinates
        // coincide.
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~OnScreen() override
    {
        // Moving the mouse outside the window first clears any hover or held state before the peer
        // is removed.
        mouseTo ({ -50.0f, -50.0f }, 0);
        window.removeFromDesktop();
        // Detaches the look and feel while laf is still alive.
        window.setLookAndFeel (nullptr);
    }

    // Moves the real mouse to a point of a component, with buttons held or not.
    void mouseTo (juce::Point<float> windowPoint, int buttons)
    {
        // Does nothing when the window has no peer. The buttons argument is a ModifierKeys flag
        // set, and 0 releases any held button.
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, windowPoint,
                                    juce::ModifierKeys (buttons), juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    void hover (juce::Component& c)
    {
        // Converts the component's centre into window coordinates, which is what the peer expects.
        mouseTo (window.getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat()), 0);
    }

    CompLookAndFeel laf;
    juce::Component window;
};

float distance (int x, int y, float cx, float cy, float scale)
{
    // Uses the pixel's centre (+0.5) converted back to logical units. For example, pixel (120,
    // 109) at scale 2 becomes (60.25, 54.75).
    return std::hypot ((static_cast<float> (x) + 0.5f) / scale - cx, (static_cast<float> (y) + 0.5f) / scale - cy);
}
} // namespace

TEST (CompLookAndFeelTest, TextGrowsWithTheScale)
{
    CompLookAndFeel laf;
    juce::TextButton button ("BYPASS");
    juce::ComboBox box;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    juce::Slider tight (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    // The property switches this slider to the smaller 10.5 value font instead of 13.5.
    tight.getProperties().set ("feTightValue", true);
    for (auto* c : std::initializer_list<juce::Component*> { &slider, &tight })
        c->setLookAndFeel (&laf);
    juce::Label plain ("title", "THRESHOLD");
    plain.setFont (juce::Font (10.0f));

    // At 0.72 the plain label stays at 10 and the others shrink. At 1.35 every font grows, so 10.5
    // becomes 14.175.
    for (const float s : { 0.72f, 1.0f, 1.35f })
    {
        laf.setUiScale (s);
        const auto buttonFont = laf.getTextButtonFont (button, 30);
        EXPECT_FLOAT_EQ (buttonFont.getHeight(), 10.5f * s);
        EXPECT_FLOAT_EQ (buttonFont.getExtraKerningFactor(), 0.08f);
        EXPECT_TRUE (buttonFont.isBold());
        const auto boxFont = laf.getComboBoxFont (box);
        EXPECT_FLOAT_EQ (boxFont.getHeight(), 10.5f * s);
        EXPECT_FLOAT_EQ (boxFont.getExtraKerningFactor(), 0.06f);
        EXPECT_FLOAT_EQ (laf.getValueFontSize (slider), 13.5f * s);
        EXPECT_FLOAT_EQ (laf.getValueFontSize (tight), 10.5f * s);
        ASSERT_NE (valueLabelOf (tight), nullptr);
        EXPECT_FLOAT_EQ (laf.getLabelFont (*valueLabelOf (tight)).getHeight(), 10.5f * s);
        EXPECT_TRUE (laf.getLabelFont (*valueLabelOf (slider)).isBold());
        // A plain label grows with a large window, never shrinks below its own size.
        EXPECT_FLOAT_EQ (laf.getLabelFont (plain).getHeight(), 10.0f * std::max (1.0f, s));
    }
    // The scale keeps the last value set in the loop, 1.35.
    EXPECT_FLOAT_EQ (laf.getTextButtonFont (button, 30).getHeight(), 10.5f * 1.35f);

    // The scale is clamped below, so 0.01 is stored as 0.05.
    laf.setUiScale (0.01f);
    EXPECT_FLOAT_EQ (laf.getUiScale(), 0.05f);
    // Detaches before laf goes out of scope.
    for (auto* c : std::initializer_list<juce::Component*> { &slider, &tight })
        c->setLookAndFeel (nullptr);
}

namespace
{
// The box around every pixel that differs from the background.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // Pixels with alpha above 40 count as ink, which leaves out faint anti-aliasing. The result is
    // an empty rectangle when nothing passes.
    juce::Rectangle<int> ink;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 40)
            {
                ink = any ? ink.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                any = true;
            }
    return ink;
}

int strongestAlpha (const juce::Image& image)
{
    // Returns 0 for an image with no drawn pixel.
    int strongest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            strongest = std::max (strongest, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
    return strongest;
}
} // namespace

TEST (CompLookAndFeelTest, TitlesShrinkToFitInsteadOfBeingCutAndDimWhenDisabled)
{
    CompLookAndFeel laf;
    // At 1.35 the 10 px title font becomes 13.5 px for the wide label.
    laf.setUiScale (1.35f);
    juce::Label wide ("wide", "PEAK REDUCTION"), narrow ("narrow", "PEAK REDUCTION");
    for (auto* label : { &wide, &narrow })
    {
        label->setLookAndFeel (&laf);
        label->setFont (juce::Font (10.0f));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (0xff79818cu));
    }
    wide.setSize (300, 30);
    narrow.setSize (60, 30);

    const auto wideImage = visualtest::makeImage (300, 30), narrowImage = visualtest::makeImage (60, 30);
    {
        juce::Graphics g (wideImage);
        wide.paintEntireComponent (g, true);
        juce::Graphics h (narrowImage);
        narrow.paintEntireComponent (h, true);
    }
    visualtest::savePng (wideImage, "look-label-wide");
    visualtest::savePng (narrowImage, "look-label-narrow");

    const auto wideInk = inkBounds (wideImage), narrowInk = inkBounds (narrowImage);
    // The wide label is drawn 13.5 px high; the narrow one shrinks so the whole title fits.
    EXPECT_GE (wideInk.getHeight(), 9);
    // The narrow title's ink must be less than 80% as tall as the wide one's.
    EXPECT_LT (narrowInk.getHeight() * 10, wideInk.getHeight() * 8);
    // Ink must stay within the 60 px label (columns 0 to 59) and span more than 45 px. Together
    // these show the title was scaled down rather than clipped.
    EXPECT_GE (narrowInk.getX(), 0);
    EXPECT_LE (narrowInk.getRight(), 59);
    EXPECT_GT (narrowInk.getWidth(), 45); // not cut: the whole width is used
    EXPECT_GT (wideInk.getWidth(), 90);

    // An enabled title is drawn at full strength.
    EXPECT_GE (strongestAlpha (wideImage), 250);
    wide.setEnabled (false);
    const auto dimmed = visualtest::makeImage (300, 30);
    {
        juce::Graphics g (dimmed);
        wide.paintEntireComponent (g, true);
    }
    // Disabled titles are drawn at 0.6 of their alpha: 255 x 0.6 = 153.
    EXPECT_NEAR (strongestAlpha (dimmed), 153, 3); // the label's alpha x 0.6
    for (auto* label : { &wide, &narrow })
        label->setLookAndFeel (nullptr);
}

TEST_F (OnScreen, ValueTextIsTheSecondaryAccentOnlyWhileAButtonIsHeldOverTheSlider)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    // A 90 px box on the right of a 300 px slider occupies x 210 to 300, so the press at x 40
    // lands on the track, not the text.
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 90, 30);
    slider.setRange (0.0, 100.0, 1.0);
    slider.setValue (88.0);
    slider.setBounds (10, 10, 300, 30);
    window.addAndMakeVisible (slider);
    auto* label = valueLabelOf (slider);
    ASSERT_NE (label, nullptr);

    // The brightest pixel of the value text.
    const auto textColour = [&]
    {
        // The label is painted alone on the backdrop. Starting the search from the backdrop colour
        // means only pixels brighter than the background can win.
        const auto image = paintAt (*label, 1.0f);
        juce::Colour best = palette::backdrop;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    };

    hover (slider);
    EXPECT_TRUE (visualtest::near (textColour(), palette::textBright, 8)) << visualtest::describe (textColour());

    // Pressing the left button over the slider starts a real drag through the peer.
    mouseTo (window.getLocalPoint (&slider, juce::Point<float> (40.0f, 15.0f)), juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (slider.isMouseButtonDown());
    EXPECT_TRUE (visualtest::near (textColour(), lightAccent, 8)) << visualtest::describe (textColour());
    visualtest::savePng (paintAt (slider, 2.0f), "look-value-text-held-2x");

    // Held over the slider but disabled: no accent, and the text dims.
    slider.setEnabled (false);
    // Disabled while held, the text is dim, and red close to green shows a grey rather than an
    // accent tint.
    EXPECT_NEAR (textColour().getPerceivedBrightness(), 0.4f, 0.08f) << visualtest::describe (textColour());
    EXPECT_LT (std::abs (textColour().getGreen() - textColour().getRed()), 8);
    slider.setEnabled (true);

    // Releasing the button over the slider returns the text to the ordinary bright colour.
    mouseTo (window.getLocalPoint (&slider, juce::Point<float> (40.0f, 15.0f)), 0);
    EXPECT_TRUE (visualtest::near (textColour(), palette::textBright, 8)) << visualtest::describe (textColour());

    // While its text is being edited the label draws nothing itself.
    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());
    // drawLabel is called directly on a transparent image, so any pixel it paints would raise the
    // strongest alpha above 0.
    auto image = visualtest::makeImage (label->getWidth(), label->getHeight());
    {
        juce::Graphics g (image);
        laf.drawLabel (g, *label);
    }
    EXPECT_EQ (strongestAlpha (image), 0);
    label->hideEditor (true);
}

namespace
{
// Pixels around the bottom of a rotary (clear of ticks and track) at a distance from its centre.
std::function<bool (int, int)> bottomBand (float cx, float cy, float from, float to, float scale)
{
    // Coordinates are converted to logical units. The band keeps the lower half below the centre,
    // within a narrow cone where the horizontal offset is under 0.35 of the radius, between the
    // two radii. At r = 32 that is |dx| < 11.2.
    return [=] (int x, int y)
    {
        const auto px = (static_cast<float> (x) + 0.5f) / scale, py = (static_cast<float> (y) + 0.5f) / scale;
        const auto r = distance (x, y, cx, cy, scale);
        return py > cy && std::abs (px - cx) < 0.35f * r && r >= from && r <= to;
    };
}
} // namespace

TEST_F (OnScreen, HoverRingsOnAHoveredMainKnobOnlyPaintedAtTwoScales)
{
    CompressorAudioProcessor processor;
    compui::PrecisionKnob main (processor.apvts, ParamIds::threshold, "THRESHOLD", -18.0,
                                compui::makeKnobFeel (ParamIds::threshold, 3), false);
    compui::PrecisionKnob disabled (processor.apvts, ParamIds::release, "RELEASE", 50.0,
                                    compui::makeKnobFeel (ParamIds::release, 3), false);
    compui::PrecisionKnob utility (processor.apvts, ParamIds::scHpf, "SC HPF", 20.0,
                                   compui::makeKnobFeel (ParamIds::scHpf, 3), true);
    main.setBounds (10, 10, 120, 160);
    disabled.setBounds (140, 10, 120, 160);
    utility.setBounds (280, 70, 196, 36);
    // Only this knob is disabled, so it checks that a disabled main knob draws no rings.
    disabled.setEnabled (false);
    for (auto* knob : { &main, &disabled, &utility })
    {
        compui::attachTextConverters (
            *knob, compui::knobTexts (knob->valueBox.getComponentID(), compui::LiveModeValues::of (processor.apvts)));
        knob->setLightColour (accent);
        window.addAndMakeVisible (*knob);
    }

    // Main and disabled knob: rotary bounds 120 x 109, the rings' circle of radius 29.04 about
    // (60, 54.5), the outer ring reaching out to 36.04. Utility: drawn 6 px larger in 36 x 36.
    struct Target
    {
        compui::PrecisionKnob* knob;
        bool rings;
        float cx, cy, from, to;
        const char* name;
    };
    // The bands 29.5 to 35.5 sit inside the rings' span of 29.04 to 36.04, so edge anti-aliasing
    // is excluded. The utility band is scaled to its 36 x 36 drawing.
    const Target targets[] = {
        { &main, true, 60.0f, 54.5f, 29.5f, 35.5f, "main" },
        { &disabled, false, 60.0f, 54.5f, 29.5f, 35.5f, "disabled" },
        { &utility, false, 18.0f, 18.0f, 9.5f, 15.5f, "utility" },
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        // (500, 250) is inside the window but right of and below every knob, which end at x 476
        // and y 170.
        mouseTo ({ 500.0f, 250.0f }, 0);
        // The idle window image is only saved, never compared.
        const auto idle = paintAt (window, scale);
        for (const auto& t : targets)
        {
            // For each knob, the hovered and un-hovered paints differ only in hover state, so any
            // pixel change comes from hover drawing.
            hover (t.knob->slider);
            ASSERT_TRUE (t.knob->slider.isMouseOverOrDragging()) << t.name;
            const auto hovered = paintAt (t.knob->slider, scale);
            mouseTo ({ 500.0f, 250.0f }, 0);
            const auto still = paintAt (t.knob->slider, scale);
            const auto name = juce::String ("look-knob-hover-") + t.name + "-" + juce::String (juce::roundToInt (scale))
                              + "x";
            visualtest::savePng (hovered, name);

            const auto ringBand = bottomBand (t.cx, t.cy, t.from, t.to, scale);
            const auto ringDifference = largestDifference (hovered, still, ringBand);
            if (t.rings)
            {
                // A change of at least 3 in some channel shows the rings appear.
                EXPECT_GE (ringDifference, 3) << t.name << " at " << scale;
                // The rings take on the accent: green rises more than red.
                int greenRise = 0, redRise = 0;
                for (int y = 0; y < hovered.getHeight(); ++y)
                    for (int x = 0; x < hovered.getWidth(); ++x)
                        if (ringBand (x, y))
                        {
                            greenRise += hovered.getPixelAt (x, y).getGreen() - still.getPixelAt (x, y).getGreen();
                            redRise += hovered.getPixelAt (x, y).getRed() - still.getPixelAt (x, y).getRed();
                        }
                EXPECT_GT (greenRise, redRise) << t.name << " at " << scale;
            }
            else
            {
                // Knobs without rings must paint identically whether hovered or not.
                EXPECT_EQ (ringDifference, 0) << t.name << " at " << scale;
            }
            // Nothing changes just outside the rings (the kit's own hover ring lies further out).
            EXPECT_EQ (largestDifference (hovered, still, bottomBand (t.cx, t.cy, t.to + 1.0f, t.to + 2.5f, scale)), 0)
                << t.name << " at " << scale;
        }
        visualtest::savePng (idle, "look-knobs-idle-" + juce::String (juce::roundToInt (scale)) + "x");
    }
}

TEST (CompLookAndFeelTest, UtilityKnobsAreTheKitsKnobSixPixelsLargerOnEverySide)
{
    CompLookAndFeel product;
    rarozed::glass::GlassLookAndFeel kit;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // The property marks the slider as a utility knob for the product look and feel; the kit's
    // look and feel gets the same slider.
    slider.getProperties().set ("rozodarUtility", true);
    slider.setSize (80, 40);
    // Both draws use the slider's own angles, so only the bounds differ between them.
    const auto params = slider.getRotaryParameters();

    auto drawn = visualtest::makeImage (120, 80, palette::backdrop);
    auto expected = visualtest::makeImage (120, 80, palette::backdrop);
    {
        juce::Graphics g (drawn);
        product.drawRotarySlider (g, 20, 20, 80, 40, 0.6f, params.startAngleRadians, params.endAngleRadians, slider);
        juce::Graphics h (expected);
        // The kit draws in bounds 6 px larger on each side: 20 − 6 = 14, 80 + 12 = 92, 40 + 12 =
        // 52.
        kit.drawRotarySlider (h, 14, 14, 92, 52, 0.6f, params.startAngleRadians, params.endAngleRadians, slider);
    }
    visualtest::savePng (drawn, "look-utility-knob");
    // The images must match exactly on every pixel.
    EXPECT_EQ (largestDifference (drawn, expected, [] (int, int) { return true; }), 0);
}
