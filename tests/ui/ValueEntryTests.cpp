/*
 * Tests for parseFloatValue and for ParameterValueEntry, a component that shows a parameter's
 * value, opens a text editor for typing an exact value, and steps the value by wheel or arrow
 * keys. The fixture builds one entry on RecordingProcessor's threshold parameter, with dB text
 * functions and a 1.0/0.1 step feel. Each test drives the entry through mouse, key and focus
 * calls, pumping the message loop where the editor posts its callbacks. It then checks the
 * recorded begin/value/end events, the parameter value and the editor state. The fixture's
 * destructor destroys the entry before checking that gestures are balanced, so that any series
 * still open is ended first.
 */
#include "MouseEvents.h"
#include "RecordingProcessor.h"
#include "ui-kit/ui/ParameterValueEntry.h"
#include "ui-kit/ui/ParseFloatValue.h"

#include <gtest/gtest.h>

#include <cmath>

using rarozed::ui::FeelSettings;
using rarozed::ui::ParameterValueEntry;
using rarozed::ui::parseFloatValue;
using uitest::ParameterEvent;
using namespace uitest;

// The cases show that the suffix matches in any letter case and with or without a space before it.
// Surrounding blanks are trimmed, a leading dot is accepted, and a value right at the top of the
// float range still parses.
TEST (ParseFloatValue, AcceptsNumbersWithOrWithoutTheUnit)
{
    struct Case
    {
        const char* text;
        float value;
    };
    for (const auto& c : { Case { "-12 dB", -12.0f }, Case { "-12dB", -12.0f }, Case { "-12 db", -12.0f },
                           Case { "  -12  ", -12.0f }, Case { "+3.5", 3.5f }, Case { "1e3", 1000.0f },
                           Case { ".5 DB", 0.5f }, Case { "3.4028234e38", 3.4028234e38f } })
    {
        const auto parsed = parseFloatValue (c.text, "dB");
        ASSERT_TRUE (parsed.has_value()) << c.text;
        EXPECT_FLOAT_EQ (*parsed, c.value) << c.text;
    }
}

TEST (ParseFloatValue, RefusesTextsThatAreNoFloat)
{
    // Refused cases include magnitudes past the float range ("1e40", "3.5e38") and a value that
    // underflows ("1e-400"). Also refused are the non-finite words, a doubled suffix, a comma as
    // the decimal mark and a blank between the sign and the digits.
    for (const char* text : { "12abc", "abc", "", "   ", "dB", "1e40", "-1e40", "1e-400", "inf", "-inf", "nan",
                              "12 dB dB", "1,5", "- 12", "3.5e38" })
        EXPECT_FALSE (parseFloatValue (text, "dB").has_value()) << text;
    // Without a suffix, units are not stripped.
    EXPECT_FALSE (parseFloatValue ("-12 dB", {}).has_value());
}

namespace
{
class ValueEntry : public testing::Test
{
protected:
    // With coarseStep 1.0 and fineStep 0.1, one wheel notch or arrow press moves 1 dB, and with
    // shift it moves 0.1 dB. For example, -20 goes up one notch to -19, then a shifted notch down
    // gives -19.1.
    ValueEntry()
    {
        // One decimal plus " dB" makes the default -20 show as "-20.0 dB", and it also forms the
        // range ends in the error message.
        entry->setTextFunctions ([] (float v) { return juce::String (v, 1) + " dB"; },
                                 [] (const juce::String& t) { return parseFloatValue (t, "dB"); });
        FeelSettings feel;
        feel.gridKind = 1;
        feel.coarseStep = 1.0;
        feel.fineStep = 0.1;
        entry->setFeel (feel);
        entry->setBounds (0, 0, 120, 44);
        // This counts every gesture start seen by the owner. Five wheel notches give five starts
        // even though the processor records only one begin.
        entry->onGestureStart = [this] { ++gestureStarts; };
    }

    ~ValueEntry() override
    {
        entry.reset();
        EXPECT_TRUE (processor.gesturesBalanced());
    }

    // The tests reach the entry's own editor through this accessor.
    juce::TextEditor& editor() { return entry->getTextEditor(); }

    // The text field reports typing, return, escape and focus loss through the message loop.
    void type (const juce::String& text)
    {
        // Selecting everything first makes the inserted text replace the shown value instead of
        // adding to it.
        editor().selectAll();
        editor().insertTextAtCaret (text);
        pumpFor (5);
    }

