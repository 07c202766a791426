/*
 * Checks SidechainHighPass, which filters two channels packed as lanes, against JUCE's
 * state-variable high-pass run one sample at a time. The checks cover bit-exact agreement over
 * several rates and cutoffs, and a faster step for modest states that must agree with the checked
 * one. They also cover a one-step output prediction that leaves the state alone, a one-channel
 * mode that freezes the second channel, and overflow handling. Every filter is prepared and given
 * a cutoff before any samples are passed.
 */
#include "engine/SidechainHighPass.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <limits>

namespace
{
// Scalar reference that applies the engine's overflow rule on top of the framework filter.
struct Reference
{
    juce::dsp::StateVariableTPTFilter<float> filter;

    explicit Reference (double rate)
    {
        // The block size given here does not limit processSample, which is all the reference uses.
        filter.prepare ({ rate, 512, 2 });
        filter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        filter.setCutoffFrequency (20.0f);
    }

    // The engine's scalar rule: an overflow clears both channels and counts as 0.
    float process (int channel, float x)
    {
        const float y = filter.processSample (channel, x);
        if (std::isfinite (y))
            return y;
        filter.reset();
        return 0.0f;
    }
};

TEST (SidechainHighPass, GivesTheFrameworkFiltersSamples)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SidechainHighPass lanesFilter;
        lanesFilter.prepare (rate);
        Reference reference (rate);
        // Seeding from the rate makes each rate's noise repeatable while differing between rates.
        juce::Random random (static_cast<juce::int64> (rate));

        for (float cutoff : { 20.0f, 22.0f, 80.0f, 150.0f, 333.3f, 500.0f })
        {
            lanesFilter.setCutoffFrequency (cutoff);
            reference.filter.setCutoffFrequency (cutoff);
            for (int s = 0; s < 3000; ++s)
            {
                // The right channel is about 200 times quieter than the left, so each lane is also
                // tested at small amplitudes.
                const float left = random.nextFloat() * 2.0f - 1.0f, right = (random.nextFloat() - 0.5f) * 0.01f;
                const auto out = lanesFilter.process<2> (lanes::make (left, right, 0.0f, 0.0f));
                // Equality, not a tolerance: the lanes must give the framework's samples bit for
                // bit.
                ASSERT_EQ (lanes::lane0 (out), reference.process (0, left)) << rate << " " << cutoff << " " << s;
                ASSERT_EQ (lanes::lane1 (out), reference.process (1, right)) << rate << " " << cutoff << " " << s;
            }
        }
    }
}

// A bounded wet sample through the unchecked step gives the same samples as the checked one; a
// huge key leaves a state that is no longer modest, and the engine goes back to the checked step.
TEST (SidechainHighPass, ModestStepMatchesTheCheckedOne)
{
    SidechainHighPass checked, modest;
    for (auto* f : { &checked, &modest })
    {
        f->prepare (48000.0);
        f->setCutoffFrequency (120.0f);
    }
    // A freshly prepared filter must already count as holding modest state.
    EXPECT_TRUE (modest.holdsModestState());

    juce::Random random (7);
    for (int s = 0; s < 4000; ++s)
    {
        const auto x = lanes::make (random.nextFloat() * 8.0f - 4.0f, random.nextFloat() * 2.0f - 1.0f, 0.0f, 0.0f);
        const auto a = checked.process<2> (x);
        const auto b = modest.processModest<2> (x);
        ASSERT_EQ (lanes::lane0 (a), lanes::lane0 (b)) << s;
        ASSERT_EQ (lanes::lane1 (a), lanes::lane1 (b)) << s;
    }
    // Inputs up to ±4 on the left must keep the state modest, so the fast step stays usable for
    // the whole run.
    EXPECT_TRUE (modest.holdsModestState());

    for (float huge : { 1.0e36f, -3.0e38f })
    {
        SidechainHighPass filter;
        filter.prepare (48000.0);
        // One huge sample from a fresh filter is enough to leave a state that is no longer modest.
        filter.process<2> (lanes::make (huge, 0.0f, 0.0f, 0.0f));
        EXPECT_FALSE (filter.holdsModestState()) << huge;
    }
}

