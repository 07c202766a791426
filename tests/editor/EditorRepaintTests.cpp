// What each frame of the window repaints: nothing while the picture stands still, only the moving
// parts while music plays, and a picture put together from those partial repaints that looks like
// the window painted whole, from the moment the window opens and through a change of character.
#include "EditorTestSupport.h"
#include "plugin/FactoryPrograms.h"
#include "tests/common/AskedRepaints.h"
#include "tests/common/DisplayFocusTurn.h"

#include <chrono>
#include <cmath>
#include <thread>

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

juce::Image paintWhole (CompressorAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}

// A window on the desktop whose repaints are recorded and painted into a picture of the screen as
// the screen would paint them: only the recorded areas, each frame. The screen starts with the
// window painted whole, as it first appears or once it has settled in CLEAN.
struct RecordedWindow
{
    enum class From
    {
        opening,
        settled
    };

    explicit RecordedWindow (From from = From::settled)
    {
        if (from == From::settled)
            window.settleIn (3);
        screen = paintWhole (*window.editor);
        recorder = new testsupport::AskedRepaints (*window.editor);
        window.editor->setCachedComponentImage (recorder);
        recorder->areas.clear(); // putting it in place repaints the window once
    }

    ~RecordedWindow() { window.editor->setCachedComponentImage (nullptr); }

