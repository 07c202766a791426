// The meters the window takes from the processor: every block the host played since the previous
// take, not only the last one. The host plays on an audio thread of its own, as it does for real.
#include "engine/ParameterIds.h"
#include "plugin/CompressorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A block of the host: its length and the constant level of both channels.
struct Block
{
    int length;
    float level;
};

std::vector<Block> repeated (int count, Block block)
{
    return std::vector<Block> (static_cast<size_t> (count), block);
}

std::vector<Block> operator+ (std::vector<Block> a, const std::vector<Block>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

void setPlain (CompressorAudioProcessor& p, const char* id, float value)
{
    auto& parameter = *p.apvts.getParameter (id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// Plays the blocks on an audio thread and returns the engine's own meters of each block.
std::vector<MeterReadings> play (CompressorAudioProcessor& processor, const std::vector<Block>& blocks)
{
    std::vector<MeterReadings> metered;
    metered.reserve (blocks.size());
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            for (const auto& block : blocks)
            {
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, block.length);
                for (int c = 0; c < 2; ++c)
                    juce::FloatVectorOperations::fill (view.getWritePointer (c), block.level, block.length);
                processor.processBlock (view, midi);
                metered.push_back (processor.engine.blockMeters.read());
            }
        });
    audio.join();
    return metered;
}

// The RMS in dBFS of the blocks' samples, all of them.
double rmsDbOf (const std::vector<Block>& blocks)
{
    double energy = 0.0, samples = 0.0;
    for (const auto& b : blocks)
    {
        energy += static_cast<double> (b.level) * b.level * b.length;
        samples += b.length;
    }
    return 20.0 * std::log10 (std::sqrt (energy / samples));
}

float largest (const std::vector<MeterReadings>& metered, float MeterReadings::*value)
{
    float result = metered.front().*value;
    for (const auto& m : metered)
        result = std::max (result, m.*value);
    return result;
}
} // namespace

// Blocks of 64 samples at 48 kHz, about twelve to a frame: one loud block among quiet ones between
// two takes. The last block alone, which is all the window used to be handed, is quiet.
TEST (WindowMeters, ALoudBlockAmongQuietOnesReachesTheNextTake)
{
    CompressorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    setPlain (processor, ParamIds::attack, 0.0f); // CLEAN at its fastest: the loud block is reduced at once
    setPlain (processor, ParamIds::release, 0.0f);
    setPlain (processor, ParamIds::threshold, -30.0f);
    setPlain (processor, ParamIds::ratio, 20.0f);
    setPlain (processor, ParamIds::knee, 0.0f);

    const Block quiet { 64, 0.01f }, loud { 64, 0.9f };
    play (processor, repeated (40, quiet));
    processor.windowMeters.take();

    const auto between = repeated (5, quiet) + repeated (1, loud) + repeated (6, quiet);
    const auto metered = play (processor, between);
    const auto taken = processor.windowMeters.take();

    ASSERT_LT (metered.back().inputPeakDb, -39.0f);
    ASSERT_LT (metered.back().gainReductionDb, 1.0f);

    EXPECT_EQ (taken.inputPeakDb, metered[5].inputPeakDb);
    EXPECT_NEAR (taken.inputPeakDb, 20.0f * std::log10 (0.9f), 1e-4f);
    EXPECT_EQ (taken.outputPeakDb, largest (metered, &MeterReadings::outputPeakDb));
    EXPECT_EQ (taken.gainReductionDb, largest (metered, &MeterReadings::gainReductionDb));
    EXPECT_GT (taken.gainReductionDb, 20.0f);
    EXPECT_NEAR (taken.inputRmsDb, rmsDbOf (between), 1e-3);

    // No block since: the next frame holds what this one took.
    const auto held = processor.windowMeters.take();
    EXPECT_EQ (held.inputPeakDb, taken.inputPeakDb);
    EXPECT_EQ (held.gainReductionDb, taken.gainReductionDb);
}

// Blocks of different levels and lengths between two takes: the RMS of their combined energy, each
// block weighted by its length. Bypassed, the output is the input, so its meter must agree.
TEST (WindowMeters, TheRmsIsTheEnergyOfEveryBlockWeightedByItsLength)
{
    const std::vector<Block> cases[] {
        { { 64, 0.5f }, { 64, 0.05f } },
        { { 64, 0.5f }, { 192, 0.05f } },
        { { 192, 0.5f }, { 64, 0.05f } },
        { { 64, 0.5f }, { 64, 0.0f }, { 128, 0.25f } },
    };

    CompressorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    setPlain (processor, ParamIds::bypass, 1.0f);
    play (processor, repeated (20, { 256, 0.1f })); // past the bypass crossfade

    for (const auto& blocks : cases)
    {
        SCOPED_TRACE (std::to_string (blocks.size()) + " blocks, the first " + std::to_string (blocks.front().length)
                      + " samples long");
        processor.windowMeters.take();
        play (processor, blocks);
        const auto taken = processor.windowMeters.take();
        EXPECT_NEAR (taken.inputRmsDb, rmsDbOf (blocks), 1e-3);
        EXPECT_NEAR (taken.outputRmsDb, rmsDbOf (blocks), 1e-3);
        EXPECT_NEAR (taken.inputPeakDb, 20.0f * std::log10 (0.5f), 1e-4f);
    }
}

// While no one takes (the window closed or hidden), only about the last second of audio is kept: a
// window opened later shows the last moments, not a peak from long ago. The second follows the rate
// the host prepared.
TEST (WindowMeters, AWindowOpenedLaterShowsOnlyTheLastSecond)
{
    struct Case
    {
        double quietSeconds;
        bool loudShown;
    };
    for (const auto c : { Case { 0.8, true }, Case { 1.2, false } })
    {
        SCOPED_TRACE (c.quietSeconds);
        CompressorAudioProcessor processor;
        processor.prepareToPlay (96000.0, 256);
        const int quietBlocks = static_cast<int> (c.quietSeconds * 96000.0 / 256.0);
        const auto blocks = repeated (1, { 256, 0.9f }) + repeated (quietBlocks, { 256, 0.01f });
        play (processor, blocks);

        const auto taken = processor.windowMeters.take();
        EXPECT_EQ (taken.inputPeakDb > -1.0f, c.loudShown) << taken.inputPeakDb;
        EXPECT_NEAR (taken.inputRmsDb, c.loudShown ? rmsDbOf (blocks) : -40.0, 1e-3);
    }
}
