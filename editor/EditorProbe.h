#pragma once

#include "editor/CompressorAudioProcessorEditor.h"

// What tests and benchmarks reach inside the window: its controls by the parameter they edit, the
// other parts by name, and the few pieces of frame state that the frame tests step through. The
// window is driven through these as a user or a host would drive it; nothing here is part of the
// product's own workings.
class CompressorAudioProcessorEditor::Probe
{
public:
    explicit Probe (CompressorAudioProcessorEditor& editorToProbe) : editor (editorToProbe) { }

    // The knob, the toggle button or the selector on a parameter; null when the window has none.
    compui::PrecisionKnob* knob (const juce::String& parameterId) const;
    juce::Button* button (const juce::String& parameterId) const;
    rarozed::glass::SegmentSelector* selector (const juce::String& parameterId) const;

    juce::Button& optionsButton() const { return editor.optionsButton; }
    vorovi::presets::PresetComboBox& presetBox() const { return editor.presetBox; }
    vorovi::presets::PresetManager& presetManager() const { return editor.presetManager; }
    compui::GrDisplay& display() const { return editor.grDisplay; }
    rarozed::ui::ParameterValueEntry& thresholdEntry() const { return *editor.thresholdEntry; }
    rarozed::glass::FlatMeter& inputMeter() const { return editor.inputMeter; }
    rarozed::glass::FlatMeter& outputMeter() const { return editor.outputMeter; }
    FloatingBar& floatingBar() const { return editor.floatingBar; }
    compui::SeparatorLine& headerLine() const { return editor.headerLine; }
    compui::UpdateNotice& updateNotice() const { return editor.updateNotice; }
    // Null until the sheet was first asked for.
    rarozed::ui::ShortcutSheet* shortcutSheet() const { return editor.shortcutSheet.get(); }
    compui::CompLookAndFeel& lookAndFeel() const { return editor.lookAndFeel; }

    // Where the last layout put everything, and the scale it used.
    const compui::EditorLayout& layout() const { return editor.layout; }
    const rarozed::glass::ColourTween& lightTween() const { return editor.lightTween; }
    std::optional<CompressorMode> presentedMode() const { return editor.lastMode; }
    bool lineGestureOpen() const { return editor.lineGestureOpen; }

    // The frame clock and the opening animation, which frame tests set and step.
    rarozed::ui::FrameWatchdog& frameWatchdog() const { return editor.frameWatchdog; }
    juce::VBlankAttachment& vblankAttachment() const { return editor.vblankAttachment; }
    int& introState() const { return editor.introState; }
    float& introElapsedMs() const { return editor.introElapsedMs; }

private:
    CompressorAudioProcessorEditor& editor;
};