// The one-step output that a feedback detector waits on: close to process's output (only its
// roundings differ), from a plain sample or one given as first + product x factor, and without
// moving the state.
TEST (SidechainHighPass, OneStepOutputFollowsTheFilter)
{
    for (float cutoff : { 20.0f, 120.0f, 500.0f })
    {
        SidechainHighPass filter;
        filter.prepare (48000.0);
        filter.setCutoffFrequency (cutoff);
        juce::Random random (7);
        for (int s = 0; s < 4000; ++s)
        {
            const float left = random.nextFloat() * 2.0f - 1.0f, right = 0.25f * left + 0.1f;
            const auto x = lanes::make (left, right, 0.0f, 0.0f);
            // The prediction is taken before process runs, so all three predictions and the output
            // start from the same state.
            const auto plain = filter.nearOutput<2> (x);
            // left = (0.5 left + 0.5) + 0.25 x (2 left - 2), and the same for right.
            const auto halves = filter.nearOutput<2> (lanes::make (0.5f * left + 0.5f, 0.5f * right + 0.5f, 0.0f, 0.0f),
                                                      lanes::splat (0.25f),
                                                      lanes::make (2.0f * left - 2.0f, 2.0f * right - 2.0f, 0.0f, 0.0f));
            // The one-channel form must put the left channel's plain prediction into the second
            // lane as well.
            const auto mono = filter.nearOutput<1> (x);
            const auto out = filter.process<2> (x);
            // The tolerance of 4e-7 allows for the differing roundings, for plain and split inputs
            // alike.
            for (const auto& [near, what] : { std::pair { plain, "plain" }, std::pair { halves, "halves" } })
            {
                ASSERT_NEAR (lanes::lane0 (near), lanes::lane0 (out), 4.0e-7f) << what << " " << cutoff << " " << s;
                ASSERT_NEAR (lanes::lane1 (near), lanes::lane1 (out), 4.0e-7f) << what << " " << cutoff << " " << s;
            }
            ASSERT_EQ (lanes::lane1 (mono), lanes::lane0 (plain));
        }
    }
}

TEST (SidechainHighPass, MonoLeavesTheSecondChannelsStateAlone)
{
    // Two filters with the same settings, one kept in stereo and one switched to mono for the
    // middle stretch.
    SidechainHighPass both, mono;
    both.prepare (48000.0);
    mono.prepare (48000.0);
    for (auto* f : { &both, &mono })
        f->setCutoffFrequency (120.0f);

    // Both filters see the same right channel, but the mono one not while it runs mono.
    for (int s = 0; s < 100; ++s)
    {
        both.process<2> (lanes::make (0.5f, 0.25f, 0.0f, 0.0f));
        mono.process<2> (lanes::make (0.5f, 0.25f, 0.0f, 0.0f));
    }
    for (int s = 0; s < 100; ++s)
    {
        both.process<2> (lanes::make (-0.3f, 0.0f, 0.0f, 0.0f));
        // The right lane is given the left sample here, but in mono mode it must not be filtered.
        mono.process<1> (lanes::make (-0.3f, -0.3f, 0.0f, 0.0f));
    }

    // The left channels moved alike; the mono filter's right channel stood still meanwhile.
    const auto a = both.process<2> (lanes::make (0.1f, 0.1f, 0.0f, 0.0f));
    const auto b = mono.process<2> (lanes::make (0.1f, 0.1f, 0.0f, 0.0f));
    // Left states match, since both filters saw the same left samples throughout.
    EXPECT_EQ (lanes::lane0 (a), lanes::lane0 (b));

    // This filter saw only the first 100 stereo samples, which is where the mono filter's right
    // channel should have stopped.
    SidechainHighPass paused;
    paused.prepare (48000.0);
    paused.setCutoffFrequency (120.0f);
    for (int s = 0; s < 100; ++s)
        paused.process<2> (lanes::make (0.5f, 0.25f, 0.0f, 0.0f));
    // Matching it shows the mono stretch did not touch the second channel's state.
    EXPECT_EQ (lanes::lane1 (b), lanes::lane1 (paused.process<2> (lanes::make (0.1f, 0.1f, 0.0f, 0.0f))));
}

// The largest float drives the filter output to a non-finite value; the resulting clear of both
// channels must match the reference sample for sample. When the left channel overflows, the right
// sample is filtered only after that clear, in channel order as the reference does.
TEST (SidechainHighPass, OverflowClearsBothChannelsInChannelOrder)
{
    SidechainHighPass lanesFilter;
    lanesFilter.prepare (48000.0);
    lanesFilter.setCutoffFrequency (500.0f);
    Reference reference (48000.0);
    reference.filter.setCutoffFrequency (500.0f);

    const float largest = std::numeric_limits<float>::max();
    const std::pair<float, float> inputs[] { { 0.3f, -0.2f },    { 0.5f, 0.1f },    { largest, 0.4f },
                                             { -largest, 0.2f }, { 0.1f, largest }, { 0.2f, -largest },
                                             { 0.7f, 0.3f },     { -0.1f, 0.6f } };
    // Three rounds check that the filter keeps recovering after repeated overflows rather than
    // only once.
    for (int round = 0; round < 3; ++round)
        for (const auto& [left, right] : inputs)
        {
            const auto out = lanesFilter.process<2> (lanes::make (left, right, 0.0f, 0.0f));
            ASSERT_EQ (lanes::lane0 (out), reference.process (0, left)) << left;
            ASSERT_EQ (lanes::lane1 (out), reference.process (1, right)) << right;
            // Whatever overflowed, no output sample may be non-finite.
            ASSERT_TRUE (std::isfinite (lanes::lane0 (out)) && std::isfinite (lanes::lane1 (out)));
        }
}
} // namespace
