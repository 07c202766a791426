#pragma once

#include <array>

namespace compui
{
// What the gain-reduction display shows, without the drawing: the last 480 frames of input level
// and gain reduction, each smoothed in two stages, and the dial's needle with its peak hold. Fed
// once per frame; the coefficients are per frame, so it moves faster at higher frame rates.
class GrDisplayModel
{
public:
    static constexpr int historySize = 480;

    GrDisplayModel();

    // One frame's meter values: the input peak in dBFS and the gain reduction in positive dB.
    void pushSample (float inputDb, float grDb);
    // One frame of the needle towards the latest reduction, and of the peak hold.
    void tickNeedle();

    // Valid history entries, 0..480, and the ring slot written next.
    int getSampleCount() const noexcept { return sampleCount; }
    int getWriteIndex() const noexcept { return writeIndex; }
    // History entries by age: 0 is the newest.
    float getInputHistory (int age) const;
    float getGrHistory (int age) const;
    // The rings themselves, slot by slot, for drawing them without copying.
    const std::array<float, historySize>& inputRing() const noexcept { return inputHistory; }
    const std::array<float, historySize>& grRing() const noexcept { return grHistory; }

    float getNeedleDb() const noexcept { return needleDb; }
    float getPeakHoldDb() const noexcept { return peakHoldDb; }
    int getHoldFrames() const noexcept { return holdFrames; }

private:
    std::array<float, historySize> inputHistory;
    std::array<float, historySize> grHistory;
    int writeIndex = 0;
    int sampleCount = 0;
    float inputFollower = -100.0f;
    float grFollower = 0.0f;
    float inputSmoothed = -100.0f;
    float grSmoothed = 0.0f;
    float latestGr = 0.0f;
    float needleDb = 0.0f;
    float peakHoldDb = 0.0f;
    int holdFrames = 0;
};
} // namespace compui
