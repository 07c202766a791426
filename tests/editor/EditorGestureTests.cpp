// What a host records from the window: the keys, and the three editors of the threshold (knob,
// value box, display line), which never hold two gestures open at once and leave none open when
// the window closes.
#include "EditorTestSupport.h"

#include "tests/ui/MouseEvents.h"

using editortest::EditorOnScreen;
using editortest::HostRecorder;

namespace
{
using Events = std::vector<std::string>;

// Builds a key press whose text character is the key code itself, so '2' is both code and
// character. Modifiers come in as raw flags, so 'B' with no shift stands for a capital typed under
// caps lock.
juce::KeyPress typed (int key, int modifiers = 0)
{
    return juce::KeyPress (key, juce::ModifierKeys (modifiers), static_cast<juce::juce_wchar> (key));
}

// A window in TUBE with the threshold line in view, past its opening animation.
struct ThresholdEditors : testing::Test
{
    // Mode 2 with threshold -10 keeps the threshold line inside the display. The recorder is
    // created only after settling, so these set-up changes happen before recording starts.
    ThresholdEditors()
    {
        window.setParameter ("mode", 2.0f);
        window.setParameter ("threshold", -10.0f);
        window.settle();
        host = std::make_unique<HostRecorder> (window.processor);
    }

    CompressorAudioProcessorEditor& editor() { return *window.editor; }
    editortest::Probe probe() { return window.probe(); }
    compui::GrDisplay& display() { return probe().display(); }

    // The horizontal middle of the display at the height thresholdToY gives for the current
    // threshold, so the point lies on the line wherever the line has moved.
    juce::Point<float> onLine()
    {
        return { static_cast<float> (display().getWidth()) * 0.5f, display().thresholdToY() };
    }

    void pressLine() { display().mouseDown (uitest::mouseEventOn (display(), onLine(), uitest::leftButton)); }
    // The offset is taken from the line's current height, which moves as the threshold changes.
    // Two calls of -20 and -40 are therefore not measured from the same press point.
    void dragLine (float dy)
    {
        display().mouseDrag (
            uitest::mouseEventOn (display(), onLine() + juce::Point<float> (0.0f, dy), uitest::leftButton));
    }
    // The release carries no button flags, unlike the press and drag events.
    void releaseLine() { display().mouseUp (uitest::mouseEventOn (display(), onLine(), 0)); }
    void wheelLine (float delta)
    {
        display().mouseWheelMove (uitest::mouseEventOn (display(), onLine(), 0), uitest::notch (delta));
    }

    // Presses at the slider's centre and drags 30 pixels up, leaving the knob's gesture open with
    // no mouse-up; releaseKnob closes it.
    void pressKnob()
    {
        auto& slider = probe().knob (ParamIds::threshold)->slider;
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (uitest::mouseEventOn (slider, centre, uitest::leftButton));
        slider.mouseDrag (uitest::mouseEventOn (slider, centre + juce::Point<float> (0.0f, -30.0f), uitest::leftButton));
    }

    void releaseKnob()
    {
        auto& slider = probe().knob (ParamIds::threshold)->slider;
        slider.mouseUp (uitest::mouseEventOn (slider, slider.getLocalBounds().getCentre().toFloat(), 0));
    }

    // Passes when no more than one threshold gesture was open at any moment and every begin has
    // its end. The recorded events are printed on failure.
    void expectOneAtATimeAndAllEnded()
    {
        EXPECT_EQ (host->mostOpenAtOnce ("threshold"), 1) << testing::PrintToString (host->describe());
        EXPECT_TRUE (host->balanced ("threshold")) << testing::PrintToString (host->describe());
    }

    // The window is declared before host, so the recorder is destroyed first and the window after
    // it.
    EditorOnScreen window;
    std::unique_ptr<HostRecorder> host;
};
} // namespace

