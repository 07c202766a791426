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

    // The builds of the sample loop: for every x86-64 processor, and with fused multiply-add (AVX2 and
    // FMA), chosen at prepare where the processor runs it. Every build renders the sound of the
    // plain arithmetic (the tests' reference engine) sample by sample within soundTolerance of full
    // scale (-100 dBFS) over every golden render's whole length (one or ten seconds), and within
    // longRunTolerance (-80 dBFS) over 300 s of the scenarios that remember longest: Opto gentle and
    // unlinked, Opto linked and deep, a change of character every two blocks (largest measured: 2.6e-5
    // baseline, 6.7e-5 fused, in the character changes). The detectors' followers hold their state in
    // single precision; a level that differs in its last place (the fast logarithm, a fused step) is
    // rounded differently at each step of a slow release, and the difference lasts as long as the
    // follower remembers. A feedback character's chain of dependent steps must not let the builds'
    // roundings drift apart faster than that, so steps of it that would drift stay unfused.
    enum class SampleLoop
    {
        baseline,
        fused
    };
    static constexpr float soundTolerance = 1.0e-5f;
    static constexpr float longRunTolerance = 1.0e-4f;

    // The widest build the engine may pick where the processor runs it (by default the widest);
    // takes effect at the next prepare.
    void limitSampleLoop (SampleLoop widest) noexcept { widestAllowed = widest; }
    SampleLoop sampleLoop() const noexcept { return chosen; }
    static const char* nameOf (SampleLoop loop) noexcept { return loop == SampleLoop::fused ? "fused" : "baseline"; }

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
    template<int mode, int channels, bool byEighths>
    void runSamples (const ChunkIo& io, const ChunkSettings& settings, float inputDb, ChunkMeters& meters);
    template<int mode, int channels>
    [[gnu::flatten]] void runSamplesBaseline (const ChunkIo& io, const ChunkSettings& settings, float inputDb,
                                              ChunkMeters& meters);
    template<int mode, int channels>
    [[gnu::flatten, gnu::target ("avx2,fma")]] void runSamplesFused (const ChunkIo& io, const ChunkSettings& settings,
                                                                     float inputDb, ChunkMeters& meters);

    void applyChunkSettings (const ChunkSettings& settings, const ParamSnapshot& params);

    SampleLoop widestAllowed = SampleLoop::fused;
    SampleLoop chosen = SampleLoop::baseline;
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> dryLevelBuffer;      // the dry samples' levels in dB, for the feedback characters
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
