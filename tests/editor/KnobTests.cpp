/*
 * Checks how a PrecisionKnob talks to the host. A wheel series must become one gesture, a reset
 * must be exactly begin, value and end, and anything that stops an interaction must end an open
 * gesture at once. Moving between the slider and the value box must hand over cleanly, and a knob
 * without a parameter must stay inert. Most tests use the ThresholdKnob fixture, which builds the
 * THRESHOLD knob in mode 3. Its destructor destroys the knob and then requires every recorded
 * gesture to be balanced. Other tests cover the layout in both arrangements, titles and colours.
 */
#include "KnobTestSupport.h"

#include <gtest/gtest.h>

using namespace knobtest;
using namespace uitest;
using compui::PrecisionKnob;

namespace
{
// This is computed during static initialisation from the parameter list, so it is -1 if threshold
// were ever missing from ParamIds::all.
const int thresholdIndex = parameterIndex (ParamIds::threshold);

// The THRESHOLD knob in CLEAN, as the editor builds it, with a host listening.
class ThresholdKnob : public testing::Test
{
protected:
    // Counts each interaction the knob reports starting, which lets tests tell how many separate
    // interactions a sequence of events began.
    ThresholdKnob()
    {
        knob().onInteraction = [this] { ++interactions; };
    }

    // The knob is destroyed before the balance check, so any gesture still open is closed by its
    // destructor and is counted.
    ~ThresholdKnob() override
    {
        k.reset();
        EXPECT_TRUE (host.balanced());
    }

    PrecisionKnob& knob() { return *k->knob; }
    PrecisionKnob::CoordinatedSlider& slider() { return knob().slider; }
    rarozed::ui::ParameterValueEntry& box() { return knob().valueBox; }
    float threshold() { return plainValue (processor, ParamIds::threshold); }

    // Events are stamped with the current time; the click count lets double-click sequences be
    // built.
    juce::MouseEvent on (juce::Component& c, juce::Point<float> p, int mods, int clicks = 1)
    {
        return mouseEventOn (c, p, mods, juce::Time::currentTimeMillis(), clicks);
    }

    // Dragging upward lowers y by the given number of pixels from a point inside the slider, which
    // raises the value of a vertical-drag rotary knob.
    void pressAndDragUp (float pixels)
    {
        slider().mouseDown (on (slider(), dragStart, leftButton));
        slider().mouseDrag (on (slider(), dragStart - juce::Point<float> (0.0f, pixels), leftButton));
    }

    // Each call is one wheel notch; the caller supplies the timestamp, so the spacing between
    // notches in a series is controlled.
    void wheelOn (juce::Component& c, std::int64_t timeMs, float deltaY = 0.42f)
    {
        c.mouseWheelMove (mouseEventOn (c, { 5.0f, 5.0f }, 0, timeMs), notch (deltaY));
    }

    CompressorAudioProcessor processor;
    HostRecorder host { processor };
    // Row 1 is THRESHOLD, built with mode 3's feel and starting at its -18 dB default.
    std::unique_ptr<KnobInParent> k = std::make_unique<KnobInParent> (processor, knobTable()[1], 3);
    // At 120 x 160 the slider occupies (0, 18, 120, 109), so this point falls on it.
    const juce::Point<float> dragStart { 60.0f, 60.0f };
    int interactions = 0;
};
} // namespace

// Three notches 100 ms apart, each a 1 dB coarse step: -18 becomes -15. This gives one begin and
// three values, and the end arrives only once the message loop runs and the series times out.
TEST_F (ThresholdKnob, WheelSeriesIsOneHostGesture)
{
    const auto start = juce::Time::currentTimeMillis();
    for (int i = 0; i < 3; ++i)
        wheelOn (slider(), start + 100 * i);
    EXPECT_EQ (interactions, 1); // the series started once
    EXPECT_FLOAT_EQ (threshold(), -15.0f);
    EXPECT_EQ (host.count (ParameterEvent::begin, thresholdIndex), 1);
    EXPECT_EQ (host.count (ParameterEvent::value, thresholdIndex), 3);
    EXPECT_EQ (host.count (ParameterEvent::end, thresholdIndex), 0);
    ASSERT_TRUE (pumpUntil ([this] { return host.count (ParameterEvent::end) == 1; }));

    // The same on the value box: a series of its own.
    host.events.clear();
    // Negative notches on the box step back down, so -15 becomes -18 again in a series of its own.
    for (int i = 0; i < 3; ++i)
        wheelOn (box(), start + 1000 + 100 * i, -0.42f);
    EXPECT_FLOAT_EQ (threshold(), -18.0f);
    ASSERT_TRUE (pumpUntil ([this] { return host.count (ParameterEvent::end) == 1; }));
    EXPECT_EQ (host.count (ParameterEvent::begin), 1);
    EXPECT_EQ (host.count (ParameterEvent::value), 3);
}

