// The window built on a real processor, on screen under Xvfb, painted into images: where the
// controls sit, which are shown, the lights and the separator lines. The images are written to the
// test output folder as editor-*.png.
#include "EditorTestSupport.h"

#include "editor/ModePresentation.h"

using editortest::EditorOnScreen;

namespace
{
std::map<compui::RowItem, juce::Component*> rowComponents (CompressorAudioProcessorEditor& e)
{
    const editortest::Probe probe (e);
    using compui::RowItem;
    return { { RowItem::input, probe.knob (ParamIds::input) },
             { RowItem::threshold, probe.knob (ParamIds::threshold) },
             { RowItem::peakReduction, probe.knob (ParamIds::peakReduction) },
             { RowItem::ratioKnob, probe.knob (ParamIds::ratio) },
             { RowItem::knee, probe.knob (ParamIds::knee) },
             { RowItem::attack, probe.knob (ParamIds::attack) },
             { RowItem::release, probe.knob (ParamIds::release) },
             { RowItem::ratioSelector, probe.selector (ParamIds::fetRatio) },
             { RowItem::mix, probe.knob (ParamIds::mix) },
             { RowItem::output, probe.knob (ParamIds::output) } };
}

float hueDegrees (juce::Colour c)
{
    return c.getHue() * 360.0f;
}

float hueDistance (float a, float b)
{
    const auto d = std::fmod (std::abs (a - b), 360.0f);
    return std::min (d, 360.0f - d);
}

// Every child where the layout tables put it, for the window's size and mode.
void expectLaidOut (CompressorAudioProcessorEditor& e, CompressorMode mode, const std::string& where)
{
    const editortest::Probe probe (e);
    const auto shown = compui::modeControls (mode);
    const auto l = compui::computeEditorLayout (e.getWidth(), e.getHeight(), mode, shown.autoGain, shown.autoRelease);

    const std::pair<juce::Component*, juce::Rectangle<int>> fixed[] = {
        { &probe.optionsButton(), l.optionsButton },
        { probe.button (ParamIds::bypass), l.bypassButton },
        { &probe.presetBox(), l.presetBox },
        { probe.selector (ParamIds::mode), l.modeSelector },
        { probe.knob (ParamIds::scHpf), l.scHpfKnob },
        { probe.button (ParamIds::extSc), l.extScButton },
        { probe.button (ParamIds::scListen), l.listenButton },
        { probe.knob (ParamIds::link), l.linkKnob },
        { &probe.display(), l.middle },
        { &probe.inputMeter(), l.inputMeter },
        { &probe.outputMeter(), l.outputMeter },
        { &probe.floatingBar(), l.floatingBar },
        { &probe.thresholdEntry(), l.thresholdEntry },
    };
    for (const auto& [component, bounds] : fixed)
    {
        EXPECT_EQ (component->getBounds(), bounds) << where << " " << component->getName();
        EXPECT_TRUE (component->isVisible() || component == &probe.thresholdEntry())
            << where << " " << component->getName();
    }
    if (shown.autoGain)
    {
        EXPECT_EQ (probe.button (ParamIds::autoGain)->getBounds(), l.autoGainButton) << where;
    }
    if (shown.autoRelease)
    {
        EXPECT_EQ (probe.button (ParamIds::autoRelease)->getBounds(), l.autoReleaseButton) << where;
    }
    EXPECT_EQ (probe.button (ParamIds::autoGain)->isVisible(), shown.autoGain) << where;
    EXPECT_EQ (probe.button (ParamIds::autoRelease)->isVisible(), shown.autoRelease) << where;

    auto components = rowComponents (e);
    std::set<juce::Component*> inRow;
    for (const auto& place : l.row)
    {
        auto* c = components.at (place.item);
        inRow.insert (c);
        EXPECT_TRUE (c->isVisible()) << where << " row item " << static_cast<int> (place.item);
        EXPECT_EQ (c->getBounds(), place.bounds) << where << " row item " << static_cast<int> (place.item);
    }
    for (const auto& [item, c] : components)
    {
        if (inRow.count (c) == 0)
        {
            EXPECT_FALSE (c->isVisible()) << where << " hidden row item " << static_cast<int> (item);
        }
    }

    // One well per knob in the row, and a slot exactly when the RATIO selector is there.
    EXPECT_EQ (probe.floatingBar().knobWells.size(), l.row.size() - (shown.ratioSelector ? 1u : 0u)) << where;
    EXPECT_EQ (probe.floatingBar().selectorSlot.isEmpty(), ! shown.ratioSelector) << where;
}
} // namespace

