#include "KnobTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace knobtest;
using rarozed::ui::FeelSettings;

TEST (KnobFeel, RecordsPerKnob)
{
    struct Row
    {
        const char* id;
        int grid;
        double coarse, fine, origin, detent, window;
    };
    const Row rows[] = {
        { ParamIds::input, 1, 0.5, 0.1, 0, 1, 0.35 },  { ParamIds::threshold, 1, 1, 0.1, 0, 1, 0.35 },
        { ParamIds::peakReduction, 1, 5, 1, 0, 0, 0 }, { ParamIds::ratio, 2, 1.12, 1.025, 1, 0, 0 },
        { ParamIds::knee, 1, 1, 0.1, 0, 1, 0.35 },     { ParamIds::mix, 1, 5, 1, 0, 0, 0 },
        { ParamIds::output, 1, 0.5, 0.1, 0, 1, 0.35 }, { ParamIds::scHpf, 1, 10, 1, 0, 0, 0 },
        { ParamIds::link, 1, 5, 1, 0, 0, 0 },
    };
    for (const auto& r : rows)
    {
        const auto feel = compui::makeKnobFeel (r.id, 0);
        EXPECT_EQ (feel.gridKind, r.grid) << r.id;
        EXPECT_DOUBLE_EQ (feel.coarseStep, r.coarse) << r.id;
        EXPECT_DOUBLE_EQ (feel.fineStep, r.fine) << r.id;
        EXPECT_DOUBLE_EQ (feel.gridOrigin, r.origin) << r.id;
        EXPECT_DOUBLE_EQ (feel.detentInterval, r.detent) << r.id;
        EXPECT_DOUBLE_EQ (feel.detentDefaultWindow, r.window) << r.id;
        EXPECT_DOUBLE_EQ (feel.fineDragFactor, 0.1) << r.id;
        EXPECT_DOUBLE_EQ (feel.detentTolerance, 0.15) << r.id;
        EXPECT_DOUBLE_EQ (feel.detentDefault, 0.0) << r.id;
        EXPECT_TRUE (feel.resetOnDoubleClick) << r.id;
    }

    const auto line = compui::makeLineFeel (-18.0);
    const auto threshold = compui::makeKnobFeel (ParamIds::threshold, 0);
    EXPECT_EQ (line.gridKind, threshold.gridKind);
    EXPECT_DOUBLE_EQ (line.coarseStep, threshold.coarseStep);
    EXPECT_DOUBLE_EQ (line.detentDefaultWindow, threshold.detentDefaultWindow);
    EXPECT_DOUBLE_EQ (line.resetValue, -18.0);
}

TEST (KnobFeel, TimeKnobsStepAboutTenAndTwoPercentOfTheTimePerNotch)
{
    // Knob travel per notch, coarse / fine: attack then release, per character.
    const double steps[4][4] = { { 2.6, 0.5, 3.1, 0.6 }, { 5, 1, 5, 1 }, { 1.5, 0.3, 1.3, 0.3 }, { 1.0, 0.2, 1.4, 0.3 } };
    for (int mode = 0; mode < 4; ++mode)
    {
        const auto attack = compui::makeAttackFeel (mode);
        const auto release = compui::makeReleaseFeel (mode);
        EXPECT_NEAR (attack.coarseStep, steps[mode][0], 1e-9) << mode;
        EXPECT_NEAR (attack.fineStep, steps[mode][1], 1e-9) << mode;
        EXPECT_NEAR (release.coarseStep, steps[mode][2], 1e-9) << mode;
        EXPECT_NEAR (release.fineStep, steps[mode][3], 1e-9) << mode;
        EXPECT_EQ (attack.gridKind, 1);
        EXPECT_DOUBLE_EQ (attack.detentInterval, 0.0);
        EXPECT_DOUBLE_EQ (compui::makeKnobFeel (ParamIds::attack, mode).coarseStep, attack.coarseStep);
        EXPECT_DOUBLE_EQ (compui::makeKnobFeel (ParamIds::release, mode).fineStep, release.fineStep);
    }

    // A flat curve falls back to 5 and 1; a step never rounds to nothing.
    const auto flat = compui::makeTimeFeel (0.01f, 0.01f);
    EXPECT_DOUBLE_EQ (flat.coarseStep, 5.0);
    EXPECT_DOUBLE_EQ (flat.fineStep, 1.0);
    EXPECT_DOUBLE_EQ (compui::makeTimeFeel (0.001f, 1.0e30f).fineStep, 0.1);
}

namespace
{
// The plain grid rule followed by the parameter's own snapping: what one step gave before steps
// were made to always move.
float plainStep (const juce::RangedAudioParameter& parameter, float value, int direction, const FeelSettings& feel,
                 bool fine)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (
        static_cast<float> (rarozed::ui::stepOnGrid (value, direction, feel, fine, range.start, range.end)));
}

struct WalkResult
{
    int steps = 0;
    int plainStalls = 0; // steps where the plain rule would not have moved
};

