#pragma once

#include "engine/CompressorEngine.h"
#include "engine/ParamSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>

// Signals and helpers shared by the engine's behaviour tests.
namespace enginetest
{
inline juce::AudioBuffer<float> sine (int channels, int samples, double rate, double hz, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < samples; ++s)
            buffer.setSample (c, s, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * s / rate)));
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

inline float dbOf (double linear) { return static_cast<float> (20.0 * std::log10 (linear)); }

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
    juce::AudioBuffer<float> sidechainView (sidechain->getArrayOfWritePointers(), sidechain->getNumChannels(), start, length);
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
