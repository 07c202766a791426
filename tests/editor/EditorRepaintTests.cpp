// What each frame of the window repaints: nothing while the picture stands still, only the moving
// parts while music plays, and a picture put together from those partial repaints that looks like
// the window painted whole.
#include "EditorTestSupport.h"
#include "tests/common/AskedRepaints.h"

#include <cmath>

namespace
{
using editortest::EditorOnScreen;

// The engine's meters as a programme would leave them after one frame.
struct Levels
{
    float inputPeak, inputRms, outputPeak, outputRms, reduction;
};

Levels silence()
{
    return { -100.0f, -100.0f, -100.0f, -100.0f, 0.0f };
}

// The busy programme of the benchmarks: a hit every 40 frames with the reduction following it.
Levels music (int frame)
{
    const auto phase = static_cast<float> (frame % 40);
    const auto input = phase < 4.0f ? -4.0f : -22.0f - 0.3f * phase;
    return { input, input - 6.0f, input - 3.0f, input - 9.0f, 1.0f + 8.0f * std::exp (-0.15f * phase) };
}

void feed (EditorOnScreen& window, const Levels& levels)
{
    window.processor.windowMeters.add (
        { levels.inputPeak, levels.inputRms, levels.outputPeak, levels.outputRms, levels.reduction }, 512);
    window.editor->tickFrame (16.666666f);
}

// A window on the desktop whose repaints are recorded and painted into a picture of the screen as
// the screen would paint them: only the recorded areas, each frame.
struct RecordedWindow
{
    RecordedWindow()
    {
        window.settleIn (3);
        screen = juce::Image (juce::Image::ARGB, window.editor->getWidth(), window.editor->getHeight(), true,
                              juce::SoftwareImageType());
        {
            juce::Graphics g (screen);
            window.editor->paintEntireComponent (g, true);
        }
        recorder = new testsupport::AskedRepaints (*window.editor);
        window.editor->setCachedComponentImage (recorder);
        recorder->areas.clear(); // putting it in place repaints the window once
    }

    ~RecordedWindow() { window.editor->setCachedComponentImage (nullptr); }

    // One frame: the tick, then what it asked for painted onto the screen. Returns that area.
    juce::RectangleList<int> frame (const Levels& levels)
    {
        feed (window, levels);
        auto asked = recorder->areas;
        recorder->areas.clear();
        if (! asked.isEmpty())
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (asked);
            window.editor->paintEntireComponent (g, true);
        }
        return asked;
    }

    EditorOnScreen window;
    juce::Image screen;
    testsupport::AskedRepaints* recorder = nullptr; // owned by the window
};

juce::Image paintWhole (CompressorAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST (EditorRepaint, AStillPictureRepaintsNothing)
{
    struct Case
    {
        const char* name;
        bool bypassed;
        Levels held; // what the engine's meters hold: silence, or the last block of a stopped processor
    };
    const Case cases[] = {
        { "silence", false, silence() },
        { "bypassed", true, silence() },
        { "processor stopped during music", false, music (2) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordedWindow w;
        for (int i = 0; i < 120; ++i)
            w.frame (music (i));
        w.window.setParameter ("bypass", c.bypassed ? 1.0f : 0.0f);

        // The histories scroll out what moved and the needle and the meters come to rest.
        for (int i = 0; i < 900; ++i)
            w.frame (c.held);

        juce::RectangleList<int> asked;
        for (int i = 0; i < 120; ++i)
            asked.add (w.frame (c.held));
        EXPECT_TRUE (asked.isEmpty()) << "repainted " << asked.getBounds().toString();
    }
}

TEST (EditorRepaint, MusicRepaintsOnlyWhatMoves)
{
    RecordedWindow w;
    const auto probe = w.window.probe();
    juce::RectangleList<int> asked;
    for (int i = 0; i < 240; ++i)
        asked.add (w.frame (music (i)));

    ASSERT_FALSE (asked.isEmpty());
    // The display and the meters over it move; the header, the strip and the knob plate with its
    // knobs, which hides the display's lower part, do not.
    EXPECT_TRUE (probe.display().getBounds().contains (asked.getBounds())) << asked.getBounds().toString();
    for (const auto& still : { probe.layout().header, probe.layout().strip, probe.layout().knobPanel.reduced (5) })
        EXPECT_FALSE (asked.intersects (still)) << still.toString() << " in " << asked.getBounds().toString();
}

// Repainting parts leaves on the screen what was drawn before wherever a frame changed nothing
// visible: the picture on the screen must stay the window's picture. Against a window fed the same
// frames and painted whole afresh, every pixel of the display is within 3 levels of 255 per channel
// (points that moved less than a 256th of a pixel are left as they were, and the display's kept
// frame of curves differs from a fresh one by up to that much in rows it has not redrawn yet), and
// everything outside the display is the same exactly.
TEST (EditorRepaint, PartlyRepaintedFramesLookLikeTheWindowPaintedWhole)
{
    RecordedWindow running;
    EditorOnScreen fresh;
    fresh.settleIn (3);

    const auto display = running.window.probe().display().getBounds();
    int frameNumber = 0;
    const auto compare = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        paintWhole (*fresh.editor); // drawn from scratch while the display's kept images are made
        paintWhole (*fresh.editor);
        const auto whole = paintWhole (*fresh.editor);
        int worst = 0, worstOutside = 0;
        juce::Point<int> at;
        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x)
            {
                const auto a = running.screen.getPixelAt (x, y), b = whole.getPixelAt (x, y);
                const auto d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                           std::abs (a.getBlue() - b.getBlue()) });
                if (display.contains (x, y))
                {
                    if (d > worst)
                    {
                        worst = d;
                        at = { x, y };
                    }
                }
                else
                {
                    worstOutside = std::max (worstOutside, d);
                }
            }
        EXPECT_LE (worst, 3) << "at " << at.toString();
        if (worst > 3)
        {
            const juce::File folder (VOROVI_TEST_OUTPUT_DIR);
            folder.createDirectory();
            for (const auto& [image, name] : { std::pair { running.screen, "screen" }, std::pair { whole, "whole" } })
            {
                const auto file = folder.getChildFile (juce::String ("editor-repaint-") + when + "-" + name + ".png");
                file.deleteFile();
                if (juce::FileOutputStream out (file); out.openedOk())
                    juce::PNGImageFormat().writeImageToStream (image, out);
            }
        }
        EXPECT_EQ (worstOutside, 0);
    };
    const auto run = [&] (int frames, auto levels)
    {
        for (int i = 0; i < frames; ++i, ++frameNumber)
        {
            const Levels l = levels (frameNumber);
            running.frame (l);
            feed (fresh, l);
        }
    };

    run (200, music);
    compare ("music");
    run (90, [] (int) { return silence(); });
    compare ("music fading out");
    run (900, [] (int) { return silence(); });
    compare ("silence");
    run (150, [] (int) { return Levels { -12.0f, -18.0f, -15.0f, -21.0f, 3.0f }; });
    compare ("a held level coming to rest");
}
