#include "engine/CompressorEngine.h"

#include "engine/ParameterIds.h"
#include "engine/SaturationColour.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float silenceDb = -100.0f;

// Linear gain for a level in dB; silence at or below -100 dB.
inline float gainFromDb (float db) noexcept
{
    return db > silenceDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

// Level of one detector sample in dB, never below -100.
inline float levelDb (float sample) noexcept
{
    const float magnitude = std::abs (sample);
    return magnitude > 0.0f ? std::max (silenceDb, 20.0f * std::log10 (magnitude)) : silenceDb;
}

// Meter value in dBFS for a linear peak or RMS, never below -100.
float meterDb (double linear) noexcept
{
    if (! (linear > 0.0))
        return silenceDb;
    return static_cast<float> (std::max (static_cast<double> (silenceDb), 20.0 * std::log10 (linear)));
}

// A published meter value back to linear; values at or below -100 dB count as silence.
double meterLinear (float db) noexcept
{
    return db > silenceDb ? std::pow (10.0, static_cast<double> (db) / 20.0) : 0.0;
}

inline float sanitised (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}
} // namespace

void CompressorEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    const int samples = std::max (1, maximumBlockSize);
    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != samples)
        dryBuffer.setSize (2, samples);

    for (auto& detector : detectors)
        detector.prepare (sampleRate);

    sidechainFilter.prepare ({ sampleRate, static_cast<juce::uint32> (samples), 2 });
    sidechainFilter.reset();
    sidechainFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    sidechainFilter.setCutoffFrequency (20.0f);

    inputGain.reset (sampleRate, 0.02);
    outputGain.reset (sampleRate, 0.02);
    mixAmount.reset (sampleRate, 0.02);
    bypassMix.reset (sampleRate, 0.01);

    reset();
}

void CompressorEngine::reset()
{
    for (auto& detector : detectors)
        detector.reset();

    channelGainReductionDb[0] = channelGainReductionDb[1] = 0.0f;
    linkedGainReductionDb = 0.0f;
    lastWetSample[0] = lastWetSample[1] = 0.0f;

    sidechainFilter.reset();

    // The first block ramps from unity gain, fully wet and not bypassed to its own values.
    inputGain.setCurrentAndTargetValue (1.0f);
    outputGain.setCurrentAndTargetValue (1.0f);
    mixAmount.setCurrentAndTargetValue (1.0f);
    bypassMix.setCurrentAndTargetValue (1.0f);
}

void CompressorEngine::process (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain,
                                const ParamSnapshot& params)
{
    const int numSamples = main.getNumSamples();
    const int numChannels = std::min (main.getNumChannels(), 2);
    const int chunkLength = dryBuffer.getNumSamples();

    float inPeak = 0.0f, outPeak = 0.0f, reduction = 0.0f;
    double inSquares = 0.0, outSquares = 0.0;

    // Without channels (or before the first prepare) there is nothing to process; the meters show
    // silence rather than a previous block.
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

            processChunk (chunk, sidechainView, params);

            // Fold the chunk's published values into the block's.
            const double weight = static_cast<double> (length) * numChannels;
            inPeak = std::max (inPeak, static_cast<float> (meterLinear (inputPeakDb)));
            outPeak = std::max (outPeak, static_cast<float> (meterLinear (outputPeakDb)));
            inSquares += juce::square (meterLinear (inputRmsDb)) * weight;
            outSquares += juce::square (meterLinear (outputRmsDb)) * weight;
            reduction = std::max (reduction, gainReductionDb);
        }
    }

    storeMeters (inPeak, inSquares, outPeak, outSquares, std::max (1.0, static_cast<double> (numChannels) * numSamples),
                 reduction);
}

void CompressorEngine::storeMeters (float inPeak, double inSquares, float outPeak, double outSquares, double count,
                                    float reduction)
{
    inputPeakDb = meterDb (inPeak);
    inputRmsDb = meterDb (std::sqrt (inSquares / count));
    outputPeakDb = meterDb (outPeak);
    outputRmsDb = meterDb (std::sqrt (outSquares / count));
    gainReductionDb = reduction;
}

void CompressorEngine::applyChunkSettings (const ChunkSettings& settings, const ParamSnapshot& params)
{
    for (auto& detector : detectors)
        detector.updateCoefficients (settings.detector);

    // While off, the filter is left alone so that it resumes from its state when switched on.
    if (settings.filterOn)
        sidechainFilter.setCutoffFrequency (settings.filterCutoffHz);

    inputGain.setTargetValue (gainFromDb (params.input));
    outputGain.setTargetValue (gainFromDb (settings.makeUpDb + params.output));
    mixAmount.setTargetValue (params.mix / 100.0f);
    bypassMix.setTargetValue (params.bypass ? 0.0f : 1.0f);
}