// Each way of resetting must move -40 to the -18 default as one value wrapped in exactly one begin
// and one end.
TEST_F (ThresholdKnob, ResetGesturesAreOneBeginValueEnd)
{
    struct Case
    {
        const char* name;
        std::function<void()> gesture;
    };
    const Case cases[] = {
        { "double-click",
          [this]
          {
              slider().mouseDown (on (slider(), dragStart, leftButton, 1));
              slider().mouseUp (on (slider(), dragStart, 0, 1));
              slider().mouseDown (on (slider(), dragStart, leftButton, 2));
              slider().mouseUp (on (slider(), dragStart, 0, 2));
              // The event order follows a real double-click: two press and release pairs, the
              // second with a click count of 2, then the double-click callback.
              slider().mouseDoubleClick (on (slider(), dragStart, leftButton, 2));
          } },
        { "alt-click",
          [this]
          {
              slider().mouseDown (on (slider(), dragStart, leftButton | altKey));
              slider().mouseUp (on (slider(), dragStart, altKey));
          } },
        { "reset click of this host",
          [this]
          {
              slider().mouseDown (on (slider(), dragStart, leftButton | rarozed::ui::getModifierMasks().reset));
              slider().mouseUp (on (slider(), dragStart, rarozed::ui::getModifierMasks().reset));
          } },
    };
    for (const auto& c : cases)
    {
        // Start from -40 so the reset visibly moves the value.
        setPlain (processor, ParamIds::threshold, -40.0f);
        host.events.clear();
        c.gesture();
        EXPECT_FLOAT_EQ (threshold(), -18.0f) << c.name;
        ASSERT_EQ (host.count (ParameterEvent::value), 1) << c.name;
        // The value sits alone inside its gesture.
        const auto at = std::find_if (host.events.begin(), host.events.end(),
                                      [] (const ParameterEvent& e) { return e.kind == ParameterEvent::value; });
        // This guard makes the checks of the neighbours at at - 1 and at + 1 valid dereferences.
        ASSERT_TRUE (at != host.events.begin() && at + 1 != host.events.end()) << c.name;
        EXPECT_EQ ((at - 1)->kind, ParameterEvent::begin) << c.name;
        EXPECT_EQ ((at + 1)->kind, ParameterEvent::end) << c.name;
        EXPECT_TRUE (host.balanced()) << c.name;
    }
}

// With resetOnDoubleClick turned off, none of alt-click, the host's reset-modifier click or a
// double-click changes the 30 % value or sends any value.
TEST (KnobReset, AKnobWithoutResetIgnoresDoubleAndAltClicks)
{
    CompressorAudioProcessor processor;
    HostRecorder host (processor);
    auto feel = compui::makeKnobFeel (ParamIds::mix, 3);
    feel.resetOnDoubleClick = false;
    juce::Component parent;
    PrecisionKnob knob (processor.apvts, ParamIds::mix, "MIX", 100.0, feel, false);
    knob.setBounds (0, 0, 120, 160);
    parent.addAndMakeVisible (knob);
    setPlain (processor, ParamIds::mix, 30.0f);
    host.events.clear();

    auto& slider = knob.slider;
    const juce::Point<float> p (60.0f, 60.0f);
    slider.mouseDown (mouseEventOn (slider, p, leftButton | altKey));
    slider.mouseUp (mouseEventOn (slider, p, altKey));
    slider.mouseDown (mouseEventOn (slider, p, leftButton | rarozed::ui::getModifierMasks().reset));
    slider.mouseUp (mouseEventOn (slider, p, 0));
    slider.mouseDoubleClick (mouseEventOn (slider, p, leftButton, juce::Time::currentTimeMillis(), 2));
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::mix), 30.0f);
    EXPECT_EQ (host.count (ParameterEvent::value), 0);
    EXPECT_TRUE (host.balanced());
}

