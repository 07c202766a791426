#include "GrDisplayTestSupport.h"

#include "engine/CompressorEngine.h"
#include "engine/ParamSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using compui::GrDisplay;
using compui::GrDisplayModel;

namespace
{
void settle (GrDisplayModel& model, float inputDb, float grDb, int frames = 200)
{
    for (int i = 0; i < frames; ++i)
    {
        model.pushSample (inputDb, grDb);
        model.tickNeedle();
    }
}
} // namespace

TEST (GrDisplayModelTest, TwoStageSmoothingRisesFastAndFallsSlowly)
{
    GrDisplayModel model;
    EXPECT_EQ (model.getSampleCount(), 0);
    EXPECT_FLOAT_EQ (model.getInputHistory (0), -100.0f);
    EXPECT_FLOAT_EQ (model.getGrHistory (0), 0.0f);

    // A 20 dB rise from a settled level: the first stage takes 55 % (11 dB), the stored value 23.1 %.
    settle (model, -40.0f, 2.0f);
    model.pushSample (-20.0f, 12.0f);
    EXPECT_NEAR (model.getInputHistory (0), -40.0f + 4.62f, 0.001f);
    EXPECT_NEAR (model.getGrHistory (0), 2.0f + 10.0f * 0.55f * 0.42f, 0.001f);
    // Second frame: the first stage closes 55 % of the remaining 9 dB.
    model.pushSample (-20.0f, 12.0f);
    const auto follower = -29.0f + 9.0f * 0.55f;
    EXPECT_NEAR (model.getInputHistory (0), -35.38f + (follower + 35.38f) * 0.42f, 0.001f);

    // A fall moves the first stage only 5.5 % (input) and 6 % (reduction) per frame.
    settle (model, -20.0f, 12.0f);
    model.pushSample (-40.0f, 2.0f);
    EXPECT_NEAR (model.getInputHistory (0), -20.0f - 20.0f * 0.055f * 0.42f, 0.001f);
    EXPECT_NEAR (model.getGrHistory (0), 12.0f - 10.0f * 0.06f * 0.42f, 0.001f);
}

TEST (GrDisplayModelTest, TheRingKeepsTheLast480FramesInOrder)
{
    GrDisplayModel model;
    std::vector<float> stored;
    for (int frame = 0; frame < 480 + 137; ++frame)
    {
        // A level that keeps changing, so every stored value differs.
        model.pushSample (-60.0f + 50.0f * std::abs (std::sin (0.05f * static_cast<float> (frame))),
                          static_cast<float> (frame % 24));
        stored.push_back (model.getInputHistory (0));
        EXPECT_EQ (model.getSampleCount(), std::min (frame + 1, 480));
        if (frame == 479)
        {
            EXPECT_EQ (model.getWriteIndex(), 0);
            EXPECT_FLOAT_EQ (model.getInputHistory (479), stored.front()); // the oldest, at the left edge
        }
    }
    EXPECT_EQ (model.getWriteIndex(), 137);
    for (int age = 0; age < 480; ++age)
        ASSERT_FLOAT_EQ (model.getInputHistory (age), stored[stored.size() - 1 - static_cast<size_t> (age)]) << age;
}

TEST (GrDisplayModelTest, PeakMarkerHoldsThirtyFramesThenFallsToTheNeedle)
{
    GrDisplayModel model;
    settle (model, -10.0f, 12.0f, 80); // a 12 dB burst
    const auto peak = model.getPeakHoldDb();
    EXPECT_NEAR (peak, 12.0f, 0.001f);
    EXPECT_NEAR (model.getNeedleDb(), 12.0f, 0.001f);

    // The reduction stops: the needle falls 10 % of the way per frame, the marker waits 30 frames.
    for (int frame = 1; frame <= 30; ++frame)
    {
        model.pushSample (-10.0f, 0.0f);
        model.tickNeedle();
        ASSERT_FLOAT_EQ (model.getPeakHoldDb(), peak) << frame;
        ASSERT_LT (model.getNeedleDb(), peak);
    }

    // Then 0.18 dB per frame until it meets the needle, never below it.
    auto previous = peak;
    int falling = 0;
    while (model.getPeakHoldDb() > model.getNeedleDb())
    {
        model.pushSample (-10.0f, 0.0f);
        model.tickNeedle();
        const auto expected = std::max (previous - 0.18f, model.getNeedleDb());
        ASSERT_NEAR (model.getPeakHoldDb(), expected, 1.0e-4f) << falling;
        previous = model.getPeakHoldDb();
        ASSERT_LT (++falling, 200);
    }
    EXPECT_GT (falling, 50);

    // From then on it rides with the needle.
    for (int i = 0; i < 20; ++i)
    {
        model.pushSample (-10.0f, 0.0f);
        model.tickNeedle();
        EXPECT_FLOAT_EQ (model.getPeakHoldDb(), model.getNeedleDb());
    }
}

TEST (GrDisplayModelTest, NeedleRisesFastAndFallsSlowly)
{
    GrDisplayModel model;
    model.pushSample (-10.0f, 10.0f);
    model.tickNeedle();
    EXPECT_NEAR (model.getNeedleDb(), 4.5f, 1.0e-5f);
    model.pushSample (-10.0f, 0.0f);
    model.tickNeedle();
    EXPECT_NEAR (model.getNeedleDb(), 4.05f, 1.0e-5f);
}

TEST (GrDisplayHistoryTest, FedByARealEngineTheDisplayShowsItsReduction)
{
    // TUBE at -24 dB threshold, a -6 dBFS sine, one 735-sample block per 60 Hz frame.
    constexpr double rate = 44100.0;
    constexpr int block = 735;
    CompressorEngine engine;
    engine.prepare (rate, block);
    ParamSnapshot params;
    params.mode = 2;
    params.threshold = -24.0f;

    GrDisplay display;
    grtest::place (display, grtest::windowSize ("1000x640"));
    juce::AudioBuffer<float> buffer (2, block);
    double phase = 0.0;
    const auto runFrames = [&] (int frames, float amplitude)
    {
        for (int f = 0; f < frames; ++f)
        {
            for (int s = 0; s < block; ++s)
            {
                const auto v = amplitude * static_cast<float> (std::sin (phase));
                phase += juce::MathConstants<double>::twoPi * 1000.0 / rate;
                buffer.setSample (0, s, v);
                buffer.setSample (1, s, v);
            }
            engine.process (buffer, nullptr, params);
            const auto meters = engine.blockMeters.read();
            display.pushSample (meters.inputPeakDb, meters.gainReductionDb);
            display.setBypassed (false);
            display.setThreshold (params.threshold, true);
            display.tickNeedle (1000.0f / 60.0f);
        }
    };

    runFrames (120, 0.5f);
    EXPECT_EQ (display.getModel().getSampleCount(), 120);
    EXPECT_NEAR (display.getModel().getInputHistory (0), -6.02f, 0.1f);
    const auto reduction = engine.blockMeters.read().gainReductionDb;
    EXPECT_GT (reduction, 3.0f);
    EXPECT_NEAR (display.getModel().getNeedleDb(), reduction, 0.5f);
    EXPECT_NEAR (display.getModel().getGrHistory (0), reduction, 0.5f);

    // Silence: the input history and the needle fall away; the marker keeps the peak a while.
    const auto peak = display.getModel().getPeakHoldDb();
    runFrames (20, 0.0f);
    EXPECT_LT (display.getModel().getInputHistory (0), -40.0f);
    EXPECT_LT (display.getModel().getNeedleDb(), 0.2f * peak);
    EXPECT_FLOAT_EQ (display.getModel().getPeakHoldDb(), peak);
}
