// Where the window puts its controls, from the layout tables alone (no components).
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

using compui::computeEditorLayout;
using compui::EditorLayout;
using compui::RowItem;

namespace
{
using R = juce::Rectangle<int>;

// Auto gain is shown in TUBE and CLEAN and auto release only in CLEAN, so FET and OPTO get empty
// rectangles for both buttons.
EditorLayout layoutAt (int width, int height, CompressorMode mode)
{
    const bool autoGain = mode == CompressorMode::Tube || mode == CompressorMode::Clean;
    const bool autoRelease = mode == CompressorMode::Clean;
    return computeEditorLayout (width, height, mode, autoGain, autoRelease);
}

// Gathers every control rectangle. The auto buttons join only when present, so an empty
// placeholder is never tested for overlap.
std::vector<R> controlsOf (const EditorLayout& l)
{
    std::vector<R> controls { l.optionsButton, l.bypassButton, l.presetBox,      l.modeSelector,
                              l.scHpfKnob,     l.extScButton,  l.listenButton,   l.linkKnob,
                              l.inputMeter,    l.outputMeter,  l.thresholdEntry, l.knobPanel };
    for (const auto* extra : { &l.autoGainButton, &l.autoReleaseButton })
        if (! extra->isEmpty())
            controls.push_back (*extra);
    for (const auto& place : l.row)
        controls.push_back (place.bounds);
    return controls;
}
} // namespace

TEST (EditorLayout, DefaultSizeInFetPutsEveryControlAtItsPixelBounds)
{
    // At the default 1000 x 640 the scale is 1. The 46-high header and the 48-high strip starting
    // at 592 leave the middle 640 - 46 - 48 = 546 high.
    const auto l = layoutAt (1000, 640, CompressorMode::Fet);
    EXPECT_FLOAT_EQ (l.scale, 1.0f);
    EXPECT_EQ (l.header, R (0, 0, 1000, 46));
    EXPECT_EQ (l.optionsButton, R (954, 9, 30, 28));
    EXPECT_EQ (l.bypassButton, R (860, 9, 86, 28));
    EXPECT_EQ (l.presetBox, R (666, 9, 184, 28));
    EXPECT_EQ (l.modeSelector, R (256, 9, 380, 28));
    EXPECT_EQ (l.strip, R (0, 592, 1000, 48));
    EXPECT_EQ (l.scHpfKnob, R (16, 598, 196, 36));
    EXPECT_EQ (l.extScButton, R (222, 602, 74, 28));
    EXPECT_EQ (l.listenButton, R (304, 602, 74, 28));
    EXPECT_EQ (l.linkKnob, R (804, 598, 180, 36));
    EXPECT_TRUE (l.autoGainButton.isEmpty());
    EXPECT_TRUE (l.autoReleaseButton.isEmpty());
    EXPECT_EQ (l.middle, R (0, 46, 1000, 546));
    EXPECT_EQ (l.inputMeter, R (10, 56, 38, 251));
    EXPECT_EQ (l.outputMeter, R (952, 56, 38, 251));
    EXPECT_EQ (l.knobPanel, R (14, 404, 972, 176));
    EXPECT_EQ (l.thresholdEntry, R (796, 349, 182, 48));
    EXPECT_EQ (l.floatingBar, R (-12, 378, 1024, 228));

    // FET has six row places: input, attack, release, the ratio selector, mix and output.
    ASSERT_EQ (l.row.size(), 6u);
    const std::pair<RowItem, R> expected[] = {
        { RowItem::input, R (38, 414, 197, 156) },    { RowItem::attack, R (235, 414, 158, 156) },
        { RowItem::release, R (393, 414, 158, 156) }, { RowItem::ratioSelector, R (559, 411, 118, 162) },
        { RowItem::mix, R (685, 414, 123, 156) },     { RowItem::output, R (808, 414, 154, 156) },
    };
    for (size_t i = 0; i < l.row.size(); ++i)
    {
        EXPECT_EQ (l.row[i].item, expected[i].first) << i;
        EXPECT_EQ (l.row[i].bounds, expected[i].second) << i;
    }

    // The display gets the meters in its own coordinates, grown by 3 and 2 on each side.
    EXPECT_EQ (l.meterAreaForDisplay (l.inputMeter), juce::Rectangle<float> (7, 8, 44, 255));
}