    bool pressOnEditor (int keyCode)
    {
        // The result tells whether the editor consumed the key. Return counts as consumed even
        // when the commit is refused.
        const auto consumed = editor().keyPressed (juce::KeyPress (keyCode));
        pumpFor (5);
        return consumed;
    }

    void editorLosesFocus()
    {
        editor().focusLost (juce::Component::focusChangedByMouseClick);
        pumpFor (5);
    }

    void wheel (float deltaY, std::int64_t timeMs, int mods = 0)
    {
        // Each wheel event lands at (20, 20), inside the 120x44 box, and carries the given time as
        // its event time.
        entry->mouseWheelMove (mouseEventOn (*entry, { 20.0f, 20.0f }, mods, timeMs), notch (deltaY));
    }

    RecordingProcessor processor;
    // Declared after processor, so the threshold parameter exists when the entry is built.
    std::unique_ptr<ParameterValueEntry> entry = std::make_unique<ParameterValueEntry> (
        *processor.threshold, "Threshold", "THRESHOLD — level where it starts");
    int gestureStarts = 0;
};
} // namespace

TEST_F (ValueEntry, ShowsTheParameterAndFollowsIt)
{
    // The threshold starts at its default of -20 dB.
    EXPECT_FLOAT_EQ (entry->getPlainValue(), -20.0f);
    processor.threshold->setValueNotifyingHost (processor.threshold->convertTo0to1 (-33.3f));
    EXPECT_NEAR (entry->getPlainValue(), -33.3f, 1e-4f);
    EXPECT_EQ (entry->getName(), "Threshold");
    EXPECT_EQ (editor().getName(), "Threshold exact value");
}

TEST_F (ValueEntry, TypedValueIsSetAsOneGesture)
{
    entry->mouseDown (mouseEventOn (*entry, { 20, 20 }, leftButton));
    ASSERT_TRUE (entry->isEditing());
    EXPECT_EQ (gestureStarts, 1);
    EXPECT_EQ (editor().getText(), "-20.0 dB");

    // "-12.34 db" snaps to -12.3 once it is set.
    type ("-12.34 db");
    EXPECT_TRUE (pressOnEditor (juce::KeyPress::returnKey));
    EXPECT_FALSE (entry->isEditing());
    EXPECT_FALSE (editor().isVisible());
    EXPECT_NEAR (processor.threshold->get(), -12.3f, 1e-4f); // snapped to the parameter's interval
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.count (ParameterEvent::value), 1);
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
}

TEST_F (ValueEntry, UnchangedOrEqualTextClosesWithoutAGesture)
{
    // An empty string leaves the shown "-20.0 dB" untouched. "-20" and "-20.00 dB" parse to the
    // current -20, so each commit succeeds without starting a gesture.
    for (const juce::String text : { "", "-20", "-20.00 dB" })
    {
        entry->openEditor();
        if (text.isNotEmpty())
            type (text);
        EXPECT_TRUE (entry->commitEditor()) << text;
        EXPECT_FALSE (entry->isEditing()) << text;
    }
    EXPECT_TRUE (processor.events.empty());
}

TEST_F (ValueEntry, OutOfRangeValueShowsTheMessageAndKeepsTheEditorOpen)
{
    entry->openEditor();
    // 5 dB lies above the 0 dB top of the -60..0 range.
    type ("5");
    EXPECT_FALSE (entry->commitEditor());
    EXPECT_TRUE (entry->isEditing());
    EXPECT_TRUE (entry->isShowingError());
    EXPECT_EQ (editor().getText(), "5");
    EXPECT_EQ (editor().getTooltip(), "Invalid value. Enter -60.0 dB to 0.0 dB");
    EXPECT_EQ (entry->getDescription(), "Invalid value. Enter -60.0 dB to 0.0 dB");

    // Return keeps it open too; changing the text removes the error; escape discards the text.
    EXPECT_TRUE (pressOnEditor (juce::KeyPress::returnKey));
    EXPECT_TRUE (entry->isShowingError());
    type ("-5");
    EXPECT_FALSE (entry->isShowingError());
    // Clearing the error gives the editor back the entry's own tooltip.
    EXPECT_EQ (editor().getTooltip(), entry->getTooltip());
    EXPECT_TRUE (entry->getDescription().isEmpty());
    pressOnEditor (juce::KeyPress::escapeKey);
    EXPECT_FALSE (entry->isEditing());
    EXPECT_FLOAT_EQ (processor.threshold->get(), -20.0f);
    EXPECT_TRUE (processor.events.empty());
}