TEST (EditorKeys, CharacterAndBypassKeysSendOneGestureEach)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    window.setParameter ("mode", 0.0f);
    window.setParameter ("bypass", 0.0f);
    window.settle();
    HostRecorder host (window.processor);

    // heard lists the host events expected from that one key; mode and bypass are the plain values
    // expected after it.
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        Events heard;
        float mode, bypass;
    };
    const Case cases[] = {
        { "2 in FET", typed ('2'), { "begin mode", "value mode", "end mode" }, 1, 0 },
        { "2 again", typed ('2'), {}, 1, 0 },
        { "shift 1", typed ('1', juce::ModifierKeys::shiftModifier), {}, 1, 0 },
        { "ctrl 3", typed ('3', juce::ModifierKeys::ctrlModifier), {}, 1, 0 },
        { "3", typed ('3'), { "begin mode", "value mode", "end mode" }, 2, 0 },
        { "4", typed ('4'), { "begin mode", "value mode", "end mode" }, 3, 0 },
        { "1", typed ('1'), { "begin mode", "value mode", "end mode" }, 0, 0 },
        { "b", typed ('b'), { "begin bypass", "value bypass", "end bypass" }, 0, 1 },
        { "B with caps lock", typed ('B'), { "begin bypass", "value bypass", "end bypass" }, 0, 0 },
        { "ctrl b", typed ('b', juce::ModifierKeys::ctrlModifier), {}, 0, 0 },
        { "shift B", typed ('B', juce::ModifierKeys::shiftModifier), {}, 0, 0 },
    };
    // Only the events are cleared between cases; parameter values carry over, so each case starts
    // from the state the previous one left and the order matters. For example, "2 again" finds the
    // mode already at 1 and so sends nothing.
    for (const auto& c : cases)
    {
        host.clear();
        const bool used = e.keyPressed (c.key);
        // A key counts as used when it changed something. "2 again" is the one exception: it is
        // consumed although the mode is already 1.
        EXPECT_EQ (used, ! c.heard.empty() || std::string (c.name) == "2 again") << c.name;
        EXPECT_EQ (host.describe(), c.heard) << c.name;
        EXPECT_FLOAT_EQ (window.plainValue ("mode"), c.mode) << c.name;
        EXPECT_FLOAT_EQ (window.plainValue ("bypass"), c.bypass) << c.name;
    }
}

TEST (EditorKeys, TheSheetOpensWithQuestionMarkAndTakesKeysUntilEsc)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    // Settles in mode 0, so the later '2' has a change to make.
    window.settleIn (0);
    HostRecorder host (window.processor);

    // The question mark arrives as shift plus '/' carrying the '?' character, the way a US
    // keyboard delivers it.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('/', juce::ModifierKeys (juce::ModifierKeys::shiftModifier), '?')));
    ASSERT_NE (probe.shortcutSheet(), nullptr);
    EXPECT_TRUE (probe.shortcutSheet()->isVisible());
    EXPECT_EQ (probe.shortcutSheet()->getBounds(), e.getLocalBounds());

    // The sheet lists the kit's gestures, then the window's own rows in order.
    const auto& rows = probe.shortcutSheet()->list.entries;
    // 17 rows are the 7 rows before the window's own plus the 10 labels checked below, at indices
    // 7 to 16.
    ASSERT_EQ (rows.size(), 17u);
    EXPECT_EQ (rows[0].section, "CONTROLS");
    const char* labels[] = { "1",
                             "2",
                             "3",
                             "4",
                             "B",
                             "Drag threshold line",
                             "SHIFT + drag the line",
                             "Wheel over the line",
                             "Wheel over MODE or RATIO",
                             "?" };
    for (size_t i = 0; i < std::size (labels); ++i)
    {
        EXPECT_EQ (rows[7 + i].label, labels[i]);
        EXPECT_EQ (rows[7 + i].section, "VAVERAR EZOVODIDEV");
    }

    EXPECT_FALSE (e.keyPressed (typed ('2'))); // left to the host while the sheet is up
    EXPECT_TRUE (host.events.empty());
    // Esc is consumed and hides the sheet, after which '2' reaches the editor again and sets mode
    // 1.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (probe.shortcutSheet()->isVisible());
    EXPECT_TRUE (e.keyPressed (typed ('2')));
    EXPECT_FLOAT_EQ (window.plainValue ("mode"), 1.0f);
}

TEST (EditorKeys, TypingIntoAValueBoxNeverSwitchesAnything)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    // Mode 3 is the value that must survive the typed digits.
    window.settleIn (3);
    HostRecorder host (window.processor);

    auto& box = probe.knob (ParamIds::mix)->valueBox;
    box.openEditor();
    ASSERT_TRUE (box.getTextEditor().hasKeyboardFocus (false));
    // Clears the field so the final text is exactly the four characters typed.
    box.getTextEditor().setText ({}, false);

    // Keys as the window system delivers them: to the focused text field first, then up.
    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);
    // Keys go through the peer, so the focused text editor sees them before the editor's own
    // keyPressed.
    for (const auto key : { typed ('1'), typed ('2'), typed ('b'), typed ('?') })
        peer->handleKeyPress (key);

    EXPECT_EQ (box.getTextEditor().getText(), "12b?");
    EXPECT_TRUE (host.events.empty());
    // The mode stays 3 although '1' and '2' were typed.
    EXPECT_FLOAT_EQ (window.plainValue ("mode"), 3.0f);
    // The sheet may never have been created or may exist hidden; both count as not shown.
    EXPECT_TRUE (probe.shortcutSheet() == nullptr || ! probe.shortcutSheet()->isVisible());
    EXPECT_FALSE (e.keyPressed (typed ('1'))); // the window itself declines while a field has the keys
}

