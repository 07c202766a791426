/*
 * Checks the compressor engine's audible and metered behaviour, with most suites run once per
 * sample-loop build. Each test makes a TestEngine, which runs the build the current row selected
 * in SetUp, prepares it, and feeds it buffers from the noise, sine and constant helpers. Output
 * samples are compared bit for bit with sameSamples, and the meters are read through
 * blockMeters.read(). The parameter tables (variants, badSamples, the ramp cases, the onset cases
 * and steadyCases) are each combined with everyBuild(), and BuildRowName names the rows. The
 * groups cover chunking, non-finite input, ramps, mix, bypass and listen, channel layouts,
 * subnormals and static-curve levels.
 */
#include "EngineTestSignals.h"

#include "engine/CompressorEngine.h"
#include "engine/GainComputer.h"
#include "engine/ParameterIds.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <xmmintrin.h>

using namespace enginetest;

namespace
{
// Sample rate for every test except the Ramps rows, which prepare at their own rate.
constexpr double rate = 48000.0;

// One named parameter set for the EngineVariants suite; BuildRowName puts the name at the front of
// the row name, so it may use only letters, digits and underscores.
struct Variant
{
    const char* name;
    ParamSnapshot params;
};

// Each row starts from character(mode) and then lets its lambda edit fields. The list covers every
// character plus sidechain filtering, auto gain, auto release, zero knee, partial link and partial
// mix.
std::vector<Variant> variants()
{
    std::vector<Variant> list;
    // tweak is a forwarding reference so that each row's lambda, which has its own type, can be
    // passed in directly.
    auto add = [&list] (const char* name, int mode, auto&& tweak)
    {
        auto params = character (mode);
        tweak (params);
        list.push_back ({ name, params });
    };
    add ("fet", CompressorMode::Fet,
         [] (ParamSnapshot& p)
         {
             p.input = 12.0f;
             p.attack = 20.0f;
         });
    add ("fet_all", CompressorMode::Fet,
         [] (ParamSnapshot& p)
         {
             p.input = 12.0f;
             p.fetRatio = FetRatio::All;
             p.link = 40.0f;
         });
    add ("opto", CompressorMode::Opto, [] (ParamSnapshot& p) { p.peakReduction = 70.0f; });
    add ("tube", CompressorMode::Tube,
         [] (ParamSnapshot& p)
         {
             p.threshold = -30.0f;
             p.autoGain = true;
             p.output = -3.0f;
         });
    add ("clean", CompressorMode::Clean,
         [] (ParamSnapshot& p)
         {
             p.threshold = -30.0f;
             p.mix = 70.0f;
         });
    add ("clean_auto", CompressorMode::Clean,
         [] (ParamSnapshot& p)
         {
             p.threshold = -30.0f;
             p.autoRelease = true;
             p.knee = 0.0f;
             p.link = 0.0f;
         });
    add ("clean_hpf", CompressorMode::Clean,
         [] (ParamSnapshot& p)
         {
             p.threshold = -30.0f;
             p.scHpf = 150.0f;
             p.autoGain = true;
         });
    add ("fet_hpf", CompressorMode::Fet,
         [] (ParamSnapshot& p)
         {
             p.input = 18.0f;
             p.scHpf = 300.0f;
             p.fetRatio = FetRatio::Ratio20;
         });
    return list;
}

// Peaks and RMS values are in dB; reduction is the gain reduction in dB, positive when the engine
// compresses.
struct Meters
{
    float inPeak, inRms, outPeak, outRms, reduction;
};

Meters metersOf (const CompressorEngine& engine)
{
    // Everything comes from a single read, so the five values describe the same published block.
    const auto m = engine.blockMeters.read();
    return { m.inputPeakDb, m.inputRmsDb, m.outputPeakDb, m.outputRmsDb, m.gainReductionDb };
}

// Each field has its own EXPECT, so a failure names the meter that drifted.
void expectMetersNear (const Meters& a, const Meters& b, float tolerance)
{
    EXPECT_NEAR (a.inPeak, b.inPeak, tolerance);
    EXPECT_NEAR (a.inRms, b.inRms, tolerance);
    EXPECT_NEAR (a.outPeak, b.outPeak, tolerance);
    EXPECT_NEAR (a.outRms, b.outRms, tolerance);
    EXPECT_NEAR (a.reduction, b.reduction, tolerance);
}

// The block meters of several consecutive calls, combined as one block would show them.
struct MeterFold
{
    // Linear accumulators: peaks hold the largest linear peak seen, the Squares fields hold
    // mean-square times length, and samples holds the total length.
    double inPeak = 0, outPeak = 0, inSquares = 0, outSquares = 0, samples = 0;
    float reduction = 0;

    // length must be the sample count of the call just made, because it weights that call's RMS.
    void add (const CompressorEngine& engine, int length)
    {
        const auto linear = [] (float db) { return std::pow (10.0, db / 20.0); };
        const auto m = metersOf (engine);
        inPeak = std::max (inPeak, linear (m.inPeak));
        outPeak = std::max (outPeak, linear (m.outPeak));
        // The RMS is weighted by chunk length. For example, chunks of 512 at RMS 0.5 and 276 at
        // RMS 0.1 give (0.25·512 + 0.01·276) / 788 ≈ 0.166, which is an RMS of about 0.407.
        inSquares += juce::square (linear (m.inRms)) * length;
        outSquares += juce::square (linear (m.outRms)) * length;
        samples += length;
        // Reduction is combined as the largest of the calls; the split-call test expects this to
        // equal the whole-block value exactly.
        reduction = std::max (reduction, m.reduction);
    }

