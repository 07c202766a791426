#pragma once

// The engine's sound written plainly, one channel and one step at a time in the order the engine's
// definition gives them: the C library's logarithm and power per sample, tanh formed in double
// precision, JUCE's own state-variable filter for the key. It is the engine as it was before its
// sample loop was made fast. The golden renders are recorded from it (golden/WriteGoldens.cpp).
// The per-chunk rules (time curves, coefficients, curve settings, make-up gain) are the engine's
// own, which have tests of their own.

#include "engine/ChunkSettings.h"
#include "engine/EnvelopeDetector.h"
#include "engine/ParamSnapshot.h"
#include "engine/PublishedMeters.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

class ReferenceEngine
{
public:
    void prepare (double newSampleRate, int maximumBlockSize);
    void process (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain, const ParamSnapshot& params);

    // The last block's meters.
    MeterReadings meters() const noexcept { return blockMeters; }

private:
    // One envelope detector: the engine's coefficient rules, its followers stepped plainly.
    struct Detector
    {
        EnvelopeDetector coefficients;
        // The followers, in single precision as the engine holds them.
        using Level = float;
        Level envelopeDb = -100.0f, fastDb = -100.0f, slowDb = -100.0f, memoryDb = 0.0f;
        float activity = 0.0f;

        void updateCoefficients (const DetectorSettings& settings) noexcept;
        float step (float levelDb, float previousGainChangeDb) noexcept;
    };

    MeterReadings processChunk (juce::AudioBuffer<float>& chunk, const juce::AudioBuffer<float>* sidechain,
                                const ParamSnapshot& params);

    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dryBuffer;
    std::array<Detector, 3> detectors {}; // left, right, linked
    float channelGainReductionDb[2] {};
    float linkedGainReductionDb = 0.0f;
    float lastWetSample[2] {};
    juce::dsp::StateVariableTPTFilter<float> sidechainFilter;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain, outputGain, mixAmount, bypassMix;
    MeterReadings blockMeters;
};
