#include "engine/CompressorEngine.h"

// Placeholder until the engine lands: leaves the audio untouched.
void CompressorEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    dryBuffer.setSize (2, juce::jmax (1, maximumBlockSize));
    reset();
}

void CompressorEngine::reset() {}

void CompressorEngine::process (juce::AudioBuffer<float>&, juce::AudioBuffer<float>*, const ParamSnapshot&) {}