    // Needs at least one add, because samples = 0 makes the mean-square division 0/0.
    Meters meters() const
    {
        return { dbOf (inPeak), dbOf (std::sqrt (inSquares / samples)), dbOf (outPeak),
                 dbOf (std::sqrt (outSquares / samples)), reduction };
    }
};

class EngineVariants : public OnEveryBuild<Variant>
{ };
class Engine : public OnEveryBuild<>
{ };

// ---- Chunking ----------------------------------------------------------------------------------

TEST_P (EngineVariants, LongHostBlockEqualsSplitCalls)
{
    // Engine a gets 1300-sample host blocks while it is prepared for 512, so it has to chunk
    // internally; engine b receives the same audio already split by the caller. Running two blocks
    // also checks the state carried from one block to the next.
    const auto& params = param().params;
    auto whole = noise (2, 2600, 0.9f, 7);
    auto split = whole;

    TestEngine a, b;
    a.prepare (rate, 512);
    b.prepare (rate, 512);

    // Both engines start from the same prepare and see identical audio, so any difference comes
    // from how the block is split.
    for (int block = 0; block < 2; ++block)
    {
        // The view shares whole's memory, so processing writes the result straight back into
        // whole.
        processRange (a, whole, block * 1300, 1300, params);

        MeterFold fold;
        int start = block * 1300;
        // 512 + 512 + 276 = 1300, the same span as engine a's single call.
        for (int length : { 512, 512, 276 })
        {
            processRange (b, split, start, length, params);
            fold.add (b, length);
            start += length;
        }
        // The meters are compared in dB, where the exp/log round trip in MeterFold allows a small
        // tolerance; reduction is compared exactly on the next line.
        expectMetersNear (metersOf (a), fold.meters(), 1e-4f);
        EXPECT_EQ (metersOf (a).reduction, fold.reduction);
    }

    // The samples must match bit for bit across both blocks, not only within a tolerance.
    EXPECT_TRUE (sameSamples (whole, split, 2));
}

TEST_P (Engine, LongHostBlockMetersEqualOneChunk)
{
    // A -30 dB threshold on noise at 0.9 makes the engine compress, so the comparison covers real
    // reduction and not just unity gain.
    auto params = character (CompressorMode::Clean);
    params.threshold = -30.0f;
    auto chunked = noise (2, 1300, 0.9f, 3);
    auto single = chunked;

    // a is prepared for 512, so it has to chunk the 1300 samples; b, prepared for 2048, takes them
    // in one call.
    TestEngine a, b;
    a.prepare (rate, 512);
    b.prepare (rate, 2048);
    a.process (chunked, nullptr, params);
    b.process (single, nullptr, params);

    EXPECT_TRUE (sameSamples (chunked, single, 2));
    expectMetersNear (metersOf (a), metersOf (b), 1e-4f);
    EXPECT_GT (metersOf (a).reduction, 3.0f);
}

// A block longer than the prepared size runs in chunks; a reader on another thread sees the meters
// of whole blocks only, never those of one chunk.
TEST (Engine, AnotherThreadSeesOnlyWholeBlocksMeters)
{
    // A plain CompressorEngine runs whatever build the engine picks by default, because this test
    // is not parameterised by build.
    CompressorEngine engine;
    engine.prepare (rate, 128);
    // Only the first of eight chunks is loud, so a chunk's meters would differ from the block's.
    auto block = constant (2, 1024, 0.0f);
    // 1024 samples at a prepared size of 128 make eight chunks. Only chunk 0 holds 0.5, so a chunk
    // would meter either 0.5 peak and RMS or silence.
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 128; ++s)
            block.setSample (c, s, 0.5f);
    const auto params = character (CompressorMode::Clean);

    auto first = block;
    engine.process (first, nullptr, params);
    const auto whole = engine.blockMeters.read();
    ASSERT_NEAR (whole.inputPeakDb, dbOf (0.5), 1e-4f);
    // Block RMS = sqrt(128·0.25 / 1024) = 0.5 / sqrt(8), which is about -15.05 dB; any one chunk
    // would give a different RMS.
    ASSERT_NEAR (whole.inputRmsDb, dbOf (0.5 / std::sqrt (8.0)), 1e-4f);

    // The reader thread writes otherValues and the main thread reads it only after join().
    std::atomic<bool> done { false };
    int otherValues = 0;
    std::thread reader (
        [&]
        {
            while (! done.load())
            {
                const auto m = engine.blockMeters.read();
                // Exact comparison is valid because every later block is identical, so its input
                // meters repeat the first block's exactly.
                if (m.inputPeakDb != whole.inputPeakDb || m.inputRmsDb != whole.inputRmsDb)
                    ++otherValues;
            }
        });
    // Many blocks give the reader plenty of chances to see a value published partway through a
    // block.
    for (int i = 0; i < 2000; ++i)
    {
        auto audio = block;
        engine.process (audio, nullptr, params);
    }
    done = true;
    reader.join();
    EXPECT_EQ (otherValues, 0);
}

TEST_P (Engine, EmptyBlockStoresSilence)
{
    TestEngine engine;
    engine.prepare (rate, 256);
    auto loud = noise (2, 256, 1.0f, 1);
    engine.process (loud, nullptr, character (CompressorMode::Fet));
    // Makes sure the meters are clearly non-silent before the empty block, so the test shows the
    // empty block overwrote them.
    ASSERT_GT (engine.blockMeters.read().inputPeakDb, -10.0f);

    // Covers both empty shapes: two channels with no samples, and no channels with 64 samples.
    for (int channels : { 2, 0 })
    {
        juce::AudioBuffer<float> empty (channels, channels == 0 ? 64 : 0);
        // The loud block is played again before each empty case, so each case starts from
        // non-silent meters.
        engine.process (loud, nullptr, character (CompressorMode::Fet));
        engine.process (empty, nullptr, character (CompressorMode::Fet));
        const auto m = metersOf (engine);
        // -100 dB is the silence floor the meters report, and no reduction is shown for an empty
        // block.
        EXPECT_EQ (m.inPeak, -100.0f);
        EXPECT_EQ (m.inRms, -100.0f);
        EXPECT_EQ (m.outPeak, -100.0f);
        EXPECT_EQ (m.outRms, -100.0f);
        EXPECT_EQ (m.reduction, 0.0f);
    }
}

TEST_P (Engine, FreshEngineMetersShowSilence)
{
    // No prepare and no process: the meters must already read the silence floor.
    const TestEngine engine;
    const auto m = metersOf (engine);
    EXPECT_EQ (m.inPeak, -100.0f);
    EXPECT_EQ (m.outRms, -100.0f);
    EXPECT_EQ (m.reduction, 0.0f);
}

TEST_P (Engine, UnpreparedEngineLeavesTheAudioAlone)
{
    // process is called without prepare; the audio must come back unchanged and the meters must
    // stay at the floor.
    TestEngine engine;
    auto audio = noise (2, 300, 0.5f, 4);
    const auto original = audio;
    engine.process (audio, nullptr, character (CompressorMode::Tube));
    EXPECT_TRUE (sameSamples (audio, original, 2));
    EXPECT_EQ (engine.blockMeters.read().inputPeakDb, -100.0f);
}

// ---- Non-finite samples ------------------------------------------------------------------------

