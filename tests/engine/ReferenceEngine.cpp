/*
 * Reproduces the compressor's per-sample signal path in plain scalar code so its output can serve
 * as the reference for golden renders. process hands each chunk to processChunk, which sanitises
 * the input, keeps a dry copy, derives ChunkSettings and steps per-channel and linked Detectors.
 * The resulting gain change is blended by the link amount, applied, coloured by the mode's
 * saturation and mixed back against the dry signal. State carried between samples and chunks
 * (detector followers, last wet samples, previous gain changes, gain ramps, sidechain filter) is
 * reset only by prepare, which must run before process.
 */
#include "ReferenceEngine.h"

#include "engine/BlockChunks.h"
#include "engine/GainComputer.h"
#include "engine/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace
{
// Floor for every level in dB; gainFromDb maps anything at or below it to silence.
constexpr float silenceDb = -100.0f;

float gainFromDb (float db)
{
    // For example, -6 dB gives about 0.501 and 0 dB gives 1; -100 dB and lower give exactly 0, not
    // 1e-5.
    return db > silenceDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

float levelDb (float sample)
{
    const float magnitude = std::abs (sample);
    // A magnitude of 0.5 gives about -6.02 dB; zero and anything below 1e-5 both give the -100 dB
    // floor, which also keeps log10 away from zero.
    return magnitude > 0.0f ? std::max (silenceDb, 20.0f * std::log10 (magnitude)) : silenceDb;
}

float sanitised (float sample)
{
    // NaN and infinities become 0 so a bad sample cannot reach the detectors or the filter state.
    return std::isfinite (sample) ? sample : 0.0f;
}

// Single-precision tanh formed in double and rounded once: below 2^-12 it rounds to z itself, beyond
// 20 to +-1.
float tanhOf (float z)
{
    // The two early returns are where the rounded double result is already known, so exp is only
    // called in between.
    const float magnitude = std::abs (z);
    if (magnitude < 0x1p-12f)
        return z;
    if (magnitude > 20.0f)
        return std::copysign (1.0f, z);
    const double e = std::exp (2.0 * static_cast<double> (z));
    return static_cast<float> ((e - 1.0) / (e + 1.0));
}

// Moves value towards input by the fraction 1 - coefficient: a coefficient of 0 jumps straight to
// input and 1 holds value. From -100 towards 0 with 0.9 gives -90.
template<typename Value, typename Coefficient>
Value follow (Value value, Value input, Coefficient coefficient)
{
    return (value - input) * coefficient + input;
}

// The gain change of the chunk's character for an envelope.
float gainChangeDb (const CharacterGainComputer& computer, float envelopeDb)
{
    // Envelope above threshold in dB; negative when below it.
    const float over = envelopeDb - computer.thresholdDb;
    switch (computer.mode)
    {
        case CompressorMode::Fet:
        case CompressorMode::Tube:
        // These three modes share one curve with the chunk's fixed ratio and knee; any other mode
        // value gives no gain change.
        case CompressorMode::Clean: return computeGainReductionDb (over, computer.ratio, computer.kneeDb);
        case CompressorMode::Opto:
        {
            // The ratio climbs from 2:1 towards 5:1 with the overshoot.
            const float overshoot = over > 0.0f ? over : 0.0f;
            // Ratio at 0 dB overshoot is 2, at 15 dB it is 3.5, and it only approaches 5 as the
            // overshoot grows. Below threshold the overshoot counts as 0, so the ratio there is 2.
            return computeGainReductionDb (over, 2.0f + 3.0f * overshoot / (overshoot + 15.0f), computer.kneeDb);
        }
        default: return 0.0f;
    }
}

// The colour's drive for a reduction in positive dB; 0 means none.
float drive (int mode, float inputDb, float reductionDb, bool fetAll)
{
    float v = 0.0f;
    switch (mode)
    {
        case CompressorMode::Fet:
            // Only the positive part of the input gain adds drive. For example, 6 dB input and 10
            // dB reduction give 0.25 + 0.12 + 0.15 = 0.52, and the FET all-ratio setting raises
            // that to 1.3.
            v = 0.25f + 0.02f * std::max (inputDb, 0.0f) + 0.015f * reductionDb;
            if (fetAll)
                v *= 2.5f;
            break;
        case CompressorMode::Opto: v = 0.12f + 0.008f * reductionDb; break;
        case CompressorMode::Tube: v = 0.2f + 0.012f * reductionDb; break;
        default: return 0.0f;
    }
    // Drive never exceeds 3, whatever the reduction.
    return std::min (v, 3.0f);
}

float colour (int mode, float y, float v)
{
    // Written as a negated comparison so a NaN drive also leaves the sample untouched, like zero
    // drive.
    if (! (v > 0.0f))
        return y;

    // Clamping bounds the squared term and the tanh arguments for very loud samples.
    const float w = std::clamp (y, -8.0f, 8.0f);
    if (mode == CompressorMode::Fet)
    {
        // The 0.05 floor keeps the division by a from blowing up a small drive into a large gain.
        const float a = std::max (0.5f * v, 0.05f);
        // The squared term has the same sign for positive and negative samples, so the two halves
        // of the waveform are bent differently.
        return tanhOf (a * (w + 0.08f * v * (w * w))) / a;
    }
    if (mode == CompressorMode::Opto || mode == CompressorMode::Tube)
    {
        const float k = std::max ((mode == CompressorMode::Opto ? 0.3f : 0.45f) * v, 0.05f);
        // Subtracting tanh of the bias alone makes a zero sample come out as zero despite the 0.15
        // offset; Opto uses the gentler 0.3 scale, Tube 0.45.
        return (tanhOf (k * (w + 0.15f)) - tanhOf (0.15f * k)) / k;
    }
    return y;
}
} // namespace

// The follower state is copied into the coefficient object before the update, so the coefficient
// rules see the current activity and memory.
void ReferenceEngine::Detector::updateCoefficients (const DetectorSettings& settings) noexcept
{
    coefficients.activity = activity;
    coefficients.memoryDb = static_cast<float> (memoryDb);
    coefficients.updateCoefficients (settings);
}

// Advances the detector by one sample and returns its envelope in dB. previousGainChangeDb is the
// gain change the gain computer produced from this detector's previous step; it drives the Opto
// memory or the activity follower.
float ReferenceEngine::Detector::step (float levelDb, float previousGainChangeDb) noexcept
{
    const auto& c = coefficients;
    // Levels are held to -100…40 dB so the followers never chase values outside that span.
    const float x = std::clamp (levelDb, -100.0f, 40.0f);
    if (c.mode == CompressorMode::Opto)
    {
        // Opto runs a fast and a slow follower that share the attack but release at different
        // rates, and blends them 55 to 45.
        fastDb = follow<Level> (fastDb, x, x > fastDb ? c.attackCoeff : c.fastReleaseCoeff);
        slowDb = follow<Level> (slowDb, x, x > slowDb ? c.attackCoeff : c.slowReleaseCoeff);
        envelopeDb = 0.55f * static_cast<float> (fastDb) + 0.45f * static_cast<float> (slowDb);
        const float depth = std::max (-previousGainChangeDb, 0.0f);
        // Memory tracks how deep the previous reduction was, as a positive dB figure, rising and
        // falling with their own rates.
        memoryDb = follow<Level> (memoryDb, depth, depth > memoryDb ? c.memoryRiseCoeff : c.memoryFallCoeff);
    }
    else
    {
        envelopeDb = follow<Level> (envelopeDb, x, x > envelopeDb ? c.attackCoeff : c.releaseCoeff);
        // Activity follows a 0/1 flag that is 1 while the previous reduction is deeper than 0.5
        // dB.
        const float active = previousGainChangeDb < -0.5f ? 1.0f : 0.0f;
        activity = follow (activity, active, active > activity ? c.activityRiseCoeff : c.activityFallCoeff);
    }
    return static_cast<float> (envelopeDb);
}

void ReferenceEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    // A rate that is not positive falls back to 44100 Hz so the coefficient and ramp rules never
    // see zero or a negative rate.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // At least one sample of dry room even for a zero or negative block size.
    const int samples = std::max (1, maximumBlockSize);
    dryBuffer.setSize (2, samples);

    // Reassigning all three detectors clears every follower back to its defaults before the
    // coefficients are prepared.
    detectors = {};
    for (auto& detector : detectors)
        detector.coefficients.prepare (sampleRate);
    channelGainReductionDb[0] = channelGainReductionDb[1] = 0.0f;
    linkedGainReductionDb = 0.0f;
    lastWetSample[0] = lastWetSample[1] = 0.0f;

    // The key filter starts as a 20 Hz high-pass; processChunk moves the cutoff only while the
    // filter is switched on.
    sidechainFilter.prepare ({ sampleRate, static_cast<juce::uint32> (samples), 2 });
    sidechainFilter.reset();
    sidechainFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    sidechainFilter.setCutoffFrequency (20.0f);

    inputGain.reset (sampleRate, 0.02);
    outputGain.reset (sampleRate, 0.02);
    mixAmount.reset (sampleRate, 0.02);
    bypassMix.reset (sampleRate, 0.01);
    // Every ramp starts at exactly 1 with no ramp pending, so the first block does not fade in
    // from zero; gains, mix and bypass then move over 20 ms or, for bypass, 10 ms.
    for (auto* ramp : { &inputGain, &outputGain, &mixAmount, &bypassMix })
        ramp->setCurrentAndTargetValue (1.0f);
}

