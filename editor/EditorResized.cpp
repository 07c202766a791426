/*
 * Lays out every child from a single compui::computeEditorLayout result. That result depends on
 * the window size, the current mode and whether the auto-gain and auto-release buttons are
 * visible, so those visibilities must be set before this runs. resized scales the knobs and value
 * boxes and places the header, strip, display, meters and plate. It then walks the mode's knob
 * row, placing each control and collecting the plate's wells and slot in the plate's own
 * coordinates. Finally it marks the cached window drawing stale and repaints the buffered
 * controls.
 */
#include "editor/CompressorAudioProcessorEditor.h"

#include "ui-kit/glass/KitFont.h"

#include <algorithm>

// Places every child from the window's size and the current mode (the knob row and the strip's
// right-hand buttons follow the mode).

void CompressorAudioProcessorEditor::resized()
{
    layout = compui::computeEditorLayout (getWidth(), getHeight(), currentMode(), autoGainButton.isVisible(),
                                          autoReleaseButton.isVisible());
    const float s = layout.scale;
    uiScale = s;
    // The look-and-feel scale is floored at 0.05, so a tiny window never hands it zero.
    lookAndFeel.setUiScale (std::max (s, 0.05f));

    // Value boxes never shrink below scale 1, while the knobs take s as it is.
    const auto boxScale = std::max (s, 1.0f);
    for (auto* knob : { &inputKnob, &thresholdKnob, &peakReductionKnob, &ratioKnob, &kneeKnob, &attackKnob,
                        &releaseKnob, &mixKnob, &outputKnob, &scHpfKnob, &linkKnob })
    {
        knob->scale = s;
        knob->titleLabel.setFont (rarozed::glass::kitFontKerned (10.0f, 0.045f, false));
        knob->valueBox.setUiScale (boxScale);
        knob->resized();
    }

    headerArea = layout.header;
    optionsButton.setBounds (layout.optionsButton);
    bypassButton.setBounds (layout.bypassButton);
    presetBox.setBounds (layout.presetBox);
    modeSelector.setBounds (layout.modeSelector);
    // A one-pixel rule directly under the header, spanning the full window width.
    headerLine.setBounds (0, headerArea.getBottom(), getWidth(), 1);

    stripArea = layout.strip;
    scHpfKnob.setBounds (layout.scHpfKnob);
    extScButton.setBounds (layout.extScButton);
    listenButton.setBounds (layout.listenButton);
    linkKnob.setBounds (layout.linkKnob);
    // Hidden buttons keep their old bounds; they are placed only while they are shown.
    if (autoGainButton.isVisible())
        autoGainButton.setBounds (layout.autoGainButton);
    if (autoReleaseButton.isVisible())
        autoReleaseButton.setBounds (layout.autoReleaseButton);

    grDisplay.setBounds (layout.middle);
    inputMeter.setBounds (layout.inputMeter);
    outputMeter.setBounds (layout.outputMeter);
    knobPanelArea = layout.knobPanel;
    if (thresholdEntry != nullptr)
    {
        thresholdEntry->setUiScale (boxScale);
        thresholdEntry->setBounds (layout.thresholdEntry);
    }
    // The third argument is the plate's top measured from the display's top. For example, a
    // display at y 60 and a plate at y 300 give 240.
    grDisplay.setPlotGeometry (layout.meterAreaForDisplay (layout.inputMeter),
                               layout.meterAreaForDisplay (layout.outputMeter),
                               static_cast<float> (knobPanelArea.getY() - layout.middle.getY()), std::max (s, 0.05f));
    floatingBar.setBounds (layout.floatingBar);
    // Must follow floatingBar.setBounds and the knobPanelArea assignment, both of which it reads.
    coverDisplayWithPlate();

    // The knob row, and the wells and slot that the floating plate draws under it.
    const auto barOrigin = floatingBar.getPosition().toFloat();
    std::vector<juce::Rectangle<float>> wells;
    // Stays empty when the mode's row has no ratio selector, and the bar then draws no slot.
    juce::Rectangle<float> slot;
    for (const auto& place : layout.row)
    {
        if (place.item == compui::RowItem::ratioSelector)
        {
            fetRatioSelector.setBounds (place.bounds);
            slot = compui::selectorSlotFor (fetRatioSelector.getBounds()) - barOrigin;
            // Because of this continue, the ratioSelector case below never runs, so knob is never
            // null when setBounds is called.
            continue;
        }

        compui::PrecisionKnob* knob = nullptr;
        switch (place.item)
        {
            case compui::RowItem::input: knob = &inputKnob; break;
            case compui::RowItem::threshold: knob = &thresholdKnob; break;
            case compui::RowItem::peakReduction: knob = &peakReductionKnob; break;
            case compui::RowItem::ratioKnob: knob = &ratioKnob; break;
            case compui::RowItem::knee: knob = &kneeKnob; break;
            case compui::RowItem::attack: knob = &attackKnob; break;
            case compui::RowItem::release: knob = &releaseKnob; break;
            case compui::RowItem::mix: knob = &mixKnob; break;
            case compui::RowItem::output: knob = &outputKnob; break;
            case compui::RowItem::ratioSelector: break;
        }
        knob->setBounds (place.bounds);
        // Moves the slider's bounds into window coordinates by adding the knob's position.
        const auto sliderBounds = knob->slider.getBounds() + knob->getPosition();
        wells.push_back (compui::knobWellFor (sliderBounds, s) - barOrigin);
    }

    floatingBar.knobWells = std::move (wells);
    floatingBar.repaint();
    // Repaints only if the slot has changed.
    if (slot != floatingBar.selectorSlot)
    {
        floatingBar.selectorSlot = slot;
        floatingBar.repaint();
    }

    updateNotice.place (layout.updateIndicator, layout.updateNotice, s);

    // Text sizes follow the scale even where a control keeps its bounds: drawings kept in images
    // are made again.
    windowImageStale = true;
    for (juce::Component* buffered :
         { static_cast<juce::Component*> (&fetRatioSelector), static_cast<juce::Component*> (&inputKnob),
           static_cast<juce::Component*> (&thresholdKnob), static_cast<juce::Component*> (&peakReductionKnob),
           static_cast<juce::Component*> (&ratioKnob), static_cast<juce::Component*> (&kneeKnob),
           static_cast<juce::Component*> (&attackKnob), static_cast<juce::Component*> (&releaseKnob),
           static_cast<juce::Component*> (&mixKnob), static_cast<juce::Component*> (&outputKnob) })
        buffered->repaint();
}

// The knob plate is opaque inside its rounded outline once the opening animation has shown it in
// full: the display leaves what moves behind it alone.
void CompressorAudioProcessorEditor::coverDisplayWithPlate()
{
    const auto plateInterior = knobPanelArea.reduced (5); // clear of the rounded corners
    // The covered area is the plate's interior, moved into the display's coordinates and clipped
    // to the display. It is empty while the opening animation runs or while the bar is hidden.
    grDisplay.setCoveredArea (introState == compui::introFinished && floatingBar.isVisible()
                                  ? (plateInterior - grDisplay.getPosition()).getIntersection (grDisplay.getLocalBounds())
                                  : juce::Rectangle<int>());
}