struct BadSample
{
    // Row name, the non-finite value to inject, the mix in percent, and the character index from 0
    // to 3.
    const char* name;
    float value;
    float mix;
    int mode;
};

class NonFiniteInput : public OnEveryBuild<BadSample>
{ };

TEST_P (NonFiniteInput, IsOutputAsZeroAndMeteredAsZero)
{
    const auto& bad = param();
    // The input gain and the low threshold make the wet path compress, so a bad sample would have
    // a state to disturb.
    auto params = character (bad.mode);
    params.mix = bad.mix;
    params.input = 6.0f;
    params.threshold = -30.0f;

    TestEngine engine;
    engine.prepare (rate, 512);

    // Let the mix ramp settle first.
    auto settle = constant (2, 2048, 0.5f);
    // 2048 samples outlast the 960-sample mix ramp at 48 kHz, so the block under test runs at a
    // steady mix.
    engine.process (settle, nullptr, params);

    constexpr int n = 256, badIndex = 100;
    auto audio = constant (2, n, 0.5f);
    // Only channel 0 at sample 100 is bad; the other 511 samples stay at 0.5.
    audio.setSample (0, badIndex, bad.value);
    engine.process (audio, nullptr, params);

    EXPECT_EQ (audio.getSample (0, badIndex), 0.0f);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < n; ++s)
        {
            ASSERT_TRUE (std::isfinite (audio.getSample (c, s))) << c << " " << s;
            // With mix 0 the output is the dry input, so apart from the bad sample every value
            // must still be exactly 0.5, which shows the bad sample did not leak into the dry
            // path.
            if (bad.mix == 0.0f && ! (c == 0 && s == badIndex))
            {
                ASSERT_EQ (audio.getSample (c, s), 0.5f) << c << " " << s;
            }
        }

    // The bad sample does not raise the peak, so the input peak stays at 0.5.
    EXPECT_NEAR (engine.blockMeters.read().inputPeakDb, dbOf (0.5), 1e-4f);
    // The bad sample counts as zero in the RMS. With n = 256 that is sqrt(511·0.25 / 512) ≈
    // 0.4995, about -6.03 dB, against -6.02 dB for 0.5.
    EXPECT_NEAR (engine.blockMeters.read().inputRmsDb, dbOf (std::sqrt ((2.0 * n - 1.0) * 0.25 / (2.0 * n))), 1e-4f);
    EXPECT_TRUE (std::isfinite (engine.blockMeters.read().outputRmsDb));
    EXPECT_TRUE (std::isfinite (engine.blockMeters.read().gainReductionDb));

    // The next block carries on normally.
    auto next = constant (2, n, 0.5f);
    // A block with no bad samples after the bad one must produce only finite samples, so no
    // channel state was left poisoned.
    engine.process (next, nullptr, params);
    for (int s = 0; s < n; ++s)
        ASSERT_TRUE (std::isfinite (next.getSample (0, s)));
    EXPECT_TRUE (std::isfinite (engine.blockMeters.read().outputPeakDb));
}

// 3 values × 2 mixes × 4 characters make 24 rows.
std::vector<BadSample> badSamples()
{
    std::vector<BadSample> list;
    const std::pair<const char*, float> values[] { { "nan", std::numeric_limits<float>::quiet_NaN() },
                                                   { "inf", std::numeric_limits<float>::infinity() },
                                                   { "minus_inf", -std::numeric_limits<float>::infinity() } };
    const char* modeNames[] { "fet", "opto", "tube", "clean" };
    // The rows keep raw const char* names, so the strings must outlive the rows; a static vector
    // does that.
    static std::vector<std::string> names;
    // Reserving ahead keeps the vector from reallocating while the 24 names are added.
    // Reallocation would move the strings and could leave earlier c_str() pointers dangling,
    // because short strings are stored inside the string object.
    names.reserve (64);
    for (const auto& [valueName, value] : values)
        for (float mix : { 100.0f, 0.0f })
            for (int mode = 0; mode < 4; ++mode)
            {
                // For example, value "minus_inf", mix 0 and character index 3 give
                // "minus_inf_mix0_clean".
                names.push_back (std::string (valueName) + "_mix" + std::to_string ((int) mix) + "_" + modeNames[mode]);
                list.push_back ({ names.back().c_str(), value, mix, mode });
            }
    return list;
}

// Each of the 24 rows is paired with every build; the row name adds the build's name after the
// case name.
INSTANTIATE_TEST_SUITE_P (Table, NonFiniteInput, ::testing::Combine (::testing::ValuesIn (badSamples()), everyBuild()),
                          BuildRowName {});

TEST_P (Engine, NonFiniteSidechainIsIgnored)
{
    // A sidechain high-pass is on, so the bad key samples pass through filter state as well as the
    // detector.
    auto params = character (CompressorMode::Clean);
    params.extSc = true;
    params.scHpf = 100.0f;
    params.threshold = -30.0f;

    TestEngine engine;
    engine.prepare (rate, 512);
    auto audio = noise (2, 512, 0.5f, 9);
    auto sidechain = noise (1, 512, 0.5f, 10);
    // Two bad values in a row, NaN and then infinity, in the mono key.
    sidechain.setSample (0, 17, std::numeric_limits<float>::quiet_NaN());
    sidechain.setSample (0, 18, std::numeric_limits<float>::infinity());
    engine.process (audio, &sidechain, params);

    for (int s = 0; s < 512; ++s)
        ASSERT_TRUE (std::isfinite (audio.getSample (1, s)));
    EXPECT_TRUE (std::isfinite (engine.blockMeters.read().gainReductionDb));
    // The rest of the key must still drive more than 1 dB of reduction, so the bad samples were
    // skipped and did not mute the detector.
    EXPECT_GT (engine.blockMeters.read().gainReductionDb, 1.0f);
}

TEST_P (Engine, OverflowingOutputIsSilencedNotPassedOn)
{
    // A finite input near the top of the float range, driven by the input and output gains,
    // overflows; the engine outputs 0 for it rather than an infinity, in every character.
    for (int mode : { 0, 1, 2, 3, 7 }) // the four characters and an unknown mode
    {
        auto params = character (mode);
        params.input = 12.0f;
        params.output = 12.0f;
        // A threshold of 0 dB keeps every character's gain stages in play while the input sits
        // near float's maximum.
        params.threshold = 0.0f;

        TestEngine engine;
        engine.prepare (rate, 256);
        for (int block = 0; block < 8; ++block) // the gains' 20 ms ramps run out first
        {
            auto settle = constant (2, 256, 0.0f);
            engine.process (settle, nullptr, params);
        }

        // 3.0e38 raised by the input and output gains (+12 dB each, roughly ×4 each) goes far
        // beyond float's maximum of about 3.4e38.
        auto audio = constant (2, 256, 3.0e38f);
        engine.process (audio, nullptr, params);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, s))) << "mode " << mode << " sample " << s;
    }
}

