#pragma once

#include "engine/PublishedMeters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

// A host block as the engine takes it: in chunks of at most the prepared length, each a view of the
// block's first two channels and, where the key holds the whole chunk, of the key's first two; and
// the block's meters folded from the chunks' own.
namespace chunks
{
// Meter value in dBFS for a linear peak or RMS, never below -100.
inline float meterDb (double linear) noexcept
{
    if (! (linear > 0.0))
        return -100.0f;
    return static_cast<float> (std::max (-100.0, 20.0 * std::log10 (linear)));
}

// A meter value back to linear; values at or below -100 dB count as silence.
inline double meterLinear (float db) noexcept
{
    return db > -100.0f ? std::pow (10.0, static_cast<double> (db) / 20.0) : 0.0;
}

// The five values from the peaks, the sums of squares over count samples and the largest reduction.
inline MeterReadings meters (float inPeak, double inSquares, float outPeak, double outSquares, double count,
                             float reduction) noexcept
{
    return { meterDb (inPeak), meterDb (std::sqrt (inSquares / count)), meterDb (outPeak),
             meterDb (std::sqrt (outSquares / count)), reduction };
}

// Runs processChunk (chunk view, key view or null), which returns the chunk's meters, on each chunk
// in order, and returns the block's: the largest peaks and reduction, the RMS of the chunks'
// energy weighted by their length. A block without channels, or a chunk length of 0, is left
// alone and meters silence.
template<typename ProcessChunk>
MeterReadings processInChunks (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain, int chunkLength,
                               ProcessChunk&& processChunk)
{
    const int numSamples = main.getNumSamples();
    const int numChannels = std::min (main.getNumChannels(), 2);

    float inPeak = 0.0f, outPeak = 0.0f, reduction = 0.0f;
    double inSquares = 0.0, outSquares = 0.0;
    if (numChannels > 0 && chunkLength > 0)
    {
        for (int start = 0; start < numSamples; start += chunkLength)
        {
            const int length = std::min (chunkLength, numSamples - start);
            juce::AudioBuffer<float> chunk (main.getArrayOfWritePointers(), numChannels, start, length);

            juce::AudioBuffer<float> sidechainChunk;
            const juce::AudioBuffer<float>* sidechainView = nullptr;
            if (sidechain != nullptr && sidechain->getNumSamples() >= start + length)
            {
                sidechainChunk = juce::AudioBuffer<float> (sidechain->getArrayOfWritePointers(),
                                                           std::min (sidechain->getNumChannels(), 2), start, length);
                sidechainView = &sidechainChunk;
            }

            const MeterReadings chunkMeters = processChunk (chunk, sidechainView);

            const double weight = static_cast<double> (length) * numChannels;
            inPeak = std::max (inPeak, static_cast<float> (meterLinear (chunkMeters.inputPeakDb)));
            outPeak = std::max (outPeak, static_cast<float> (meterLinear (chunkMeters.outputPeakDb)));
            inSquares += juce::square (meterLinear (chunkMeters.inputRmsDb)) * weight;
            outSquares += juce::square (meterLinear (chunkMeters.outputRmsDb)) * weight;
            reduction = std::max (reduction, chunkMeters.gainReductionDb);
        }
    }

    return meters (inPeak, inSquares, outPeak, outSquares,
                   std::max (1.0, static_cast<double> (numChannels) * numSamples), reduction);
}
} // namespace chunks
