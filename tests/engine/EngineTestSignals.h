#pragma once

#include "engine/CompressorEngine.h"
#include "engine/ParamSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>

// Signals and helpers shared by the engine's behaviour tests.
namespace enginetest
{
using SampleLoop = CompressorEngine::SampleLoop;

// Every build of the sample loop; the tests run on each that this processor can run.
inline constexpr SampleLoop builds[] { SampleLoop::baseline, SampleLoop::fused };

inline bool runs (SampleLoop loop)
{
    CompressorEngine engine;
    engine.limitSampleLoop (loop);
    engine.prepare (48000.0, 1);
    return engine.sampleLoop() == loop;
}

// The build the running test is on; a TestEngine picks it at prepare.
inline SampleLoop& currentBuild()
{
    static SampleLoop build = SampleLoop::fused;
    return build;
}

struct TestEngine : CompressorEngine
{
    TestEngine() { limitSampleLoop (currentBuild()); }
};

// A behaviour suite run once per build, with rows named after the build; a build this processor
// cannot run is skipped with a message.
template<typename Param = std::monostate>
class OnEveryBuild : public ::testing::TestWithParam<std::tuple<Param, SampleLoop>>
{
protected:
    void SetUp() override
    {
        const auto loop = std::get<1> (this->GetParam());
        if (! runs (loop))
            GTEST_SKIP() << "this processor cannot run the " << CompressorEngine::nameOf (loop) << " build";
        currentBuild() = loop;
    }

    void TearDown() override { currentBuild() = SampleLoop::fused; }

    const Param& param() const { return std::get<0> (this->GetParam()); }
};

// Rows named "<case>_<build>", or "<build>" for a suite without cases of its own.
struct BuildRowName
{
    template<typename Param>
    std::string operator() (const ::testing::TestParamInfo<std::tuple<Param, SampleLoop>>& info) const
    {
        const std::string build = CompressorEngine::nameOf (std::get<1> (info.param));
        if constexpr (std::is_same_v<Param, std::monostate>)
            return build;
        else
            return std::string (std::get<0> (info.param).name) + "_" + build;
    }
};

inline auto everyBuild()
{
    return ::testing::ValuesIn (builds);
}

inline juce::AudioBuffer<float> sine (int channels, int samples, double rate, double hz, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < samples; ++s)
            buffer.setSample (
                c, s, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * s / rate)));
    return buffer;
}

inline juce::AudioBuffer<float> noise (int channels, int samples, float amplitude, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < samples; ++s)
            buffer.setSample (c, s, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

inline juce::AudioBuffer<float> constant (int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, samples);
    return buffer;
}

inline ParamSnapshot character (int mode)
{
    ParamSnapshot params;
    params.mode = mode;
    return params;
}

inline float dbOf (double linear)
{
    return static_cast<float> (20.0 * std::log10 (linear));
}

// Processes a copy of part of a buffer and writes it back.
inline void processRange (CompressorEngine& engine, juce::AudioBuffer<float>& buffer, int start, int length,
                          const ParamSnapshot& params, juce::AudioBuffer<float>* sidechain = nullptr)
{
    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
    if (sidechain == nullptr)
    {
        engine.process (view, nullptr, params);
        return;
    }
    juce::AudioBuffer<float> sidechainView (sidechain->getArrayOfWritePointers(), sidechain->getNumChannels(), start,
                                            length);
    engine.process (view, &sidechainView, params);
}

inline bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < a.getNumSamples(); ++s)
            if (std::memcmp (a.getReadPointer (c) + s, b.getReadPointer (c) + s, sizeof (float)) != 0)
                return false;
    return true;
}
} // namespace enginetest
