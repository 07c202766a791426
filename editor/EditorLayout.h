#pragma once

#include "engine/ParameterIds.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace compui
{
// The window's scale for a size: the smaller of the two ratios to 1000 x 640, held to 0.72..1.35.
float uiScaleForSize (int width, int height);

// What sits in the knob row, left to right.
enum class RowItem
{
    input,
    threshold,
    peakReduction,
    ratioKnob,
    knee,
    attack,
    release,
    ratioSelector,
    mix,
    output
};

// Where every child of the editor goes for one size, mode and set of visible AUTO buttons, in
// editor coordinates. Pure: the editor applies it in resized.
struct EditorLayout
{
    struct RowPlace
    {
        RowItem item;
        juce::Rectangle<int> bounds; // the RATIO selector's final bounds, reaching above and below the row
    };

    float scale = 1.0f;

    juce::Rectangle<int> header, optionsButton, bypassButton, presetBox, modeSelector;
    juce::Rectangle<int> strip, scHpfKnob, extScButton, listenButton, linkKnob, autoGainButton, autoReleaseButton;
    juce::Rectangle<int> middle, inputMeter, outputMeter, knobPanel, thresholdEntry, floatingBar;

    // The part of the strip between LISTEN and the first control of the right-hand group: nothing
    // of the layout sits there.
    juce::Rectangle<int> stripGap;

    // The update indicator, centred in the strip's gap, and the update notice, at the top of the
    // display between the meters: neither covers a control.
    juce::Rectangle<int> updateIndicator, updateNotice;

    std::vector<RowPlace> row; // weighted items, then MIX and OUTPUT

    // The rectangle of a row item, or an empty one when the mode has no such item.
    juce::Rectangle<int> rowBounds (RowItem item) const;

    // The meter rectangles as the display wants them: in its own coordinates, grown by 3 and 2.
    juce::Rectangle<float> meterAreaForDisplay (juce::Rectangle<int> meter) const;
};

// The integer nearest to scale x value, as every scaled size in the layout is rounded.
int scaled (float scale, float value);

EditorLayout computeEditorLayout (int width, int height, CompressorMode mode, bool autoGainVisible,
                                  bool autoReleaseVisible);

// The square well under a knob whose rotary part has the given bounds.
juce::Rectangle<float> knobWellFor (juce::Rectangle<int> sliderBounds, float scale);

// The slot under the RATIO selector placed at the given bounds.
juce::Rectangle<float> selectorSlotFor (juce::Rectangle<int> selectorBounds);
} // namespace compui
