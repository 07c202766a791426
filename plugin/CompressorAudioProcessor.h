#pragma once

#include "engine/CompressorEngine.h"
#include "engine/MeterHandover.h"
#include "engine/ParamSnapshot.h"
#include "plugin/HostParameterSync.h"
#include "presets/PresetConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

class CompressorAudioProcessor : public juce::AudioProcessor
{
public:
    // The window lies above the processor: whoever builds the plug-in tells it how to make one.
    // Without a maker the processor runs with no window (tests, tools).
    using EditorMaker = std::function<juce::AudioProcessorEditor*(CompressorAudioProcessor&)>;

    explicit CompressorAudioProcessor (EditorMaker makeEditor = {});
    ~CompressorAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    vorovi::PresetConfig makePresetConfig();

    // Fills one block's snapshot from the cached parameter values.
    ParamSnapshot makeSnapshot() const noexcept;

    bool isLegacyState() const noexcept { return legacyState.load (std::memory_order_relaxed); }

    juce::AudioProcessorValueTreeState apvts;
    CompressorEngine engine;

    // Every block's meters, gathered for the window, which takes them once per frame.
    MeterHandover windowMeters;

private:
    juce::ValueTree heldToOurParameters (const juce::ValueTree& read) const;

    EditorMaker editorMaker;
    std::array<std::atomic<float>*, 18> values {};
    HostParameterSync hostSync { *this };
    // Set by state restores and program changes, which hosts make on threads of their own, and read
    // by the audio thread (the legacy flag) and by the window every frame (the program).
    std::atomic<int> currentProgram { 0 };
    std::atomic<bool> legacyState { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorAudioProcessor)
};