TEST (EditorLayout, OtherModesRearrangeTheRowAndTheStrip)
{
    // CLEAN's row starts at 38 with the 154-wide threshold, then 123-wide places at 192 = 38 +
    // 154, 315, 438 and 561.
    const auto clean = layoutAt (1000, 640, CompressorMode::Clean);
    EXPECT_EQ (clean.autoGainButton, R (700, 602, 94, 28));
    EXPECT_EQ (clean.autoReleaseButton, R (598, 602, 94, 28));
    EXPECT_EQ (clean.linkKnob, R (804, 598, 180, 36)); // LINK keeps its place
    const std::pair<RowItem, int> cleanRow[] = { { RowItem::threshold, 38 },
                                                 { RowItem::ratioKnob, 192 },
                                                 { RowItem::knee, 315 },
                                                 { RowItem::attack, 438 },
                                                 { RowItem::release, 561 } };
    for (const auto& [item, x] : cleanRow)
    {
        const auto bounds = clean.rowBounds (item);
        EXPECT_EQ (bounds.getX(), x);
        EXPECT_EQ (bounds.getWidth(), item == RowItem::threshold ? 154 : 123);
    }
    // A place the mode does not show reads back as an empty rectangle.
    EXPECT_TRUE (clean.rowBounds (RowItem::ratioSelector).isEmpty());

    const auto opto = layoutAt (1000, 640, CompressorMode::Opto);
    EXPECT_EQ (opto.rowBounds (RowItem::peakReduction), R (203, 414, 317, 156));
    EXPECT_EQ (opto.row.size(), 3u);

    // An unknown mode value lays out like CLEAN.
    EXPECT_EQ (layoutAt (1000, 640, static_cast<CompressorMode> (7)).row.size(), clean.row.size());
}

// The scale is the smaller of width / 1000 and height / 640, clamped to 0.72 to 1.35. For example,
// 840 x 540 gives min (0.84, 0.84375) = 0.84, 1600 x 980 gives 1.53 clamped to 1.35, and 400 x 300
// gives 0.4 raised to 0.72.
TEST (EditorLayout, ScaleFollowsTheSmallerRatioWithinItsLimits)
{
    struct Case
    {
        int width, height;
        float scale;
    };
    for (const auto& c : { Case { 840, 540, 0.84f }, Case { 1600, 980, 1.35f }, Case { 1000, 640, 1.0f },
                           Case { 1600, 540, 0.84375f }, Case { 400, 300, 0.72f }, Case { 3000, 3000, 1.35f } })
        EXPECT_FLOAT_EQ (compui::uiScaleForSize (c.width, c.height), c.scale) << c.width << " x " << c.height;

    // Sizes scale with the factor: the header at the smallest size is 39 high, at the largest 62.
    EXPECT_EQ (layoutAt (840, 540, CompressorMode::Fet).header.getHeight(), 39);
    // The 46-pixel header at scale 1.35 is 62.1, rounded to 62; at 0.84 it is 38.64, rounded to
    // 39.
    EXPECT_EQ (layoutAt (1600, 980, CompressorMode::Fet).header.getHeight(), 62);
}

TEST (EditorLayout, UtilityKnobsKeepTheirWidthWhenSpaceIsShort)
{
    // At 300 x 200 the scale clamps to 0.72. The two utility knobs still take their scaled widths
    // although the strip is shorter than they need.
    const auto l = layoutAt (300, 200, CompressorMode::Clean);
    EXPECT_EQ (l.scHpfKnob.getWidth(), compui::scaled (l.scale, 196));
    EXPECT_EQ (l.linkKnob.getWidth(), compui::scaled (l.scale, 180));
    EXPECT_GE (l.scHpfKnob.getHeight(), 36);
    // A MODE area squeezed to nothing still starts after the logo's room.
    EXPECT_EQ (l.modeSelector.getWidth(), 0);
}

