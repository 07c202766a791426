/*
 * Holds what the display shows: two rings of smoothed history, written at writeIndex, and the
 * needle with its peak hold. pushSample and tickNeedle each advance their state by one frame per
 * call.
 */
#include "editor/GrDisplayModel.h"

#include <algorithm>

namespace compui
{
namespace
{
constexpr int peakHoldFrames = 30;
constexpr float peakFallDbPerFrame = 0.18f;

size_t slotOfAge (int writeIndex, int age)
{
    constexpr int size = GrDisplayModel::historySize;
    // Age 0 is the slot just before writeIndex, and the double modulo keeps negative values in
    // range. For example, writeIndex 0 and age 0 give (-1 % 480 + 480) % 480 = 479.
    return static_cast<size_t> (((writeIndex - 1 - age) % size + size) % size);
}
} // namespace

GrDisplayModel::GrDisplayModel()
{
    inputHistory.fill (-100.0f);
    grHistory.fill (0.0f);
}

void GrDisplayModel::pushSample (float inputDb, float grDb)
{
    // Each follower closes 0.55 of the gap when rising and only 0.055 or 0.06 when falling. A
    // second stage then closes 0.42 of what remains each call.
    inputFollower += (inputDb - inputFollower) * (inputDb > inputFollower ? 0.55f : 0.055f);
    grFollower += (grDb - grFollower) * (grDb > grFollower ? 0.55f : 0.06f);
    inputSmoothed += (inputFollower - inputSmoothed) * 0.42f;
    grSmoothed += (grFollower - grSmoothed) * 0.42f;

    inputHistory[static_cast<size_t> (writeIndex)] = inputSmoothed;
    grHistory[static_cast<size_t> (writeIndex)] = grSmoothed;
    latestGr = grDb;

    writeIndex = (writeIndex + 1) % historySize;
    // sampleCount stops at historySize once the ring has wrapped.
    sampleCount = std::min (sampleCount + 1, historySize);
}

void GrDisplayModel::tickNeedle()
{
    needleDb += (latestGr - needleDb) * (latestGr > needleDb ? 0.45f : 0.1f);

    // The peak resets to the needle whenever the needle reaches it and is then held for 30 ticks.
    // After that it falls 0.18 dB per tick, but never below the needle.
    if (needleDb >= peakHoldDb)
    {
        peakHoldDb = needleDb;
        holdFrames = peakHoldFrames;
    }
    else if (holdFrames > 0)
    {
        --holdFrames;
    }
    else
    {
        peakHoldDb = std::max (peakHoldDb - peakFallDbPerFrame, needleDb);
    }
}

float GrDisplayModel::getInputHistory (int age) const
{
    return inputHistory[slotOfAge (writeIndex, age)];
}

float GrDisplayModel::getGrHistory (int age) const
{
    return grHistory[slotOfAge (writeIndex, age)];
}
} // namespace compui
