// Cost of one frame of the gain-reduction display: advance the histories and the needle, then paint
// the whole display into an image with the software renderer, as the window does every frame. The
// glass background is rendered once beforehand and blitted, as in the running editor.

#include "editor/GrDisplay.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
struct DisplaySize
{
    int width, height;
    juce::Rectangle<float> inMeter, outMeter;
    float panelTop, scale;
};

// The display's part of the window at 1000 x 640 and at 1600 x 980.
const DisplaySize defaultWindow { 1000, 546, { 7, 8, 44, 255 }, { 949, 8, 44, 255 }, 358.0f, 1.0f };
const DisplaySize largestWindow { 1600, 853, { 11, 12, 57, 396 }, { 1532, 12, 57, 396 }, 599.0f, 1.35f };

// Busy: a drum-like programme, a hit every 40 frames with the reduction following it; the curves
// swing over much of the panel, the costliest case. Steady: a held note with a little movement.
enum class Programme
{
    busy,
    steady
};

void feedFrame (compui::GrDisplay& display, int frame, Programme programme)
{
    const auto phase = static_cast<float> (frame % 40);
    const bool busy = programme == Programme::busy;
    const auto input = busy ? (phase < 4.0f ? -4.0f : -22.0f - 0.3f * phase)
                            : -14.0f + 0.5f * std::sin (0.07f * static_cast<float> (frame));
    const auto gr = busy ? 1.0f + 8.0f * std::exp (-0.15f * phase)
                         : 4.0f + 0.3f * std::sin (0.05f * static_cast<float> (frame));
    display.pushSample (input, gr);
    display.setBypassed (false);
    display.setThreshold (-12.0f, true);
    display.tickNeedle (1000.0f / 60.0f);
}

// One frame as the window runs it; kept out of line so profilers can single it out.
[[gnu::noinline]] void displayFrame (compui::GrDisplay& display, juce::Image& target, int frame, Programme programme)
{
    feedFrame (display, frame, programme);
    juce::Graphics g (target);
    display.paint (g);
}

void runFrames (benchmark::State& state, const DisplaySize& size, Programme programme)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    compui::GrDisplay display;
    display.setBounds (0, 0, size.width, size.height);
    display.setPlotGeometry (size.inMeter, size.outMeter, size.panelTop, size.scale);
    display.setLightColour (juce::Colour (0xffff9d45), false);
    display.setAccentColours (juce::Colour (0xffff9d45), juce::Colour (0xffffb877));

    juce::Image target (juce::Image::RGB, size.width, size.height, true, juce::SoftwareImageType());
    int frame = 0;
    for (; frame < compui::GrDisplay::historySize; ++frame)
        feedFrame (display, frame, programme);
    for (int warmUp = 0; warmUp < 3; ++warmUp) // renders the cached background and shadow once
    {
        juce::Graphics g (target);
        display.paint (g);
    }

    for (auto _ : state)
    {
        displayFrame (display, target, frame++, programme);
        benchmark::ClobberMemory();
    }
}

void BM_DisplayFrame_1000x640 (benchmark::State& state)
{
    runFrames (state, defaultWindow, Programme::busy);
}

void BM_DisplayFrame_1600x980 (benchmark::State& state)
{
    runFrames (state, largestWindow, Programme::busy);
}

void BM_DisplayFrame_1000x640_Steady (benchmark::State& state)
{
    runFrames (state, defaultWindow, Programme::steady);
}

void BM_DisplayFrame_1600x980_Steady (benchmark::State& state)
{
    runFrames (state, largestWindow, Programme::steady);
}
} // namespace

BENCHMARK (BM_DisplayFrame_1000x640)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayFrame_1600x980)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayFrame_1000x640_Steady)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayFrame_1600x980_Steady)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
