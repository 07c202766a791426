#include "editor/CompressorAudioProcessorEditor.h"

#include "editor/ValueTexts.h"

// The knobs' value texts. The character-dependent ones read the live mode, FET ratio and automatic
// release at every call, so installing them again refreshes what the knobs show at once.

void CompressorAudioProcessorEditor::installTimeFormatters()
{
    const auto live = compui::LiveModeValues::of (processorRef.apvts);
    compui::attachTextConverters (attackKnob, compui::attackTexts (live));
    compui::attachTextConverters (releaseKnob, compui::releaseTexts (live));
}

void CompressorAudioProcessorEditor::installValueFormatters()
{
    installTimeFormatters();
    const auto live = compui::LiveModeValues::of (processorRef.apvts);
    compui::attachTextConverters (ratioKnob, compui::ratioTexts (live));
    compui::attachTextConverters (scHpfKnob, compui::scHpfTexts());
    for (auto* knob : { &inputKnob, &thresholdKnob, &kneeKnob, &outputKnob })
        compui::attachTextConverters (*knob, compui::decibelTexts());
    for (auto* knob : { &peakReductionKnob, &mixKnob, &linkKnob })
        compui::attachTextConverters (*knob, compui::percentTexts());
}
