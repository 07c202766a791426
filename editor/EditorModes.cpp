/*
 * Brings the whole window in line with the compressor character. applyMode ends any threshold
 * edit, shows only the controls the mode uses, and swaps knob feels, value texts and help texts.
 * It then retints the accented controls and lays the window out again. The light colour goes
 * through lightTween, animated only while the window is showing, and applyLightColour pushes one
 * colour to the look-and-feel, display, selectors, knobs and threshold box.
 * updateReleaseEnablement and updateModeHelpTexts read the live mode on each call, so they can
 * also run on their own between mode changes.
 */
#include "editor/CompressorAudioProcessorEditor.h"

#include "editor/EditorValueBox.h"
#include "editor/KnobFeel.h"
#include "editor/ModePresentation.h"

#include <initializer_list>

// How the window presents the current compressor character.

void CompressorAudioProcessorEditor::endThresholdEdits()
{
    // Drops any drag or hover on the threshold line and flushes lineCoalescer before the threshold
    // value box is closed, so no line edit is left pending.
    grDisplay.endDrag();
    grDisplay.setHovering (false);
    lineCoalescer.flush();
    if (thresholdEntry != nullptr)
        compui::endValueBoxEdit (*thresholdEntry);
}

void CompressorAudioProcessorEditor::applyMode()
{
    // A mode change can hide the line or the threshold controls: nothing may stay half-edited.
    endThresholdEdits();

    const auto m = currentMode();
    lastMode = m;

    // One visibility flag per mode-dependent control. resized reads the auto-gain and auto-release
    // visibility when it computes the layout, so these must be set before the resized call at the
    // end.
    const auto shown = compui::modeControls (m);
    inputKnob.setVisible (shown.input);
    thresholdKnob.setVisible (shown.threshold);
    peakReductionKnob.setVisible (shown.peakReduction);
    ratioKnob.setVisible (shown.ratioKnob);
    kneeKnob.setVisible (shown.knee);
    attackKnob.setVisible (shown.attack);
    releaseKnob.setVisible (shown.release);
    fetRatioSelector.setVisible (shown.ratioSelector);
    autoGainButton.setVisible (shown.autoGain);
    autoReleaseButton.setVisible (shown.autoRelease);

    outputKnob.setTitle (compui::outputTitle (m));
    updateModeHelpTexts();

    // The time knobs' steps follow the mode's time range.
    attackKnob.endInteraction();
    attackKnob.setFeel (compui::makeAttackFeel (m));
    releaseKnob.endInteraction();
    releaseKnob.setFeel (compui::makeReleaseFeel (m));

    // The formatters read the live mode, so installing them again refreshes the texts at once. The
    // release enablement is then checked for the new mode.
    installValueFormatters();
    updateReleaseEnablement();

    const auto light = compui::modeLightColour (m);
    // While the window is showing, the tween moves toward the new colour. While it is hidden, the
    // tween jumps there, so the right light is already in place when the window appears.
    const bool animate = showingCheck.isShowing();
    if (animate)
        lightTween.retarget (light);
    else
        lightTween.reset (light);
    grDisplay.setLightColour (light, animate);
    // The bar is repainted only when its accent actually changes.
    if (floatingBar.accentColour != light)
    {
        floatingBar.accentColour = light;
        floatingBar.repaint();
    }
    // Applies the tween's current value rather than its target, so an animated change starts from
    // the light that is on screen now.
    applyLightColour (lightTween.getCurrent());

    // The layout depends on the mode and on which buttons are visible, so it runs after all of the
    // above.
    resized();
    repaint();
}

