#pragma once

#include "editor/CompLookAndFeel.h"
#include "editor/EditorLayout.h"
#include "editor/FloatingBar.h"
#include "editor/GrDisplay.h"
#include "editor/IntroAnimation.h"
#include "editor/PrecisionKnob.h"
#include "editor/SeparatorLine.h"
#include "editor/ShowingCheck.h"
#include "editor/UpdateNotice.h"
#include "engine/ParameterIds.h"
#include "plugin/CompressorAudioProcessor.h"
#include "presets/PresetComboBox.h"
#include "presets/PresetManager.h"
#include "ui-kit/glass/ColourTween.h"
#include "ui-kit/glass/FlatMeter.h"
#include "ui-kit/glass/SegmentSelector.h"
#include "ui-kit/ui/FeelRules.h"
#include "ui-kit/ui/FrameWatchdog.h"
#include "ui-kit/ui/GestureCoalescer.h"
#include "ui-kit/ui/ParameterValueEntry.h"
#include "ui-kit/ui/RendererChoice.h"
#include "ui-kit/ui/ShortcutSheet.h"
#include "ui-kit/ui/ShortcutTable.h"
#include "ui-kit/ui/TooltipSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>

// A button bound to a parameter by ID; an ID that names no parameter leaves the button unbound.
std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
makeButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button);

// The product's window: the four characters' controls around the gain-reduction display, the
// header with presets, bypass and options, the bottom strip of sidechain and utility controls, all
// refreshed once per display frame and scaled with the window. Its parts are its own; tests reach
// them through a Probe (EditorProbe.h), to drive them as a user would.
class CompressorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    using FloatingBar = compui::FloatingBar;

    explicit CompressorAudioProcessorEditor (CompressorAudioProcessor&);
    ~CompressorAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Frame drivers: a vertical blank at a time in seconds (throttled to 80 a second), and one frame
    // of the given length in milliseconds.
    void handleVBlank (double timestampSeconds);
    void tickFrame (float dtMs);

    // The maker's logo, decoded once per process; null when the embedded data cannot be read.
    static const juce::Image& getLogoImage();

    class Probe;

private:
    // Keyboard actions, each one host gesture.
    void setMode (CompressorMode mode);
    void toggleBypass();
    void showShortcutSheet();

    // Mode presentation.
    void applyMode();
    void applyLightColour (juce::Colour light);
    void updateReleaseEnablement();
    void updateModeHelpTexts();

    CompressorAudioProcessor& processorRef;
    compui::CompLookAndFeel lookAndFeel;
    rarozed::ui::TooltipSupport tooltips;
    rarozed::ui::RendererChoice rendererChoice;
    rarozed::glass::SegmentSelector modeSelector;
    vorovi::presets::PresetManager presetManager;
    vorovi::presets::PresetComboBox presetBox;
    juce::TextButton bypassButton { "BYPASS" };
    juce::TextButton optionsButton { "..." };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    compui::GrDisplay grDisplay;
    compui::SeparatorLine headerLine; // over the display's top row, which would hide it otherwise
    std::unique_ptr<rarozed::ui::ParameterValueEntry> thresholdEntry;
    rarozed::glass::FlatMeter inputMeter { "IN" };
    rarozed::glass::FlatMeter outputMeter { "OUT" };
    FloatingBar floatingBar;
    compui::PrecisionKnob inputKnob, thresholdKnob, peakReductionKnob, ratioKnob, kneeKnob, attackKnob, releaseKnob,
        mixKnob, outputKnob;
    rarozed::glass::SegmentSelector fetRatioSelector;
    compui::PrecisionKnob scHpfKnob, linkKnob;
    juce::TextButton extScButton { "EXT SC" };
    juce::TextButton listenButton { "LISTEN" };
    juce::TextButton autoGainButton { "AUTO GAIN" };
    juce::TextButton autoReleaseButton { "AUTO REL" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> extScAttachment, listenAttachment,
        autoGainAttachment, autoReleaseAttachment;
    rarozed::ui::ShortcutTable shortcuts;
    std::unique_ptr<rarozed::ui::ShortcutSheet> shortcutSheet;
    rarozed::ui::FeelSettings lineFeel;
    std::unique_ptr<juce::ParameterAttachment> thresholdLineAttachment;
    rarozed::ui::GestureCoalescer lineCoalescer;
    bool lineGestureOpen = false;

    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* thresholdValue = nullptr;
    std::atomic<float>* autoReleaseValue = nullptr;
    std::atomic<float>* fetRatioValue = nullptr;

    std::optional<CompressorMode> lastMode; // none until the first applyMode
    bool lastFetAll = false;
    int lastProgram = 0;
    float uiScale = 1.0f;
    compui::IntroTiming intro { 40.0f, 280.0f, 8.0f, 1 };
    int introState = compui::introFinished;
    float introElapsedMs = 0.0f;
    rarozed::glass::ColourTween lightTween;
    double lastFrameSeconds = -1.0;
    double minFrameInterval = 0.0125;
    juce::Rectangle<int> headerArea, stripArea, knobPanelArea;
    compui::EditorLayout layout;
    compui::ShowingCheck showingCheck { *this }; // what every frame and poll asks
    rarozed::ui::FrameWatchdog frameWatchdog;
    juce::VBlankAttachment vblankAttachment;
    compui::UpdateNotice updateNotice;

    juce::Image windowImage; // paintWindow's drawing once the opening animation is over
    bool windowImageStale = true;
    int initialFocusFrames = 80; // frames in which the standalone window takes the keys

    CompressorMode currentMode() const;
    bool isFetAllNow() const;

    void attachThresholdLine();
    void registerShortcuts();
    void installValueFormatters();
    void installTimeFormatters();
    void installHelpTexts();
    void applyIntroAnimation();
    void takeInitialFocus();
    void coverDisplayWithPlate();
    void endThresholdEdits();
    // The window's own drawing: background, logo, wordmark and the strip's rules.
    void paintWindow (juce::Graphics&);

    void onVBlank (double timestampSeconds);
    void onWatchdogFrame (float dtMs);
    void onPresetChosen();
    void onOptionsClicked();
    void onThresholdKnobInteraction();
    void onThresholdEntryInteraction();
    void onLineDragStart();
    void onLineDragValue (float thresholdDb);
    void onLineDragEnd();
    void onLineWheel (int steps, bool fine);

    // The three editors of the threshold, of which only one is active at a time.
    enum class ThresholdEditor
    {
        knob,
        valueBox,
        line
    };

    // Ends the threshold editors other than the source.
    void cancelOtherThresholdEdits (ThresholdEditor source);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorAudioProcessorEditor)
};
