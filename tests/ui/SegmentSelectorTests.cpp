/*
 * Checks SegmentSelector against a parameter. Clicks, arrow keys and wheel steps each send the
 * host exactly one begin, value and end gesture, or nothing when the choice would not change. Hit
 * testing splits the body evenly, below an optional caption strip. Parameter values round and
 * clamp to a segment index. The highlight pill glides toward the choice by a fixed fraction per
 * animation frame, while the label colours follow the choice and the hover at once. HostLog
 * records what a host listener sees, and the ModeSelector fixture wires a selector to the
 * recording processor's mode choice.
 */
#include "RecordingProcessor.h"
#include "VisualTestSupport.h"

#include "ui-kit/glass/Palette.h"
#include "ui-kit/glass/SegmentSelector.h"

#include <gmock/gmock.h>

using rarozed::glass::SegmentSelector;
namespace palette = rarozed::glass::palette;

namespace
{
// Records what a host would see of a parameter: gesture begins and ends, and value changes.
struct HostLog : juce::AudioProcessorParameter::Listener
{
    // Registers on construction and unregisters on destruction, so the log must not outlive the
    // parameter it watches.
    explicit HostLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostLog() override { parameter.removeListener (this); }

    // Stores only the kind of each event, as a string, so a whole sequence compares directly with
    // oneGesture; indices and values are not checked here.
    void parameterValueChanged (int, float) override { events.push_back ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> events;
};

// The full record of one changed choice: one begin, exactly one value, one end.
const std::vector<std::string> oneGesture { "begin", "value", "end" };

juce::MouseWheelDetails notch (float deltaY)
{
    // Zero-initialised, so only the vertical delta is non-zero: a discrete, unreversed,
    // non-inertial step.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}

struct ModeSelector : testing::Test
{
    ModeSelector()
    {
        mode = processor.mode;
        // Moves the mode to its first choice before the selector is built, so it starts on segment
        // 0 with the pill in place. HostLog attaches later, so this change is not logged.
        mode->setValueNotifyingHost (mode->convertTo0to1 (0.0f));
        // Four labels for the four mode choices. With no caption, the layout is the single row
        // that the hit tests below assume.
        selector = std::make_unique<SegmentSelector> (*mode, juce::StringArray { "FET", "OPTO", "TUBE", "CLEAN" },
                                                      false, "");
        // 200 wide gives four 50-pixel segments: x 0..49, 50..99, 100..149 and 150..199.
        selector->setBounds (0, 0, 200, 30);
        // Created last, so only what each test body does reaches the log.
        log = std::make_unique<HostLog> (*mode);
    }

    // Maps the normalised value back to a choice index 0..3 and rounds away float error.
    int parameterIndex() const { return juce::roundToInt (mode->convertFrom0to1 (mode->getValue())); }

    uitest::RecordingProcessor processor;
    // Borrowed; the processor owns the parameter once it has been added.
    juce::RangedAudioParameter* mode = nullptr;
    std::unique_ptr<SegmentSelector> selector;
    // Declared after the processor, so it is destroyed first and removes its listener while the
    // parameter still exists.
    std::unique_ptr<HostLog> log;
};
} // namespace

TEST_F (ModeSelector, AClickSendsOneCompleteGesture)
{
    // x 149 is the last pixel of segment 2 and x 150 the first of segment 3, so these two presses
    // test the boundary from both sides.
    selector->mouseDown (visualtest::pressAt (*selector, { 149.0f, 15.0f }));
    EXPECT_EQ (log->events, oneGesture);
    EXPECT_EQ (parameterIndex(), 2);
    EXPECT_EQ (selector->getSelectedIndex(), 2);

    log->events.clear();
    selector->mouseDown (visualtest::pressAt (*selector, { 150.0f, 15.0f }));
    EXPECT_EQ (log->events, oneGesture);
    EXPECT_EQ (parameterIndex(), 3);

    // The current choice again: the host hears nothing.
    log->events.clear();
    // The bottom-right pixel is still inside segment 3, which is already selected.
    selector->mouseDown (visualtest::pressAt (*selector, { 199.0f, 29.0f }));
    EXPECT_TRUE (log->events.empty());
}

TEST_F (ModeSelector, ArrowKeysStepWithinTheChoices)
{
    // From choice 0, right steps forward to 1.
    EXPECT_TRUE (selector->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (log->events, oneGesture);
    EXPECT_EQ (parameterIndex(), 1);

    log->events.clear();
    // Up steps back like left. The left press that follows is consumed at the first choice but
    // sends nothing, so the log holds one gesture.
    EXPECT_TRUE (selector->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (selector->keyPressed (juce::KeyPress (juce::KeyPress::leftKey))); // already first: used, no change
    EXPECT_EQ (log->events, oneGesture);
    EXPECT_EQ (parameterIndex(), 0);

    // Arrow keys with a modifier are not consumed and are left for other handlers.
    for (const auto mods :
         { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        EXPECT_FALSE (selector->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys (mods), 0)));
    EXPECT_FALSE (selector->keyPressed (juce::KeyPress ('a', {}, 'a')));

    log->events.clear();
    // Down steps forward like right. Five presses from 0 reach 3 after three, and the last two are
    // consumed without any host events.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (selector->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (parameterIndex(), 3);
    EXPECT_EQ (log->events.size(), 3u * oneGesture.size()); // three real moves, two used at the end
}

TEST_F (ModeSelector, WheelDownMovesTowardTheLastSegment)
{
    const auto event = visualtest::pressAt (*selector, { 20.0f, 15.0f }, {});
    // A positive deltaY steps toward the first segment. The selector is already there, so no
    // gesture is sent.
    selector->mouseWheelMove (event, notch (0.42f)); // up on the first segment: nothing
    EXPECT_TRUE (log->events.empty());

    // A 0.42 notch moves exactly one segment.
    selector->mouseWheelMove (event, notch (-0.42f));
    EXPECT_EQ (log->events, oneGesture);
    EXPECT_EQ (parameterIndex(), 1);

    log->events.clear();
    selector->mouseWheelMove (event, notch (0.0f)); // no movement
    EXPECT_TRUE (log->events.empty());
}

TEST_F (ModeSelector, HitTestingAndAccessibleText)
{
    EXPECT_EQ (selector->getIndexAt ({ 0, 0 }), 0);
    EXPECT_EQ (selector->getIndexAt ({ 49, 10 }), 0);
    EXPECT_EQ (selector->getIndexAt ({ 50, 10 }), 1);
    EXPECT_EQ (selector->getIndexAt ({ 199, 29 }), 3);
    // Right and bottom edges are exclusive, so x 200 and y 30 are outside; negative coordinates
    // are outside too.
    EXPECT_EQ (selector->getIndexAt ({ 200, 10 }), -1);
    EXPECT_EQ (selector->getIndexAt ({ -1, 10 }), -1);
    EXPECT_EQ (selector->getIndexAt ({ 10, 30 }), -1);

    // With an empty caption the title is the generic "Selector", and the description joins the
    // labels with ", ".
    EXPECT_TRUE (selector->getTitle() == "Selector");
    EXPECT_TRUE (selector->getDescription() == "FET, OPTO, TUBE, CLEAN");
    EXPECT_TRUE (selector->getWantsKeyboardFocus());

    // A point outside the bounds maps to -1, and that index selects nothing.
    selector->mouseDown (visualtest::pressAt (*selector, { 250.0f, 15.0f })); // outside
    EXPECT_TRUE (log->events.empty());
}

TEST (SegmentSelectorTest, CaptionStripSelectsNothingInAColumn)
{
    uitest::RecordingProcessor processor;
    auto* ratio = processor.fetRatio;
    // The fetRatio choice starts on index 0, so selecting the last label below is a real change.
    SegmentSelector selector (*ratio, { "4", "8", "12", "20", "ALL" }, true, "RATIO");
    // Five 20-pixel segments below the strip: y 17..36 is segment 0, 37..56 is segment 1, and so
    // on to 97..116 for segment 4.
    selector.setBounds (0, 0, 60, 117); // body 100 high below a 17-pixel hit strip
    HostLog log (*ratio);

    EXPECT_TRUE (selector.getTitle() == "RATIO");
    EXPECT_EQ (selector.getIndexAt ({ 30, 16 }), -1);
    EXPECT_EQ (selector.getIndexAt ({ 30, 17 }), 0);
    EXPECT_EQ (selector.getIndexAt ({ 30, 37 }), 1);
    EXPECT_EQ (selector.getIndexAt ({ 30, 116 }), 4);

    // y 5 lies in the caption strip, which maps to -1.
    selector.mouseDown (visualtest::pressAt (selector, { 30.0f, 5.0f }));
    EXPECT_TRUE (log.events.empty());
    selector.mouseDown (visualtest::pressAt (selector, { 30.0f, 100.0f }));
    EXPECT_EQ (log.events, oneGesture);
    EXPECT_EQ (selector.getSelectedIndex(), 4);
}

TEST (SegmentSelectorTest, ParameterValuesRoundHalvesAwayAndClamp)
{
    struct Case
    {
        float value;
        int expected;
    };
    // The values are the float parameter's own 0..10 values, not normalised ones. 2.5 rounds up to
    // 3 and 2.49 down to 2, while 9.0 is clamped to the last index, 3.
    for (const auto& c : { Case { 2.5f, 3 }, Case { 2.49f, 2 }, Case { 0.0f, 0 }, Case { 9.0f, 3 } })
    {
        juce::AudioParameterFloat parameter (juce::ParameterID { "x", 1 }, "X", { 0.0f, 10.0f }, c.value);
        SegmentSelector selector (parameter, { "A", "B", "C", "D" }, false, "");
        EXPECT_EQ (selector.getSelectedIndex(), c.expected) << c.value;
        EXPECT_FLOAT_EQ (selector.getHighlightPosition(), static_cast<float> (c.expected)); // the pill starts in place
    }

    juce::AudioParameterFloat parameter (juce::ParameterID { "y", 1 }, "Y", { 0.0f, 10.0f }, 5.0f);
    // With a single label, any value clamps to index 0.
    SegmentSelector single (parameter, { "ONLY" }, false, "");
    EXPECT_EQ (single.getSelectedIndex(), 0);
}

namespace
{
juce::Image paintSelector (SegmentSelector& selector)
{
    // Starts from the backdrop colour, so untouched pixels compare equal to palette::backdrop.
    auto image = visualtest::makeImage (selector.getWidth(), selector.getHeight(), palette::backdrop);
    juce::Graphics g (image);
    selector.paintEntireComponent (g, true);
    return image;
}

bool isPill (juce::Colour c)
{
    // Counts as pill a pixel whose hue is within 0.05 of ember, with saturation above 0.4 and
    // brightness above 0.5.
    return std::abs (c.getHue() - palette::ember.getHue()) < 0.05f && c.getSaturation() > 0.4f
           && c.getBrightness() > 0.5f;
}
} // namespace

TEST_F (ModeSelector, PillGlidesToANewChoiceAndThenRests)
{
    // Pill rows are sampled below the labels, at y = 24.
    auto frame0 = paintSelector (*selector);
    EXPECT_TRUE (isPill (frame0.getPixelAt (10, 24))) << visualtest::describe (frame0.getPixelAt (10, 24));
    EXPECT_FALSE (isPill (frame0.getPixelAt (175, 24)));

    // The selected index changes at once, but the highlight stays at 0 until animation frames run.
    mode->setValueNotifyingHost (mode->convertTo0to1 (3.0f));
    EXPECT_EQ (selector->getSelectedIndex(), 3);
    EXPECT_FLOAT_EQ (selector->getHighlightPosition(), 0.0f); // it moves only on frames

    // Five 30-pixel rows: the start, frames 1, 3 and 6, and the resting frame at y 120.
    juce::Image strip (juce::Image::ARGB, 200, 30 * 5, true);
    juce::Graphics stripGraphics (strip);
    stripGraphics.drawImageAt (frame0, 0, 0);

    float expected = 0.0f;
    int frames = 0;
    int row = 1;
    // The 100-frame cap stops the loop if the position never comes within 0.002 of 3.
    while (std::abs (3.0f - selector->getHighlightPosition()) > 0.002f && frames < 100)
    {
        selector->advanceAnimation();
        // Each frame closes 0.32 of the remaining gap, so after n frames 3 × 0.68^n is left. Frame
        // 1 gives 0.96; frame 2 gives 0.96 + 0.32 × 2.04 = 1.6128.
        expected += 0.32f * (3.0f - expected);
        ++frames;
        EXPECT_NEAR (selector->getHighlightPosition(), expected, 1.0e-4f) << frames;
        if ((frames == 1 || frames == 3 || frames == 6) && row < 5)
            stripGraphics.drawImageAt (paintSelector (*selector), 0, 30 * row++);
    }
    EXPECT_EQ (frames, 19); // 3 x 0.68^19 < 0.002
    const auto rest = selector->getHighlightPosition();
    // Once within the threshold, a further frame leaves the position unchanged.
    selector->advanceAnimation();
    EXPECT_EQ (selector->getHighlightPosition(), rest);

    const auto last = paintSelector (*selector);
    stripGraphics.drawImageAt (last, 0, 120);
    visualtest::savePng (strip, "segment-selector-glide");
    EXPECT_TRUE (isPill (last.getPixelAt (175, 24))) << visualtest::describe (last.getPixelAt (175, 24));
    EXPECT_FALSE (isPill (last.getPixelAt (10, 24)));
    // The pill spans the segment less 2.5 pixels each side.
    EXPECT_FALSE (isPill (last.getPixelAt (151, 15)));
    // Segment 3 starts at 150, so the pill starts at 152.5: x 151 is outside it and x 155 inside.
    EXPECT_TRUE (isPill (last.getPixelAt (155, 15)));
}

TEST (SegmentSelectorTest, ColumnWithCaptionPaints)
{
    uitest::RecordingProcessor processor;
    auto* ratio = processor.fetRatio;
    // Selects index 2 before construction, so the pill starts on segment 2.
    ratio->setValueNotifyingHost (ratio->convertTo0to1 (2.0f));
    SegmentSelector selector (*ratio, { "4", "8", "12", "20", "ALL" }, true, "RATIO");
    selector.setBounds (0, 0, 64, 167);
    // The accent replaces the default pill colour, and the pill's hue is checked against it below.
    selector.accent = juce::Colour (0xff6bd9ff);
    selector.accentLight = selector.accent.brighter (0.35f);
    const auto image = paintSelector (selector);
    visualtest::savePng (image, "segment-selector-column");

    // Body from y = 17, 150 high, five 30-pixel segments: segment 2 spans 77..107.
    const auto pill = image.getPixelAt (8, 100);
    EXPECT_NEAR (pill.getHue(), selector.accent.getHue(), 0.05f) << visualtest::describe (pill);
    // y 40 lies in unselected segment 0 (17..46), which shows the panel colour.
    EXPECT_TRUE (visualtest::near (image.getPixelAt (8, 40), palette::panel, 12))
        << visualtest::describe (image.getPixelAt (8, 40));
}

namespace
{
// Brightest and darkest pixel inside a segment's label area (the middle rows, clear of the pill's edges).
std::pair<juce::Colour, juce::Colour> labelExtremes (const juce::Image& image, int x0, int x1)
{
    // brightest starts as the default colour, with zero brightness, and darkest as opaque white,
    // so the first pixel replaces both.
    juce::Colour brightest, darkest (0xffffffff);
    // Rows 10..20 are the middle of the 30-pixel row, where the labels are drawn.
    for (int y = 10; y < 21; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getPerceivedBrightness() > brightest.getPerceivedBrightness())
                brightest = p;
            if (p.getPerceivedBrightness() < darkest.getPerceivedBrightness())
                darkest = p;
        }
    return { brightest, darkest };
}
} // namespace

TEST_F (ModeSelector, LabelsAreInkWhenSelectedBrightWhenHoveredMutedOtherwise)
{
    // Segment 2 (x 100..150) under the mouse; segment 0 selected.
    selector->mouseMove (visualtest::pressAt (*selector, { 125.0f, 15.0f }, {}));
    EXPECT_EQ (selector->getHoveredIndex(), 2);
    auto image = paintSelector (*selector);
    visualtest::savePng (image, "segment-selector-hover");

    // Hovered segment 2 has a bright label, unhovered segment 1 a muted one, and selected segment
    // 0's darkest label pixel is ink on the pill.
    EXPECT_TRUE (visualtest::near (labelExtremes (image, 104, 146).first, palette::textBright, 8))
        << visualtest::describe (labelExtremes (image, 104, 146).first);
    EXPECT_TRUE (visualtest::near (labelExtremes (image, 54, 96).first, palette::textMuted, 8))
        << visualtest::describe (labelExtremes (image, 54, 96).first);
    EXPECT_TRUE (visualtest::near (labelExtremes (image, 8, 42).second, palette::ink, 8))
        << visualtest::describe (labelExtremes (image, 8, 42).second);

    // Leaving the selector clears the hover.
    selector->mouseExit (visualtest::pressAt (*selector, { 250.0f, 15.0f }, {}));
    EXPECT_EQ (selector->getHoveredIndex(), -1);
    image = paintSelector (*selector);
    EXPECT_TRUE (visualtest::near (labelExtremes (image, 104, 146).first, palette::textMuted, 8))
        << visualtest::describe (labelExtremes (image, 104, 146).first);

    // The label colours follow the choice at once, not the pill still resting on segment 0.
    mode->setValueNotifyingHost (mode->convertTo0to1 (3.0f));
    image = paintSelector (*selector);
    EXPECT_FLOAT_EQ (selector->getHighlightPosition(), 0.0f);
    EXPECT_TRUE (visualtest::near (labelExtremes (image, 154, 196).second, palette::ink, 8))
        << visualtest::describe (labelExtremes (image, 154, 196).second);
}
