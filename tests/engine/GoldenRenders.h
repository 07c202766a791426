#pragma once

// Reference renders that hold the engine's sound: stereo programmes through every character and
// feature, rendered by the reference engine (ReferenceEngine.h) into tests/engine/golden and
// rendered again by the golden test. The feedback characters and the program-dependent releases run
// for ten seconds, since their sample-to-sample chain can drift apart slowly; the other scenarios
// for one (LongRenderTests.cpp takes the ones that remember longest to five minutes). Any rework
// of the engine's arithmetic must reproduce them within CompressorEngine::soundTolerance.
//
// The programme signals are built from juce::Random and plain arithmetic only, so they are the same
// on every machine whatever its maths library.

#include "ReferenceEngine.h"
#include "engine/CompressorEngine.h"
#include "engine/ParamSnapshot.h"
#include "engine/ParameterIds.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace golden
{
// What the key input of a render carries.
enum class Key
{
    none,
    stereo,
    mono
};

struct Case
{
    std::string name;
    double sampleRate = 48000.0;
    int preparedBlock = 512;
    std::vector<int> hostBlocks { 512 }; // cycled
    double seconds = 1.0;
    int frames = 0; // seconds at the case's rate, set by cases()
    int channels = 2;
    Key key = Key::none;
    bool nonFinite = false; // sprinkle NaN and infinities into the input
    ParamSnapshot params;
    // Called before each host block with its index and its first frame; may change the parameters.
    std::function<void (ParamSnapshot&, int block, int frame)> automate;
};

// The engine's output and the meter block after every host block.
struct Render
{
    juce::AudioBuffer<float> audio;
    std::vector<float> meters; // five values per host block
};

// Loudness of the programme at a time: phrases of 1.7 s, each at its own level, with 0.8 s of
// digital silence after each, so that the detectors release from different depths and decay into
// silence.
inline float phraseGain (double seconds)
{
    constexpr float levels[] { 1.0f, 0.3f, 0.7f, 0.12f };
    const int phrase = static_cast<int> (seconds / 2.5);
    return seconds - 2.5 * phrase < 1.7 ? levels[phrase % 4] : 0.0f;
}

// Bursts of noise with a bassy body, decaying like struck notes, over a quiet bed, in phrases.
// Each channel and the key have their own seed and rhythm, so the channels differ and the link
// matters. Made a block at a time, so that a long render need not hold it whole.
class Programme
{
public:
    Programme (int channels, double rate, int seed) : sampleRate (rate)
    {
        for (int c = 0; c < channels; ++c)
            voices.push_back (
                { juce::Random (seed * 7919 + c * 104729), static_cast<int> (sampleRate * (c == 0 ? 0.031 : 0.043)) });
    }

    // The next frames, as many as the block holds, into its channels.
    void next (juce::AudioBuffer<float>& block)
    {
        const float decay = 1.0f - static_cast<float> (40.0 / sampleRate);
        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            auto& voice = voices[(size_t) c];
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const int s = frame + i;
                if (s % voice.period == 0)
                    voice.envelope = 0.25f + 0.75f * voice.random.nextFloat(); // next hit, -12 to 0 dB

                voice.envelope *= decay;
                const float white = 2.0f * voice.random.nextFloat() - 1.0f;
                voice.body += 0.02f * (white - voice.body);
                block.setSample (c, i,
                                 phraseGain (s / sampleRate)
                                     * (voice.envelope * (0.45f * white + 6.0f * voice.body) + 0.003f * white));
            }
        }
        frame += block.getNumSamples();
    }

private:
    struct Voice
    {
        juce::Random random;
        int period;
        float envelope = 0.0f, body = 0.0f;
    };

    double sampleRate;
    std::vector<Voice> voices;
    int frame = 0;
};

inline juce::AudioBuffer<float> programme (int channels, int frames, double sampleRate, int seed)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    Programme (channels, sampleRate, seed).next (buffer);
    return buffer;
}

inline void sprinkleNonFinite (juce::AudioBuffer<float>& buffer)
{
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity() };
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < 12; ++i)
            buffer.setSample (c, (i * 487 + c * 131) % buffer.getNumSamples(), bad[(i + c) % 3]);
}

inline juce::AudioBuffer<float> input (const Case& c)
{
    auto audio = programme (c.channels, c.frames, c.sampleRate, 1);
    if (c.nonFinite)
        sprinkleNonFinite (audio);
    return audio;
}

inline MeterReadings metersOf (const CompressorEngine& engine)
{
    return engine.blockMeters.read();
}
inline MeterReadings metersOf (const ReferenceEngine& engine)
{
    return engine.meters();
}

