/*
 * Lets a Probe find the editor's knobs, toggle buttons and selectors by parameter ID. Each lookup
 * builds a small table that pairs IDs with the editor's members and scans it with partOn,
 * returning null when no pair matches.
 */
#include "editor/EditorProbe.h"

#include <utility>

namespace
{
// A linear scan in table order: the first ID equal to parameterId wins, and null means the table
// has no such ID.
template<typename Part, size_t count>
Part* partOn (const std::pair<const char*, Part*> (&parts)[count], const juce::String& parameterId)
{
    for (const auto& [id, part] : parts)
        if (parameterId == id)
            return part;
    return nullptr;
}
} // namespace

compui::PrecisionKnob* CompressorAudioProcessorEditor::Probe::knob (const juce::String& parameterId) const
{
    // The table is built on each call, straight from the editor's members, so the pointers refer
    // to that editor's own controls.
    const std::pair<const char*, compui::PrecisionKnob*> knobs[] = {
        { ParamIds::input, &editor.inputKnob },
        { ParamIds::threshold, &editor.thresholdKnob },
        { ParamIds::peakReduction, &editor.peakReductionKnob },
        { ParamIds::ratio, &editor.ratioKnob },
        { ParamIds::knee, &editor.kneeKnob },
        { ParamIds::attack, &editor.attackKnob },
        { ParamIds::release, &editor.releaseKnob },
        { ParamIds::mix, &editor.mixKnob },
        { ParamIds::output, &editor.outputKnob },
        { ParamIds::scHpf, &editor.scHpfKnob },
        { ParamIds::link, &editor.linkKnob },
    };
    return partOn (knobs, parameterId);
}

juce::Button* CompressorAudioProcessorEditor::Probe::button (const juce::String& parameterId) const
{
    // Only parameters that have a toggle button are listed; any other ID returns null.
    const std::pair<const char*, juce::Button*> buttons[] = {
        { ParamIds::bypass, &editor.bypassButton },           { ParamIds::extSc, &editor.extScButton },
        { ParamIds::scListen, &editor.listenButton },         { ParamIds::autoGain, &editor.autoGainButton },
        { ParamIds::autoRelease, &editor.autoReleaseButton },
    };
    return partOn (buttons, parameterId);
}

rarozed::glass::SegmentSelector* CompressorAudioProcessorEditor::Probe::selector (const juce::String& parameterId) const
{
    const std::pair<const char*, rarozed::glass::SegmentSelector*> selectors[] = {
        { ParamIds::mode, &editor.modeSelector },
        { ParamIds::fetRatio, &editor.fetRatioSelector },
    };
    return partOn (selectors, parameterId);
}
