// The engine's sound is held by reference renders stored in tests/engine/golden (GoldenFile.h tells
// what is kept of them), which the reference engine renders. Every build of the sample loop must
// give every checked sample within CompressorEngine::soundTolerance of the stored one over the
// whole render, and the meters within 0.001 dB. After a deliberate change of the sound, change the
// reference engine and write them again with engine_golden_writer.

#include "EngineTestSignals.h"
#include "GoldenFile.h"
#include "GoldenRenders.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
using SampleLoop = CompressorEngine::SampleLoop;

constexpr double meterToleranceDb = 1.0e-3;

struct GoldenRow
{
    golden::Case render;
    SampleLoop loop;
};

std::vector<GoldenRow> rows()
{
    std::vector<GoldenRow> list;
    for (const auto& c : golden::cases())
        for (const auto loop : enginetest::builds)
            list.push_back ({ c, loop });
    return list;
}

void PrintTo (const GoldenRow& row, std::ostream* out)
{
    *out << row.render.name << " on the " << CompressorEngine::nameOf (row.loop) << " build";
}

class GoldenRender : public ::testing::TestWithParam<GoldenRow>
{ };

TEST_P (GoldenRender, MatchesTheStoredRenderOverItsWholeLength)
{
    const auto& [c, loop] = GetParam();
    if (! enginetest::runs (loop))
        GTEST_SKIP() << "this processor cannot run the " << CompressorEngine::nameOf (loop) << " build";

    const auto input = golden::input (c);
    const auto stored = golden::read (std::string (VOROVI_ENGINE_GOLDEN_DIR) + "/" + c.name + ".egld", input);
    ASSERT_TRUE (stored.has_value()) << "missing or unreadable golden file for " << c.name;

    SampleLoop ran = SampleLoop::baseline;
    const auto fresh = golden::render (c, [&] (CompressorEngine& engine) { engine.limitSampleLoop (loop); });
    {
        CompressorEngine probe;
        probe.limitSampleLoop (loop);
        probe.prepare (c.sampleRate, c.preparedBlock);
        ran = probe.sampleLoop();
    }
    ASSERT_EQ (ran, loop);

    const auto samples = stored->samples.compare (golden::checkedSamples (input, fresh.audio), golden::sampleQuantum);
    const auto meters = stored->meters.compare (golden::meterValues (fresh), golden::meterQuantum);

    EXPECT_TRUE (samples.restored) << "some sample lies more than 7.5 quanta (1.4e-5) from the stored one";
    EXPECT_LE (samples.largest, CompressorEngine::soundTolerance) << "at checked sample " << samples.worst;
    EXPECT_TRUE (meters.restored) << "some meter value lies more than 1.8e-3 dB from the stored one";
    EXPECT_LE (meters.largest, meterToleranceDb) << "at meter value " << meters.worst;

    std::cout << "[ golden ] " << c.name << " (" << CompressorEngine::nameOf (ran) << "): largest sample difference "
              << samples.largest << ", meters " << meters.largest << " dB\n";
}

INSTANTIATE_TEST_SUITE_P (Builds, GoldenRender, ::testing::ValuesIn (rows()),
                          [] (const ::testing::TestParamInfo<GoldenRow>& row)
                          { return row.param.render.name + "_" + CompressorEngine::nameOf (row.param.loop); });

// The stored renders are the reference engine's, which the writer renders. They were written with
// Linux's C library, where the reference gives back every checked sample and meter value within half
// a quantum. Another C library rounds log10, pow or exp the other way now and then, and the
// reference's single-precision followers carry that on as any build's would (Windows' under Wine:
// up to 4e-6, meters 1.6e-4 dB): there it is held to what every build is held to.
#ifdef __GLIBC__
constexpr double referenceSampleReach = golden::sampleQuantum / 2;
constexpr double referenceMeterReach = golden::meterQuantum / 2;
#else
constexpr double referenceSampleReach = CompressorEngine::soundTolerance;
constexpr double referenceMeterReach = meterToleranceDb;
#endif

TEST (GoldenRender, StoredRendersAreTheReferenceEngines)
{
    for (const auto& c : golden::cases())
    {
        const auto input = golden::input (c);
        const auto stored = golden::read (std::string (VOROVI_ENGINE_GOLDEN_DIR) + "/" + c.name + ".egld", input);
        ASSERT_TRUE (stored.has_value()) << c.name;

        const auto reference = golden::renderReference (c);
        const auto samples = stored->samples.compare (golden::checkedSamples (input, reference.audio),
                                                      golden::sampleQuantum);
        const auto meters = stored->meters.compare (golden::meterValues (reference), golden::meterQuantum);
        EXPECT_TRUE (samples.restored && meters.restored) << c.name;
        EXPECT_LE (samples.largest, referenceSampleReach) << c.name << " at checked sample " << samples.worst;
        EXPECT_LE (meters.largest, referenceMeterReach) << c.name << " at meter value " << meters.worst;
    }
}

TEST (GoldenRender, TheWidestAllowedBuildThatRunsIsChosen)
{
    CompressorEngine engine;
    EXPECT_EQ (engine.sampleLoop(), SampleLoop::baseline) << "before prepare";

    engine.prepare (48000.0, 64);
    EXPECT_EQ (engine.sampleLoop(), enginetest::runs (SampleLoop::fused) ? SampleLoop::fused : SampleLoop::baseline);

    engine.limitSampleLoop (SampleLoop::baseline);
    engine.prepare (48000.0, 64);
    EXPECT_EQ (engine.sampleLoop(), SampleLoop::baseline);
}

TEST (GoldenRender, EveryRenderCompressesAndStaysFinite)
{
    // A golden render that never compresses would hold nothing of the gain path.
    for (const auto& c : golden::cases())
    {
        const auto render = golden::render (c, [] (CompressorEngine& engine)
                                            { engine.limitSampleLoop (SampleLoop::baseline); });
        float deepest = 0.0f;
        for (size_t i = 4; i < render.meters.size(); i += 5)
            deepest = std::max (deepest, render.meters[i]);
        EXPECT_GT (deepest, 3.0f) << c.name;

        for (int ch = 0; ch < render.audio.getNumChannels(); ++ch)
            for (int s = 0; s < render.audio.getNumSamples(); ++s)
                ASSERT_TRUE (std::isfinite (render.audio.getSample (ch, s))) << c.name;
    }
}

// The stored form restores a value exactly within its reach and notices one beyond it.
TEST (GoldenFile, RestoresValuesWithinReachAndNoticesOnesBeyond)
{
    const std::vector<double> reference { 0.0, 0.25, -0.731234, 1.0e-7, 3.5 };
    const auto track = golden::Track::of (reference, golden::sampleQuantum);

    auto near = reference;
    near[2] += 9.0e-6;
    near[4] -= 1.2e-5;
    const auto within = track.compare (near, golden::sampleQuantum);
    EXPECT_TRUE (within.restored);
    EXPECT_NEAR (within.largest, 1.2e-5, golden::sampleQuantum / 2);
    EXPECT_EQ (within.worst, 4u);

    for (const double offset : { 1.6e-5, -3.0e-5, 1.0e-3 })
    {
        auto far = reference;
        far[1] += offset;
        EXPECT_FALSE (track.compare (far, golden::sampleQuantum).restored) << offset;
    }
}
} // namespace