void CompressorEngine::processChunk (juce::AudioBuffer<float>& chunk, const juce::AudioBuffer<float>* sidechain,
                                     const ParamSnapshot& params)
{
    const int n = chunk.getNumSamples();
    const int numChannels = std::min (chunk.getNumChannels(), 2);
    if (n == 0 || numChannels == 0)
        return;

    float* io[2] {};
    const float* dry[2] {};
    for (int c = 0; c < numChannels; ++c)
    {
        io[c] = chunk.getWritePointer (c);
        for (int s = 0; s < n; ++s)
            io[c][s] = sanitised (io[c][s]);

        auto* dryChannel = dryBuffer.getWritePointer (c);
        juce::FloatVectorOperations::copy (dryChannel, io[c], n);
        dry[c] = dryChannel;
    }

    const auto settings = ChunkSettings::fromSnapshot (params);
    applyChunkSettings (settings, params);

    // A mono sidechain feeds both channels.
    const float* sidechainIn[2] {};
    const bool useSidechain = params.extSc && sidechain != nullptr && sidechain->getNumChannels() > 0;
    if (useSidechain)
        for (int c = 0; c < 2; ++c)
            sidechainIn[c] = sidechain->getReadPointer (std::min (c, sidechain->getNumChannels() - 1));

    const int mode = params.mode;
    const bool feedback = mode != CompressorMode::Clean;
    const auto& computer = settings.gainComputer;
    const float link = settings.linkAmount;

    float inPeak = 0.0f, outPeak = 0.0f, reduction = 0.0f;
    double inSquares = 0.0, outSquares = 0.0;

    // The per-sample state is worked on in local copies, which the compiler can keep in registers
    // (the output stores could otherwise alias it), and written back after the chunk.
    auto detector = detectors;
    float ownChange[2] { channelGainReductionDb[0], channelGainReductionDb[1] };
    float linkedChange = linkedGainReductionDb;
    float previousWet[2] { lastWetSample[0], lastWetSample[1] };
    auto inputRamp = inputGain, outputRamp = outputGain, mixRamp = mixAmount, bypassRamp = bypassMix;

    // The sample loop is built once per channel count so that the stereo case runs unrolled.
    auto runSamples = [&]<int channels>()
    {
        for (int s = 0; s < n; ++s)
        {
            const float t = inputRamp.getNextValue();
            const float u = outputRamp.getNextValue();
            const float v = mixRamp.getNextValue();
            const float w = bypassRamp.getNextValue();

            float x[2] {}, listen[2] {}, level[2] {};

            // Detection of every channel first.
            for (int c = 0; c < channels; ++c)
            {
                const float d = dry[c][s];
                inPeak = std::max (inPeak, std::abs (d));
                inSquares += static_cast<double> (d) * d;
                x[c] = d * t;

                float source = useSidechain ? sidechainIn[c][s] : (feedback ? previousWet[c] : x[c]);
                source = sanitised (source);

                if (settings.filterOn)
                {
                    source = sidechainFilter.processSample (c, source);

                    // An overflowing sidechain must not leave the filter stuck at infinity.
                    if (! std::isfinite (source))
                    {
                        sidechainFilter.reset();
                        source = 0.0f;
                    }
                }

                listen[c] = source;
                level[c] = levelDb (source) + settings.levelOffsetDb;
            }

            // Then the linked path, from the louder channel.
            const float linkedLevel = channels == 2 ? std::max (level[0], level[1]) : level[0];
            const float linked = computer.gainChangeDb (detector[2].step (linkedLevel, linkedChange));
            linkedChange = linked;

            // Then each channel's gain, colour and output. The channels are independent from here on;
            // each stage runs for both before the next so that their work overlaps.
            float change[2] {}, wet[2] {};
            for (int c = 0; c < channels; ++c)
            {
                const float own = computer.gainChangeDb (detector[(size_t) c].step (level[c], ownChange[c]));
                ownChange[c] = own;
                change[c] = own + link * (linked - own);
                reduction = std::max (reduction, -change[c]);
            }

            for (int c = 0; c < channels; ++c)
                wet[c] = gainFromDb (change[c]) * x[c];

            for (int c = 0; c < channels; ++c)
            {
                wet[c] = saturation::apply (mode, wet[c], saturation::drive (mode, params.input, -change[c], settings.fetAll));
                previousWet[c] = wet[c];
            }

            for (int c = 0; c < channels; ++c)
            {
                const float d = dry[c][s];
                float o = params.scListen ? listen[c] : d + v * (u * wet[c] - d);
                o = sanitised (d + w * (o - d));

                io[c][s] = o;
                outPeak = std::max (outPeak, std::abs (o));
                outSquares += static_cast<double> (o) * o;
            }
        }
    };

    if (numChannels == 2)
        runSamples.template operator()<2>();
    else
        runSamples.template operator()<1>();

    detectors = detector;
    channelGainReductionDb[0] = ownChange[0];
    channelGainReductionDb[1] = ownChange[1];
    linkedGainReductionDb = linkedChange;
    lastWetSample[0] = previousWet[0];
    lastWetSample[1] = previousWet[1];
    inputGain = inputRamp;
    outputGain = outputRamp;
    mixAmount = mixRamp;
    bypassMix = bypassRamp;

    storeMeters (inPeak, inSquares, outPeak, outSquares, std::max (1.0, static_cast<double> (numChannels) * n), reduction);
}
