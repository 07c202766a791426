// Cost of the processor's block as the host calls it (processBlock: the parameter snapshot, the bus
// views, the engine and the meters the window is handed), stereo at 48 kHz, in host blocks of 64 and
// 512 samples, in the cheapest character (CLEAN), where the work around the engine weighs most, and
// in FET. "realtime_x" is seconds of audio processed per second of CPU time. Compare figures as the
// median of three runs on one pinned core of a quiet machine, e.g.
//   taskset -c 3 build/bench/processor_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only
#include "engine/ParameterIds.h"
#include "plugin/CompressorAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int noiseSamples = 48000; // one second of noise, cycled

// Noise around -12 dBFS RMS with peaks near full scale, so both characters compress.
const juce::AudioBuffer<float>& noise()
{
    static const auto buffer = []
    {
        juce::AudioBuffer<float> b (2, noiseSamples);
        juce::Random random (1234);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < noiseSamples; ++s)
                b.setSample (c, s, 0.5f * (random.nextFloat() + random.nextFloat() + random.nextFloat() - 1.5f));
        return b;
    }();
    return buffer;
}

void processBlock (benchmark::State& state, int mode)
{
    const int blockSize = static_cast<int> (state.range (0));
    CompressorAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    auto& parameter = *processor.apvts.getParameter (ParamIds::mode);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (static_cast<float> (mode)));
    auto& threshold = *processor.apvts.getParameter (ParamIds::threshold);
    threshold.setValueNotifyingHost (threshold.convertTo0to1 (-24.0f));

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, noise(), c, position, blockSize);
        position = (position + blockSize) % (noiseSamples - blockSize);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    state.counters["realtime_x"] = benchmark::Counter (blockSize / sampleRate,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE (processBlock, Clean, CompressorMode::Clean)->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processBlock, Fet, CompressorMode::Fet)->Arg (64)->Arg (512);
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameters announce changes through the message thread's machinery.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