void ReferenceEngine::process (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain,
                               const ParamSnapshot& params)
{
    const juce::ScopedNoDenormals noDenormals;
    // Denormals are flushed for the whole block. The dry buffer's length is passed as the chunk
    // limit, and the meters of the last call are kept for meters().
    blockMeters = chunks::processInChunks (main, sidechain, dryBuffer.getNumSamples(),
                                           [&] (juce::AudioBuffer<float>& chunk, const juce::AudioBuffer<float>* key)
                                           { return processChunk (chunk, key, params); });
}

MeterReadings ReferenceEngine::processChunk (juce::AudioBuffer<float>& chunk, const juce::AudioBuffer<float>* sidechain,
                                             const ParamSnapshot& params)
{
    const int n = chunk.getNumSamples();
    const int numChannels = std::min (chunk.getNumChannels(), 2);
    // An empty chunk leaves all state untouched and reports default meters.
    if (n == 0 || numChannels == 0)
        return {};

    // Channels beyond the second are neither read nor written.
    float* io[2] {};
    const float* dry[2] {};
    for (int c = 0; c < numChannels; ++c)
    {
        io[c] = chunk.getWritePointer (c);
        // The input is sanitised in place first, so the dry copy, the meters and any bypassed
        // output never carry non-finite samples.
        for (int s = 0; s < n; ++s)
            io[c][s] = sanitised (io[c][s]);
        dryBuffer.copyFrom (c, 0, io[c], n);
        dry[c] = dryBuffer.getReadPointer (c);
    }

    // Settings, coefficients, cutoff and ramp targets are set once per chunk; the ramps then move
    // towards their targets sample by sample.
    const auto settings = ChunkSettings::fromSnapshot (params);
    for (auto& detector : detectors)
        detector.updateCoefficients (settings.detector);
    if (settings.filterOn)
        sidechainFilter.setCutoffFrequency (settings.filterCutoffHz);
    inputGain.setTargetValue (gainFromDb (params.input));
    outputGain.setTargetValue (gainFromDb (settings.makeUpDb + params.output));
    mixAmount.setTargetValue (params.mix / 100.0f);
    bypassMix.setTargetValue (params.bypass ? 0.0f : 1.0f);

    const float* key[2] {};
    // The external key is used only when it is enabled and the sidechain buffer really has
    // channels.
    const bool useKey = params.extSc && sidechain != nullptr && sidechain->getNumChannels() > 0;
    if (useKey)
        for (int c = 0; c < 2; ++c)
            key[c] = sidechain->getReadPointer (std::min (c, sidechain->getNumChannels() - 1));

    const int mode = params.mode;
    // Every mode except Clean detects from the previous wet output sample, one sample late; Clean
    // detects from the input after input gain.
    const bool feedback = mode != CompressorMode::Clean;
    const float link = settings.linkAmount;
    float inPeak = 0.0f, outPeak = 0.0f, reduction = 0.0f;
    double inSquares = 0.0, outSquares = 0.0;

    for (int s = 0; s < n; ++s)
    {
        const float t = inputGain.getNextValue();
        const float u = outputGain.getNextValue();
        const float v = mixAmount.getNextValue();
        const float w = bypassMix.getNextValue();

        // Every channel's detection, then the linked path, then each channel's gain and output.
        float x[2] {}, listen[2] {}, level[2] {};
        for (int c = 0; c < numChannels; ++c)
        {
            const float d = dry[c][s];
            inPeak = std::max (inPeak, std::abs (d));
            inSquares += static_cast<double> (d) * d;
            x[c] = d * t;

            // The key is sanitised too, since the sidechain buffer is not cleaned like the main
            // input.
            float source = sanitised (useKey ? key[c][s] : (feedback ? lastWetSample[c] : x[c]));
            if (settings.filterOn)
            {
                source = sidechainFilter.processSample (c, source);
                if (! std::isfinite (source))
                {
                    // A non-finite filter output clears the whole filter, both channels, and that
                    // sample counts as silence.
                    sidechainFilter.reset();
                    source = 0.0f;
                }
            }
            listen[c] = source;
            level[c] = levelDb (source) + settings.levelOffsetDb;
        }

        // The linked detector hears the louder of the two channels; in mono it hears the only
        // channel.
        const float linkedLevel = numChannels == 2 ? std::max (level[0], level[1]) : level[0];
        // The linked detector is stepped once per sample, before either channel, with the linked
        // gain change it produced last sample.
        const float linked = gainChangeDb (settings.gainComputer, detectors[2].step (linkedLevel, linkedGainReductionDb));
        linkedGainReductionDb = linked;

        for (int c = 0; c < numChannels; ++c)
        {
            const float own = gainChangeDb (settings.gainComputer,
                                            detectors[(size_t) c].step (level[c], channelGainReductionDb[c]));
            channelGainReductionDb[c] = own;
            // The link amount blends between the channel's own gain change and the linked one: own
            // -4 dB, linked -10 dB and link 0.5 give -7 dB.
            const float change = own + link * (linked - own);
            // The reported reduction is the deepest positive reduction over all channels and
            // samples in the chunk.
            reduction = std::max (reduction, -change);

            // The drive takes the input gain setting in dB and the reduction as a positive number.
            const float wet = colour (mode, gainFromDb (change) * x[c],
                                      drive (mode, params.input, -change, settings.fetAll));
            // Stored before mix and bypass, so feedback detection hears the coloured signal
            // without make-up or output gain.
            lastWetSample[c] = wet;

            const float d = dry[c][s];
            // Sidechain listening outputs the filtered key; otherwise the mix crossfades from dry
            // to the wet signal after make-up and output gain.
            float o = params.scListen ? listen[c] : d + v * (u * wet - d);
            // Bypass crossfades the result back towards the dry sample, so a bypass ramp at 0
            // gives the dry input exactly.
            o = sanitised (d + w * (o - d));
            io[c][s] = o;
            outPeak = std::max (outPeak, std::abs (o));
            outSquares += static_cast<double> (o) * o;
        }
    }

    // The mean squares divide by channels times samples, never by less than 1.
    return chunks::meters (inPeak, inSquares, outPeak, outSquares,
                           std::max (1.0, static_cast<double> (numChannels) * n), reduction);
}
