// Five minutes of sound, every sample of it: every build of the sample loop against the reference
// engine (ReferenceEngine.h), for the scenarios whose detectors remember longest. Opto's memory and
// slow stage run for seconds and set its release every chunk (gentle and unlinked, each channel on
// its own; linked and deep); and the envelope handed from one character to the next every two
// blocks. Their single-precision followers round a last-place difference in a level differently at
// every slow step, so over minutes the builds stay within the long-run tolerance, not the golden
// renders'. The programme is made block by block beside both, so that nothing of the render is held
// whole.

#include "EngineTestSignals.h"
#include "GoldenRenders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
using namespace enginetest;

constexpr double fiveMinutes = 300.0;

struct LongCase
{
    const char* name; // of a golden scenario, rendered at this length instead of its own
};

void PrintTo (const LongCase& c, std::ostream* out)
{
    *out << c.name;
}

golden::Case scenarioNamed (const char* name)
{
    for (auto c : golden::cases())
        if (c.name == name)
        {
            c.seconds = fiveMinutes;
            c.frames = static_cast<int> (c.seconds * c.sampleRate);
            return c;
        }
    return {};
}

class LongRender : public OnEveryBuild<LongCase>
{ };

TEST_P (LongRender, StaysWithinTheLongRunToleranceOfTheReferenceForFiveMinutes)
{
    const auto c = scenarioNamed (param().name);
    ASSERT_EQ (c.frames, static_cast<int> (fiveMinutes * c.sampleRate)) << "no scenario named " << param().name;
    ASSERT_TRUE (c.key == golden::Key::none && ! c.nonFinite) << "the long render takes the programme alone";

    golden::Programme programme (c.channels, c.sampleRate, 1);
    ReferenceEngine reference;
    TestEngine engine;
    reference.prepare (c.sampleRate, c.preparedBlock);
    engine.prepare (c.sampleRate, c.preparedBlock);
    ASSERT_EQ (engine.sampleLoop(), std::get<1> (GetParam()));

    const int longest = *std::max_element (c.hostBlocks.begin(), c.hostBlocks.end());
    juce::AudioBuffer<float> expected (c.channels, longest), actual (c.channels, longest);
    auto params = c.params;
    double largest = 0.0;
    int worstChannel = 0, worstFrame = 0;

    int frame = 0;
    for (int block = 0; frame < c.frames; ++block)
    {
        const int length = std::min (c.hostBlocks[(size_t) block % c.hostBlocks.size()], c.frames - frame);
        if (c.automate)
            c.automate (params, block, frame);

        juce::AudioBuffer<float> want (expected.getArrayOfWritePointers(), c.channels, length);
        juce::AudioBuffer<float> got (actual.getArrayOfWritePointers(), c.channels, length);
        programme.next (want);
        for (int ch = 0; ch < c.channels; ++ch)
            got.copyFrom (ch, 0, want, ch, 0, length);
        reference.process (want, nullptr, params);
        engine.process (got, nullptr, params);

        for (int ch = 0; ch < c.channels; ++ch)
            for (int s = 0; s < length; ++s)
            {
                const double difference = std::abs (static_cast<double> (got.getSample (ch, s)) - want.getSample (ch, s));
                if (! (difference <= largest))
                {
                    largest = difference;
                    worstChannel = ch;
                    worstFrame = frame + s;
                }
            }
        frame += length;
    }

    EXPECT_LE (largest, CompressorEngine::longRunTolerance)
        << "channel " << worstChannel << " at " << worstFrame / c.sampleRate << " s";
    std::cout << "[ long ] " << c.name << " (" << CompressorEngine::nameOf (engine.sampleLoop())
              << "): largest sample difference over " << fiveMinutes << " s " << largest << " (channel " << worstChannel
              << " at " << worstFrame / c.sampleRate << " s)\n";
}

INSTANTIATE_TEST_SUITE_P (Scenarios, LongRender,
                          ::testing::Combine (::testing::Values (LongCase { "opto_gentle_unlinked" },
                                                                 LongCase { "opto" }, LongCase { "mode_change" }),
                                              everyBuild()),
                          BuildRowName {});
} // namespace