TEST_P (Engine, OverflowingSidechainFilterRecovers)
{
    auto params = character (CompressorMode::Clean);
    params.extSc = true;
    params.scHpf = 500.0f;
    params.threshold = -30.0f;

    TestEngine engine;
    engine.prepare (rate, 512);
    auto audio = noise (2, 512, 0.5f, 11);
    // Alternating ±max is a Nyquist-rate tone that the high-pass passes at full size, driving the
    // filter state towards overflow.
    const float largest = std::numeric_limits<float>::max();
    auto huge = constant (1, 512, largest);
    for (int s = 0; s < 512; s += 2)
        huge.setSample (0, s, -largest);
    // The audio itself is ordinary noise; only the key is extreme.
    engine.process (audio, &huge, params);

    // Afterwards a normal sidechain soon compresses as if the overflow had never happened.
    TestEngine reference;
    reference.prepare (rate, 512);
    // 100 blocks of 512 give the filter about a second to recover; both engines get the same audio
    // and key in each block.
    for (int block = 0; block < 100; ++block)
    {
        audio = noise (2, 512, 0.5f, 12 + block);
        auto referenceAudio = audio;
        auto sidechain = noise (1, 512, 0.5f, 400 + block);
        engine.process (audio, &sidechain, params);
        reference.process (referenceAudio, &sidechain, params);
    }
    // More than 10 dB of reduction shows the key still compresses after recovery and is not stuck
    // at zero gain.
    EXPECT_GT (engine.blockMeters.read().gainReductionDb, 10.0f);
    EXPECT_NEAR (engine.blockMeters.read().gainReductionDb, reference.blockMeters.read().gainReductionDb, 0.1f);
    EXPECT_NEAR (engine.blockMeters.read().outputRmsDb, reference.blockMeters.read().outputRmsDb, 0.1f);
}

// A huge key can leave the filter's state near overflow; a character that then detects its own
// wet sample through the filter must neither overflow nor stay stuck.
TEST_P (Engine, FeedbackThroughTheFilterAfterAHugeKey)
{
    auto params = character (CompressorMode::Fet);
    params.extSc = true;
    params.scHpf = 120.0f;
    params.threshold = -30.0f;

    TestEngine engine, reference;
    engine.prepare (rate, 512);
    reference.prepare (rate, 512);
    auto audio = noise (2, 512, 0.5f, 21);
    auto huge = constant (1, 512, 0.0f);
    // Alternate samples of 3.0e38 and -1.0e37 load the key filter with huge, unequal swings.
    for (int s = 0; s < 512; ++s)
        huge.setSample (0, s, s % 2 == 0 ? 3.0e38f : -1.0e37f);
    engine.process (audio, &huge, params);

    // Switching the external key off makes Fet detect from its own signal from here on.
    params.extSc = false;
    for (int block = 0; block < 100; ++block)
    {
        audio = noise (2, 512, 0.5f, 22 + block);
        auto referenceAudio = audio;
        engine.process (audio, nullptr, params);
        reference.process (referenceAudio, nullptr, params);
        // Every sample of every block is checked, so a single overflow during recovery fails the
        // test.
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 512; ++s)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, s))) << block << " " << s;
    }
    // Recovery is judged against an engine that never saw the huge key: reduction and output level
    // must agree within 0.1 dB.
    EXPECT_GT (engine.blockMeters.read().gainReductionDb, 3.0f);
    EXPECT_NEAR (engine.blockMeters.read().gainReductionDb, reference.blockMeters.read().gainReductionDb, 0.1f);
    EXPECT_NEAR (engine.blockMeters.read().outputRmsDb, reference.blockMeters.read().outputRmsDb, 0.1f);
}

// ---- Ramps -------------------------------------------------------------------------------------

struct RampCase
{
    // expectedSamples is the ramp length in samples at sampleRate; change edits the parameters
    // before the block under test.
    const char* name;
    double sampleRate;
    int expectedSamples;
    void (*change) (ParamSnapshot&);
};

class Ramps : public OnEveryBuild<RampCase>
{ };

// Index of the first sample from which the output no longer changes.
int settledFrom (const juce::AudioBuffer<float>& audio)
{
    // Walks back from the last sample while both channels' previous values equal the last ones.
    // The result is the first index of the trailing constant run; it is 0 if the whole buffer is
    // constant.
    const int last = audio.getNumSamples() - 1;
    int index = last;
    // Exact equality is used: a ramp that still moves by one ulp counts as not settled.
    while (index > 0 && audio.getSample (0, index - 1) == audio.getSample (0, last)
           && audio.getSample (1, index - 1) == audio.getSample (1, last))
        --index;
    return index;
}

TEST_P (Ramps, LastTheirTime)
{
    const auto& ramp = param();

    // A steady level that Clean leaves uncompressed, so only the ramp moves the output.
    auto params = character (CompressorMode::Clean);
    // A threshold of 0 dB with zero knee leaves the steady -12 dB level (0.25) uncompressed.
    params.threshold = 0.0f;
    params.knee = 0.0f;
    params.output = 6.0f;

    TestEngine engine;
    engine.prepare (ramp.sampleRate, 4096);

    // One 4096-sample block lets the ramps that start at prepare, including the +6 dB output,
    // finish before the change.
    auto settle = constant (2, 4096, 0.25f);
    engine.process (settle, nullptr, params);
    ASSERT_LT (settledFrom (settle), 2048);

    // Only the changed parameter's ramp can move the output in the next block.
    ramp.change (params);
    auto audio = constant (2, 4096, 0.25f);
    engine.process (audio, nullptr, params);

    // The smoother reaches its target on the ramp's last sample.
    EXPECT_EQ (settledFrom (audio), ramp.expectedSamples - 1);
}

// Plain functions, because RampCase stores a function pointer.
void bypassOn (ParamSnapshot& p)
{
    p.bypass = true;
}
void outputDown (ParamSnapshot& p)
{
    p.output = -6.0f;
}
void inputUp (ParamSnapshot& p)
{
    p.input = 6.0f;
}
void mixHalf (ParamSnapshot& p)
{
    p.mix = 50.0f;
}

