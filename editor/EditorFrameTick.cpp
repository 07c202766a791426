#include "editor/CompressorAudioProcessorEditor.h"

#include "editor/EditorValueBox.h"
#include "editor/ModePresentation.h"
#include "platform/QueuedWindowEvents.h"

#include <algorithm>

// Everything on the window that moves is advanced here, once per display frame.

void CompressorAudioProcessorEditor::onVBlank (double timestampSeconds)
{
    handleVBlank (timestampSeconds);
}

void CompressorAudioProcessorEditor::onWatchdogFrame (float dtMs)
{
    tickFrame (dtMs);
}

void CompressorAudioProcessorEditor::handleVBlank (double timestampSeconds)
{
    if (! showingCheck.isShowing())
        return;

    // Even a dropped vertical blank tells the watchdog that frames are flowing.
    frameWatchdog.lastExternalFrameSeconds = timestampSeconds;
    if (lastFrameSeconds >= 0.0 && timestampSeconds - lastFrameSeconds < minFrameInterval)
        return;

    const float dtMs = lastFrameSeconds < 0.0
                           ? 16.666666f
                           : std::clamp (static_cast<float> (timestampSeconds - lastFrameSeconds) * 1000.0f, 0.0f,
                                         100.0f);
    lastFrameSeconds = timestampSeconds;
    tickFrame (dtMs);
}

// The standalone program's window takes the keys as soon as it appears, as an application's window
// does, so that 1 to 4, B and ? work before any click. Its top-level window takes the keyboard
// focus for itself whenever the system focuses it, so for the frames in which the window appears
// the editor takes it back, unless a control of its own has it. In a host the window waits to be
// clicked rather than take the keys from the host.
void CompressorAudioProcessorEditor::takeInitialFocus()
{
    --initialFocusFrames;
    if (processorRef.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
    {
        initialFocusFrames = 0;
        return;
    }
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == getTopLevelComponent())
        grabKeyboardFocus();
}

void CompressorAudioProcessorEditor::tickFrame (float dtMs)
{
    if (! showingCheck.isShowing())
        return;

    // Input that a window-system query pulled in must not wait for the next event to arrive.
    vorovi::platform::deliverQueuedWindowEvents();

    if (initialFocusFrames > 0)
        takeInitialFocus();

    // Opening animation: the first frame starts it, the accumulated frame time ends it.
    if (introState != compui::introFinished)
    {
        if (introState == compui::introArmed)
            introState = compui::introRunning;
        else
            introElapsedMs += std::max (dtMs, 0.0f);

        if (introState == compui::introRunning && introElapsedMs >= compui::introLengthMs (intro))
            introState = compui::introFinished;
        applyIntroAnimation();
        coverDisplayWithPlate();
        repaint();
    }

    if (lightTween.isRunning())
    {
        lightTween.advance (dtMs);
        applyLightColour (lightTween.getCurrent());
    }

    updateReleaseEnablement();

    // Every block since the previous frame, so that a short hit between two frames still shows.
    const auto meters = processorRef.windowMeters.take();
    inputMeter.targetPeakDb = meters.inputPeakDb;
    inputMeter.targetRmsDb = meters.inputRmsDb;
    outputMeter.targetPeakDb = meters.outputPeakDb;
    outputMeter.targetRmsDb = meters.outputRmsDb;
    inputMeter.advanceBallistics();
    outputMeter.advanceBallistics();

    grDisplay.pushSample (meters.inputPeakDb, meters.gainReductionDb);

    const bool bypassed = bypassValue->load() > 0.5f;
    const auto mode = currentMode();
    const bool thresholdMode = compui::usesThreshold (mode);
    grDisplay.setBypassed (bypassed);
    grDisplay.setThreshold (thresholdValue->load(), thresholdMode);

    // The value box stands in for the line while the threshold lies below what the display shows.
    if (thresholdEntry != nullptr)
    {
        const bool show = thresholdMode && ! bypassed && ! grDisplay.isLineOnScale();
        if (thresholdEntry->isVisible() && ! show)
            compui::endValueBoxEdit (*thresholdEntry);
        thresholdEntry->setVisible (show);
    }

    grDisplay.tickNeedle (dtMs);

    modeSelector.advanceAnimation();
    fetRatioSelector.advanceAnimation();

    if (mode != lastMode)
    {
        applyMode();
    }
    else if (isFetAllNow() != lastFetAll)
    {
        updateModeHelpTexts();
        installTimeFormatters();
    }

    // A program chosen by the host shows in the box without being loaded again.
    const int program = processorRef.getCurrentProgram();
    if (program == lastProgram)
        return;
    lastProgram = program;
    presetManager.currentPresetName = juce::String();
    presetBox.setSelectedId (program + 1, juce::dontSendNotification);
}
