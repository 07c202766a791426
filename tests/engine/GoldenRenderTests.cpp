// The engine's sound is held by reference renders stored in tests/engine/golden. Every sample must
// come out within 1e-5 of full scale (-100 dBFS) of the stored one; the meters within 0.001 dB.
// After a deliberate change of the sound, write them again with engine_golden_writer.

#include "GoldenFile.h"
#include "GoldenRenders.h"
#include "TestCaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace
{
constexpr float sampleTolerance = 1.0e-5f;
constexpr float meterToleranceDb = 1.0e-3f;

class GoldenRender : public ::testing::TestWithParam<golden::Case> {};

using SampleLoop = CompressorEngine::SampleLoop;

const char* nameOf (SampleLoop loop)
{
    switch (loop)
    {
        case SampleLoop::baseline: return "baseline";
        case SampleLoop::fused:    return "fused";
        case SampleLoop::fusedWide: return "fused wide";
    }
    return "?";
}

// Every build of the sample loop must hold the sound: the one for every x86-64 processor and, where
// this processor has them, the ones with fused multiply-add.
TEST_P (GoldenRender, MatchesTheStoredRender)
{
    const auto& c = GetParam();
    const auto stored = golden::read (std::string (VOROVI_ENGINE_GOLDEN_DIR) + "/" + c.name + ".egld");
    ASSERT_TRUE (stored.has_value()) << "missing or unreadable golden file for " << c.name;

    for (const auto loop : { SampleLoop::baseline, SampleLoop::fused, SampleLoop::fusedWide })
    {
        SCOPED_TRACE (nameOf (loop));
        const auto fresh = golden::render (c, loop);
        ASSERT_EQ (fresh.audio.getNumChannels(), stored->audio.getNumChannels());
        ASSERT_EQ (fresh.audio.getNumSamples(), stored->audio.getNumSamples());
        ASSERT_EQ (fresh.meters.size(), stored->meters.size());

        float worst = 0.0f;
        int worstChannel = 0, worstFrame = 0;
        for (int ch = 0; ch < fresh.audio.getNumChannels(); ++ch)
            for (int s = 0; s < fresh.audio.getNumSamples(); ++s)
            {
                const float difference = std::abs (fresh.audio.getSample (ch, s) - stored->audio.getSample (ch, s));
                if (! (difference <= worst)) // a NaN counts as the worst
                {
                    worst = std::isnan (difference) ? std::numeric_limits<float>::infinity() : difference;
                    worstChannel = ch;
                    worstFrame = s;
                }
            }
        EXPECT_LE (worst, sampleTolerance) << "channel " << worstChannel << ", frame " << worstFrame;

        float worstMeter = 0.0f;
        for (size_t i = 0; i < fresh.meters.size(); ++i)
            worstMeter = std::max (worstMeter, std::abs (fresh.meters[i] - stored->meters[i]));
        EXPECT_LE (worstMeter, meterToleranceDb);

        std::cout << "[ golden ] " << c.name << " (" << nameOf (loop) << "): largest sample difference "
                  << worst << ", meters " << worstMeter << " dB\n";
    }
}

TEST (GoldenRender, WiderBuildsAreChosenOnlyWhereAllowedAndRun)
{
    const bool fusedRuns = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    const bool wideRuns = fusedRuns && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl");
    const auto runs = [&] (SampleLoop loop) { return loop == SampleLoop::baseline || (loop == SampleLoop::fused ? fusedRuns : wideRuns); };

    CompressorEngine engine;
    for (const auto widest : { SampleLoop::baseline, SampleLoop::fused, SampleLoop::fusedWide })
    {
        engine.limitSampleLoop (widest);
        engine.prepare (48000.0, 64);
        // The widest allowed build that this processor runs.
        auto expected = widest;
        while (! runs (expected))
            expected = static_cast<SampleLoop> (static_cast<int> (expected) - 1);
        EXPECT_EQ (engine.sampleLoop(), expected) << nameOf (widest);
    }

    engine.allowFusedMultiplyAdd (false);
    engine.prepare (48000.0, 64);
    EXPECT_FALSE (engine.usesFusedMultiplyAdd());
    engine.allowFusedMultiplyAdd (true);
    engine.prepare (48000.0, 64);
    EXPECT_EQ (engine.usesFusedMultiplyAdd(), fusedRuns);
}

INSTANTIATE_TEST_SUITE_P (Cases, GoldenRender, ::testing::ValuesIn (golden::cases()), CaseName {});

TEST (GoldenRender, EveryRenderCompressesAndStaysFinite)
{
    // A golden render that never compresses would hold nothing of the gain path.
    for (const auto& c : golden::cases())
    {
        const auto stored = golden::read (std::string (VOROVI_ENGINE_GOLDEN_DIR) + "/" + c.name + ".egld");
        ASSERT_TRUE (stored.has_value()) << c.name;

        float deepest = 0.0f;
        for (size_t i = 4; i < stored->meters.size(); i += 5)
            deepest = std::max (deepest, stored->meters[i]);
        EXPECT_GT (deepest, 3.0f) << c.name;

        for (int ch = 0; ch < stored->audio.getNumChannels(); ++ch)
            for (int s = 0; s < stored->audio.getNumSamples(); ++s)
                ASSERT_TRUE (std::isfinite (stored->audio.getSample (ch, s))) << c.name;
    }
}
} // namespace