TEST (EditorWindow, OpensAtTheDefaultSizeWithinItsLimits)
{
    EditorOnScreen window (false);
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    EXPECT_EQ (e.getWidth(), 1000);
    EXPECT_EQ (e.getHeight(), 640);
    auto* limits = e.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 840);
    EXPECT_EQ (limits->getMinimumHeight(), 540);
    EXPECT_EQ (limits->getMaximumWidth(), 1600);
    EXPECT_EQ (limits->getMaximumHeight(), 980);

    // The preset box lists the factory programs in order before anything is chosen.
    EXPECT_EQ (probe.presetBox().getNumItems(), 8);
    EXPECT_EQ (probe.presetBox().getItemId (0), 1);
    EXPECT_EQ (probe.presetBox().getItemId (7), 8);
    EXPECT_EQ (probe.presetBox().getTextWhenNothingSelected(), "PRESETS");
    EXPECT_EQ (probe.presetBox().getSelectedId(), 0);

    // Until the first frame every animated control is transparent and 8 px low.
    EXPECT_FLOAT_EQ (probe.knob (ParamIds::mix)->getAlpha(), 0.0f);
    EXPECT_EQ (probe.knob (ParamIds::mix)->getTransform(), juce::AffineTransform::translation (0.0f, 8.0f));
    EXPECT_FALSE (probe.thresholdEntry().isVisible());
}

TEST (EditorWindow, EachCharacterAtTheDefaultSizeAndBypassed)
{
    struct Case
    {
        const char* name;
        CompressorMode mode;
        bool bypass;
    };
    const Case cases[] = { { "fet", CompressorMode::Fet, false },
                           { "opto", CompressorMode::Opto, false },
                           { "tube", CompressorMode::Tube, false },
                           { "clean", CompressorMode::Clean, false },
                           { "clean-bypassed", CompressorMode::Clean, true } };

    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    for (const auto& c : cases)
    {
        window.setParameter ("mode", static_cast<float> (c.mode));
        window.setParameter ("bypass", c.bypass ? 1.0f : 0.0f);
        window.settle();
        expectLaidOut (e, c.mode, c.name);

        const auto light = compui::modeLightColour (c.mode);
        EXPECT_EQ (probe.floatingBar().accentColour, light) << c.name;
        EXPECT_EQ (probe.lookAndFeel().getAccent(), light) << c.name;
        EXPECT_EQ (probe.lookAndFeel().getSecondaryAccent(), compui::lighterTint (light)) << c.name;
        EXPECT_EQ (probe.selector (ParamIds::mode)->accent, light) << c.name;
        EXPECT_EQ (probe.knob (ParamIds::output)->titleLabel.getText(), c.mode == CompressorMode::Opto ? "GAIN" : "OUTPUT")
            << c.name;

        const auto image = editortest::renderWindow (e, juce::String ("1000x640-") + c.name);

        // The selected MODE segment is lit in the character's light, the others are not.
        for (int segment = 0; segment < 4; ++segment)
        {
            const auto pixel = image.getPixelAt (256 + 95 * segment + 20, 29);
            if (segment == c.mode)
            {
                EXPECT_GT (pixel.getSaturation(), 0.45f) << c.name;
                EXPECT_LT (hueDistance (hueDegrees (pixel), hueDegrees (light)), 7.0f) << c.name;
            }
            else
            {
                EXPECT_LT (pixel.getBrightness(), 0.35f) << c.name << " segment " << segment;
            }
        }
        // BYPASS lights up in the character's light when on.
        const auto bypassPixel = image.getPixelAt (870, 29);
        EXPECT_EQ (bypassPixel.getBrightness() > 0.5f, c.bypass) << c.name;

        // The threshold box stands in for the line in TUBE and CLEAN at the default threshold.
        EXPECT_EQ (probe.thresholdEntry().isVisible(), compui::usesThreshold (c.mode) && ! c.bypass) << c.name;
    }
}

