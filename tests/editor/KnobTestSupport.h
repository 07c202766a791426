/*
 * Shared fixtures for the knob tests, built on the real processor. The knob table gives each
 * editor knob's title, parameter id, default and layout, and tests pick rows by position.
 * plainValue and setPlain read and write parameters in plain units. HostRecorder logs the gesture
 * begins, values and ends a host would receive. KnobInParent builds a PrecisionKnob the way the
 * editor does, with its text converters, inside a plain parent. A test builds a KnobInParent from
 * a row, acts on its slider or value box, and then checks the recorder's events and the plain
 * value.
 */
#pragma once

#include "../ui/MouseEvents.h"
#include "../ui/RecordingProcessor.h"
#include "editor/KnobFeel.h"
#include "editor/PrecisionKnob.h"
#include "editor/ValueTexts.h"
#include "engine/ParameterIds.h"
#include "plugin/CompressorAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace knobtest
{
using uitest::ParameterEvent;

// The editor's eleven knobs: title, parameter, default (also the reset value), utility layout.
struct KnobEntry
{
    const char* title;
    const char* parameterId;
    double defaultValue;
    bool utility;
};

// The table is built once, on the first call. Tests index it by position, so [1] must stay
// THRESHOLD and [3] RATIO.
inline const std::vector<KnobEntry>& knobTable()
{
    static const std::vector<KnobEntry> table {
        { "INPUT", ParamIds::input, 0.0, false },
        { "THRESHOLD", ParamIds::threshold, -18.0, false },
        { "PEAK REDUCTION", ParamIds::peakReduction, 40.0, false },
        { "RATIO", ParamIds::ratio, 4.0, false },
        { "KNEE", ParamIds::knee, 6.0, false },
        { "ATTACK", ParamIds::attack, 35.0, false },
        { "RELEASE", ParamIds::release, 50.0, false },
        { "MIX", ParamIds::mix, 100.0, false },
        { "OUTPUT", ParamIds::output, 0.0, false },
        { "SC HPF", ParamIds::scHpf, 20.0, true },
        { "LINK", ParamIds::link, 100.0, true },
    };
    return table;
}

// Returns the id's position in ParamIds::all, or -1 if the id is not listed; tests compare this
// position with the indices the listener reports.
inline int parameterIndex (const char* parameterId)
{
    for (size_t i = 0; i < ParamIds::all.size(); ++i)
        if (juce::String (ParamIds::all[i]) == parameterId)
            return static_cast<int> (i);
    return -1;
}

// What a host sees of the processor's parameters: gesture begins, values and ends.
class HostRecorder : private juce::AudioProcessorListener
{
public:
    // The recorder registers itself on construction and removes itself on destruction, so it must
    // not outlive the processor it listens to.
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    // This is public so a test can clear it between cases and count only what one gesture
    // produced.
    std::vector<ParameterEvent> events;

    int count (ParameterEvent::Kind kind, int index = -1) const { return uitest::countEvents (events, kind, index); }
    bool balanced() const { return uitest::gesturesBalanced (events); }
    std::vector<float> values (int index) const { return uitest::valuesOf (events, index); }

private:
    // Each event is stamped with both the high-resolution and the plain millisecond counter.
    void record (ParameterEvent::Kind kind, int index, float value)
    {
        events.push_back (
            { kind, index, value, juce::Time::getMillisecondCounterHiRes(), juce::Time::getMillisecondCounter() });
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        record (ParameterEvent::value, index, value);
    }
    // This override is required by the listener interface; processor-wide changes are not
    // recorded.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        record (ParameterEvent::begin, index, 0.0f);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        record (ParameterEvent::end, index, 0.0f);
    }

    juce::AudioProcessor& processor;
};

// Plain value of a parameter of the processor.
inline float plainValue (CompressorAudioProcessor& processor, const char* parameterId)
{
    // Reads the parameter's raw atomic value, which is in plain units such as dB or percent, not
    // normalised.
    return processor.apvts.getRawParameterValue (parameterId)->load();
}

inline void setPlain (CompressorAudioProcessor& processor, const char* parameterId, float value)
{
    auto* parameter = processor.apvts.getParameter (parameterId);
    // Converts the plain value to 0..1 and sets it outside any gesture, so the recorder logs a
    // lone value event; tests clear the events afterwards when that matters.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A knob as the editor builds it, with its texts installed, in a plain parent component.
struct KnobInParent
{
    // The knob's feel is built for the given mode, and its texts come from the live mode values
    // read from the parameter tree.
    KnobInParent (CompressorAudioProcessor& processor, const KnobEntry& entry, int mode)
        : knob (std::make_unique<compui::PrecisionKnob> (processor.apvts, entry.parameterId, entry.title,
                                                         entry.defaultValue,
                                                         compui::makeKnobFeel (entry.parameterId, mode), entry.utility))
    {
        compui::attachTextConverters (
            *knob, compui::knobTexts (entry.parameterId, compui::LiveModeValues::of (processor.apvts)));
        parent.setSize (400, 300);
        // A utility knob gets a wide single-row cell and a normal knob a tall column cell,
        // matching the two layouts tested in KnobLayout.
        knob->setBounds (entry.utility ? juce::Rectangle<int> (10, 10, 196, 36)
                                       : juce::Rectangle<int> (10, 10, 120, 160));
        knob->resized();
        parent.addAndMakeVisible (*knob);
    }

    // The parent is declared before the knob, so members are destroyed in reverse order: the knob
    // goes first, while its parent still exists.
    juce::Component parent;
    // The knob is held by pointer so a test can destroy it in the middle of a drag while the
    // parent stays.
    std::unique_ptr<compui::PrecisionKnob> knob;
};
} // namespace knobtest