// Each way the knob can drop out of an interaction must send exactly one end immediately, not on
// the next mouse event.
TEST_F (ThresholdKnob, DestroyingHidingOrDisablingMidDragEndsTheGestureAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> interrupt;
    };
    const Case cases[] = {
        { "hidden", [this] { knob().setVisible (false); } },
        { "disabled", [this] { knob().setEnabled (false); } },
        { "parent disabled", [this] { k->parent.setEnabled (false); } },
        { "destroyed", [this] { k->knob.reset(); } },
    };
    for (const auto& c : cases)
    {
        // A fresh knob is built for each case, because the destroyed case leaves k->knob null.
        k = std::make_unique<KnobInParent> (processor, knobTable()[1], 3);
        host.events.clear();
        pressAndDragUp (40.0f);
        ASSERT_EQ (host.count (ParameterEvent::begin), 1) << c.name;
        ASSERT_GT (host.count (ParameterEvent::value), 0) << c.name;
        ASSERT_EQ (host.count (ParameterEvent::end), 0) << c.name;
        c.interrupt();
        EXPECT_EQ (host.count (ParameterEvent::end), 1) << c.name;
        EXPECT_TRUE (host.balanced()) << c.name;
        // After the destroyed case there is no slider left to send the rest of the press to.
        if (k->knob != nullptr)
        {
            // The rest of the press moves nothing and opens nothing.
            const auto held = threshold();
            // These drag and release events stand for the rest of a press that was cut off; they
            // must neither move the value nor open a new gesture.
            slider().mouseDrag (on (slider(), dragStart - juce::Point<float> (0.0f, 120.0f), leftButton));
            slider().mouseUp (on (slider(), dragStart - juce::Point<float> (0.0f, 120.0f), 0));
            EXPECT_EQ (threshold(), held) << c.name;
            EXPECT_EQ (host.count (ParameterEvent::begin), 1) << c.name;
        }
    }
}

// endInteraction closes a drag, so later drag events do nothing. It shuts an open value editor
// without applying its typed text, and it ends an open wheel series on either part.
TEST_F (ThresholdKnob, EndInteractionEndsADragAndClosesTheValueBoxUnapplied)
{
    pressAndDragUp (40.0f);
    const auto dragged = threshold();
    EXPECT_NE (dragged, -18.0f);
    knob().endInteraction();
    EXPECT_EQ (host.count (ParameterEvent::end), 1);
    slider().mouseDrag (on (slider(), dragStart - juce::Point<float> (0.0f, 90.0f), leftButton));
    EXPECT_EQ (threshold(), dragged);
    slider().mouseUp (on (slider(), dragStart, 0));

    host.events.clear();
    box().openEditor();
    // The text is typed but not committed; closing the editor must drop it, so no events follow.
    box().getTextEditor().setText ("-6 dB", true);
    knob().endInteraction();
    EXPECT_FALSE (box().isEditing());
    EXPECT_EQ (threshold(), dragged);
    EXPECT_TRUE (host.events.empty());

    // Open wheel series of both parts end at once too.
    const auto t = juce::Time::currentTimeMillis();
    wheelOn (slider(), t);
    knob().endInteraction();
    EXPECT_EQ (host.count (ParameterEvent::end), 1);
    wheelOn (box(), t + 100);
    knob().endInteraction();
    EXPECT_EQ (host.count (ParameterEvent::end), 2);
    // Each wheel series opened its own gesture, so there are two begins that match the two ends.
    EXPECT_EQ (host.count (ParameterEvent::begin), 2);
}

