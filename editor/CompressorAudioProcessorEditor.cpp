#include "editor/CompressorAudioProcessorEditor.h"

#include "editor/BackdropCachedImage.h"
#include "editor/BlitCachedImage.h"
#include "editor/KnobFeel.h"
#include "editor/ModePresentation.h"
#include "editor/ValueTexts.h"
#include "plugin/FactoryPrograms.h"
#include "ui-kit/glass/AccessibleText.h"

namespace
{
// The mode the window opens in decides the ATTACK and RELEASE feels it starts with.
CompressorMode modeOf (CompressorAudioProcessor& p)
{
    return compui::modeOfValue (p.apvts.getRawParameterValue (ParamIds::mode)->load());
}

juce::RangedAudioParameter& parameterOf (CompressorAudioProcessor& p, const char* id)
{
    return *p.apvts.getParameter (id);
}

double defaultOf (CompressorAudioProcessor& p, const char* id)
{
    const auto& parameter = parameterOf (p, id);
    return static_cast<double> (parameter.convertFrom0to1 (parameter.getDefaultValue()));
}

// A knob on a parameter, resetting to the parameter's own default.
compui::PrecisionKnob knobOn (CompressorAudioProcessor& p, const char* id, const char* title, bool utility)
{
    return { p.apvts, id, title, defaultOf (p, id), compui::makeKnobFeel (id, modeOf (p)), utility };
}
} // namespace

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
makeButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button)
{
    return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, button);
}