TEST (EditorLayout, NoControlsOverlapAndTheUpdateIndicatorAndNoticeCoverNone)
{
    // Widths 840 to 1600 in steps of 95 and heights 540 to 980 in steps of 55 give 9 values each,
    // so 324 layouts across the four modes.
    for (int width = 840; width <= 1600; width += 95)
    {
        for (int height = 540; height <= 980; height += 55)
        {
            for (int mode = 0; mode < 4; ++mode)
            {
                const auto l = layoutAt (width, height, static_cast<CompressorMode> (mode));
                const auto where = std::to_string (width) + " x " + std::to_string (height) + " mode "
                                   + std::to_string (mode);
                const auto controls = controlsOf (l);

                // The strip and header controls never touch each other.
                const R stripAndHeader[] = { l.optionsButton,  l.bypassButton,     l.presetBox,    l.modeSelector,
                                             l.scHpfKnob,      l.extScButton,      l.listenButton, l.linkKnob,
                                             l.autoGainButton, l.autoReleaseButton };
                for (size_t i = 0; i < std::size (stripAndHeader); ++i)
                    for (size_t j = i + 1; j < std::size (stripAndHeader); ++j)
                        EXPECT_FALSE (stripAndHeader[i].intersects (stripAndHeader[j])) << where << " " << i << "/" << j;

                // ASSERT ends the whole sweep on a too-narrow indicator, since the overlap checks
                // below would mean little without one.
                ASSERT_GE (l.updateIndicator.getWidth(), compui::scaled (l.scale, 100)) << where;
                EXPECT_GE (l.updateIndicator.getHeight(), compui::scaled (l.scale, 24)) << where;
                EXPECT_GE (l.updateNotice.getWidth(), compui::scaled (l.scale, 300)) << where;
                for (const auto& c : controls)
                {
                    EXPECT_FALSE (l.updateIndicator.intersects (c)) << where << " " << c.toString();
                    EXPECT_FALSE (l.updateNotice.intersects (c)) << where << " " << c.toString();
                }
                // The notice must sit inside the middle area and the indicator inside the bottom
                // strip.
                EXPECT_TRUE (l.middle.contains (l.updateNotice)) << where;
                EXPECT_TRUE (l.strip.contains (l.updateIndicator)) << where;
            }
        }
    }
}

TEST (EditorLayout, WellsAndSlotFollowTheirControls)
{
    // A slider of 197 x 109 at (38, 432): a well of 97 + 10 centred on it.
    const auto well = compui::knobWellFor (R (38, 432, 197, 109), 1.0f);
    // At scale 1 the well is 97 + 10 = 107 wide, centred on the slider at 38 + 197 / 2 = 136.5 and
    // 432 + 109 / 2 = 486.5.
    EXPECT_FLOAT_EQ (well.getWidth(), 107.0f);
    EXPECT_FLOAT_EQ (well.getCentreX(), 136.5f);
    EXPECT_FLOAT_EQ (well.getCentreY(), 486.5f);
    EXPECT_FLOAT_EQ (compui::knobWellFor (R (0, 0, 5, 5), 1.35f).getWidth(), 14.0f); // a tiny slider: just the margin

    // For this place the slot extends 5 to each side (width + 10), starts 13 lower and is 9
    // shorter.
    EXPECT_EQ (compui::selectorSlotFor (R (559, 411, 118, 162)), juce::Rectangle<float> (554, 424, 128, 153));
    EXPECT_EQ (compui::selectorSlotFor (R (0, 0, 10, 5)).getHeight(), 8.0f);
}