// Bypass ramps last 10 ms (441, 480 and 960 samples) and the gain and mix ramps 20 ms (882, 960
// and 1920). The 0 Hz row prepares with no rate and expects the 44.1 kHz length.
INSTANTIATE_TEST_SUITE_P (Table, Ramps,
                          ::testing::Combine (::testing::Values (RampCase { "bypass_44k", 44100.0, 441, bypassOn },
                                                                 RampCase { "bypass_48k", 48000.0, 480, bypassOn },
                                                                 RampCase { "bypass_96k", 96000.0, 960, bypassOn },
                                                                 RampCase { "bypass_no_rate", 0.0, 441, bypassOn },
                                                                 RampCase { "output_44k", 44100.0, 882, outputDown },
                                                                 RampCase { "output_48k", 48000.0, 960, outputDown },
                                                                 RampCase { "output_96k", 96000.0, 1920, outputDown },
                                                                 RampCase { "input_44k", 44100.0, 882, inputUp },
                                                                 RampCase { "input_48k", 48000.0, 960, inputUp },
                                                                 RampCase { "input_96k", 96000.0, 1920, inputUp },
                                                                 RampCase { "mix_44k", 44100.0, 882, mixHalf },
                                                                 RampCase { "mix_48k", 48000.0, 960, mixHalf },
                                                                 RampCase { "mix_96k", 96000.0, 1920, mixHalf }),
                                              everyBuild()),
                          BuildRowName {});

TEST_P (Engine, BypassAfterPrepareCrossfadesToTheDryInputIn10Ms)
{
    auto params = character (CompressorMode::Clean);
    // +12 dB output makes the wet signal clearly differ from the dry, so the crossfade shows in
    // the samples.
    params.output = 12.0f;
    params.bypass = true;

    TestEngine engine;
    engine.prepare (rate, 1024);
    auto audio = noise (2, 1024, 0.3f, 5);
    const auto dry = audio;
    engine.process (audio, nullptr, params);

    // 10 ms at 48 kHz is 480 samples, so the fade reaches the dry input on sample 479; sample 478
    // is still blended.
    EXPECT_NE (audio.getSample (0, 478), dry.getSample (0, 478));
    // From the ramp's end, bypass gives exactly the dry input, bit for bit.
    for (int s = 479; s < 1024; ++s)
        ASSERT_EQ (audio.getSample (0, s), dry.getSample (0, s)) << s;
}

TEST_P (Engine, MixAfterPrepareMovesFromFullyWetIn20Ms)
{
    // Listen-free Clean with +6 dB output: wet is twice the dry signal, so the mix is visible.
    auto params = character (CompressorMode::Clean);
    params.threshold = 0.0f;
    params.knee = 0.0f;
    // 20·log10(2) ≈ 6.02 dB, a gain of exactly ×2 once the ramp is done.
    params.output = 20.0f * std::log10 (2.0f);
    params.mix = 50.0f;

    TestEngine engine;
    engine.prepare (rate, 2048);
    auto audio = constant (2, 2048, 0.25f);
    engine.process (audio, nullptr, params);

    // Sample 0: nearly fully wet at unity output gain; after the ramp, half of twice plus half of once.
    EXPECT_NEAR (audio.getSample (0, 0), 0.25f, 1e-3f);
    // After 960 samples: 0.5·(2·0.25) + 0.5·0.25 = 0.375 = 0.25·1.5.
    EXPECT_NEAR (audio.getSample (0, 959), 0.25f * 1.5f, 1e-5f);
    // Samples 958 and 959 differ, so the ramp ends exactly on the 960th sample, index 959, and not
    // earlier.
    EXPECT_NE (audio.getSample (0, 958), audio.getSample (0, 959));
    EXPECT_EQ (audio.getSample (0, 2047), audio.getSample (0, 959));
}

// ---- Mix, bypass and listen --------------------------------------------------------------------

TEST_P (EngineVariants, MixZeroOutputsTheDryInput)
{
    auto params = param().params;
    // Mix 0 together with extreme input and output gains and auto gain: none of these may reach
    // the dry output.
    params.mix = 0.0f;
    params.input = 24.0f;
    params.output = 24.0f;
    params.autoGain = true;

    TestEngine engine;
    engine.prepare (rate, 512);
    // The settle block runs out the mix ramp that starts fully wet after prepare.
    auto settle = noise (2, 2048, 1.0f, 21);
    engine.process (settle, nullptr, params);

    auto audio = noise (2, 2048, 1.0f, 22);
    const auto dry = audio;
    engine.process (audio, nullptr, params);
    EXPECT_TRUE (sameSamples (audio, dry, 2));
    // With a dry output, the output RMS meter must equal the input RMS meter exactly.
    EXPECT_FLOAT_EQ (engine.blockMeters.read().outputRmsDb, engine.blockMeters.read().inputRmsDb);
}

TEST_P (Engine, BypassedEngineMetersTheDryInputAndStillComputesReduction)
{
    auto params = character (CompressorMode::Clean);
    params.bypass = true;
    // +10 dB output would show in the output meter if bypass let the wet path through.
    params.output = 10.0f;

    TestEngine engine;
    engine.prepare (rate, 512);
    // A ±1 square with 24-sample half periods (1 kHz at 48 kHz), so peak and RMS are both exactly
    // 0 dB.
    auto square = constant (2, 512, 1.0f);
    for (int s = 0; s < 512; ++s)
        if ((s / 24) % 2 == 1)
            for (int c = 0; c < 2; ++c)
                square.setSample (c, s, -1.0f);

    auto first = square;
    // This block absorbs the bypass crossfade that starts at prepare, so the second block is fully
    // dry.
    engine.process (first, nullptr, params); // the 10 ms crossfade
    auto second = square;
    engine.process (second, nullptr, params);

    EXPECT_TRUE (sameSamples (second, square, 2));
    EXPECT_NEAR (engine.blockMeters.read().inputPeakDb, 0.0f, 1e-6f);
    EXPECT_NEAR (engine.blockMeters.read().inputRmsDb, 0.0f, 1e-6f);
    EXPECT_NEAR (engine.blockMeters.read().outputPeakDb, 0.0f, 1e-6f);
    EXPECT_NEAR (engine.blockMeters.read().outputRmsDb, 0.0f, 1e-6f);
    // The detector keeps running while bypassed, so a full-scale input still meters more than 10
    // dB of reduction.
    EXPECT_GT (engine.blockMeters.read().gainReductionDb, 10.0f);
}

