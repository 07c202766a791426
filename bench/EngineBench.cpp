// Cost of the compressor engine per stereo instance: 48 kHz noise in host blocks of 512 samples.
// "realtime_x" is seconds of audio processed per second of CPU time. Compare figures as the median of
// three runs on one pinned core of a quiet machine, e.g.
//   taskset -c 3 build/bench/engine_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only

#include "engine/CompressorEngine.h"
#include "engine/ParameterIds.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int noiseBlocks = 96; // about one second of noise, cycled

// Noise around -12 dBFS RMS with peaks near full scale, so every character compresses.
juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> noise (2, blockSize * noiseBlocks);
    juce::Random random (1234);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < noise.getNumSamples(); ++s)
        {
            const float sum = random.nextFloat() + random.nextFloat() + random.nextFloat() - 1.5f;
            noise.setSample (c, s, 0.5f * sum);
        }
    return noise;
}

void runEngine (benchmark::State& state, ParamSnapshot params)
{
    static const auto noise = makeNoise();
    CompressorEngine engine;
    engine.prepare (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    int position = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, noise, c, position * blockSize, blockSize);
        position = (position + 1) % noiseBlocks;

        engine.process (block, nullptr, params);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::DoNotOptimize (engine.gainReductionDb);
    }

    state.counters["realtime_x"] = benchmark::Counter (blockSize / sampleRate,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

ParamSnapshot character (int mode)
{
    ParamSnapshot params;
    params.mode = mode;
    params.threshold = -24.0f;
    return params;
}

void BM_Fet (benchmark::State& state) { runEngine (state, character (CompressorMode::Fet)); }

void BM_FetAll (benchmark::State& state)
{
    auto params = character (CompressorMode::Fet);
    params.fetRatio = FetRatio::All;
    params.input = 6.0f;
    runEngine (state, params);
}

void BM_Opto (benchmark::State& state) { runEngine (state, character (CompressorMode::Opto)); }

void BM_Tube (benchmark::State& state)
{
    auto params = character (CompressorMode::Tube);
    params.autoGain = true;
    runEngine (state, params);
}

void BM_Clean (benchmark::State& state) { runEngine (state, character (CompressorMode::Clean)); }

void BM_CleanAutoRelease (benchmark::State& state)
{
    auto params = character (CompressorMode::Clean);
    params.autoRelease = true;
    params.autoGain = true;
    runEngine (state, params);
}

void BM_CleanSidechainFilter (benchmark::State& state)
{
    auto params = character (CompressorMode::Clean);
    params.scHpf = 120.0f;
    runEngine (state, params);
}

void BM_FetSidechainFilter (benchmark::State& state)
{
    auto params = character (CompressorMode::Fet);
    params.scHpf = 120.0f;
    runEngine (state, params);
}
} // namespace

BENCHMARK (BM_Fet);
BENCHMARK (BM_FetAll);
BENCHMARK (BM_Opto);
BENCHMARK (BM_Tube);
BENCHMARK (BM_Clean);
BENCHMARK (BM_CleanAutoRelease);
BENCHMARK (BM_CleanSidechainFilter);
BENCHMARK (BM_FetSidechainFilter);

BENCHMARK_MAIN();