// A case through the engine or the reference; configure is called with the engine before it is
// prepared (to choose the build of its sample loop).
template<typename Engine>
Render renderWith (const Case& c, const std::function<void (Engine&)>& configure = {})
{
    Render result;
    result.audio = input (c);

    juce::AudioBuffer<float> key;
    if (c.key != Key::none)
        key = programme (c.key == Key::stereo ? 2 : 1, c.frames, c.sampleRate, 2);

    Engine engine;
    if (configure)
        configure (engine);
    engine.prepare (c.sampleRate, c.preparedBlock);

    auto params = c.params;
    int frame = 0;
    for (int block = 0; frame < c.frames; ++block)
    {
        const int length = std::min (c.hostBlocks[(size_t) block % c.hostBlocks.size()], c.frames - frame);
        if (c.automate)
            c.automate (params, block, frame);

        juce::AudioBuffer<float> view (result.audio.getArrayOfWritePointers(), c.channels, frame, length);
        if (c.key == Key::none)
        {
            engine.process (view, nullptr, params);
        }
        else
        {
            juce::AudioBuffer<float> keyView (key.getArrayOfWritePointers(), key.getNumChannels(), frame, length);
            engine.process (view, &keyView, params);
        }

        const auto m = metersOf (engine);
        result.meters.insert (result.meters.end(),
                              { m.inputPeakDb, m.inputRmsDb, m.outputPeakDb, m.outputRmsDb, m.gainReductionDb });
        frame += length;
    }
    return result;
}

inline Render render (const Case& c, const std::function<void (CompressorEngine&)>& configure = {})
{
    return renderWith<CompressorEngine> (c, configure);
}

inline Render renderReference (const Case& c)
{
    return renderWith<ReferenceEngine> (c);
}