// Pressing the box mid-drag ends the drag at its current value and opens the editor, which gives
// two interactions: the drag and the box.
TEST_F (ThresholdKnob, ClickingIntoTheValueBoxDuringADragHandsOver)
{
    pressAndDragUp (40.0f);
    const auto dragged = threshold();
    box().mouseDown (on (box(), { 10.0f, 10.0f }, leftButton));
    EXPECT_TRUE (box().isEditing());
    EXPECT_EQ (host.count (ParameterEvent::end), 1); // the drag ended where it was
    EXPECT_EQ (threshold(), dragged);

    // The button is still down on the slider: moving further does not move the knob.
    slider().mouseDrag (on (slider(), dragStart - juce::Point<float> (0.0f, 140.0f), leftButton));
    slider().mouseUp (on (slider(), dragStart - juce::Point<float> (0.0f, 140.0f), 0));
    EXPECT_EQ (threshold(), dragged);
    EXPECT_EQ (host.count (ParameterEvent::begin), 1);
    EXPECT_EQ (interactions, 2);
}

TEST_F (ThresholdKnob, PressingTheSliderEndsTheValueBoxsEditsFirst)
{
    // Typed text is dropped, not applied.
    box().openEditor();
    box().getTextEditor().setText ("-6 dB", true);
    slider().mouseDown (on (slider(), dragStart, leftButton));
    EXPECT_FALSE (box().isEditing());
    EXPECT_FLOAT_EQ (threshold(), -18.0f);
    slider().mouseUp (on (slider(), dragStart, 0));

    // A wheel series on the box ends before the slider's drag begins.
    host.events.clear();
    wheelOn (box(), juce::Time::currentTimeMillis());
    pressAndDragUp (30.0f);
    slider().mouseUp (on (slider(), dragStart, 0));
    // Runs of the same kind are collapsed, so a drag's many value events count as one and only the
    // order of gestures is compared.
    std::vector<ParameterEvent::Kind> kinds;
    for (const auto& e : host.events)
        if (kinds.empty() || kinds.back() != e.kind)
            kinds.push_back (e.kind);
    EXPECT_EQ (kinds, (std::vector<ParameterEvent::Kind> { ParameterEvent::begin, ParameterEvent::value,
                                                           ParameterEvent::end, ParameterEvent::begin,
                                                           ParameterEvent::value, ParameterEvent::end }));
    EXPECT_EQ (interactions, 4);
}

// A normal knob stacks the title, slider and value box; a utility knob places them in a row. Scale
// resizes the title and box, and when space runs short the box gets zero height or width rather
// than negative bounds.
TEST (KnobLayout, TitleKnobAndValueBoxInBothLayouts)
{
    struct Case
    {
        bool utility;
        int w, h;
        float scale;
        juce::Rectangle<int> label, slider, box;
    };
    const Case cases[] = {
        { false, 120, 160, 1.0f, { 0, 0, 120, 18 }, { 0, 18, 120, 109 }, { 7, 132, 106, 28 } },
        { false, 120, 160, 1.35f, { 0, 0, 120, 24 }, { 0, 24, 120, 91 }, { 9, 122, 102, 38 } },
        { false, 200, 160, 1.0f, { 0, 0, 200, 18 }, { 0, 18, 200, 109 }, { 31, 132, 138, 28 } },
        { false, 120, 12, 1.0f, { 0, 0, 120, 12 }, { 0, 12, 120, 0 }, { 7, 12, 106, 0 } },
        { true, 196, 36, 1.0f, { 0, 0, 49, 36 }, { 49, 0, 36, 36 }, { 90, 4, 106, 28 } },
        { true, 196, 36, 0.72f, { 0, 0, 35, 36 }, { 35, 0, 36, 36 }, { 75, 6, 121, 24 } },
        { true, 196, 36, 1.35f, { 0, 0, 66, 36 }, { 66, -6, 49, 49 }, { 122, -1, 74, 38 } },
        { true, 60, 36, 1.0f, { 0, 0, 49, 36 }, { 37, 0, 36, 36 }, { 60, 4, 0, 28 } }, // short of room
    };
    CompressorAudioProcessor processor;
    for (const auto& c : cases)
    {
        PrecisionKnob knob (processor.apvts, ParamIds::link, "LINK", 100.0, compui::makeKnobFeel (ParamIds::link, 0),
                            c.utility);
        knob.scale = c.scale;
        // The child bounds checked below are the ones set when the size is applied.
        knob.setSize (c.w, c.h);
        const auto what = (c.utility ? "utility " : "normal ") + std::to_string (c.w) + "x" + std::to_string (c.h)
                          + " at " + std::to_string (c.scale);
        EXPECT_EQ (knob.titleLabel.getBounds(), c.label) << what;
        EXPECT_EQ (knob.slider.getBounds(), c.slider) << what;
        EXPECT_EQ (knob.valueBox.getBounds(), c.box) << what;
        EXPECT_EQ (knob.titleLabel.getJustificationType(),
                   c.utility ? juce::Justification::centredLeft : juce::Justification::centred)
            << what;
        // The slider carries a property that marks the utility layout.
        EXPECT_EQ (static_cast<bool> (knob.slider.getProperties()["rozodarUtility"]), c.utility);
    }
}

