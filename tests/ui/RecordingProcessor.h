#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace uitest
{
// One thing a host saw on a parameter.
struct ParameterEvent
{
    enum Kind
    {
        begin,
        value,
        end
    };
    Kind kind;
    int parameterIndex;
    float normalised;
    double timeMs;
    juce::uint32 counterMs; // the millisecond counter the kit's quiet-time rules run on
};

// How many events of a kind a host saw (on one parameter, or on all with -1).
inline int countEvents (const std::vector<ParameterEvent>& events, ParameterEvent::Kind kind, int parameterIndex = -1)
{
    int n = 0;
    for (const auto& e : events)
        if (e.kind == kind && (parameterIndex < 0 || e.parameterIndex == parameterIndex))
            ++n;
    return n;
}

// Every begin is followed by values of its own parameter and exactly one end, never nested.
inline bool gesturesBalanced (const std::vector<ParameterEvent>& events)
{
    int open = -1;
    for (const auto& e : events)
    {
        if (e.kind == ParameterEvent::begin)
        {
            if (open >= 0)
                return false;
            open = e.parameterIndex;
        }
        else if (e.kind == ParameterEvent::end)
        {
            if (open != e.parameterIndex)
                return false;
            open = -1;
        }
    }
    return open < 0;
}

// The normalised values a host saw on one parameter, in order.
inline std::vector<float> valuesOf (const std::vector<ParameterEvent>& events, int parameterIndex)
{
    std::vector<float> result;
    for (const auto& e : events)
        if (e.kind == ParameterEvent::value && e.parameterIndex == parameterIndex)
            result.push_back (e.normalised);
    return result;
}

// A processor with two float parameters whose every gesture begin, value and end is recorded, and
// whose callbacks can run test code from inside the parameter calls; beside them, unrecorded, the
// two choices the window's selectors drive (the character, Clean by default, and the FET ratio).
class RecordingProcessor : public juce::AudioProcessor, private juce::AudioProcessorParameter::Listener
{
public:
    RecordingProcessor()
    {
        threshold = new juce::AudioParameterFloat (juce::ParameterID { "threshold", 1 }, "Threshold",
                                                   juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), -20.0f);
        mix = new juce::AudioParameterFloat (juce::ParameterID { "mix", 1 }, "Mix",
                                             juce::NormalisableRange<float> (0.0f, 100.0f, 1.0f), 100.0f);
        addParameter (threshold);
        addParameter (mix);
        mode = new juce::AudioParameterChoice (juce::ParameterID { "mode", 1 }, "Mode",
                                               juce::StringArray { "FET", "Opto", "Tube", "Clean" }, 3);
        fetRatio = new juce::AudioParameterChoice (juce::ParameterID { "fetRatio", 1 }, "FET Ratio",
                                                   juce::StringArray { "4:1", "8:1", "12:1", "20:1", "ALL" }, 0);
        addParameter (mode);
        addParameter (fetRatio);
        threshold->addListener (this);
        mix->addListener (this);
    }

    ~RecordingProcessor() override
    {
        threshold->removeListener (this);
        mix->removeListener (this);
    }

    juce::AudioParameterFloat* threshold = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
    juce::AudioParameterChoice* fetRatio = nullptr;
    std::vector<ParameterEvent> events;

    // Run from inside the parameter's own calls, once each, then cleared.
    std::function<void()> onBegin, onValue, onEnd;

    int count (ParameterEvent::Kind kind, int parameterIndex = -1) const
    {
        return countEvents (events, kind, parameterIndex);
    }

    bool gesturesBalanced() const { return uitest::gesturesBalanced (events); }

    std::vector<float> values (int parameterIndex) const { return valuesOf (events, parameterIndex); }

    const juce::String getName() const override { return "Recording"; }
    void prepareToPlay (double, int) override { }
    void releaseResources() override { }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock&) override { }
    void setStateInformation (const void*, int) override { }

private:
    void parameterValueChanged (int index, float newValue) override
    {
        events.push_back ({ ParameterEvent::value, index, newValue, juce::Time::getMillisecondCounterHiRes(),
                            juce::Time::getMillisecondCounter() });
        runOnce (onValue);
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({ starting ? ParameterEvent::begin : ParameterEvent::end, index, 0.0f,
                            juce::Time::getMillisecondCounterHiRes(), juce::Time::getMillisecondCounter() });
        runOnce (starting ? onBegin : onEnd);
    }

    static void runOnce (std::function<void()>& hook)
    {
        if (auto call = std::exchange (hook, nullptr))
            call();
    }
};

// The quiet time before a step series ends is checked every 60 ms after 400 ms without activity, on
// the millisecond counter. Measured on that counter from just before the last activity, the end can
// never come earlier than 400 ms; it is due by 460 ms after the last activity ended, and the message
// loop of a loaded machine may deliver the timer late, which only the upper bound allows for.
constexpr juce::uint32 quietMs = 400, checkPeriodMs = 60, schedulingSlackMs = 100;

// Pumps the message loop for the given time.
inline void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Pumps until the condition holds or the time runs out; true when it held.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 2000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        pumpFor (5);
    }
    return true;
}
} // namespace uitest