inline std::vector<Case> cases()
{
    std::vector<Case> list;
    auto add = [&list] (std::string name, int mode, auto&& tweak)
    {
        Case c;
        c.name = std::move (name);
        c.params.mode = mode;
        tweak (c, c.params);
        c.frames = static_cast<int> (c.seconds * c.sampleRate);
        list.push_back (std::move (c));
    };
    using P = ParamSnapshot;

    add ("fet", CompressorMode::Fet,
         [] (Case& c, P& p)
         {
             c.seconds = 10.0;
             p.input = 12.0f;
             p.attack = 20.0f;
             p.release = 30.0f;
         });
    add ("fet_all", CompressorMode::Fet,
         [] (Case& c, P& p)
         {
             c.seconds = 10.0;
             p.input = 6.0f;
             p.fetRatio = FetRatio::All;
             p.link = 40.0f;
         });
    add ("fet_20_hpf", CompressorMode::Fet,
         [] (Case& c, P& p)
         {
             c.seconds = 10.0;
             p.input = 18.0f;
             p.fetRatio = FetRatio::Ratio20;
             p.scHpf = 150.0f;
         });
    add ("opto", CompressorMode::Opto,
         [] (Case& c, P& p)
         {
             c.seconds = 10.0;
             p.peakReduction = 70.0f;
         });
    add ("opto_gentle_unlinked", CompressorMode::Opto,
         [] (Case&, P& p)
         {
             p.peakReduction = 45.0f;
             p.link = 0.0f;
             p.input = 6.0f;
         });
    add ("tube", CompressorMode::Tube,
         [] (Case& c, P& p)
         {
             c.seconds = 10.0;
             p.threshold = -30.0f;
             p.ratio = 6.0f;
             p.attack = 10.0f;
             p.release = 20.0f;
         });
    add ("tube_auto_gain", CompressorMode::Tube,
         [] (Case&, P& p)
         {
             p.threshold = -30.0f;
             p.ratio = 20.0f;
             p.autoGain = true;
             p.output = -3.0f;
         });
    add ("tube_auto_gain_legacy", CompressorMode::Tube,
         [] (Case&, P& p)
         {
             p.threshold = -30.0f;
             p.ratio = 20.0f;
             p.autoGain = true;
             p.legacy = true;
         });
    add ("clean", CompressorMode::Clean,
         [] (Case&, P& p)
         {
             p.threshold = -30.0f;
             p.knee = 6.0f;
             p.link = 50.0f;
         });
    add ("clean_hard_knee_unlinked", CompressorMode::Clean,
         [] (Case&, P& p)
         {
             p.threshold = -24.0f;
             p.ratio = 10.0f;
             p.knee = 0.0f;
             p.link = 0.0f;
             p.attack = 0.0f;
         });
    add ("clean_auto_release", CompressorMode::Clean,
         [] (Case& c, P& p)
         {
             c.seconds = 10.0;
             p.threshold = -30.0f;
             p.autoRelease = true;
             p.autoGain = true;
             p.knee = 12.0f;
         });
    add ("clean_hpf", CompressorMode::Clean,
         [] (Case& c, P& p)
         {
             p.threshold = -30.0f;
             p.scHpf = 120.0f;
             // Off for a while in the middle: the filter pauses and resumes from its state.
             c.automate = [] (P& q, int block, int)
             { q.scHpf = block % 16 >= 4 && block % 16 < 7 ? 20.0f : 120.0f + 40.0f * static_cast<float> (block % 16); };
         });
    add ("ext_key_stereo_clean", CompressorMode::Clean,
         [] (Case& c, P& p)
         {
             c.key = Key::stereo;
             p.extSc = true;
             p.threshold = -30.0f;
             p.link = 30.0f;
         });
    add ("ext_key_mono_fet_hpf", CompressorMode::Fet,
         [] (Case& c, P& p)
         {
             c.key = Key::mono;
             p.extSc = true;
             p.input = 6.0f;
             p.scHpf = 200.0f;
         });
    add ("mix_50", CompressorMode::Tube,
         [] (Case&, P& p)
         {
             p.threshold = -36.0f;
             p.mix = 50.0f;
             p.input = 6.0f;
         });
    add ("bypass_toggled", CompressorMode::Opto,
         [] (Case& c, P& p)
         {
             p.peakReduction = 60.0f;
             c.automate = [] (P& q, int block, int) { q.bypass = block % 16 >= 3 && block % 16 < 7; };
         });
    add ("listen_fet_hpf", CompressorMode::Fet,
         [] (Case& c, P& p)
         {
             p.input = 10.0f;
             p.scHpf = 300.0f;
             c.automate = [] (P& q, int block, int) { q.scListen = block % 4 >= 2; };
         });
    add ("mode_change", CompressorMode::Fet,
         [] (Case& c, P& p)
         {
             p.input = 8.0f;
             p.threshold = -30.0f;
             p.autoGain = true;
             c.automate = [] (P& q, int block, int)
             {
                 q.mode = (block / 2) % 4;
                 q.fetRatio = block % 5;
             };
         });
    add ("automation_irregular_blocks", CompressorMode::Clean,
         [] (Case& c, P& p)
         {
             c.hostBlocks = { 1, 100, 37, 512, 700, 3 };
             p.threshold = -24.0f;
             c.automate = [] (P& q, int block, int)
             {
                 q.input = static_cast<float> (block % 7) * 2.0f - 4.0f;
                 q.output = static_cast<float> (block % 3) * -2.0f;
                 q.mix = block % 5 == 4 ? 60.0f : 100.0f;
                 q.threshold = -20.0f - static_cast<float> (block % 4) * 4.0f;
             };
         });
    add ("rate_44k_clean_auto", CompressorMode::Clean,
         [] (Case& c, P& p)
         {
             c.sampleRate = 44100.0;
             p.threshold = -28.0f;
             p.autoRelease = true;
             p.ratio = 8.0f;
         });
    add ("rate_44k_opto", CompressorMode::Opto,
         [] (Case& c, P& p)
         {
             c.sampleRate = 44100.0;
             p.peakReduction = 80.0f;
         });
    add ("rate_96k_fet_all_hpf", CompressorMode::Fet,
         [] (Case& c, P& p)
         {
             c.seconds = 10.0;
             c.sampleRate = 96000.0;
             p.fetRatio = FetRatio::All;
             p.input = 9.0f;
             p.scHpf = 90.0f;
         });
    add ("rate_96k_tube", CompressorMode::Tube,
         [] (Case& c, P& p)
         {
             c.seconds = 10.0;
             c.sampleRate = 96000.0;
             p.threshold = -26.0f;
             p.autoGain = true;
         });
    add ("host_block_over_prepared", CompressorMode::Tube,
         [] (Case& c, P& p)
         {
             c.preparedBlock = 256;
             c.hostBlocks = { 1300 };
             p.threshold = -32.0f;
             p.ratio = 4.0f;
         });
    add ("non_finite_input", CompressorMode::Fet,
         [] (Case& c, P& p)
         {
             c.nonFinite = true;
             p.input = 10.0f;
             p.mix = 80.0f;
         });
    add ("non_finite_input_clean", CompressorMode::Clean,
         [] (Case& c, P& p)
         {
             c.nonFinite = true;
             p.threshold = -30.0f;
         });
    add ("mono_opto", CompressorMode::Opto,
         [] (Case& c, P& p)
         {
             c.channels = 1;
             p.peakReduction = 65.0f;
         });
    add ("mono_clean", CompressorMode::Clean,
         [] (Case& c, P& p)
         {
             c.channels = 1;
             p.threshold = -30.0f;
             p.scHpf = 60.0f;
         });
    return list;
}
} // namespace golden
