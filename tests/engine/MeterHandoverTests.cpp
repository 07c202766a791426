// What the window is handed: every block since its previous take, once, with the audio and the
// window on threads of their own.
#include "engine/MeterHandover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
MeterReadings block (float inputPeakDb, float rmsDb, float reductionDb)
{
    return { inputPeakDb, rmsDb, inputPeakDb, rmsDb, reductionDb };
}
} // namespace

// Block i carries i as its input peak and gain reduction, and `top - i` as its output peak, so that
// a take names the first and the last block it covers (the largest of each). The writer adds blocks
// as fast as it can while the reader takes, until the reader has seen a thousand takes: the takes
// must cover the blocks end to end, with no gap, no overlap and nothing left behind.
TEST (MeterHandover, EveryBlockReachesExactlyOneTakeWhileBothRun)
{
    constexpr int most = 1 << 23; // blocks numbered exactly in a float
    constexpr float top = static_cast<float> (most);
    MeterHandover handover;
    handover.prepare (1.0e12); // far beyond this run: no block may age out here

    std::atomic<bool> stop { false };
    std::atomic<int> added { 0 };
    std::thread audio (
        [&]
        {
            int i = 0;
            for (; i < most && ! stop.load (std::memory_order_relaxed); ++i)
            {
                const auto n = static_cast<float> (i);
                handover.add ({ n, -20.0f, top - n, -20.0f, n }, 64);
            }
            added = i;
        });

    struct Covered
    {
        float first, last;
    };
    std::vector<Covered> takes;
    MeterReadings previous;
    const auto takeOne = [&]
    {
        const auto m = handover.take();
        const bool fresh = m.inputPeakDb != previous.inputPeakDb || m.outputPeakDb != previous.outputPeakDb;
        previous = m;
        if (! fresh)
            return;
        takes.push_back ({ top - m.outputPeakDb, m.inputPeakDb });
        EXPECT_EQ (m.gainReductionDb, m.inputPeakDb);
    };
    while (takes.size() < 1000 && added.load() == 0)
        takeOne();
    stop = true;
    audio.join();
    takeOne();

    ASSERT_GE (takes.size(), 2u);
    EXPECT_EQ (takes.front().first, 0.0f);
    EXPECT_EQ (takes.back().last, static_cast<float> (added.load() - 1));
    for (size_t k = 1; k < takes.size(); ++k)
        ASSERT_EQ (takes[k].first, takes[k - 1].last + 1.0f) << "take " << k;
}

TEST (MeterHandover, NothingNewHoldsThePreviousTake)
{
    MeterHandover handover;
    handover.prepare (48000.0);

    // Before any block: silence.
    const auto empty = handover.take();
    EXPECT_EQ (empty.inputPeakDb, -100.0f);
    EXPECT_EQ (empty.inputRmsDb, -100.0f);
    EXPECT_EQ (empty.outputPeakDb, -100.0f);
    EXPECT_EQ (empty.outputRmsDb, -100.0f);
    EXPECT_EQ (empty.gainReductionDb, 0.0f);

    handover.add (block (-6.0f, -12.0f, 4.0f), 64);
    EXPECT_EQ (handover.take().inputPeakDb, -6.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        const auto held = handover.take();
        EXPECT_EQ (held.inputPeakDb, -6.0f);
        EXPECT_NEAR (held.inputRmsDb, -12.0f, 1e-4f);
        EXPECT_EQ (held.gainReductionDb, 4.0f);
    }

    // The next take covers only what came after the previous one.
    handover.add (block (-30.0f, -36.0f, 0.5f), 64);
    const auto next = handover.take();
    EXPECT_EQ (next.inputPeakDb, -30.0f);
    EXPECT_EQ (next.gainReductionDb, 0.5f);

    // A block of no samples is silence, as the engine meters it.
    handover.add (block (-100.0f, -100.0f, 0.0f), 0);
    const auto none = handover.take();
    EXPECT_EQ (none.inputPeakDb, -100.0f);
    EXPECT_EQ (none.inputRmsDb, -100.0f);
    EXPECT_EQ (none.gainReductionDb, 0.0f);
}

// With no one taking, blocks older than about a second of audio are let go: a window opened later
// shows the last moments, not the loudest block since it closed.
TEST (MeterHandover, BlocksNoOneTookForLongerThanASecondAreLetGo)
{
    MeterHandover handover;
    handover.prepare (48000.0);
    handover.add (block (0.0f, -3.0f, 18.0f), 64);
    for (int i = 0; i < 48000 / 64 * 3; ++i) // three seconds of quiet
        handover.add (block (-40.0f, -43.0f, 0.0f), 64);

    const auto m = handover.take();
    EXPECT_EQ (m.inputPeakDb, -40.0f);
    EXPECT_NEAR (m.inputRmsDb, -43.0f, 1e-4f);
    EXPECT_EQ (m.gainReductionDb, 0.0f);

    // Within the second, nothing is let go.
    handover.add (block (0.0f, -3.0f, 18.0f), 64);
    for (int i = 0; i < 48000 / 64 - 2; ++i)
        handover.add (block (-40.0f, -43.0f, 0.0f), 64);
    EXPECT_EQ (handover.take().inputPeakDb, 0.0f);
}