// setTitle must reach the label, slider, value box and its editor. setLightColour changes only the
// box's accent and its text highlight, while the title and box body keep fixed colours.
TEST (KnobParts, TitleNamesEveryPartAndTheLightColoursTheBox)
{
    CompressorAudioProcessor processor;
    PrecisionKnob knob (processor.apvts, ParamIds::output, "OUTPUT", 0.0, compui::makeKnobFeel (ParamIds::output, 1),
                        false);
    knob.setTitle ("GAIN");
    EXPECT_EQ (knob.titleLabel.getText(), "GAIN");
    EXPECT_EQ (knob.slider.getTitle(), "GAIN");
    EXPECT_EQ (knob.valueBox.getName(), "GAIN");
    EXPECT_EQ (knob.valueBox.getTitle(), "GAIN");
    EXPECT_EQ (knob.valueBox.getTextEditor().getName(), "GAIN");
    EXPECT_EQ (knob.valueBox.getComponentID(), "output");
    EXPECT_FALSE (knob.valueBox.showCaption);
    bool titleClicks = true, titleChildClicks = true;
    knob.titleLabel.getInterceptsMouseClicks (titleClicks, titleChildClicks);
    EXPECT_FALSE (titleClicks || titleChildClicks);
    EXPECT_TRUE (knob.slider.getWantsKeyboardFocus());
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_TRUE (knob.slider.getVelocityBasedMode());
    EXPECT_DOUBLE_EQ (knob.slider.getDoubleClickReturnValue(), 0.0);

    knob.setLightColour (juce::Colour (0xfff2c14eu));
    EXPECT_EQ (knob.titleLabel.findColour (juce::Label::textColourId), juce::Colour (0xff79818cu));
    EXPECT_EQ (knob.valueBox.backgroundColour, juce::Colour (0xff15181du));
    EXPECT_EQ (knob.valueBox.textColour, juce::Colour (0xfff2f5f8u));
    EXPECT_EQ (knob.valueBox.accentColour, juce::Colour (0xfff2c14eu));
    // The editor's highlight is the light colour at alpha 0x4c.
    EXPECT_EQ (knob.valueBox.getTextEditor().findColour (juce::TextEditor::highlightColourId),
               juce::Colour (0xfff2c14eu).withAlpha (static_cast<juce::uint8> (0x4c)));
}

// For an id the tree does not have, the knob reports itself unbound. The slider still moves, but
// it reaches no parameter. The box refuses to open its editor, and nothing at all reaches the
// host.
TEST (KnobParts, AMissingParameterLeavesTheKnobUnboundAndHarmless)
{
    CompressorAudioProcessor processor;
    HostRecorder host (processor);
    juce::Component parent;
    // Default-constructed feel settings; the knob must cope without a real feel.
    PrecisionKnob knob (processor.apvts, "noSuchParameter", "NONE", 0.0, {}, false);
    knob.setBounds (0, 0, 120, 160);
    parent.addAndMakeVisible (knob);
    EXPECT_FALSE (knob.isBound());

    const auto before = knob.slider.getValue();
    EXPECT_TRUE (knob.slider.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NE (knob.slider.getValue(), before); // moves freely, without effect
    knob.valueBox.mouseDown (mouseEventOn (knob.valueBox, { 5, 5 }, leftButton));
    EXPECT_FALSE (knob.valueBox.isEditing());
    EXPECT_TRUE (knob.valueBox.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    knob.endInteraction();
    EXPECT_TRUE (host.events.empty());
}
