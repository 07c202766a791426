#pragma once

#include "engine/MeterLevels.h"
#include "engine/PublishedMeters.h"

#include <array>
#include <atomic>

// What the window is handed each frame: the meters over every block since its previous take, not
// only the last block's, so that a short loud block between two frames still reaches the peak
// meters, the gain-reduction history and the needle. It keeps the highest peaks and gain reduction of
// those blocks and the RMS over all their samples.
//
// One writer (the audio thread) and one reader (the window) pass three records between them by
// atomic exchange, and neither ever waits for the other. After each block the writer takes back the
// record it handed over last, adds the block to it (or starts it afresh when the reader took it
// meanwhile) and hands it over again. A take swaps the reader's spent record for the one handed
// over: the reader owns what it took, the writer gathers every later block in another record, so no
// block is lost or counted twice. (A take that falls between the writer's two exchanges finds nothing
// new; that block reaches the next take.)
class MeterHandover
{
public:
    // Before audio runs, with the rate it runs at: one take covers about a second of audio at most.
    // Blocks that no one took for longer are let go, so that a window that opens after a while shows
    // the last moments, not the loudest of minutes past.
    void prepare (double sampleRate) noexcept;

    // The writer, after each block: its meters and its length in samples. Two atomic exchanges.
    void add (const MeterReadings& block, int samples) noexcept;

    // The reader: the meters over every block added since its previous take. When none came (the
    // host stopped, or frames come faster than blocks) the previous take's again, so that the meters
    // and the display hold still between blocks rather than drop to silence.
    MeterReadings take() noexcept;

private:
    struct Gathered
    {
        float inputPeakDb = meterlevels::floorDb;
        float outputPeakDb = meterlevels::floorDb;
        float gainReductionDb = 0.0f;
        double inputEnergy = 0.0;
        double outputEnergy = 0.0;
        double samples = 0.0;
    };

    // The value handed over: a record's index, flagged while it holds blocks the reader has not taken.
    static constexpr int indexMask = 3;
    static constexpr int untaken = 4;
    static_assert (std::atomic<int>::is_always_lock_free, "the audio thread must not lock to hand over");

    std::array<Gathered, 3> records {};
    std::atomic<int> handed { 0 };
    int writerSpare = 1;                 // the writer's alone
    double longestSpanSamples = 44100.0; // the writer's alone
    int readerRecord = 2;                // the reader's alone
    MeterReadings lastTaken;             // the reader's alone
};
