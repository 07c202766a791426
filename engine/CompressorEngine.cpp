#include "engine/CompressorEngine.h"

#include "engine/BlockChunks.h"
#include "engine/FastMath.h"
#include "engine/MeterLevels.h"
#include "engine/ParameterIds.h"
#include "engine/SaturationColour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float silenceDb = -100.0f;

// Linear gain for a level in dB; silence at or below -100 dB.
inline float gainFromDb (float db) noexcept
{
    return db > silenceDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

inline float sanitised (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}
} // namespace

void CompressorEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const bool fusedRuns = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    chosen = widestAllowed == SampleLoop::fused && fusedRuns ? SampleLoop::fused : SampleLoop::baseline;

    const int samples = std::max (1, maximumBlockSize);
    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != samples)
    {
        dryBuffer.setSize (2, samples);
        dryLevelBuffer.setSize (2, samples);
    }

    for (auto& detector : detectors)
        detector.prepare (sampleRate);

    sidechainFilter.prepare (sampleRate);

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
    // Subnormal numbers flushed to zero whoever calls: the detectors, the key filter and the tails
    // of the sound decay into them, and they cost many times a normal number.
    const juce::ScopedNoDenormals noDenormals;

    // Published once, so that a reader never sees one chunk of a block as the block. Without
    // channels (or before the first prepare) there is nothing to process; the meters show silence
    // rather than a previous block.
    blockMeters.publish (chunks::processInChunks (main, sidechain, dryBuffer.getNumSamples(),
                                                  [&] (juce::AudioBuffer<float>& chunk, const juce::AudioBuffer<float>* key)
                                                  { return processChunk (chunk, key, params); }));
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

MeterReadings CompressorEngine::processChunk (juce::AudioBuffer<float>& chunk,
                                              const juce::AudioBuffer<float>* sidechain, const ParamSnapshot& params)
{
    const int n = chunk.getNumSamples();
    const int numChannels = std::min (chunk.getNumChannels(), 2);
    if (n == 0 || numChannels == 0)
        return {};

    ChunkIo io;
    io.samples = n;
    io.listen = params.scListen;
    for (int c = 0; c < numChannels; ++c)
    {
        io.main[c] = chunk.getWritePointer (c);
        for (int s = 0; s < n; ++s)
            io.main[c][s] = sanitised (io.main[c][s]);

        auto* dryChannel = dryBuffer.getWritePointer (c);
        juce::FloatVectorOperations::copy (dryChannel, io.main[c], n);
        io.dry[c] = dryChannel;
    }

    const auto settings = ChunkSettings::fromSnapshot (params);
    applyChunkSettings (settings, params);

    // A mono sidechain feeds both channels.
    if (params.extSc && sidechain != nullptr && sidechain->getNumChannels() > 0)
        for (int c = 0; c < 2; ++c)
            io.key[c] = sidechain->getReadPointer (std::min (c, sidechain->getNumChannels() - 1));

    ChunkMeters meters;
    const auto run = [&]<int mode>()
    {
        const auto inBuild = [&]<int channels>()
        {
            switch (chosen)
            {
                case SampleLoop::fused: runSamplesFused<mode, channels> (io, settings, params.input, meters); break;
                case SampleLoop::baseline:
                    runSamplesBaseline<mode, channels> (io, settings, params.input, meters);
                    break;
            }
        };
        if (numChannels == 2)
            inBuild.template operator()<2>();
        else
            inBuild.template operator()<1>();
    };

    switch (params.mode)
    {
        case CompressorMode::Fet: run.template operator()<CompressorMode::Fet>(); break;
        case CompressorMode::Opto: run.template operator()<CompressorMode::Opto>(); break;
        case CompressorMode::Tube: run.template operator()<CompressorMode::Tube>(); break;
        // A mode outside the four (the plug-in's choice never gives one) has a flat curve and no
        // colour: Clean's loop leaves such a sound as it is.
        case CompressorMode::Clean:
        default: run.template operator()<CompressorMode::Clean>(); break;
    }

    // The level meters take whole channels, away from the sample loop.
    for (int c = 0; c < numChannels; ++c)
    {
        lanes::accumulateLevels (io.dry[c], n, meters.inPeak, meters.inSquares);
        lanes::accumulateLevels (io.main[c], n, meters.outPeak, meters.outSquares);
    }

    return chunks::meters (meters.inPeak, meters.inSquares, meters.outPeak, meters.outSquares,
                           std::max (1.0, static_cast<double> (numChannels) * n), meters.reduction);
}