TEST_P (Engine, ListenOutputsTheDetectorSource)
{
    auto params = character (CompressorMode::Clean);
    params.scListen = true;
    params.extSc = true;
    // A low threshold would make compression audible if it leaked into the listen output.
    params.threshold = -40.0f;

    TestEngine engine;
    engine.prepare (rate, 1024);
    auto audio = noise (2, 1024, 0.5f, 30);
    // A two-channel sine key, so each output channel can be checked against its own key channel.
    auto sidechain = sine (2, 1024, rate, 440.0, 0.3f);
    engine.process (audio, &sidechain, params);

    // Neither the mix nor the output gain applies to what the user listens to.
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 1024; ++s)
            ASSERT_NEAR (audio.getSample (c, s), sidechain.getSample (c, s), 1e-6f);

    // Without a sidechain, Clean listens to its own input after the input gain.
    params.extSc = false;
    auto own = noise (2, 1024, 0.5f, 31);
    const auto dry = own;
    // Own input without a key: the listen output must equal the dry block bit for bit.
    engine.process (own, nullptr, params);
    EXPECT_TRUE (sameSamples (own, dry, 2));
}

TEST_P (Engine, SidechainHighPassPausesWhileOffAndResumesWhereItStopped)
{
    // A silent main input makes the listen output exactly the filtered key.
    auto params = character (CompressorMode::Clean);
    params.extSc = true;
    params.scListen = true;

    TestEngine engine;
    engine.prepare (rate, 256);

    // Reference high-pass built with the same JUCE filter type, so the listen output must match it
    // bit for bit.
    juce::dsp::StateVariableTPTFilter<float> expected;
    expected.prepare ({ rate, 256, 2 });
    expected.setType (juce::dsp::StateVariableTPTFilterType::highpass);

    // Hz of "scHpf" per block and the cutoff the filter should run at; 0 = the filter is off.
    const std::pair<float, float> steps[] { { 150.0f, 150.0f }, { 21.0f, 0.0f },  { 20.0f, 0.0f },
                                            { 150.0f, 150.0f }, { 22.0f, 22.0f }, { 800.0f, 500.0f } };
    int block = 0;
    // The table shows that 20 and 21 Hz switch the filter off while 22 Hz runs it, and that 800 Hz
    // runs it at 500 Hz.
    for (const auto& [hz, cutoff] : steps)
    {
        // The trace shows the block index; the post-increment on the next line also sets the key's
        // seed.
        SCOPED_TRACE (block);
        params.scHpf = hz;
        auto audio = constant (2, 256, 0.0f);
        auto key = noise (2, 256, 0.8f, 200 + block++);
        engine.process (audio, &key, params);

        // The reference keeps its state through off blocks without being run, so the engine must
        // pause its filter there too and resume from the same state.
        if (cutoff > 0.0f)
            expected.setCutoffFrequency (cutoff);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
            {
                const float source = key.getSample (c, s);
                // Off blocks must pass the key through unchanged; on blocks must equal the
                // reference filter's output for the same sample.
                ASSERT_EQ (audio.getSample (c, s), cutoff > 0.0f ? expected.processSample (c, source) : source)
                    << c << " " << s;
            }
    }
}

// ---- Channels and sidechain --------------------------------------------------------------------

TEST_P (EngineVariants, MonoBusMatchesStereoWithEqualChannels)
{
    const auto& params = param().params;
    // A mono buffer and a stereo buffer with two copies of it are fed to separate engines.
    auto mono = noise (1, 3000, 0.8f, 50);
    juce::AudioBuffer<float> stereo (2, 3000);
    stereo.copyFrom (0, 0, mono, 0, 0, 3000);
    stereo.copyFrom (1, 0, mono, 0, 0, 3000);

    TestEngine a, b;
    a.prepare (rate, 512);
    b.prepare (rate, 512);
    a.process (mono, nullptr, params);
    b.process (stereo, nullptr, params);

    // Only channel 0 is compared, because the mono buffer has one channel.
    EXPECT_TRUE (sameSamples (mono, stereo, 1));
    expectMetersNear (metersOf (a), metersOf (b), 1e-5f);
}

TEST_P (EngineVariants, ChannelsBeyondTwoAreLeftAlone)
{
    const auto& params = param().params;
    auto four = noise (4, 1500, 0.8f, 60);
    juce::AudioBuffer<float> two (2, 1500);
    two.copyFrom (0, 0, four, 0, 0, 1500);
    // The two-channel buffer holds the first two of the four channels.
    two.copyFrom (1, 0, four, 1, 0, 1500);
    const auto original = four;

    TestEngine a, b;
    a.prepare (rate, 512);
    b.prepare (rate, 512);
    a.process (four, nullptr, params);
    b.process (two, nullptr, params);

    EXPECT_TRUE (sameSamples (four, two, 2));
    for (int c = 2; c < 4; ++c)
        EXPECT_EQ (std::memcmp (four.getReadPointer (c), original.getReadPointer (c), 1500 * sizeof (float)), 0);
    // Zero tolerance: the extra channels must not enter the meters at all.
    expectMetersNear (metersOf (a), metersOf (b), 0.0f);
}

TEST_P (EngineVariants, MonoSidechainDrivesBothChannels)
{
    auto params = param().params;
    params.extSc = true;
    // Link 0 keeps each channel's detection separate, so a mono key has to reach both channels on
    // its own.
    params.link = 0.0f;

    auto key = sine (1, 4096, rate, 200.0, 0.9f);
    juce::AudioBuffer<float> stereoKey (2, 4096);
    stereoKey.copyFrom (0, 0, key, 0, 0, 4096);
    stereoKey.copyFrom (1, 0, key, 0, 0, 4096);

    // The main input is quiet (0.05), so the reduction comes from the key.
    auto a = noise (2, 4096, 0.05f, 70);
    auto b = a;
    TestEngine monoKeyed, stereoKeyed;
    monoKeyed.prepare (rate, 1024);
    stereoKeyed.prepare (rate, 1024);
    monoKeyed.process (a, &key, params);
    stereoKeyed.process (b, &stereoKey, params);

    EXPECT_TRUE (sameSamples (a, b, 2));
    // More than 1 dB of reduction shows the key was actually used.
    EXPECT_GT (monoKeyed.blockMeters.read().gainReductionDb, 1.0f);
}

