// Cost of the compressor engine per stereo instance: 48 kHz noise in host blocks of 512 samples.
// "realtime_x" is seconds of audio processed per second of CPU time. Compare figures as the median of
// three runs on one pinned core of a quiet machine, e.g.
//   taskset -c 3 build/bench/engine_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only
// The colouring characters wait, sample by sample, on a chain of dependent operations (detector,
// curve, gain, colour and the next sample's level), so their figures follow the processor's latencies
// more than its width. Every case runs on each build of the sample loop, labelled by the build that
// ran: "fused" (AVX2 and FMA, what the plug-in picks where the processor has it) and "baseline" (every
// x86-64 processor). A build this processor cannot run is reported as skipped.

#include "engine/CompressorEngine.h"
#include "engine/ParameterIds.h"

#include <benchmark/benchmark.h>

#include <string>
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

void runEngine (benchmark::State& state, ParamSnapshot params, CompressorEngine::SampleLoop build)
{
    static const auto noise = makeNoise();
    CompressorEngine engine;
    engine.limitSampleLoop (build);
    engine.prepare (sampleRate, blockSize);
    if (engine.sampleLoop() != build)
    {
        state.SkipWithError (
            (std::string ("this processor cannot run the ") + CompressorEngine::nameOf (build) + " build").c_str());
        return;
    }
    state.SetLabel (CompressorEngine::nameOf (engine.sampleLoop()));
    juce::AudioBuffer<float> block (2, blockSize);

    int position = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, noise, c, position * blockSize, blockSize);
        position = (position + 1) % noiseBlocks;

        engine.process (block, nullptr, params);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::DoNotOptimize (engine.blockMeters.read().gainReductionDb);
    }

    state.counters["realtime_x"] = benchmark::Counter (blockSize / sampleRate,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

struct Case
{
    std::string name;
    ParamSnapshot params;
};

std::vector<Case> cases()
{
    const auto character = [] (int mode)
    {
        ParamSnapshot params;
        params.mode = mode;
        params.threshold = -24.0f;
        return params;
    };

    std::vector<Case> list { { "Fet", character (CompressorMode::Fet) } };

    auto fetAll = character (CompressorMode::Fet);
    fetAll.fetRatio = FetRatio::All;
    fetAll.input = 6.0f;
    list.push_back ({ "FetAll", fetAll });

    list.push_back ({ "Opto", character (CompressorMode::Opto) });

    auto tube = character (CompressorMode::Tube);
    tube.autoGain = true;
    list.push_back ({ "Tube", tube });

    list.push_back ({ "Clean", character (CompressorMode::Clean) });

    auto cleanAuto = character (CompressorMode::Clean);
    cleanAuto.autoRelease = true;
    cleanAuto.autoGain = true;
    list.push_back ({ "CleanAutoRelease", cleanAuto });

    auto cleanFilter = character (CompressorMode::Clean);
    cleanFilter.scHpf = 120.0f;
    list.push_back ({ "CleanSidechainFilter", cleanFilter });

    auto fetFilter = character (CompressorMode::Fet);
    fetFilter.scHpf = 120.0f;
    list.push_back ({ "FetSidechainFilter", fetFilter });
    return list;
}
} // namespace

int main (int argc, char** argv)
{
    using SampleLoop = CompressorEngine::SampleLoop;
    for (const auto& c : cases())
        for (const auto build : { SampleLoop::fused, SampleLoop::baseline })
            benchmark::RegisterBenchmark (("BM_" + c.name + "/" + CompressorEngine::nameOf (build)).c_str(), runEngine,
                                          c.params, build);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