// The builds of the sample loop. Everything the loop calls is inlined into each (the lambdas are
// marked so), so that the loop's state stays in registers and the fused builds fuse the
// multiplications and additions of the inlined helpers too (this file is compiled with
// -ffp-contract=fast, which changes nothing where the processor has no fused multiply-add).
template<int mode, int channels>
[[gnu::flatten]] void CompressorEngine::runSamplesBaseline (const ChunkIo& io, const ChunkSettings& settings,
                                                            float inputDb, ChunkMeters& meters)
{
    runSamples<mode, channels, false> (io, settings, inputDb, meters);
}

template<int mode, int channels>
[[gnu::flatten, gnu::target ("avx2,fma")]] void
CompressorEngine::runSamplesFused (const ChunkIo& io, const ChunkSettings& settings, float inputDb, ChunkMeters& meters)
{
    runSamples<mode, channels, true> (io, settings, inputDb, meters);
}

template<int mode, int channels, bool byEighths>
[[gnu::always_inline]] inline void CompressorEngine::runSamples (const ChunkIo& io, const ChunkSettings& settings,
                                                                 float inputDb, ChunkMeters& meters)
{
    using namespace lanes;
    constexpr bool feedback = mode != CompressorMode::Clean;
    constexpr bool opto = mode == CompressorMode::Opto;

    // Lanes 0 and 1 carry the left and right channel, lane 2 (and 3) the linked path. A mono bus runs
    // its one channel in both channel lanes and keeps only lane 0.
    const int n = io.samples;
    const float* dry0 = io.dry[0];
    const float* dry1 = io.dry[channels - 1];
    const float* key0 = io.key[0];
    const float* key1 = io.key[channels - 1];
    float* main0 = io.main[0];
    float* main1 = io.main[channels - 1];
    const bool useKey = io.key[0] != nullptr;
    const bool filterOn = settings.filterOn;
    const GainCurveLanes curve (settings.gainComputer);
    const saturation::DriveLanes drive (saturation::Drive::forCharacter (mode, inputDb, settings.fetAll));
    const Float4 link = splat (settings.linkAmount);
    const Float4 ownShare = splat (1.0f - settings.linkAmount);
    const bool fullLink = settings.linkAmount == 1.0f;

    // Levels are held to -100..+40 dB: beside the logarithm, the magnitude tells which levels the
    // hold replaces (the lift J moves the top of the range down to a magnitude of 10^((40 - J) / 20)).
    // A source that is not finite counts as silence.
    const float lift = settings.levelOffsetDb;
    const Float4 levelOffset = splat (lift);
    const Float4 silentLevel = splat (std::clamp (silenceDb + lift, silenceDb, 40.0f));
    const Float4 quietest = splat (1.0e-5f);
    const Float4 loudest = splat (static_cast<float> (std::pow (10.0, (40.0 - lift) / 20.0)));

    // The per-sample state is worked on in local copies, which the compiler can keep in registers,
    // and written back after the chunk.
    constexpr int second = channels - 1;
    auto detector = DetectorLanes::load (detectors[0], detectors[second], detectors[2]);
    Float4 previousChange = make (channelGainReductionDb[0], channelGainReductionDb[second], linkedGainReductionDb,
                                  linkedGainReductionDb);
    Float4 previousWet = make (lastWetSample[0], lastWetSample[second], 0.0f, 0.0f);
    auto inputRamp = inputGain, outputRamp = outputGain, mixRamp = mixAmount, bypassRamp = bypassMix;
    auto filter = sidechainFilter;

    Float4 reduction = splat (0.0f);
    const Float4 largest = splat (std::numeric_limits<float>::max());

    // What the first half of a sample hands to the second.
    struct Frame
    {
        Float4 dry, input, inputDb, listen, level, output, mix, processing;
    };

    // While no ramp runs, the four gains stay at their targets for the whole chunk.
    const bool ramping = inputRamp.isSmoothing() || outputRamp.isSmoothing() || mixRamp.isSmoothing()
                         || bypassRamp.isSmoothing();
    Frame steady;
    steady.inputDb = steady.listen = steady.level = splat (0.0f);
    const Float4 inputTarget = splat (inputRamp.getTargetValue());
    const bool fullyWet = ! ramping && ! io.listen && mixRamp.getTargetValue() == 1.0f
                          && bypassRamp.getTargetValue() == 1.0f;
    steady.output = splat (outputRamp.getTargetValue());
    steady.mix = splat (mixRamp.getTargetValue());
    steady.processing = splat (bypassRamp.getTargetValue());

    const Float4 channelLanes = lanesOf (true, true, false, false);

    // A source's level in dB, lifted by J and held to -100..+40 dB; a source that is not finite
    // counts as silence.
    const auto heldLevel = [&](Float4 source) __attribute__ ((always_inline))
    {
        const Float4 magnitude = abs (source);
        // The table form where the level waits on the previous wet sample; a feed-forward
        // character, whose logarithms overlap, keeps the polynomial.
        Float4 db;
        if constexpr (byEighths && feedback)
            db = fastmath::decibelsFromMagnitudeByEighths (magnitude);
        else
            db = fastmath::decibelsFromMagnitude (magnitude);
        if constexpr (opto)
            db = db + levelOffset;
        // Levels within the range need no hold (the common case keeps the choice off the chain).
        const Float4 inRange = (quietest <= magnitude) & (magnitude <= loudest);
        if (! anyLane (andNot (inRange, channelLanes))) [[likely]]
            return db;
        const Float4 bound = select ((loudest < magnitude) & (magnitude <= largest), splat (40.0f), silentLevel);
        return select (inRange, db, bound);
    };

    // The linked path detects the louder channel, in one step: each lane of (L, R, L, R) with the
    // lane of (L, R, R, L) leaves L and R in lanes 0 and 1 and the louder in 2 and 3.
    const auto linkedLevel = [](Float4 level) __attribute__ ((always_inline))
    {
        return max (lowOf (level, level), pairThenSwapped (level));
    };

    // Without a key or a filter, a feedback character detects its own previous wet sample, whose
    // level follows from the input's level, the gain change and the shape of the colour
    // (saturation::nearMiddleAs): no logarithm waits on the previous sample. Where that form does not
    // reach, the level is taken from the wet sample itself.
    const bool levelFromGain = feedback && ! useKey && ! filterOn;

    // Their input's level, dB|dry| + dB (input gain), from the dry levels of the whole chunk, taken
    // four samples at a time beforehand.
    const float* dryLevel0 = dryLevelBuffer.getReadPointer (0);
    const float* dryLevel1 = dryLevelBuffer.getReadPointer (channels - 1);
    const Float4 inputLevelOffset = fastmath::decibelsFromMagnitude (inputTarget) + levelOffset;
    if (levelFromGain && ! ramping)
        for (int c = 0; c < channels; ++c)
        {
            float* levels = dryLevelBuffer.getWritePointer (c);
            int s = 0;
            for (; s + 4 <= n; s += 4)
                _mm_storeu_ps (levels + s,
                               fastmath::decibelsFromMagnitude (abs (Float4 { _mm_loadu_ps (io.dry[c] + s) })).v);
            for (; s < n; ++s)
                levels[s] = fastmath::decibelsFromMagnitude (std::abs (io.dry[c][s]));
        }
    Float4 carriedLevel = heldLevel (previousWet);

    // Behind the key filter, a feedback character detects the filter's one-step output for its
    // previous wet sample, which the gain half works out with the wet sample's own last step.
    const bool filteredFeedback = feedback && ! useKey && filterOn;
    Float4 carriedDetected = filter.template nearOutput<channels> (previousWet);

    // The steps of one sample, in the order of the signal: gainsAndInput, detectorLevel, gainChange,
    // gained, colour, output. Each is inlined into the loops below, which differ only in where the
    // detector's level comes from.

    // The four gains of the sample, the dry sample and the input after the input gain. Where the
    // level of the previous wet sample comes from the previous sample's colour, the input's own
    // level, from the dry level and the input gain.
    const auto gainsAndInput = [&](int s) __attribute__ ((always_inline))
    {
        Frame f = steady;
        Float4 t = inputTarget;
        if (ramping)
        {
            t = splat (inputRamp.getNextValue());
            f.output = splat (outputRamp.getNextValue());
            f.mix = splat (mixRamp.getNextValue());
            f.processing = splat (bypassRamp.getNextValue());
        }

        f.dry = loadPair (dry0 + s, dry1 + s);
        f.input = f.dry * t;
        if (levelFromGain)
            f.inputDb = ramping ? fastmath::decibelsFromMagnitude (abs (f.input)) + levelOffset
                                : loadPair (dryLevel0 + s, dryLevel1 + s) + inputLevelOffset;
        return f;
    };

    // Detector source: the key, the previous wet sample (feedback) or the input, through the key
    // filter, and its level on every path. The key, or a huge input after the input gain, can be
    // infinite or NaN and is kept from the filter; a wet sample is bounded by its curve.
    // (modestFilter: the filter takes a coloured wet sample with a modest state, and cannot overflow.)
    const auto detectorLevel = [&](int s, Frame f, auto modestFilter) __attribute__ ((always_inline))
    {
        const bool bounded = feedback && ! useKey;
        Float4 source = useKey ? loadPair (key0 + s, key1 + s) : (feedback ? previousWet : f.input);
        Float4 detected = source;
        if (filterOn)
        {
            // A feedback character waits on its own filtered output: its level is taken from the
            // filter's one-step output, which the previous sample's colour worked out, while the
            // filter itself moves on beside it.
            if (bounded)
                detected = carriedDetected;
            if (! bounded)
                source = filter.template process<channels> (keep (abs (source) <= largest, source));
            else if constexpr (decltype (modestFilter)::value)
                source = filter.template processModest<channels> (source);
            else
                source = filter.template process<channels> (source);
            if (! bounded)
                detected = source;
        }
        f.listen = keep (abs (source) <= largest, source);
        f.level = linkedLevel (heldLevel (detected));
        return f;
    };

    // What the gain steps hand to the colour and the output.
    struct Gain
    {
        Float4 blended, exponent, gained, drive, wet;
        fastmath::PowerOfTwo power;
    };

    // Full link is the common case; 0 x own + 1 x linked is exactly the linked change.
    const auto linked = [&](Float4 x) __attribute__ ((always_inline))
    {
        return fullLink ? broadcast2 (x) : ownShare * x + link * broadcast2 (x);
    };

    // Every path's envelope and gain change by the character's curve; the channels blend theirs with
    // the linked one. A feedback character takes the gain as a power of two from the curve, which
    // has it ready at once; a feed-forward one, with no chain to shorten, from the change in dB.
    const auto gainChange = [&](const Frame& f) __attribute__ ((always_inline))
    {
        const Float4 overOnset = detector.template step<opto> (f.level, previousChange, curve.kneeOnset);
        const GainChangeLanes change = opto ? curve.optoChange (overOnset) : curve.fixedRatioChange (overOnset);
        previousChange = change.db;

        Gain g;
        g.blended = linked (change.db);
        reduction = max (reduction, -g.blended);
        g.exponent = feedback ? linked (change.exponent) : g.blended * splat (fastmath::log2PerDecibel);
        return g;
    };

    // The input at that gain, as a power of two: the input is scaled by the exact part while the
    // polynomial for the rest is worked out; silence at -100 dB of change and below.
    const auto gained = [&](const Frame& f, Gain& g) __attribute__ ((always_inline))
    {
        g.power = fastmath::powerOfTwo (g.exponent);
        const Float4 scaled = keep (g.blended > splat (silenceDb), f.input) * g.power.exactPart;
        g.gained = scaled * g.power.polynomial;
        g.drive = drive.at (-g.blended);
    };

    // The character's colour of the gained sample. Near the middle of the curve, the wet sample
    // (and, where the next sample detects it directly, its level) come from short polynomials;
    // elsewhere from the curve itself.
    // (direct: the next sample detects the level worked out here; filtered: it detects the key
    // filter's one-step output for this wet sample. As types, so that each loop is built for its
    // own case.)
    const auto colour = [&](const Frame& f, Gain& g, auto direct, auto filtered) __attribute__ ((always_inline))
    {
        constexpr bool directLevel = decltype (direct)::value;
        constexpr bool detectsFiltered = decltype (filtered)::value;
        if constexpr (feedback)
        {
            const auto near = saturation::nearMiddleAs<mode> (f.inputDb + g.blended, f.input * g.power.exactPart,
                                                              g.power.polynomial, g.power.polynomialSquared, drive,
                                                              g.exponent);
            Float4 outside = near.outside | (g.blended <= splat (silenceDb));
            // The level carried to the next sample must lie within -100..+40 dB (lifted by J):
            // silence and levels beyond the hold take the general path, which holds them. Only
            // Opto's lift takes a coloured level above +40 dB (FET's curve stays below 19 dB,
            // Tube's below 27 dB).
            if constexpr (directLevel)
            {
                outside = outside | (near.levelDb < silentLevel);
                if constexpr (opto)
                    outside = outside | (splat (40.0f) < near.levelDb);
            }

            if (anyLane (outside & channelLanes)) [[unlikely]]
            {
                g.wet = saturation::applyAs<mode> (g.gained, g.drive);
                if constexpr (directLevel)
                    carriedLevel = heldLevel (g.wet);
                else if constexpr (detectsFiltered)
                    carriedDetected = filter.template nearOutput<channels> (g.wet);
            }
            else
            {
                g.wet = near.wet;
                if constexpr (directLevel)
                    carriedLevel = near.levelDb;
                else if constexpr (detectsFiltered)
                    carriedDetected = filter.template nearOutput<channels> (near.wetFirst, near.wetProduct,
                                                                            near.wetFactor);
            }
        }
        else
        {
            g.wet = g.gained;
        }
    };

    // The wet sample at the output gain and the mix, or the listen signal, then the bypass; stored
    // into the main bus.
    const auto output = [&](int s, const Frame& f, const Gain& g) __attribute__ ((always_inline))
    {
        // Listening to the detector of a feedback character without key or filter is listening
        // to the previous wet sample.
        const Float4 listen = levelFromGain ? previousWet : f.listen;
        const Float4 wet = g.wet;
        previousWet = wet;

        Float4 o;
        if (fullyWet)
        {
            // Fully wet, not bypassed and no ramp running: the output is the wet sample at the
            // output gain. A coloured wet sample is bounded by its curve; any other may overflow.
            o = f.output * wet;
            if constexpr (! feedback)
                o = keep (abs (o) <= largest, o);
        }
        else
        {
            o = io.listen ? listen : f.dry + f.mix * (f.output * wet - f.dry);
            o = f.dry + f.processing * (o - f.dry);
            o = keep (abs (o) <= largest, o);
        }

        if constexpr (channels == 2)
            storePair (o, main0 + s, main1 + s);
        else
            storeLane0 (o, main0 + s);
    };

    // A sample after its detection.
    const auto respond = [&](int s, const Frame& f, auto direct, auto filtered) __attribute__ ((always_inline))
    {
        Gain g = gainChange (f);
        gained (f, g);
        colour (f, g, direct, filtered);
        output (s, f, g);
    };

    using no = std::false_type;
    using yes = std::true_type;
    if (feedback && ! levelFromGain)
    {
        // Each sample detects the previous one's wet output (through the key filter) or the key:
        // one sample at a time.
        if (filteredFeedback && filter.holdsModestState())
            for (int s = 0; s < n; ++s)
                respond (s, detectorLevel (s, gainsAndInput (s), yes {}), no {}, yes {});
        else if (filteredFeedback)
            for (int s = 0; s < n; ++s)
                respond (s, detectorLevel (s, gainsAndInput (s), no {}), no {}, yes {});
        else
            for (int s = 0; s < n; ++s)
                respond (s, detectorLevel (s, gainsAndInput (s), no {}), no {}, no {});
    }
    else if (levelFromGain)
    {
        // The level of each sample's wet output is worked out before its wet sample: the
        // sample-to-sample path holds no logarithm and no saturation.
        for (int s = 0; s < n; ++s)
        {
            Frame f = gainsAndInput (s);
            f.level = linkedLevel (carriedLevel);
            respond (s, f, yes {}, no {});
        }
    }
    else
    {
        // Feed-forward: the levels of a run of samples first, then their responses, so that the
        // processor overlaps the logarithms of one run with nothing waiting on them.
        constexpr int run = 32;
        Frame frames[run];
        for (int start = 0; start < n; start += run)
        {
            const int length = std::min (run, n - start);
            for (int i = 0; i < length; ++i)
                frames[i] = detectorLevel (start + i, gainsAndInput (start + i), no {});
            for (int i = 0; i < length; ++i)
                respond (start + i, frames[i], no {}, no {});
        }
    }

    detector.store (0, detectors[0]);
    if constexpr (channels == 2)
        detector.store (1, detectors[1]);
    detector.store (2, detectors[2]);
    channelGainReductionDb[0] = lane0 (previousChange);
    if constexpr (channels == 2)
        channelGainReductionDb[1] = lane1 (previousChange);
    linkedGainReductionDb = lane2 (previousChange);
    lastWetSample[0] = lane0 (previousWet);
    if constexpr (channels == 2)
        lastWetSample[1] = lane1 (previousWet);
    inputGain = inputRamp;
    outputGain = outputRamp;
    mixAmount = mixRamp;
    bypassMix = bypassRamp;
    sidechainFilter = filter;

    meters.reduction = channels == 2 ? std::max (lane0 (reduction), lane1 (reduction)) : lane0 (reduction);
}