TEST_F (ValueEntry, RefusedTextsNeverReachTheParameter)
{
    // "-60.1" and "0.01" fall just outside -60..0. Closing the editor clears the error each time.
    for (const char* text : { "12abc", "abc", "1e40", "1e-400", "inf", "-60.1", "0.01" })
    {
        entry->openEditor();
        type (text);
        EXPECT_FALSE (entry->commitEditor()) << text;
        EXPECT_TRUE (entry->isShowingError()) << text;
        entry->closeEditor();
        EXPECT_FALSE (entry->isShowingError()) << text;
    }
    for (const char* text : { "-60", "0 dB" }) // both ends are inside
    {
        entry->openEditor();
        type (text);
        EXPECT_TRUE (entry->commitEditor()) << text;
    }
    // Only the two accepted commits reach the parameter, each as its own gesture, and the last one
    // leaves 0 dB.
    EXPECT_FLOAT_EQ (processor.threshold->get(), 0.0f);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 2);
}

TEST_F (ValueEntry, FocusLossCommitsAValidTextAndDiscardsAnInvalidOne)
{
    entry->openEditor();
    type ("-7");
    // Losing focus with valid text commits it, the same as return does.
    editorLosesFocus();
    EXPECT_FALSE (entry->isEditing());
    EXPECT_FLOAT_EQ (processor.threshold->get(), -7.0f);

    entry->openEditor();
    type ("nonsense");
    // Losing focus with unparsable text closes the editor silently and leaves -7.
    editorLosesFocus();
    EXPECT_FALSE (entry->isEditing());
    EXPECT_FALSE (entry->isShowingError());
    EXPECT_FLOAT_EQ (processor.threshold->get(), -7.0f);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
}

TEST_F (ValueEntry, RefusingGateKeepsTheEditorOpenOnFocusLoss)
{
    entry->openEditor();
    type ("-7");
    // Once the gate returns false, focus loss neither commits nor closes the editor.
    entry->canInteract = [] { return false; };
    editorLosesFocus();
    EXPECT_TRUE (entry->isEditing());
    EXPECT_FALSE (entry->commitEditor());
    entry->closeEditor();
    EXPECT_TRUE (processor.events.empty());
    gestureStarts = 0;

    // Nothing opens or steps while the gate refuses; arrows are still consumed.
    entry->mouseDown (mouseEventOn (*entry, { 20, 20 }, leftButton));
    EXPECT_FALSE (entry->isEditing());
    wheel (0.42f, 1000);
    EXPECT_TRUE (entry->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (processor.events.empty());
    EXPECT_EQ (gestureStarts, 0);
}

TEST_F (ValueEntry, WheelStepsAreOneGestureEndingAfterTheQuietTime)
{
    const auto t0 = juce::Time::currentTimeMillis();
    juce::uint32 beforeLast = 0, afterLast = 0;
    // Five notches 100 ms apart are meant to stay inside one series: one begin, five values, and
    // -20 + 5 x 1 = -15.
    for (int i = 0; i < 5; ++i)
    {
        beforeLast = juce::Time::getMillisecondCounter();
        wheel (0.42f, t0 + 100 * i);
        afterLast = juce::Time::getMillisecondCounter();
        pumpFor (100);
    }
    // The series ends from a timer, so the loop is pumped until the end event arrives.
    ASSERT_TRUE (pumpUntil ([&] { return processor.count (ParameterEvent::end) > 0; }));
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.values (0).size(), 5u);
    EXPECT_FLOAT_EQ (processor.threshold->get(), -15.0f);
    const auto end = processor.events.back().counterMs;
    // The end comes at least quietMs after the last notch, and at most quietMs plus one check
    // period and some slack after it.
    EXPECT_GE (end - beforeLast, quietMs);
    EXPECT_LE (end - afterLast, quietMs + checkPeriodMs + schedulingSlackMs);
    EXPECT_EQ (gestureStarts, 5);
}

TEST_F (ValueEntry, LeavingTheBoxEndsTheWheelSeriesAtOnce)
{
    wheel (0.42f, 1000);
    wheel (-0.42f, 1050, shiftKey);
    // -20 + 1 - 0.1 = -19.1.
    EXPECT_NEAR (processor.threshold->get(), -19.1f, 1e-4f);
    // x = 200 lies outside the 120-wide box, so the exit ends the series immediately rather than
    // after the quiet time.
    entry->mouseExit (mouseEventOn (*entry, { 200, 20 }, 0));
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
    wheel (0.42f, 1100);
    // Focus loss ends the second series the same way.
    entry->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 2);
    EXPECT_EQ (processor.count (ParameterEvent::end), 2);
}