TEST_F (ThresholdEditors, ALineDragIsOneGestureAndEndsAKnobDragFirst)
{
    // The knob's gesture is left open on purpose so the line press has one to end.
    pressKnob();
    ASSERT_EQ (host->count (HostRecorder::Event::begin, "threshold"), 1);

    pressLine();
    dragLine (-20.0f);
    dragLine (-40.0f);
    releaseLine();

    expectOneAtATimeAndAllEnded();
    // Two begins and a balance of one open at a time mean the knob's gesture was ended before the
    // line's began, even though the knob was never released.
    EXPECT_EQ (host->count (HostRecorder::Event::begin, "threshold"), 2); // the knob's, then the line's
    // Dragging upward (negative dy) raises the threshold above its starting -10.
    EXPECT_GT (window.plainValue ("threshold"), -10.0f);
    EXPECT_FALSE (probe().lineGestureOpen());
}

TEST_F (ThresholdEditors, WheelStepsOnTheLineAreOneSeriesAndGiveWayToTheKnob)
{
    // Two half-notch steps form a single gesture: -10 becomes -8, so each step moves 1 dB.
    wheelLine (0.5f);
    wheelLine (0.5f);
    EXPECT_EQ (host->count (HostRecorder::Event::begin, "threshold"), 1);
    EXPECT_FLOAT_EQ (window.plainValue ("threshold"), -8.0f); // 1 dB a step

    // The knob press must close the still-open wheel series before opening its own gesture, or two
    // would be open at once.
    pressKnob(); // the series ends before the knob's own gesture
    releaseKnob();
    expectOneAtATimeAndAllEnded();
    EXPECT_EQ (host->count (HostRecorder::Event::begin, "threshold"), 2);
}

TEST_F (ThresholdEditors, OpeningTheValueBoxEndsALineDrag)
{
    // At -40 the line falls below the display, so the value box is shown in its place. Each
    // tickFrame is one 60 Hz frame.
    window.setParameter ("threshold", -40.0f); // below the view: the box is there, the line is not
    editor().tickFrame (16.666666f);
    ASSERT_TRUE (probe().thresholdEntry().isVisible());
    window.setParameter ("threshold", -10.0f);
    editor().tickFrame (16.666666f);
    ASSERT_FALSE (probe().thresholdEntry().isVisible());
    // Drops the events of the set-up changes above.
    host->clear();

    // The box cannot be reached while the line is in view; a box edit that begins (as its wheel or
    // editor would) ends the drag first.
    pressLine();
    dragLine (-15.0f);
    ASSERT_TRUE (probe().lineGestureOpen());
    // Calls the box's gesture-start callback directly, since the box cannot be reached while the
    // line is in view.
    probe().thresholdEntry().onGestureStart();
    EXPECT_FALSE (probe().lineGestureOpen());
    expectOneAtATimeAndAllEnded();
}

TEST_F (ThresholdEditors, AModeWithoutThresholdEndsTheLineDragInTheSameFrame)
{
    pressLine();
    dragLine (-10.0f);
    // The host changing the mode must close the line gesture at once. The check follows with no
    // frame tick in between.
    window.hostSets ("mode", 0.0f);
    EXPECT_FALSE (probe().lineGestureOpen());
    expectOneAtATimeAndAllEnded();
}

TEST_F (ThresholdEditors, ClosingTheWindowMidDragOrMidWheelSeriesEndsTheGesture)
{
    // The same close-and-reopen is run once for a line drag and once for a wheel series.
    for (const bool dragging : { true, false })
    {
        // Each pass starts from -10, whatever the previous pass left.
        window.setParameter ("threshold", -10.0f);
        host->clear();
        if (dragging)
        {
            pressLine();
            dragLine (-12.0f);
        }
        else
        {
            wheelLine (0.5f);
        }
        ASSERT_EQ (host->count (HostRecorder::Event::begin, "threshold"), 1) << dragging;
        ASSERT_EQ (host->count (HostRecorder::Event::end, "threshold"), 0) << dragging;

        // Destroying the editor while its gesture is open must send the end; the recorder outlives
        // it because it follows the processor.
        window.editor.reset(); // the host closes the window
        EXPECT_TRUE (host->balanced ("threshold")) << dragging << testing::PrintToString (host->describe());

        // Rebuilds a window the way the fixture's one is set up, so the next pass and the
        // fixture's teardown have a live editor. The watchdog clock is pointed at the window's
        // clock.
        window.editor = std::make_unique<CompressorAudioProcessorEditor> (window.processor);
        window.probe().frameWatchdog().clock = [this] { return window.clockSeconds; };
        window.editor->addToDesktop (0);
        window.editor->setVisible (true);
        window.settle();
    }
}