TEST (EditorWindow, SmallestAndLargestSizes)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    for (const auto& [width, height] : { std::pair { 840, 540 }, std::pair { 1600, 980 } })
    {
        for (const auto mode : { CompressorMode::Fet, CompressorMode::Clean })
        {
            e.setSize (width, height);
            window.setParameter ("mode", static_cast<float> (mode));
            window.settle();
            const auto where = std::to_string (width) + "x" + std::to_string (height) + "-mode" + std::to_string (mode);
            EXPECT_FLOAT_EQ (probe.layout().scale, compui::uiScaleForSize (width, height)) << where;
            expectLaidOut (e, mode, where);
            editortest::renderWindow (e, where);
        }
    }
}

TEST (EditorWindow, SeparatorLinesShowAboveTheDisplayAndAlongTheStrip)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.settle();

    const auto image = editortest::renderWindow (e, "separators");
    const int headerBottom = probe.layout().header.getBottom();
    ASSERT_EQ (headerBottom, 46);
    ASSERT_EQ (probe.display().getY(), headerBottom); // the display's first row is the rule's row

    // What lies under the header rule, and the rule drawn over it at 70 %.
    probe.headerLine().setVisible (false);
    juce::Image under (juce::Image::ARGB, e.getWidth(), e.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (under);
        e.paintEntireComponent (g, true);
    }
    probe.headerLine().setVisible (true);
    for (const int x : { 60, 500, 940 })
    {
        const auto expected = under.getPixelAt (x, headerBottom).interpolatedWith (juce::Colour (0xFF272C35u), 0.7f);
        const auto actual = image.getPixelAt (x, headerBottom);
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << x;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << x;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << x;
        const auto below = under.getPixelAt (x, headerBottom);
        EXPECT_GT (std::abs (actual.getRed() - below.getRed()) + std::abs (actual.getGreen() - below.getGreen())
                       + std::abs (actual.getBlue() - below.getBlue()),
                   12)
            << x << ": the rule is not to be seen";
    }

    // The strip's rule and its faint sheen below it, over the strip's background (the floating
    // plate's shadow lies over all three rows alike).
    const int stripTop = probe.layout().strip.getY();
    for (const int x : { 4, 500, 996 })
    {
        const auto background = image.getPixelAt (x, stripTop + 2).getBrightness();
        EXPECT_GT (image.getPixelAt (x, stripTop).getBrightness(), background + 0.06f) << x;
        EXPECT_GT (image.getPixelAt (x, stripTop + 1).getBrightness(), background + 0.01f) << x;
    }
}

TEST (EditorWindow, TheLogoIsEmbeddedAndDrawnBesideTheWordmark)
{
    const auto& logo = CompressorAudioProcessorEditor::getLogoImage();
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 394);
    EXPECT_EQ (logo.getHeight(), 96);
    EXPECT_TRUE (logo.hasAlphaChannel());
    EXPECT_EQ (&CompressorAudioProcessorEditor::getLogoImage(), &logo); // decoded once

    EditorOnScreen window;
    window.settle();
    const auto image = editortest::renderWindow (*window.editor, "header");
    // Something of the logo's ink lies in its 22 px high, about 90 px wide box at x = 16.
    int inked = 0;
    for (int y = 12; y < 34; ++y)
        for (int x = 16; x < 106; ++x)
            inked += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT (inked, 60);
    // Nothing bright right of the logo before the wordmark's start (14 px gap).
    for (int y = 12; y < 34; ++y)
        EXPECT_LT (image.getPixelAt (109, y).getBrightness(), 0.2f) << y;
}