TEST_F (ValueEntry, WheelIsIgnoredWhileEditingOrWithAButtonHeld)
{
    // The wheel is ignored with a button held, while the editor is open and while the entry is
    // disabled.
    wheel (0.42f, 1000, leftButton);
    entry->openEditor();
    wheel (0.42f, 2000);
    entry->closeEditor();
    entry->setEnabled (false);
    wheel (0.42f, 3000);
    EXPECT_TRUE (processor.events.empty());
}

TEST_F (ValueEntry, ArrowKeysStepThroughTheCoalescer)
{
    using KP = juce::KeyPress;
    struct Case
    {
        int key;
        int mods;
        bool consumed;
        float expected;
    };
    // Right and left behave like up and down. The left press from -18.1 is expected to land on
    // -19.0, not -19.1. Ctrl+up and a letter are not consumed and leave the value unchanged.
    const Case cases[] = {
        { KP::upKey, 0, true, -19.0f },          { KP::rightKey, 0, true, -18.0f },
        { KP::downKey, shiftKey, true, -18.1f }, { KP::leftKey, 0, true, -19.0f },
        { KP::upKey, ctrlKey, false, -19.0f },   { 'a', 0, false, -19.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (entry->keyPressed (KP (c.key, juce::ModifierKeys (c.mods), 0)), c.consumed) << c.key;
        EXPECT_NEAR (processor.threshold->get(), c.expected, 1e-4f) << c.key;
    }
    entry->closeEditor();
    // Return on the entry itself opens the editor.
    EXPECT_TRUE (entry->keyPressed (KP (KP::returnKey)));
    EXPECT_TRUE (entry->isEditing()); // opening the editor ended the series first
    // All four steps above made up a single gesture.
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
    EXPECT_TRUE (entry->keyPressed (KP (KP::escapeKey)));
    EXPECT_FALSE (entry->isEditing());
}

TEST_F (ValueEntry, ResetClickSetsTheParametersDefaultAsOneGesture)
{
    processor.threshold->setValueNotifyingHost (processor.threshold->convertTo0to1 (-45.0f));
    processor.events.clear();
    auto feel = FeelSettings {};
    feel.resetValue = -3.0; // not used by the entry's reset
    entry->setFeel (feel);

    // A ctrl-click sets the parameter's own default of -20, not feel.resetValue, as one gesture.
    entry->mouseDown (mouseEventOn (*entry, { 20, 20 }, leftButton | ctrlKey));
    EXPECT_FALSE (entry->isEditing());
    EXPECT_FLOAT_EQ (processor.threshold->get(), -20.0f);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
    EXPECT_EQ (gestureStarts, 1);

    // Already at the default: nothing is sent. A right click does nothing at all.
    entry->mouseDown (mouseEventOn (*entry, { 20, 20 }, leftButton | ctrlKey));
    entry->mouseDown (mouseEventOn (*entry, { 20, 20 }, rightButton));
    // Only the first reset's begin, value and end were recorded.
    EXPECT_EQ (processor.events.size(), 3u);
    EXPECT_FALSE (entry->isEditing());
}

TEST_F (ValueEntry, OwnerDestroyingTheEntryFromGestureStartIsSafe)
{
    using Action = std::function<void (ParameterValueEntry&)>;
    const Action actions[] = {
        [] (ParameterValueEntry& e) {
            e.mouseDown (mouseEventOn (e, { 20, 20 }, leftButton));
        },
        [] (ParameterValueEntry& e) {
            e.mouseDown (mouseEventOn (e, { 20, 20 }, leftButton | ctrlKey));
        },
        [] (ParameterValueEntry& e) {
            e.mouseWheelMove (mouseEventOn (e, { 20, 20 }, 0, 1000), notch (0.42f));
        },
        [] (ParameterValueEntry& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); },
    };
    for (const auto& action : actions)
    {
        entry = std::make_unique<ParameterValueEntry> (*processor.threshold, "Threshold", "");
        // The callback destroys the entry from inside the call. Each action must then return
        // without touching the entry, and the empty event list shows this happens before any
        // parameter gesture begins.
        entry->onGestureStart = [this] { entry.reset(); };
        action (*entry);
        EXPECT_EQ (entry, nullptr);
    }
    EXPECT_TRUE (processor.events.empty());
}

