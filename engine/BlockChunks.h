#pragma once

#include "engine/MeterLevels.h"
#include "engine/PublishedMeters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

// A host block as the engine takes it: in chunks of at most the prepared length, each a view of the
// block's first two channels and, where the key holds the whole chunk, of the key's first two; and
// the block's meters folded from the chunks' own.
namespace chunks
{
// The five values from the peaks, the sums of squares over count samples and the largest reduction.
inline MeterReadings meters (float inPeak, double inSquares, float outPeak, double outSquares, double count,
                             float reduction) noexcept
{
    return { meterlevels::decibels (inPeak), meterlevels::rmsDecibels (inSquares, count),
             meterlevels::decibels (outPeak), meterlevels::rmsDecibels (outSquares, count), reduction };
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
            inPeak = std::max (inPeak, static_cast<float> (meterlevels::linear (chunkMeters.inputPeakDb)));
            outPeak = std::max (outPeak, static_cast<float> (meterlevels::linear (chunkMeters.outputPeakDb)));
            inSquares += meterlevels::energy (chunkMeters.inputRmsDb, weight);
            outSquares += meterlevels::energy (chunkMeters.outputRmsDb, weight);
            reduction = std::max (reduction, chunkMeters.gainReductionDb);
        }
    }

    return meters (inPeak, inSquares, outPeak, outSquares,
                   std::max (1.0, static_cast<double> (numChannels) * numSamples), reduction);
}
} // namespace chunks