TEST_P (EngineVariants, SidechainIsUnusedWithoutExtSc)
{
    auto params = param().params;
    params.extSc = false;

    auto key = sine (2, 2048, rate, 200.0, 0.9f);
    auto a = noise (2, 2048, 0.5f, 80);
    auto b = a;
    TestEngine keyed, plain;
    keyed.prepare (rate, 512);
    plain.prepare (rate, 512);
    // The key is present but extSc is off, so the output must equal a run with no key at all.
    keyed.process (a, &key, params);
    plain.process (b, nullptr, params);
    EXPECT_TRUE (sameSamples (a, b, 2));
}

TEST_P (Engine, SidechainShorterThanTheBlockFallsBackToInternalDetection)
{
    auto params = character (CompressorMode::Clean);
    params.extSc = true;
    params.threshold = -30.0f;

    // The key has 700 samples while the block has 1024; at a prepared size of 512 it covers only
    // the first chunk.
    auto key = sine (2, 700, rate, 200.0, 0.9f);
    auto a = noise (2, 1024, 0.3f, 90);
    auto b = a;
    TestEngine keyed, plain;
    keyed.prepare (rate, 512);
    plain.prepare (rate, 512);
    keyed.process (a, &key, params);
    params.extSc = false;
    plain.process (b, nullptr, params);

    // The first chunk of 512 has its sidechain, the second (512..1023) does not.
    juce::AudioBuffer<float> firstA (a.getArrayOfWritePointers(), 2, 0, 512),
        firstB (b.getArrayOfWritePointers(), 2, 0, 512);
    // The first chunk must differ from an internally detected run, showing the key was used where
    // it was long enough.
    EXPECT_FALSE (sameSamples (firstA, firstB, 2));
}

TEST_P (Engine, FullLinkGivesBothChannelsTheSameGain)
{
    for (float link : { 100.0f, 0.0f })
    {
        auto params = character (CompressorMode::Clean);
        params.threshold = -30.0f;
        params.link = link;

        juce::AudioBuffer<float> audio (2, 4800);
        // The loud 300 Hz sine on the left and the quiet 710 Hz sine on the right give very
        // different detector levels.
        auto loud = sine (1, 4800, rate, 300.0, 0.9f);
        auto quiet = sine (1, 4800, rate, 710.0, 0.02f);
        audio.copyFrom (0, 0, loud, 0, 0, 4800);
        audio.copyFrom (1, 0, quiet, 0, 0, 4800);
        const auto dry = audio;

        TestEngine engine;
        // 480-sample chunks, so the 4800-sample block is processed in ten pieces.
        engine.prepare (rate, 480);
        engine.process (audio, nullptr, params);

        double largestDifference = 0.0;
        for (int s = 0; s < 4800; ++s)
        {
            const float dl = dry.getSample (0, s), dr = dry.getSample (1, s);
            // Samples near zero crossings are skipped, because dividing by tiny values gives
            // meaningless gains.
            if (std::abs (dl) < 1e-2f || std::abs (dr) < 1e-3f)
                continue;
            // Per-sample gain of each channel, output over dry.
            const double gainL = audio.getSample (0, s) / dl, gainR = audio.getSample (1, s) / dr;
            largestDifference = std::max (largestDifference, std::abs (gainL - gainR));
        }

        // With full link both channels get the same gain within 1e-4; with link 0 the loud left is
        // reduced far more than the quiet right.
        if (link == 100.0f)
            EXPECT_LT (largestDifference, 1e-4);
        else
            EXPECT_GT (largestDifference, 0.3);
    }
}

// Every variant paired with every build.
INSTANTIATE_TEST_SUITE_P (Characters, EngineVariants,
                          ::testing::Combine (::testing::ValuesIn (variants()), everyBuild()), BuildRowName {});
// A single monostate value, so the Engine rows are named after the build alone.
INSTANTIATE_TEST_SUITE_P (Builds, Engine, ::testing::Combine (::testing::Values (std::monostate {}), everyBuild()),
                          BuildRowName {});

// ---- Floating-point state -----------------------------------------------------------------------

// A caller that leaves subnormal numbers on (as a host may) still gets none from the engine: a tone
// decaying through them, into the detectors, the key filter and the dry path, comes out as normal
// numbers and zeros, and the caller's state is left as it was.
TEST_P (Engine, NoSubnormalReachesTheOutputAfterALongDecay)
{
    constexpr unsigned flushAndTreatAsZero = 0x8040; // FTZ and DAZ
    const unsigned callerState = _mm_getcsr();
    // Clears FTZ and DAZ so that subnormal numbers stay live while the engine runs.
    _mm_setcsr (callerState & ~flushAndTreatAsZero);

    // 3 s at 48 kHz is 144000 frames.
    const int frames = static_cast<int> (3.0 * rate);
    juce::AudioBuffer<float> decaying (2, frames);
    bool inputHasSubnormals = false;
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < frames; ++s)
        {
            const double t = s / rate;
            // The envelope e^(-46t) falls below float's smallest normal value at about 1.9 s and
            // below its smallest subnormal at about 2.25 s, so the tone passes through the
            // subnormal range and reaches zero.
            const auto value = static_cast<float> (
                std::exp (-46.0 * t) * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 50.0 * c) * t));
            inputHasSubnormals |= std::fpclassify (value) == FP_SUBNORMAL;
            decaying.setSample (c, s, value);
        }
    // Guards the test itself: the input really contains subnormals.
    ASSERT_TRUE (inputHasSubnormals);

    auto listened = character (CompressorMode::Clean);
    listened.scListen = true;
    listened.scHpf = 200.0f;
    auto halfWet = character (CompressorMode::Tube);
    halfWet.mix = 50.0f;
    auto bypassed = character (CompressorMode::Fet);
    bypassed.bypass = true;
    // The four characters plus listen with the key filter, a half-wet mix and bypass, which
    // between them cover the detectors, the key filter and the dry path.
    for (const auto& params :
         { character (CompressorMode::Fet), character (CompressorMode::Opto), character (CompressorMode::Tube),
           character (CompressorMode::Clean), listened, halfWet, bypassed })
    {
        auto audio = decaying;
        TestEngine engine;
        engine.prepare (rate, 512);
        // 512-sample calls; the last call is 144000 − 281·512 = 128 samples.
        for (int start = 0; start < frames; start += 512)
            processRange (engine, audio, start, std::min (512, frames - start), params);

        int subnormals = 0;
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < frames; ++s)
                subnormals += std::fpclassify (audio.getSample (c, s)) == FP_SUBNORMAL ? 1 : 0;
        EXPECT_EQ (subnormals, 0) << "mode " << params.mode << (params.scListen ? ", listening" : "") << ", mix "
                                  << params.mix << (params.bypass ? ", bypassed" : "");
        // After every run the caller's FTZ and DAZ bits must still be clear, so the engine
        // restored the state it found.
        EXPECT_EQ (_mm_getcsr() & flushAndTreatAsZero, 0u);
    }
    // Restores the control state this test changed, so later tests run with the original settings.
    _mm_setcsr (callerState);
}