TEST_F (ValueEntry, DestroyingTheEntryEndsAWheelSeriesAndCommitsNothing)
{
    wheel (0.42f, 1000);
    // The typed "-3" is never committed, so destroying the entry leaves the wheel's -19.
    entry->openEditor(); // ends the series
    type ("-3");
    entry.reset();
    EXPECT_FLOAT_EQ (processor.threshold->get(), -19.0f);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
}

TEST_F (ValueEntry, DisablingClosesTheEditor)
{
    entry->openEditor();
    type ("-3");
    // Disabling discards the typed text, and openEditor does nothing while the entry is disabled.
    entry->setEnabled (false);
    EXPECT_FALSE (entry->isEditing());
    entry->openEditor();
    EXPECT_FALSE (entry->isEditing());
    EXPECT_TRUE (processor.events.empty());
}

TEST_F (ValueEntry, ScaleIsClampedAndLaysOutTheEditor)
{
    struct Case
    {
        float asked;
        float used;
    };
    // The scale is clamped to 0.75..2.5.
    for (const auto& c : { Case { 0.5f, 0.75f }, Case { 3.0f, 2.5f }, Case { 1.3f, 1.3f } })
    {
        entry->setUiScale (c.asked);
        EXPECT_FLOAT_EQ (entry->getUiScale(), c.used);
    }

    entry->setUiScale (1.0f);
    // At scale 1 the editor is inset 5 px at the sides and 3 px at top and bottom, below a 15 px
    // caption: 120 - 10 = 110 wide and 44 - 6 - 15 = 23 tall.
    EXPECT_EQ (editor().getBounds(), juce::Rectangle<int> (5, 3 + 15, 110, 44 - 6 - 15));
    entry->showCaption = false;
    entry->resized();
    EXPECT_EQ (editor().getBounds(), juce::Rectangle<int> (5, 3, 110, 38));
    entry->openEditor();
    type ("99");
    entry->commitEditor(); // the error mark takes room beside a caption-less editor
    // The error mark takes 110 - 94 = 16 px of width.
    EXPECT_EQ (editor().getBounds(), juce::Rectangle<int> (5, 3, 94, 38));
}

TEST_F (ValueEntry, PaintsCaptionValueAndErrorState)
{
    const auto dir = juce::File (VOROVI_TEST_OUTPUT_DIR);
    dir.createDirectory();
    entry->setBounds (0, 0, 150, 48);

    auto snapshot = [&] (const char* fileName)
    {
        // The snapshot at scale 2 turns the 150x48 box into a 300x96 image, so x = 150 is its
        // horizontal middle.
        const auto image = entry->createComponentSnapshot (entry->getLocalBounds(), true, 2.0f);
        juce::PNGImageFormat png;
        auto file = dir.getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk());
        png.writeImageToStream (image, out);
        return image;
    };

    const auto shown = snapshot ("value-entry-shown.png");
    // The background fill sits in the middle of the box, the text colour somewhere in the value row.
    EXPECT_EQ (shown.getPixelAt (150, 5).getRed(), 0x14);
    entry->openEditor();
    type ("12");
    entry->commitEditor();
    const auto error = snapshot ("value-entry-error.png");
    // The error state changes the pixel near the top edge at the middle column.
    EXPECT_EQ (error.getPixelAt (150, 1).getARGB() != shown.getPixelAt (150, 1).getARGB(), true);
}

TEST (ValueEntryDefaults, FormatsWithTheParametersTextAndParsesPlainNumbers)
{
    RecordingProcessor processor;
    // Without text functions, the entry shows the parameter's own text and accepts only plain
    // numbers.
    ParameterValueEntry entry (*processor.threshold, "Threshold", {});
    entry.openEditor();
    EXPECT_EQ (entry.getTextEditor().getText(), "-20.0");

    entry.getTextEditor().setText ("-12 dB", false); // no unit is stripped by default
    EXPECT_FALSE (entry.commitEditor());
    EXPECT_EQ (entry.getDescription(), "Invalid value. Enter -60.0 to 0.0");

    entry.getTextEditor().setText (" -12.54 ", false);
    EXPECT_TRUE (entry.commitEditor());
    // " -12.54 " is trimmed and snaps to -12.5.
    EXPECT_NEAR (processor.threshold->get(), -12.5f, 1e-4f);
    EXPECT_EQ (processor.count (ParameterEvent::begin), 1);
    EXPECT_EQ (processor.count (ParameterEvent::end), 1);
}
