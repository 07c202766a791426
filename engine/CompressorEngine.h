#pragma once

#include "engine/ChunkSettings.h"
#include "engine/EnvelopeDetector.h"
#include "engine/FloatLanes.h"
#include "engine/ParamSnapshot.h"
#include "engine/SidechainHighPass.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Per-block compressor with four characters. Processes the main bus in place, in chunks of at most
// the prepared block size, and publishes its meters once per block. The meter block at its head is
// written by the audio thread and read by the editor once per frame without a lock.
class CompressorEngine
{
public:
    float inputPeakDb = -100.0f;
    float inputRmsDb = -100.0f;
    float outputPeakDb = -100.0f;
    float outputRmsDb = -100.0f;
    float gainReductionDb = 0.0f;

    // Message thread, never while process runs: sizes the dry buffer (the engine's only
    // allocation) and brings everything to rest.
    void prepare (double newSampleRate, int maximumBlockSize);
    void reset();

    // Whether the sample loop may use fused multiply-add where the processor has it (the default).
    // Takes effect at the next prepare; both loops give the same sound within -100 dBFS.
    void allowFusedMultiplyAdd (bool allowed) noexcept { fusedAllowed = allowed; }
    bool usesFusedMultiplyAdd() const noexcept { return fused; }

    // Audio thread, once per block. At most the first two channels are processed; the sidechain is
    // used only with "extSc" on. Never allocates, locks or waits.
    void process (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain, const ParamSnapshot& params);

private:
    // One chunk's channels: the main bus (in place), its sanitised copy and the key, if any.
    struct ChunkIo
    {
        float* main[2] {};
        const float* dry[2] {};
        const float* key[2] {};
        int samples = 0;
        bool listen = false;
    };

    struct ChunkMeters
    {
        float inPeak = 0.0f;
        double inSquares = 0.0;
        float outPeak = 0.0f;
        double outSquares = 0.0;
        float reduction = 0.0f;
    };

    void processChunk (juce::AudioBuffer<float>& chunk, const juce::AudioBuffer<float>* sidechain,
                       const ParamSnapshot& params);

    // The sample loop, built per character and channel count, and twice over: for every x86-64
    // processor and for those with fused multiply-add (AVX2 and FMA), chosen once in prepare.
    template <int mode, int channels>
    void runSamples (const ChunkIo& io, const ChunkSettings& settings, float inputDb, ChunkMeters& meters);
    template <int mode, int channels>
    [[gnu::flatten]] void runSamplesBaseline (const ChunkIo& io, const ChunkSettings& settings, float inputDb, ChunkMeters& meters);
    template <int mode, int channels>
    [[gnu::flatten, gnu::target ("avx2,fma")]] void runSamplesFused (const ChunkIo& io, const ChunkSettings& settings, float inputDb, ChunkMeters& meters);

    void applyChunkSettings (const ChunkSettings& settings, const ParamSnapshot& params);
    void storeMeters (float inPeak, double inSum, float outPeak, double outSum, double count, float reduction);

    bool fusedAllowed = true;
    bool fused = false;
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> dryLevelBuffer; // the dry samples' levels in dB, for the feedback characters
    std::array<EnvelopeDetector, 3> detectors {}; // left, right, linked
    float channelGainReductionDb[2] {};
    float linkedGainReductionDb = 0.0f;
    float lastWetSample[2] {};
    SidechainHighPass sidechainFilter;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixAmount;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassMix;
};