void CompressorAudioProcessorEditor::applyLightColour (juce::Colour light)
{
    // Every accented part gets the same pair, the colour and its lighter tint, so they stay
    // matched after each call.
    const auto lighter = compui::lighterTint (light);

    lookAndFeel.setAccent (light, lighter);
    grDisplay.setAccentColours (light, lighter);

    for (auto* selector : { &modeSelector, &fetRatioSelector })
    {
        selector->accent = light;
        selector->accentLight = lighter;
        selector->repaint();
    }

    for (auto* knob : { &inputKnob, &thresholdKnob, &peakReductionKnob, &ratioKnob, &kneeKnob, &attackKnob,
                        &releaseKnob, &mixKnob, &outputKnob, &scHpfKnob, &linkKnob })
    {
        knob->setLightColour (light);
        knob->repaint();
        knob->valueBox.repaint();
    }

    if (thresholdEntry != nullptr)
    {
        // The threshold box keeps a fixed background and text colour; only its accent follows the
        // light.
        thresholdEntry->backgroundColour = juce::Colour (0xFF15181Du);
        thresholdEntry->textColour = juce::Colour (0xFFF2F5F8u);
        thresholdEntry->accentColour = light;
        thresholdEntry->applyColours();
        thresholdEntry->repaint();
    }

    // Drawn with the look-and-feel's accent while toggled on or holding the keyboard focus (the
    // PRESETS box's ring after a program was chosen from its menu): those that show it now follow
    // every step of a light change, the last included.
    for (auto* control : std::initializer_list<juce::Component*> {
             &presetBox, &bypassButton, &optionsButton, &extScButton, &listenButton, &autoGainButton,
             &autoReleaseButton, &updateNotice.indicator, &updateNotice.notice.downloadButton,
             &updateNotice.notice.laterButton })
        if (rarozed::glass::GlassLookAndFeel::drawsWithAccent (*control))
            control->repaint();
}

void CompressorAudioProcessorEditor::updateReleaseEnablement()
{
    // In CLEAN the automatic release replaces the knob.
    const bool disable = currentMode() == CompressorMode::Clean && autoReleaseValue->load() > 0.5f;
    // Calls setEnabled only when the state is wrong: isEnabled() equal to disable means the two
    // disagree.
    if (releaseKnob.isEnabled() == disable)
        releaseKnob.setEnabled (! disable);
}

void CompressorAudioProcessorEditor::updateModeHelpTexts()
{
    const auto m = currentMode();
    lastFetAll = isFetAllNow();

    attackKnob.slider.setTooltip (compui::attackHelpText (m, lastFetAll));
    releaseKnob.slider.setTooltip (compui::releaseHelpText (m, lastFetAll));
    ratioKnob.slider.setTooltip (compui::ratioHelpText (m));
    outputKnob.slider.setTooltip (compui::outputHelpText (m));

    // Each value box copies its slider's tooltip, so this loop must run after the slider tooltips
    // it mirrors have been set.
    for (auto* knob : { &inputKnob, &thresholdKnob, &peakReductionKnob, &ratioKnob, &kneeKnob, &attackKnob,
                        &releaseKnob, &mixKnob, &outputKnob, &scHpfKnob, &linkKnob })
        knob->valueBox.setTooltip (knob->slider.getTooltip());
}

void CompressorAudioProcessorEditor::installHelpTexts()
{
    namespace help = compui::helpTexts;
    // Sets the texts that do not depend on the mode. Attack, release, ratio and output come from
    // updateModeHelpTexts, which also copies every knob's text into its value box.
    modeSelector.setTooltip (help::modeSelector());
    presetBox.setTooltip (help::presets());
    bypassButton.setTooltip (help::bypass());
    optionsButton.setTooltip (help::options());
    grDisplay.tooltipText = help::thresholdLine();
    inputKnob.slider.setTooltip (help::input());
    thresholdKnob.slider.setTooltip (help::threshold());
    peakReductionKnob.slider.setTooltip (help::peakReduction());
    kneeKnob.slider.setTooltip (help::knee());
    mixKnob.slider.setTooltip (help::mix());
    fetRatioSelector.setTooltip (help::ratioSelector());
    scHpfKnob.slider.setTooltip (help::scHpf());
    linkKnob.slider.setTooltip (help::link());
    extScButton.setTooltip (help::extSc());
    listenButton.setTooltip (help::listen());
    autoGainButton.setTooltip (help::autoGain());
    autoReleaseButton.setTooltip (help::autoRelease());
}