    // What the frames asked for so far, painted onto the screen. Returns that area.
    juce::RectangleList<int> paintAsked()
    {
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

    // One frame: the tick, then what it asked for painted onto the screen. Returns that area.
    juce::RectangleList<int> frame (const Levels& levels)
    {
        feed (window, levels);
        return paintAsked();
    }

    EditorOnScreen window;
    juce::Image screen;
    testsupport::AskedRepaints* recorder = nullptr; // owned by the window
};

// Repainting parts leaves on the screen what was drawn before wherever a frame changed nothing
// visible: the picture on the screen must stay the window's picture. Against a window fed the same
// frames and painted whole afresh, every pixel of the display is within 3 levels of 255 per channel
// (points that moved less than a 256th of a pixel are left as they were, and the display's kept
// frame of curves differs from a fresh one by up to that much in rows it has not redrawn yet), and
// everything outside the display is the same exactly. The display's top rows hold the line along
// the header's foot (the reduction curve at rest), and the PRESETS box its focus ring.
//
// The display keeps its picture in images once it has held still for a frame. While the opening
// animation slides it by fractions of a pixel, those images are drawn shifted where its first
// paint after a frame draws afresh, which differs along its edges; the screen takes that first
// paint, and so does the window painted whole then ('asFirstPaint').
enum class Paint
{
    kept,
    asFirstPaint
};

void expectLooksPaintedWhole (const juce::Image& screen, CompressorAudioProcessorEditor& fresh, const char* when,
                              Paint paint = Paint::kept)
{
    SCOPED_TRACE (when);
    const auto probe = CompressorAudioProcessorEditor::Probe (fresh);
    const auto display = probe.display().getBounds();
    const auto box = probe.presetBox().getBounds();

    if (paint == Paint::kept)
    {
        paintWhole (fresh); // drawn from scratch while the display's kept images are made
        paintWhole (fresh);
    }
    const auto whole = paintWhole (fresh);

    struct Worst
    {
        int difference = 0;
        juce::Point<int> at;
        void take (int d, int x, int y)
        {
            if (d > difference)
                *this = { d, { x, y } };
        }
    };
    Worst inDisplay, inBox, elsewhere;
    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
        {
            const auto a = screen.getPixelAt (x, y), b = whole.getPixelAt (x, y);
            const auto d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                       std::abs (a.getBlue() - b.getBlue()) });
            (display.contains (x, y) ? inDisplay : box.contains (x, y) ? inBox : elsewhere).take (d, x, y);
        }
    EXPECT_LE (inDisplay.difference, 3) << "display, at " << inDisplay.at.toString();
    EXPECT_EQ (inBox.difference, 0) << "PRESETS box, at " << inBox.at.toString();
    EXPECT_EQ (elsewhere.difference, 0) << "at " << elsewhere.at.toString();

    if (inDisplay.difference > 3 || inBox.difference > 0 || elsewhere.difference > 0)
    {
        const juce::File folder (VOROVI_TEST_OUTPUT_DIR);
        folder.createDirectory();
        for (const auto& [image, name] : { std::pair { screen, "screen" }, std::pair { whole, "whole" } })
        {
            const auto file = folder.getChildFile (juce::String ("editor-repaint-") + when + "-" + name + ".png");
            file.deleteFile();
            if (juce::FileOutputStream out (file); out.openedOk())
                juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }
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

// From the moment the window appears: the opening animation, the histories filling while the
// programme is silent, then music, its fading out, silence and a level coming to rest.
TEST (EditorRepaint, PartlyRepaintedFramesLookLikeTheWindowPaintedWhole)
{
    RecordedWindow running (RecordedWindow::From::opening);
    EditorOnScreen fresh;

    int frameNumber = 0;
    const auto run = [&] (int frames, auto levels)
    {
        for (int i = 0; i < frames; ++i, ++frameNumber)
        {
            const Levels l = levels (frameNumber);
            running.frame (l);
            feed (fresh, l);
        }
    };
    const auto quiet = [] (int) { return silence(); };
    const auto compare = [&] (const char* when) { expectLooksPaintedWhole (running.screen, *fresh.editor, when); };

    // The animation runs 520 ms: 32 frames.
    run (12, quiet);
    expectLooksPaintedWhole (running.screen, *fresh.editor, "opening", Paint::asFirstPaint);
    run (21, quiet);
    ASSERT_EQ (running.window.probe().introState(), compui::introFinished);
    compare ("opened");
    // The histories go on growing at their older end, the reduction's along the header's foot.
    run (120, quiet);
    compare ("opened a while");

    run (200, music);
    compare ("music");
    run (90, quiet);
    compare ("music fading out");
    run (900, quiet);
    compare ("silence");
    run (150, [] (int) { return Levels { -12.0f, -18.0f, -15.0f, -21.0f, 3.0f }; });
    compare ("a held level coming to rest");
}

// A factory program chosen from the PRESETS menu changes the character: the light moves to the new
// colour over 280 ms, and the box, which holds the keyboard focus again once its menu has closed,
// draws its ring in that light. Partway and once the light has arrived, the screen is the window
// painted whole. Both windows' boxes take the focus in turn: the running window's for its frames,
// the other's only while it is painted. The message loop is not run, so the focus inside the
// windows moves only when the test moves it, whatever other programs on the display do.
TEST (EditorRepaintWithFocus, AFactoryProgramsCharacterChangeLooksLikeTheWindowPaintedWhole)
{
    const testsupport::DisplayFocusTurn turn;
    RecordedWindow running;
    EditorOnScreen fresh;
    fresh.settleIn (3);
    auto& runningBox = running.window.probe().presetBox();
    auto& freshBox = fresh.probe().presetBox();

    // Another program on the display may be taking the input focus at that moment.
    const auto takeFocus = [] (juce::Component& box)
    {
        for (int attempt = 0; attempt < 200 && ! box.hasKeyboardFocus (true); ++attempt)
        {
            box.grabKeyboardFocus();
            if (! box.hasKeyboardFocus (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return box.hasKeyboardFocus (true);
    };
    const auto compare = [&] (const char* when)
    {
        ASSERT_TRUE (takeFocus (freshBox));
        expectLooksPaintedWhole (running.screen, *fresh.editor, when);
        ASSERT_TRUE (takeFocus (runningBox));
    };
    const auto run = [&] (int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            running.frame (silence());
            feed (fresh, silence());
            paintWhole (*fresh.editor); // the display fades to its new background as it is painted
        }
    };
    const auto programIndex = [] (const std::string& name)
    {
        const auto& programs = factoryPrograms();
        for (size_t i = 0; i < programs.size(); ++i)
            if (programs[i].name == name)
                return static_cast<int> (i);
        return -1;
    };

    ASSERT_TRUE (takeFocus (runningBox));
    running.paintAsked();

    struct Case
    {
        const char* program;
        CompressorMode character;
    };
    // From CLEAN through magenta to FET's red, back through blue-violet, then to TUBE.
    for (const auto& c :
         { Case { "Vocal - FET Punch", Fet }, Case { "Default (Clean)", Clean }, Case { "Bass - Tube Warm", Tube } })
    {
        SCOPED_TRACE (c.program);
        const auto index = programIndex (c.program);
        ASSERT_GE (index, 0);
        // What choosing the item in the box's menu does, the menu's change message delivered at once.
        for (auto* box : { &runningBox, &freshBox })
            box->setSelectedId (index + 1, juce::sendNotificationSync);
        ASSERT_EQ (running.window.processor.getCurrentProgram(), index);

        run (6);
        ASSERT_EQ (running.window.probe().presentedMode(), c.character);
        ASSERT_TRUE (running.window.probe().lightTween().isRunning());
        compare ("light changing");
        run (14);
        ASSERT_FALSE (running.window.probe().lightTween().isRunning());
        compare ("light arrived");
    }
}
