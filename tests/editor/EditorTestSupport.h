#pragma once

#include "tests/ui/RecordingProcessor.h"

#include "editor/CompressorAudioProcessorEditor.h"
#include "editor/EditorProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace editortest
{
using Probe = CompressorAudioProcessorEditor::Probe;

// What a host hears from every parameter of the processor: gesture begins and ends and values,
// by parameter ID, in order.
class HostRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    struct Event
    {
        enum Kind
        {
            begin,
            value,
            end
        } kind;
        juce::String parameterId;
        float normalised;
    };

    explicit HostRecorder (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    std::vector<Event> events;

    void clear() { events.clear(); }

    // "begin mode", "value mode", "end mode", ... for compact comparisons.
    std::vector<std::string> describe() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back ((e.kind == Event::begin ? "begin "
                            : e.kind == Event::end ? "end "
                                                   : "value ")
                           + e.parameterId.toStdString());
        return out;
    }

    int count (Event::Kind kind, const juce::String& id) const
    {
        int n = 0;
        for (const auto& e : events)
            n += (e.kind == kind && e.parameterId == id) ? 1 : 0;
        return n;
    }

    // The most gestures that were open at once on one parameter, and whether every begin found its
    // end (an end without a begin counts as unbalanced too).
    int mostOpenAtOnce (const juce::String& id) const
    {
        int open = 0, most = 0;
        for (const auto& e : events)
        {
            if (e.parameterId != id)
                continue;
            if (e.kind == Event::begin)
                most = std::max (most, ++open);
            else if (e.kind == Event::end)
                --open;
        }
        return most;
    }

    bool balanced (const juce::String& id) const
    {
        int open = 0;
        for (const auto& e : events)
        {
            if (e.parameterId != id)
                continue;
            if (e.kind == Event::begin)
                ++open;
            else if (e.kind == Event::end && --open < 0)
                return false;
        }
        return open == 0;
    }

private:
    juce::String idOf (int index) const
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return withId->paramID;
        return juce::String (index);
    }

    void parameterValueChanged (int index, float newValue) override
    {
        events.push_back ({ Event::value, idOf (index), newValue });
    }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({ starting ? Event::begin : Event::end, idOf (index), 0.0f });
    }

    juce::AudioProcessor& processor;
};

// A processor and its window; on the desktop when asked (the frame tick works only for a window
// on screen), with the frame clock frozen so that the system's own frames never tick it.
class EditorOnScreen
{
public:
    explicit EditorOnScreen (bool onDesktop = true)
    {
        editor = std::make_unique<CompressorAudioProcessorEditor> (processor);
        Probe (*editor).frameWatchdog().clock = [this] { return clockSeconds; };
        // The message loop is not pumped here: the system's own frames and timers stay out of the
        // frame-by-frame tests.
        if (onDesktop)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
    }

    ~EditorOnScreen()
    {
        editor.reset();
        uitest::pumpFor (5);
    }

    // Frames until the opening animation and a light change are over, each painted as on screen
    // (the display renders a new background and fades to it only as it is painted).
    void settle()
    {
        juce::Image frame (juce::Image::ARGB, std::max (1, editor->getWidth()), std::max (1, editor->getHeight()), true,
                           juce::SoftwareImageType());
        for (int i = 0; i < 45; ++i)
        {
            editor->tickFrame (16.666666f);
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
        }
    }

    // The window in a character, past its opening animation.
    void settleIn (int mode)
    {
        setParameter ("mode", static_cast<float> (mode));
        settle();
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float plainValue (const char* id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    // Changes a parameter as a host does (no gesture), then gives the window one frame.
    void hostSets (const char* id, float plainValue)
    {
        setParameter (id, plainValue);
        editor->tickFrame (16.666666f);
    }

    // The window's parts, as tests reach them.
    Probe probe() const { return Probe (*editor); }

    CompressorAudioProcessor processor;
    double clockSeconds = 1000.0;
    std::unique_ptr<CompressorAudioProcessorEditor> editor;
};

// The window painted with its children into an image, written to the test output folder.
inline juce::Image renderWindow (CompressorAudioProcessorEditor& editor, const juce::String& name)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }
    const juce::File folder (VOROVI_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile ("editor-" + name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}
} // namespace editortest
