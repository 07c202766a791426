#include "editor/CompressorAudioProcessorEditor.h"

#include "editor/EditorValueBox.h"

// What the window does when its controls report: the options menu, a factory program picked from
// the preset box, and the three editors of the threshold (knob, value box, display line), of which
// only one is ever active, so the host never sees two open gestures on the threshold.

void CompressorAudioProcessorEditor::onOptionsClicked()
{
    juce::PopupMenu menu;
    // Every menu of the window wears the kit's menu look, as the PRESETS menu does.
    menu.setLookAndFeel (&lookAndFeel);
    tooltips.addOptionsItems (menu);
    const juce::Component::SafePointer<CompressorAudioProcessorEditor> self (this);
    tooltips.addShortcutsItem (menu,
                               [self]
                               {
                                   if (self != nullptr)
                                       self->showShortcutSheet();
                               });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton).withMinimumWidth (160));
}

void CompressorAudioProcessorEditor::onPresetChosen()
{
    const int program = presetBox.getSelectedId() - 1;
    if (program < 0)
        return;
    lastProgram = program; // the next frame must not select it a second time
    processorRef.setCurrentProgram (program);
}

void CompressorAudioProcessorEditor::attachThresholdLine()
{
    auto* threshold = processorRef.apvts.getParameter (ParamIds::threshold);
    if (threshold == nullptr)
        return;

    // No value callback: the frame tick reads the threshold itself.
    thresholdLineAttachment = std::make_unique<juce::ParameterAttachment> (
        *threshold, [] (float) {}, nullptr);
    lineCoalescer.setTarget (threshold);
    grDisplay.lineFeel = lineFeel;
    grDisplay.onDragStart = [this] { onLineDragStart(); };
    grDisplay.onThresholdChanged = [this] (float thresholdDb) { onLineDragValue (thresholdDb); };
    grDisplay.onDragEnd = [this] { onLineDragEnd(); };
    grDisplay.onWheel = [this] (int steps, bool fine) { onLineWheel (steps, fine); };
}

void CompressorAudioProcessorEditor::cancelOtherThresholdEdits (ThresholdEditor source)
{
    if (source != ThresholdEditor::knob)
        thresholdKnob.endInteraction();
    if (source != ThresholdEditor::valueBox && thresholdEntry != nullptr)
        compui::endValueBoxEdit (*thresholdEntry);
    if (source != ThresholdEditor::line)
    {
        grDisplay.endDrag();
        lineCoalescer.flush();
    }
}

void CompressorAudioProcessorEditor::onThresholdKnobInteraction()
{
    cancelOtherThresholdEdits (ThresholdEditor::knob);
}

void CompressorAudioProcessorEditor::onThresholdEntryInteraction()
{
    cancelOtherThresholdEdits (ThresholdEditor::valueBox);
}

void CompressorAudioProcessorEditor::onLineDragStart()
{
    cancelOtherThresholdEdits (ThresholdEditor::line);
    lineCoalescer.flush(); // a wheel series on the line ends before the drag's own gesture
    if (thresholdLineAttachment == nullptr)
        return;
    if (lineGestureOpen)
        thresholdLineAttachment->endGesture();
    lineGestureOpen = true;
    thresholdLineAttachment->beginGesture();
}

void CompressorAudioProcessorEditor::onLineDragValue (float thresholdDb)
{
    if (thresholdLineAttachment != nullptr)
        thresholdLineAttachment->setValueAsPartOfGesture (thresholdDb);
}

void CompressorAudioProcessorEditor::onLineDragEnd()
{
    if (lineGestureOpen && thresholdLineAttachment != nullptr)
        thresholdLineAttachment->endGesture();
    lineGestureOpen = false;
}

void CompressorAudioProcessorEditor::onLineWheel (int steps, bool fine)
{
    cancelOtherThresholdEdits (ThresholdEditor::line);
    grDisplay.endDrag();
    lineCoalescer.step (steps, lineFeel, fine);
}