// ---- Levels of onset and steady-state reduction ------------------------------------------------

struct OnsetCase
{
    const char* name;
    float peakReduction;
    float quietDb, loudDb;
};

class OptoOnset : public OnEveryBuild<OnsetCase>
{ };

TEST_P (OptoOnset, BeginsAtTheKneesLowerEdge)
{
    const auto& onset = param();
    // Each row tests one level just below and one just above the expected knee edge.
    for (float level : { onset.quietDb, onset.loudDb })
    {
        auto params = character (CompressorMode::Opto);
        params.peakReduction = onset.peakReduction;

        TestEngine engine;
        engine.prepare (rate, 4800);
        for (int block = 0; block < 20; ++block)
        {
            // 20 blocks of 4800 samples hold a constant level for 2 s, so the detector is settled.
            auto audio = constant (2, 4800, std::pow (10.0f, level / 20.0f));
            engine.process (audio, nullptr, params);
        }

        // The quiet level must show exactly zero reduction; the loud one any reduction at all.
        if (level == onset.quietDb)
            EXPECT_EQ (engine.blockMeters.read().gainReductionDb, 0.0f) << level;
        else
            EXPECT_GT (engine.blockMeters.read().gainReductionDb, 0.001f) << level;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, OptoOnset,
                          ::testing::Combine (::testing::Values (OnsetCase { "peak_reduction_0", 0.0f, -16.3f, -15.7f },
                                                                 OnsetCase { "peak_reduction_100", 100.0f, -46.3f,
                                                                             -45.7f }),
                                              everyBuild()),
                          BuildRowName {});

struct SteadyCase
{
    const char* name;
    ParamSnapshot params;
    float levelDb;
    float toleranceDb;
};

class SteadySine : public OnEveryBuild<SteadyCase>
{ };

// A long steady 1 kHz sine settles to the reduction that the static curve gives for its peak
// level: the input's (after the input gain) in Clean, the output's in the feedback characters.
// The envelope rides a little below the peaks between them; Opto's fixed 10 ms attack rides lowest.
TEST_P (SteadySine, SettlesToTheStaticCurve)
{
    const auto& c = param();
    TestEngine engine;
    engine.prepare (rate, 4800);

    const float amplitude = std::pow (10.0f, c.levelDb / 20.0f);
    // 40 blocks of 4800 samples give 4 s of steady sine.
    for (int block = 0; block < 40; ++block)
    {
        auto audio = sine (2, 4800, rate, 1000.0, amplitude);
        engine.process (audio, nullptr, c.params);
    }

    const bool feedForward = c.params.mode == CompressorMode::Clean;
    // Clean is fed forward, so it detects its input after the input gain; the other characters
    // detect their output peak.
    float detectedDb = feedForward ? engine.blockMeters.read().inputPeakDb + c.params.input
                                   : engine.blockMeters.read().outputPeakDb;
    if (c.params.mode == CompressorMode::Opto)
        detectedDb += 0.3f * c.params.peakReduction;

    // gainChangeDb is negative when it reduces, so the sign flip gives a positive reduction
    // comparable to the meter.
    const float expected = -CharacterGainComputer::fromSnapshot (c.params).gainChangeDb (detectedDb);
    // Each case must sit well into compression, so a near-zero match cannot pass by chance.
    EXPECT_GT (expected, 2.0f);
    EXPECT_NEAR (engine.blockMeters.read().gainReductionDb, expected, c.toleranceDb) << "detected " << detectedDb;
}

std::vector<SteadyCase> steadyCases()
{
    std::vector<SteadyCase> list;
    auto add = [&list] (const char* name, int mode, float level, auto&& tweak)
    {
        auto params = character (mode);
        // Full link and zero attack apply to every row unless its lambda changes them.
        params.link = 100.0f;
        params.attack = 0.0f;
        tweak (params);
        // Opto gets a looser tolerance of 1.5 dB; the others 0.25 dB.
        list.push_back ({ name, params, level, mode == CompressorMode::Opto ? 1.5f : 0.25f });
    };
    add ("fet_4", CompressorMode::Fet, -6.0f, [] (ParamSnapshot& p) { p.input = 0.0f; });
    add ("fet_20", CompressorMode::Fet, -12.0f,
         [] (ParamSnapshot& p)
         {
             p.input = 6.0f;
             p.fetRatio = FetRatio::Ratio20;
         });
    add ("fet_all", CompressorMode::Fet, -6.0f, [] (ParamSnapshot& p) { p.fetRatio = FetRatio::All; });
    add ("opto", CompressorMode::Opto, -12.0f, [] (ParamSnapshot& p) { p.peakReduction = 50.0f; });
    add ("tube", CompressorMode::Tube, -6.0f,
         [] (ParamSnapshot& p)
         {
             p.threshold = -30.0f;
             p.ratio = 4.0f;
         });
    add ("clean", CompressorMode::Clean, -6.0f,
         [] (ParamSnapshot& p)
         {
             p.threshold = -30.0f;
             p.ratio = 4.0f;
             p.knee = 6.0f;
         });
    add ("clean_input", CompressorMode::Clean, -12.0f,
         [] (ParamSnapshot& p)
         {
             p.input = 6.0f;
             p.threshold = -24.0f;
             p.ratio = 10.0f;
             p.knee = 0.0f;
         });
    add ("clean_auto", CompressorMode::Clean, -6.0f,
         [] (ParamSnapshot& p)
         {
             p.threshold = -20.0f;
             p.autoRelease = true;
         });
    return list;
}

// Each steady case paired with every build.
INSTANTIATE_TEST_SUITE_P (Table, SteadySine, ::testing::Combine (::testing::ValuesIn (steadyCases()), everyBuild()),
                          BuildRowName {});
} // namespace