// Presses an arrow key on a part of the knob from one end of the range to the other, checking each
// press against the previous value.
WalkResult walkRange (CompressorAudioProcessor& processor, const char* id, juce::Component& part,
                      const FeelSettings& feel, int direction, bool fine, const std::string& what)
{
    auto* parameter = processor.apvts.getParameter (id);
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (direction > 0 ? 0.0f : 1.0f);
    const auto end = direction > 0 ? range.end : range.start;
    const juce::KeyPress key (direction > 0 ? juce::KeyPress::upKey : juce::KeyPress::downKey,
                              fine ? juce::ModifierKeys::shiftModifier : 0, 0);
    WalkResult result;
    // Generous: the finest grid in the product needs 500 presses for its range.
    const int limit = 2000;
    while (plainValue (processor, id) != end)
    {
        const auto before = plainValue (processor, id);
        const auto plain = plainStep (*parameter, before, direction, feel, fine);
        EXPECT_TRUE (part.keyPressed (key)) << what;
        const auto after = plainValue (processor, id);
        if (! (direction > 0 ? after > before : after < before))
        {
            ADD_FAILURE() << what << " stalled at " << before;
            break;
        }
        // Where the plain rule moves, the step is exactly the grid step.
        if (plain != before)
            EXPECT_EQ (after, plain) << what << " from " << before;
        else
            ++result.plainStalls;
        if (++result.steps > limit)
        {
            ADD_FAILURE() << what << " never reached the end";
            break;
        }
    }
    // One more press at the end holds the end.
    part.keyPressed (key);
    EXPECT_EQ (plainValue (processor, id), end) << what;
    return result;
}
} // namespace

TEST (KnobStepping, EveryKnobWalksItsWholeRangeInBothStepSizesThroughSliderAndValueBox)
{
    CompressorAudioProcessor processor;
    HostRecorder host (processor);
    int ratioStalls = 0;

    for (const auto& entry : knobTable())
    {
        const bool timeKnob = juce::String (entry.parameterId) == ParamIds::attack
                              || juce::String (entry.parameterId) == ParamIds::release;
        for (int mode = timeKnob ? 0 : 3; mode < 4; ++mode)
        {
            setPlain (processor, ParamIds::mode, static_cast<float> (mode));
            KnobInParent k (processor, entry, mode);
            const auto feel = compui::makeKnobFeel (entry.parameterId, mode);
            for (const bool fine : { false, true })
                for (const int direction : { 1, -1 })
                {
                    const auto what = std::string (entry.title) + " mode " + std::to_string (mode)
                                      + (fine ? " fine" : " coarse") + (direction > 0 ? " up" : " down");
                    const auto bySlider = walkRange (processor, entry.parameterId, k.knob->slider, feel, direction,
                                                     fine, what + " (slider)");
                    k.knob->slider.endStepGesture();
                    const auto byBox = walkRange (processor, entry.parameterId, k.knob->valueBox, feel, direction, fine,
                                                  what + " (value box)");
                    k.knob->valueBox.getCoalescer().flush();
                    EXPECT_EQ (bySlider.steps, byBox.steps) << what;
                    if (juce::String (entry.parameterId) == ParamIds::ratio)
                        ratioStalls += bySlider.plainStalls;
                    else
                        EXPECT_EQ (bySlider.plainStalls, 0) << what << ": the plain grid already moves every step";
                }
        }
    }
    // The ratio grid is where the plain rule stalled; the walks above went through those places.
    EXPECT_GT (ratioStalls, 0);
    EXPECT_TRUE (host.balanced());
}

TEST (KnobStepping, RatioStepsOnFromWhereThePlainGridStalled)
{
    CompressorAudioProcessor processor;
    KnobInParent k (processor, knobTable()[3], 3);
    auto& slider = k.knob->slider;
    const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey);
    const juce::KeyPress fineUp (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0);

    // From 4.00:1 by notches: 1.12^13, ^14, ^15 as the parameter holds them; the plain rule stayed on 4.36.
    std::vector<juce::String> texts;
    for (int i = 0; i < 3; ++i)
    {
        slider.keyPressed (up);
        texts.push_back (slider.getTextFromValue (slider.getValue()));
    }
    EXPECT_EQ (texts, (std::vector<juce::String> { "4.36:1", "4.89:1", "5.47:1" }));
    slider.keyPressed (down);
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "4.89:1");

    // Fine steps from the bottom: 1.025^4 is held as 1.10, so the first step goes to 1.025^5.
    setPlain (processor, ParamIds::ratio, 1.1f);
    slider.keyPressed (fineUp);
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "1.13:1");
    slider.endStepGesture();

    // Wheel notches on the value box, two in one event: each moves one grid line.
    setPlain (processor, ParamIds::ratio, 4.0f);
    auto& box = k.knob->valueBox;
    box.mouseWheelMove (uitest::mouseEventOn (box, { 5, 5 }, 0, 1000), uitest::notch (0.84f));
    EXPECT_NEAR (plainValue (processor, ParamIds::ratio), 4.89f, 1e-5f);
    box.getCoalescer().flush();
}
