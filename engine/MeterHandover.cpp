#include "engine/MeterHandover.h"

#include <algorithm>

namespace
{
constexpr double longestSpanSeconds = 1.0;
} // namespace

void MeterHandover::prepare (double sampleRate) noexcept
{
    longestSpanSamples = std::max (1.0, (sampleRate > 0.0 ? sampleRate : 44100.0) * longestSpanSeconds);
}

void MeterHandover::add (const MeterReadings& block, int samples) noexcept
{
    // The spare stands in, holding nothing for the reader, while the writer has the record.
    const int back = handed.exchange (writerSpare, std::memory_order_acq_rel);
    auto& gathered = records[static_cast<size_t> (back & indexMask)];
    if ((back & untaken) == 0 || gathered.samples >= longestSpanSamples)
        gathered = {};

    const auto length = static_cast<double> (std::max (samples, 0));
    gathered.inputPeakDb = std::max (gathered.inputPeakDb, block.inputPeakDb);
    gathered.outputPeakDb = std::max (gathered.outputPeakDb, block.outputPeakDb);
    gathered.gainReductionDb = std::max (gathered.gainReductionDb, block.gainReductionDb);
    gathered.inputEnergy += meterlevels::energy (block.inputRmsDb, length);
    gathered.outputEnergy += meterlevels::energy (block.outputRmsDb, length);
    gathered.samples += length;

    // What comes back is the spare, or the record the reader gave up if it took the spare meanwhile.
    writerSpare = handed.exchange ((back & indexMask) | untaken, std::memory_order_acq_rel) & indexMask;
}

MeterReadings MeterHandover::take() noexcept
{
    const int got = handed.exchange (readerRecord, std::memory_order_acq_rel);
    readerRecord = got & indexMask;
    if ((got & untaken) != 0)
    {
        const auto& g = records[static_cast<size_t> (readerRecord)];
        lastTaken = { g.inputPeakDb, meterlevels::rmsDecibels (g.inputEnergy, g.samples), g.outputPeakDb,
                      meterlevels::rmsDecibels (g.outputEnergy, g.samples), g.gainReductionDb };
    }
    return lastTaken;
}