CompressorAudioProcessorEditor::CompressorAudioProcessorEditor (CompressorAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      modeSelector (parameterOf (p, ParamIds::mode), { "FET", "OPTO", "TUBE", "CLEAN" }, false, {}),
      presetManager (p.makePresetConfig(), this),
      inputKnob (knobOn (p, ParamIds::input, "INPUT", false)),
      thresholdKnob (knobOn (p, ParamIds::threshold, "THRESHOLD", false)),
      peakReductionKnob (knobOn (p, ParamIds::peakReduction, "PEAK REDUCTION", false)),
      ratioKnob (knobOn (p, ParamIds::ratio, "RATIO", false)),
      kneeKnob (knobOn (p, ParamIds::knee, "KNEE", false)),
      attackKnob (knobOn (p, ParamIds::attack, "ATTACK", false)),
      releaseKnob (knobOn (p, ParamIds::release, "RELEASE", false)),
      mixKnob (knobOn (p, ParamIds::mix, "MIX", false)),
      outputKnob (knobOn (p, ParamIds::output, "OUTPUT", false)),
      fetRatioSelector (parameterOf (p, ParamIds::fetRatio), { "4:1", "8:1", "12:1", "20:1", "ALL" }, true, "RATIO"),
      scHpfKnob (knobOn (p, ParamIds::scHpf, "SC HPF", true)),
      linkKnob (knobOn (p, ParamIds::link, "LINK", true)),
      lineFeel (compui::makeLineFeel (defaultOf (p, ParamIds::threshold))),
      vblankAttachment (this, [this] { onVBlank (frameWatchdog.nowSeconds()); }),
      updateNotice (juce::String (p.makePresetConfig().pluginCode), JucePlugin_VersionString)
{
    tooltips.owner = this;
    tooltips.tooltipDelayMs = 700;
    tooltips.setTooltipsEnabled (rarozed::ui::readSettingFlag (tooltips.settings, rarozed::ui::showTooltipsKey));

    if (&getLookAndFeel() != &lookAndFeel)
        setLookAndFeel (&lookAndFeel);

    // The floating bar lies above the display and the meters, the header rule above the display.
    // The display covers its whole area on every paint, so the window's background is not painted
    // under it.
    grDisplay.setOpaque (true);
    addAndMakeVisible (grDisplay);
    addAndMakeVisible (headerLine);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    addAndMakeVisible (floatingBar);
    inputMeter.setAccent (juce::Colour (0xff86d4f2u));
    outputMeter.setAccent (juce::Colour (0xff86d4f2u));

    addAndMakeVisible (modeSelector);

    presetBox.setTextWhenNothingSelected ("PRESETS");
    const auto& programs = factoryPrograms();
    for (size_t i = 0; i < programs.size(); ++i)
        presetBox.addItem (juce::String::fromUTF8 (programs[i].name), static_cast<int> (i) + 1);
    presetBox.onChange = [this] { onPresetChosen(); };
    presetBox.manager = &presetManager;
    // A preset saved or renamed through a dialog is the one in effect: the box shows its name, as
    // it does for a loaded one, and no factory item stays selected beside it.
    presetManager.onPresetsChanged = [this]
    {
        if (presetManager.currentPresetName.isNotEmpty())
            presetBox.setText (presetManager.currentPresetName, juce::dontSendNotification);
    };
    presetBox.userItemIdBase = 10000;
    addAndMakeVisible (presetBox);

    bypassButton.setClickingTogglesState (true);
    bypassAttachment = makeButtonAttachment (processorRef.apvts, ParamIds::bypass, bypassButton);
    addAndMakeVisible (bypassButton);

    optionsButton.onClick = [this] { onOptionsClicked(); };
    addAndMakeVisible (optionsButton);

    for (auto* knob : { &inputKnob, &thresholdKnob, &peakReductionKnob, &ratioKnob, &kneeKnob, &attackKnob,
                        &releaseKnob, &mixKnob, &outputKnob })
    {
        // Kept as an image of itself, and that with the plate under it while neither changes.
        compui::BackdropCachedImage::bufferComponent (*knob, std::make_unique<compui::BlitCachedImage> (*knob));
        knob->slider.setRepaintsOnMouseActivity (true); // hover rings
        addAndMakeVisible (*knob);
    }

    compui::BlitCachedImage::bufferComponent (fetRatioSelector);
    addAndMakeVisible (fetRatioSelector);

    for (auto* knob : { &scHpfKnob, &linkKnob })
    {
        knob->slider.setRepaintsOnMouseActivity (true);
        addAndMakeVisible (*knob);
    }

    for (auto* button : { &extScButton, &listenButton, &autoGainButton, &autoReleaseButton })
    {
        button->setClickingTogglesState (true);
        addAndMakeVisible (*button);
    }
    // The header's and the strip's controls change far less often than the frames go by: each is
    // kept with what lies under it and copied while neither changes.
    for (juce::Component* control :
         { static_cast<juce::Component*> (&modeSelector), static_cast<juce::Component*> (&presetBox),
           static_cast<juce::Component*> (&bypassButton), static_cast<juce::Component*> (&optionsButton),
           static_cast<juce::Component*> (&scHpfKnob), static_cast<juce::Component*> (&linkKnob),
           static_cast<juce::Component*> (&extScButton), static_cast<juce::Component*> (&listenButton),
           static_cast<juce::Component*> (&autoGainButton), static_cast<juce::Component*> (&autoReleaseButton) })
        compui::BackdropCachedImage::bufferComponent (*control);
    extScAttachment = makeButtonAttachment (processorRef.apvts, ParamIds::extSc, extScButton);
    listenAttachment = makeButtonAttachment (processorRef.apvts, ParamIds::scListen, listenButton);
    autoGainAttachment = makeButtonAttachment (processorRef.apvts, ParamIds::autoGain, autoGainButton);
    autoReleaseAttachment = makeButtonAttachment (processorRef.apvts, ParamIds::autoRelease, autoReleaseButton);

    auto& state = processorRef.apvts;
    modeValue = state.getRawParameterValue (ParamIds::mode);
    bypassValue = state.getRawParameterValue (ParamIds::bypass);
    thresholdValue = state.getRawParameterValue (ParamIds::threshold);
    autoReleaseValue = state.getRawParameterValue (ParamIds::autoRelease);
    fetRatioValue = state.getRawParameterValue (ParamIds::fetRatio);

    attachThresholdLine();

    thresholdEntry = std::make_unique<rarozed::ui::ParameterValueEntry> (
        parameterOf (processorRef, ParamIds::threshold), "THRESHOLD BELOW VIEW",
        "The threshold is below the visible input-history area. Type a dB value or use the wheel to adjust it.");
    thresholdEntry->setComponentID ("threshold-preview");
    thresholdEntry->setFeel (lineFeel);
    const auto boxTexts = compui::thresholdEntryTexts();
    thresholdEntry->setTextFunctions (boxTexts.format, boxTexts.parse);
    thresholdKnob.onInteraction = [this] { onThresholdKnobInteraction(); };
    thresholdEntry->onGestureStart = [this] { onThresholdEntryInteraction(); };
    addChildComponent (*thresholdEntry);

    registerShortcuts();
    installValueFormatters();
    installHelpTexts();
    applyMode();

    setWantsKeyboardFocus (true);
    rarozed::glass::setAccessibleText (*this, "Vaverar Ezovodidev",
                                       "Character compressor: FET, Opto, Tube and Clean styles in one unit.");

    // The update indicator and notice lie above everything else they share space with.
    addChildComponent (updateNotice.indicator);
    addChildComponent (updateNotice.notice);
    updateNotice.isOwnerShowing = [this] { return showingCheck.isShowing(); };
    updateNotice.refresh();

    setResizable (true, true);
    setResizeLimits (840, 540, 1600, 980);
    setSize (1000, 640);

    intro.groups = 3;
    introElapsedMs = 0.0f;
    introState = compui::introArmed;
    applyIntroAnimation();

    frameWatchdog.onFrame = [this] (float dtMs) { onWatchdogFrame (dtMs); };
    frameWatchdog.shouldRun = [this] { return showingCheck.isShowing(); };
    frameWatchdog.presentsFor = this;
    frameWatchdog.start();
}

CompressorAudioProcessorEditor::~CompressorAudioProcessorEditor()
{
    // The host hears the end of whatever the user was doing with the threshold line.
    if (lineGestureOpen && thresholdLineAttachment != nullptr)
        thresholdLineAttachment->endGesture();
    lineGestureOpen = false;
    lineCoalescer.flush();

    setLookAndFeel (nullptr);
    lineCoalescer.dispose();

    // Children that end their own edits as they go must not call back into a window half gone.
    grDisplay.onDragStart = nullptr;
    grDisplay.onThresholdChanged = nullptr;
    grDisplay.onDragEnd = nullptr;
    grDisplay.onWheel = nullptr;
    thresholdKnob.onInteraction = nullptr;
    if (thresholdEntry != nullptr)
        thresholdEntry->onGestureStart = nullptr;
    presetBox.onChange = nullptr;
    presetManager.onPresetsChanged = nullptr;
}

CompressorMode CompressorAudioProcessorEditor::currentMode() const
{
    return compui::modeOfValue (modeValue->load());
}

bool CompressorAudioProcessorEditor::isFetAllNow() const
{
    return compui::isFetAll (currentMode(), static_cast<int> (fetRatioValue->load()));
}
