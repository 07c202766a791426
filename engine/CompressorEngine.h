#pragma once

#include "engine/ChunkSettings.h"
#include "engine/EnvelopeDetector.h"
#include "engine/FloatLanes.h"
#include "engine/ParamSnapshot.h"
#include "engine/PublishedMeters.h"
#include "engine/SidechainHighPass.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Per-block compressor with four characters. Processes the main bus in place, in chunks of at most
// the prepared block size, and publishes its meters once per block, when the whole block is done.
class CompressorEngine
{
public:
    // The last whole block's meters; safe to read from any thread.
    PublishedMeters blockMeters;

    // Message thread, never while process runs: sizes the dry buffer (the engine's only
    // allocation) and brings everything to rest.
    void prepare (double newSampleRate, int maximumBlockSize);
    void reset();

    // The builds of the sample loop: for every x86-64 processor, with fused multiply-add (AVX2 and
    // FMA), and the same with the 32 vector registers of AVX-512 (which keep the loop's state out
    // of memory). All give the same sound within -100 dBFS.
    enum class SampleLoop
    {
        baseline,
        fused,
        fusedWide
    };

    // The widest build the engine may pick where the processor runs it (by default the widest);
    // takes effect at the next prepare.
    void limitSampleLoop (SampleLoop widest) noexcept { widestAllowed = widest; }
    SampleLoop sampleLoop() const noexcept { return chosen; }

    // Whether the sample loop may use fused multiply-add where the processor has it (the default).
    void allowFusedMultiplyAdd (bool allowed) noexcept { limitSampleLoop (allowed ? SampleLoop::fusedWide : SampleLoop::baseline); }
    bool usesFusedMultiplyAdd() const noexcept { return chosen != SampleLoop::baseline; }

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

    // One chunk; returns its meters.
    MeterReadings processChunk (juce::AudioBuffer<float>& chunk, const juce::AudioBuffer<float>* sidechain,
                                const ParamSnapshot& params);

    // The sample loop, built per character and channel count, and once per SampleLoop, chosen in
    // prepare.
    // (byEighths: the logarithm from a table of cubics, for the builds with AVX2.)
    template <int mode, int channels, bool byEighths>
    void runSamples (const ChunkIo& io, const ChunkSettings& settings, float inputDb, ChunkMeters& meters);
    template <int mode, int channels>
    [[gnu::flatten]] void runSamplesBaseline (const ChunkIo& io, const ChunkSettings& settings, float inputDb, ChunkMeters& meters);
    template <int mode, int channels>
    [[gnu::flatten, gnu::target ("avx2,fma")]] void runSamplesFused (const ChunkIo& io, const ChunkSettings& settings, float inputDb, ChunkMeters& meters);
    template <int mode, int channels>
    [[gnu::flatten, gnu::target ("avx2,fma,avx512f,avx512vl")]] void runSamplesFusedWide (const ChunkIo& io, const ChunkSettings& settings,
                                                                                          float inputDb, ChunkMeters& meters);

    void applyChunkSettings (const ChunkSettings& settings, const ParamSnapshot& params);
    static MeterReadings metersOf (float inPeak, double inSum, float outPeak, double outSum, double count, float reduction) noexcept;

    SampleLoop widestAllowed = SampleLoop::fusedWide;
    SampleLoop chosen = SampleLoop::baseline;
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
