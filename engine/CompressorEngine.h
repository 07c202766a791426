#pragma once

#include "engine/ParamSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Per-block compressor. The meter block at its head is written by the audio thread and read by the
// editor once per frame without a lock.
class CompressorEngine
{
public:
    float inputPeakDb = -100.0f;
    float inputRmsDb = -100.0f;
    float outputPeakDb = -100.0f;
    float outputRmsDb = -100.0f;
    float gainReductionDb = 0.0f;

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset();
    void process (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain, const ParamSnapshot& params);

private:
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dryBuffer;
};
