/*
 * Works out, as pure arithmetic, where each child of the editor goes for one window size, mode and
 * set of visible AUTO buttons. One scale from the size drives every measure through rounding. The
 * header is cut from the top and the strip from the bottom, and whatever is left becomes the
 * middle. The middle's overlays are placed from the strip's top and the knob panel, so the strip
 * and its gap must exist before them. The knob row then splits the panel by weight, and two
 * helpers derive the drawn well and slot from a control's bounds.
 */
#include "editor/EditorLayout.h"

#include <algorithm>
#include <utility>

namespace compui
{
namespace
{
struct WeightedItem
{
    RowItem item;
    float weight;
};

// Any mode not listed falls to the Clean list, so every mode gets at least one item and the weight
// sum used as a divisor below is never zero.
std::vector<WeightedItem> weightedItemsFor (CompressorMode mode)
{
    switch (mode)
    {
        case CompressorMode::Fet:
            return { { RowItem::input, 1.25f },
                     { RowItem::attack, 1.0f },
                     { RowItem::release, 1.0f },
                     { RowItem::ratioSelector, 0.85f } };
        case CompressorMode::Opto: return { { RowItem::peakReduction, 1.35f } };
        case CompressorMode::Tube:
            return { { RowItem::threshold, 1.25f },
                     { RowItem::ratioKnob, 1.0f },
                     { RowItem::attack, 1.0f },
                     { RowItem::release, 1.0f } };
        case CompressorMode::Clean:
        default:
            return { { RowItem::threshold, 1.25f },
                     { RowItem::ratioKnob, 1.0f },
                     { RowItem::knee, 1.0f },
                     { RowItem::attack, 1.0f },
                     { RowItem::release, 1.0f } };
    }
}
} // namespace

float uiScaleForSize (int width, int height)
{
    // For 800 x 500 the ratios are 0.78 and 0.8, giving 0.78. For 400 x 300 the smaller ratio is
    // 0.4, which the clamp raises to 0.72.
    const auto s = std::min (static_cast<float> (height) / 640.0f, static_cast<float> (width) / 1000.0f);
    return std::clamp (s, 0.72f, 1.35f);
}

int scaled (float scale, float value)
{
    return juce::roundToInt (scale * value);
}

juce::Rectangle<int> EditorLayout::rowBounds (RowItem item) const
{
    // Linear search that returns the first place holding the item.
    for (const auto& place : row)
        if (place.item == item)
            return place.bounds;
    return {};
}

juce::Rectangle<float> EditorLayout::meterAreaForDisplay (juce::Rectangle<int> meter) const
{
    // Moves the meter into the middle's coordinates, then widens it by 3 on each side and 2 above
    // and below, never below zero size.
    const auto local = meter.translated (-middle.getX(), -middle.getY());
    return juce::Rectangle<int> (local.getX() - 3, local.getY() - 2, std::max (0, local.getWidth() + 6),
                                 std::max (0, local.getHeight() + 4))
        .toFloat();
}

EditorLayout computeEditorLayout (int width, int height, CompressorMode mode, bool autoGainVisible,
                                  bool autoReleaseVisible)
{
    EditorLayout layout;
    const float s = uiScaleForSize (width, height);
    layout.scale = s;
    const auto R = [s] (float v) { return scaled (s, v); };

    juce::Rectangle<int> bounds (0, 0, width, height);

    // Header: OPTIONS, BYPASS and PRESETS from the right; MODE centred in what the logo leaves.
    layout.header = bounds.removeFromTop (R (46));
    {
        // At scale 1 this leaves 28 pixels of height, and the buttons are taken from its right
        // edge in turn.
        auto inner = layout.header.reduced (R (16), R (9));
        layout.optionsButton = inner.removeFromRight (R (30));
        inner.removeFromRight (R (8));
        layout.bypassButton = inner.removeFromRight (R (86));
        inner.removeFromRight (R (10));
        layout.presetBox = inner.removeFromRight (R (184));
        // The first 210 scaled pixels on the left stay free for the logo. The selector is then
        // centred in the rest, at most 380 x 30.
        const auto modeArea = inner.withTrimmedLeft (R (210));
        layout.modeSelector = modeArea.withSizeKeepingCentre (std::min (R (380), modeArea.getWidth()),
                                                              std::min (R (30), modeArea.getHeight()));
    }

    // Bottom strip: SC HPF, EXT SC, LISTEN from the left; LINK, AUTO GAIN, AUTO REL from the right.
    layout.strip = bounds.removeFromBottom (R (48));
    {
        auto inner = layout.strip.reduced (R (16), R (7));
        // At scale 1 the inner height is 34, so the knobs get 36 and reach one pixel past the
        // inner strip above and below.
        const int knobHeight = std::max (36, inner.getHeight());
        layout.scHpfKnob = inner.removeFromLeft (R (196)).withSizeKeepingCentre (R (196), knobHeight);
        inner.removeFromLeft (R (10));
        layout.extScButton = inner.removeFromLeft (R (74)).withSizeKeepingCentre (R (74), R (28));
        inner.removeFromLeft (R (8));
        layout.listenButton = inner.removeFromLeft (R (74)).withSizeKeepingCentre (R (74), R (28));

        layout.linkKnob = inner.removeFromRight (R (180)).withSizeKeepingCentre (R (180), knobHeight);
        inner.removeFromRight (R (10));
        // Starts at LINK and moves left to whichever AUTO button is shown, so the gap ends at the
        // first control of the right group.
        int rightGroupLeft = layout.linkKnob.getX();
        if (autoGainVisible)
        {
            layout.autoGainButton = inner.removeFromRight (R (94)).withSizeKeepingCentre (R (94), R (28));
            inner.removeFromRight (R (8));
            rightGroupLeft = std::min (rightGroupLeft, layout.autoGainButton.getX());
        }
        if (autoReleaseVisible)
        {
            layout.autoReleaseButton = inner.removeFromRight (R (94)).withSizeKeepingCentre (R (94), R (28));
            rightGroupLeft = std::min (rightGroupLeft, layout.autoReleaseButton.getX());
        }

        const int leftGroupRight = std::max (
            { layout.scHpfKnob.getRight(), layout.extScButton.getRight(), layout.listenButton.getRight() });
        // The max keeps the gap's width at zero or more when the two groups meet or overlap.
        layout.stripGap = juce::Rectangle<int>::leftTopRightBottom (
            leftGroupRight, inner.getY(), std::max (leftGroupRight, rightGroupLeft), inner.getBottom());
    }

    // Middle: the display fills it; meters, knob panel and threshold box lie over it.
    layout.middle = bounds;
    {
        const auto m = layout.middle;
        const int meterHeight = juce::roundToInt (0.46f * static_cast<float> (m.getHeight()));
        layout.inputMeter = { R (10), m.getY() + R (10), R (38), meterHeight };
        layout.outputMeter = { width - R (10) - R (38), m.getY() + R (10), R (38), meterHeight };
        // The panel sits 12 above the strip and spans the width less a margin of 14 on each side,
        // so it depends on the strip computed above.
        layout.knobPanel = { R (14), layout.strip.getY() - R (12) - R (176), std::max (0, width - 2 * R (14)), R (176) };
        const auto& p = layout.knobPanel;
        layout.thresholdEntry = { p.getRight() - R (190), p.getY() - R (55), R (182), R (48) };
        // The 26-pixel margin around the panel is not scaled.
        layout.floatingBar = { p.getX() - 26, p.getY() - 26, std::max (0, p.getWidth() + 52),
                               std::max (0, p.getHeight() + 52) };

        const auto& gap = layout.stripGap;
        layout.updateIndicator = gap.withSizeKeepingCentre (std::min (R (124), gap.getWidth()),
                                                            std::min (R (28), gap.getHeight()));
        const int besideMeters = layout.outputMeter.getX() - layout.inputMeter.getRight() - 2 * R (10);
        // The width is whatever fits between the meters less their gaps, up to 330. withCentre
        // sets only the horizontal centre, and withY then puts the top 10 below the middle's top.
        layout.updateNotice = juce::Rectangle<int> (std::max (0, std::min (R (330), besideMeters)), R (96))
                                  .withCentre ({ width / 2, 0 })
                                  .withY (m.getY() + R (10));
    }

    // Knob row: MIX and OUTPUT take fixed shares at the right; the mode's items share the rest by
    // weight, centred when they do not need it all.
    {
        auto rowArea = layout.knobPanel.reduced (R (24), R (10));
        const float w = static_cast<float> (rowArea.getWidth());
        // At scale 1 and width 1000 the row is 924 wide: OUTPUT takes 154, MIX 123, and 647 is
        // left for the weighted items.
        const auto outputPiece = rowArea.removeFromRight (juce::roundToInt (w / 7.5f * 1.25f));
        const auto mixPiece = rowArea.removeFromRight (juce::roundToInt (w / 7.5f));

        const auto items = weightedItemsFor (mode);
        float weightSum = 0.0f;
        for (const auto& item : items)
            weightSum += item.weight;
        const float rest = static_cast<float> (rowArea.getWidth());
        // The cap keeps items from growing too wide. In Clean mode the weights sum to 5.25, so the
        // unit is min(165, 647 / 5.25 ≈ 123.2) and the items fill the rest exactly. In Opto mode
        // the unit is 235, the single item is 317 wide, and it starts 165 in.
        const float unit = std::min (static_cast<float> (R (mode == CompressorMode::Opto ? 235.0f : 165.0f)),
                                     rest / weightSum);
        int x = rowArea.getX() + juce::roundToInt ((rest - unit * weightSum) * 0.5f);

        for (const auto& item : items)
        {
            // Each width is rounded on its own and x adds them up, so the total can differ from
            // unit × weightSum by a pixel or so.
            const int itemWidth = juce::roundToInt (unit * item.weight);
            juce::Rectangle<int> piece (x, rowArea.getY(), itemWidth, rowArea.getHeight());
            x += itemWidth;
            if (item.item == RowItem::ratioSelector)
            {
                const auto& p = layout.knobPanel;
                // The selector spans the panel's full height less 7 above and below, so it reaches
                // past the row area, which is inset by 10.
                piece = { piece.getX() + R (8), p.getY() + R (7), std::max (0, piece.getWidth() - 2 * R (8)),
                          std::max (0, p.getHeight() - 2 * R (7)) };
            }
            layout.row.push_back ({ item.item, piece });
        }
        // MIX and OUTPUT are appended last, so the row's order matches left to right on screen.
        layout.row.push_back ({ RowItem::mix, mixPiece });
        layout.row.push_back ({ RowItem::output, outputPiece });
    }

    return layout;
}

juce::Rectangle<float> knobWellFor (juce::Rectangle<int> sliderBounds, float scale)
{
    const auto sw = std::max (0, sliderBounds.getWidth() - 12);
    const auto sh = std::max (0, sliderBounds.getHeight() - 12);
    // A 120 x 100 slider at scale 1 gives min(108, 88) + 10 = 98, a square centred on the slider.
    const auto side = static_cast<float> (std::min (sw, sh) + scaled (scale, 10.0f));
    return juce::Rectangle<float> (side, side).withCentre (sliderBounds.toFloat().getCentre());
}

juce::Rectangle<float> selectorSlotFor (juce::Rectangle<int> selectorBounds)
{
    // Widened by 5 on each side and starting 13 below the top. A 60-tall selector gets a slot 43 +
    // 8 = 51 tall.
    return juce::Rectangle<int> (selectorBounds.getX() - 5, selectorBounds.getY() + 13, selectorBounds.getWidth() + 10,
                                 std::max (0, selectorBounds.getHeight() - 17) + 8)
        .toFloat();
}
} // namespace compui
