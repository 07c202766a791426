// One frame of the window: the frame tick with moving meters and display, then a paint of the whole
// window into an image with the software renderer. The window is put on the desktop (run under a
// display, e.g. xvfb-run), because a window that is not showing skips its frame tick.
#include "editor/CompressorAudioProcessorEditor.h"
#include "editor/EditorProbe.h"
#include "tests/common/AskedRepaints.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

struct WindowOnScreen
{
    WindowOnScreen (int width, int height)
    {
        editor = std::make_unique<CompressorAudioProcessorEditor> (processor);
        editor->setSize (width, height);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        for (int i = 0; i < 60; ++i) // past the opening animation
            frame();
        image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    // The engine's meters move as music would; the window takes one frame and paints it all.
    void frame()
    {
        phase += 0.21;
        const float inputPeakDb = -18.0f + 12.0f * static_cast<float> (std::sin (phase));
        processor.windowMeters.add ({ inputPeakDb, inputPeakDb - 6.0f, inputPeakDb - 3.0f, inputPeakDb - 9.0f,
                                      6.0f + 5.0f * static_cast<float> (std::sin (phase * 0.7)) },
                                    512);
        editor->tickFrame (16.666666f);
    }

    void paint()
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }

    // What the screen repaints on a frame: the display's area, with everything that lies over it.
    void paintDisplayArea()
    {
        juce::Graphics g (image);
        g.reduceClipRegion (CompressorAudioProcessorEditor::Probe (*editor).display().getBounds());
        editor->paintEntireComponent (g, true);
    }

    // What the screen repaints on a frame: exactly the areas the frame asked for.
    void paintAreas (const juce::RectangleList<int>& areas)
    {
        if (areas.isEmpty())
            return;
        juce::Graphics g (image);
        g.reduceClipRegion (areas);
        editor->paintEntireComponent (g, true);
    }

    CompressorAudioProcessor processor;
    std::unique_ptr<CompressorAudioProcessorEditor> editor;
    juce::Image image;
    double phase = 0.0;
};

void editorFrame (benchmark::State& state)
{
    WindowOnScreen window (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));
    for (auto _ : state)
    {
        window.frame();
        window.paint();
        benchmark::DoNotOptimize (window.image.getPixelAt (500, 300));
    }
}

// The frame as repainted on screen, where the header and the strip stay as they were.
void editorFrameDisplayArea (benchmark::State& state)
{
    WindowOnScreen window (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));
    for (auto _ : state)
    {
        window.frame();
        window.paintDisplayArea();
        benchmark::DoNotOptimize (window.image.getPixelAt (500, 300));
    }
}

// The frame as the screen runs it: the tick, then a paint of exactly what the tick asked to have
// repainted. "repainted_pct" is the share of the window's pixels repainted per frame.
void editorFrameAsAsked (benchmark::State& state)
{
    WindowOnScreen window (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));
    auto* asked = new testsupport::AskedRepaints (*window.editor);
    window.editor->setCachedComponentImage (asked);
    asked->areas.clear();
    double pixels = 0.0;
    for (auto _ : state)
    {
        window.frame();
        for (const auto& r : asked->areas)
            pixels += static_cast<double> (r.getWidth()) * r.getHeight();
        window.paintAreas (asked->areas);
        asked->areas.clear();
        benchmark::DoNotOptimize (window.image.getPixelAt (500, 300));
    }
    state.counters["repainted_pct"] = 100.0 * pixels
                                      / (static_cast<double> (state.iterations()) * window.editor->getWidth()
                                         * window.editor->getHeight());
    window.editor->setCachedComponentImage (nullptr);
}

BENCHMARK (editorFrame)->Args ({ 1000, 640 })->Args ({ 1600, 980 })->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (editorFrameDisplayArea)->Args ({ 1000, 640 })->Args ({ 1600, 980 })->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (editorFrameAsAsked)->Args ({ 1000, 640 })->Args ({ 1600, 980 })->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") != nullptr)
        XSetErrorHandler (ignoreXError);
    ::setenv ("VOROVI_NO_UPDATE_CHECK", "1", 1);

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
