#pragma once

#include <atomic>

// The five meter values of one block: levels in dBFS (never below -100), gain reduction as a
// positive number of dB (0 = none).
struct MeterReadings
{
    float inputPeakDb = -100.0f;
    float inputRmsDb = -100.0f;
    float outputPeakDb = -100.0f;
    float outputRmsDb = -100.0f;
    float gainReductionDb = 0.0f;
};

// The last whole block's meters, published by the audio thread once per block, for any thread to
// read (the window is handed every block's instead, through MeterHandover). Each value is its own
// atomic with relaxed order, which costs a plain load and store on the processors we run on: a read
// may take values of two neighbouring blocks side by side, never a torn or half-computed one.
class PublishedMeters
{
public:
    void publish (const MeterReadings& block) noexcept
    {
        inputPeakDb.store (block.inputPeakDb, std::memory_order_relaxed);
        inputRmsDb.store (block.inputRmsDb, std::memory_order_relaxed);
        outputPeakDb.store (block.outputPeakDb, std::memory_order_relaxed);
        outputRmsDb.store (block.outputRmsDb, std::memory_order_relaxed);
        gainReductionDb.store (block.gainReductionDb, std::memory_order_relaxed);
    }

    MeterReadings read() const noexcept
    {
        return { inputPeakDb.load (std::memory_order_relaxed), inputRmsDb.load (std::memory_order_relaxed),
                 outputPeakDb.load (std::memory_order_relaxed), outputRmsDb.load (std::memory_order_relaxed),
                 gainReductionDb.load (std::memory_order_relaxed) };
    }

private:
    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread must not lock to publish");

    std::atomic<float> inputPeakDb { -100.0f };
    std::atomic<float> inputRmsDb { -100.0f };
    std::atomic<float> outputPeakDb { -100.0f };
    std::atomic<float> outputRmsDb { -100.0f };
    std::atomic<float> gainReductionDb { 0.0f };
};
