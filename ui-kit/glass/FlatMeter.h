#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rarozed::glass
{
// A narrow vertical level meter: caption, a wide peak bar beside a narrow RMS bar, a peak-hold line
// and the held peak as a number. It keeps no timer: the owner writes the targets and advances the
// ballistics once per display frame.
class FlatMeter : public juce::Component
{
public:
    explicit FlatMeter (const juce::String& name);

    // Tints the bars a quarter of the way from the meter colour toward c and shows marks and frame.
    void setAccent (juce::Colour c);

    // One frame of smoothing and peak hold; repaints only when a shown value moves.
    void advanceBallistics();

    void paint (juce::Graphics&) override;
    void drawBar (juce::Graphics&, juce::Rectangle<float> area, float levelDb, bool isPeak);

    float targetPeakDb = -100.0f;
    float targetRmsDb = -100.0f;

    const juce::String& getMeterName() const { return name; }
    bool isAccented() const { return accented; }
    juce::Colour getBarColour() const { return colour; }
    float getPeakDb() const { return peakDb; }
    float getRmsDb() const { return rmsDb; }
    float getHoldDb() const { return holdDb; }
    int getHoldFrames() const { return holdFrames; }
    float getMinDb() const { return minDb; }
    float getMaxDb() const { return maxDb; }
    // Levels at the last repaint request.
    float getPaintedPeakDb() const { return paintedPeakDb; }

    // The text shown under the bars for a hold level.
    static juce::String formatHold (float holdLevelDb);

private:
    float levelToY (float levelDb, juce::Rectangle<float> bar) const;

    juce::String name;
    bool accented = false;
    juce::Colour colour;
    float minDb = -60.0f, maxDb = 6.0f;
    float peakDb = -100.0f, rmsDb = -100.0f;
    float holdDb = -100.0f;
    int holdFrames = 0;
    float paintedPeakDb = 1.0e9f, paintedRmsDb = 1.0e9f, paintedHoldDb = 1.0e9f;

    JUCE_DECLARE_NON_COPYABLE (FlatMeter)
};
} // namespace rarozed::glass