TEST_F (ThresholdEditors, HidingTheWindowEndsEveryPendingInteraction)
{
    pressLine();
    dragLine (-10.0f);
    // Hiding, not destroying, must end the drag as well.
    editor().setVisible (false);
    EXPECT_FALSE (probe().lineGestureOpen());
    expectOneAtATimeAndAllEnded();
}

TEST (EditorKnobs, EachResetsToItsParameterDefaultInEveryCharacter)
{
    EditorOnScreen window;
    auto& e = *window.editor;
    const editortest::Probe probe (e);
    const std::pair<compui::PrecisionKnob*, double> knobs[] = {
        { probe.knob (ParamIds::input), 0.0 },          { probe.knob (ParamIds::threshold), -18.0 },
        { probe.knob (ParamIds::peakReduction), 40.0 }, { probe.knob (ParamIds::ratio), 4.0 },
        { probe.knob (ParamIds::knee), 6.0 },           { probe.knob (ParamIds::attack), 35.0 },
        { probe.knob (ParamIds::release), 50.0 },       { probe.knob (ParamIds::mix), 100.0 },
        { probe.knob (ParamIds::output), 0.0 },         { probe.knob (ParamIds::scHpf), 20.0 },
        { probe.knob (ParamIds::link), 100.0 },
    };
    // The time knobs take a new feel with every character; the reset value stays the parameter's.
    for (const auto mode : { CompressorMode::Tube, CompressorMode::Fet, CompressorMode::Opto, CompressorMode::Clean })
    {
        // Each mode is settled before reading, so the double-click value is the one after that
        // mode's knob setup.
        window.settleIn (mode);
        for (const auto& [knob, value] : knobs)
            EXPECT_DOUBLE_EQ (knob->slider.getDoubleClickReturnValue(), value)
                << knob->slider.getName() << " mode " << mode;
    }
}

TEST (EditorProbe, FindsEachControlByTheParameterItEdits)
{
    EditorOnScreen window (false);
    const auto probe = window.probe();

    for (const auto* id :
         { ParamIds::input, ParamIds::threshold, ParamIds::peakReduction, ParamIds::ratio, ParamIds::knee,
           ParamIds::attack, ParamIds::release, ParamIds::mix, ParamIds::output, ParamIds::scHpf, ParamIds::link })
    {
        auto* knob = probe.knob (id);
        ASSERT_NE (knob, nullptr) << id;
        // Each knob's value box is identified by the id of the parameter it edits.
        EXPECT_EQ (knob->valueBox.getComponentID(), id);
    }

    // A click on each toggle switches exactly its own parameter.
    for (const auto* id :
         { ParamIds::bypass, ParamIds::extSc, ParamIds::scListen, ParamIds::autoGain, ParamIds::autoRelease })
    {
        auto* button = probe.button (id);
        ASSERT_NE (button, nullptr) << id;
        button->triggerClick();
        // Runs the message loop for 20 ms so the click reaches the parameter before the values are
        // read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        for (const auto* other : ParamIds::all)
        {
            if (window.processor.apvts.getParameter (other)->isBoolean())
            {
                // Of all the boolean parameters, only the clicked one may be on. This relies on
                // every toggle starting off.
                EXPECT_EQ (window.plainValue (other) > 0.5f, juce::String (other) == id) << id << " clicked, " << other;
            }
        }
        // A second click turns the toggle back off, so the next id starts from all off.
        button->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    ASSERT_NE (probe.selector (ParamIds::mode), nullptr);
    ASSERT_NE (probe.selector (ParamIds::fetRatio), nullptr);
    EXPECT_NE (probe.selector (ParamIds::mode), probe.selector (ParamIds::fetRatio));

    // Looking up a control of the wrong kind, or an unknown id, gives null rather than another
    // control.
    EXPECT_EQ (probe.knob (ParamIds::bypass), nullptr);
    EXPECT_EQ (probe.button (ParamIds::mix), nullptr);
    EXPECT_EQ (probe.selector ("nothing"), nullptr);
}
