#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Tells the host every parameter's value again, a moment later on the message thread. A host that
// switches programs through the VST3 program parameter does so inside a wrapper callback that holds
// back the parameter notifications the program change makes; this sends them once it has returned.
class HostParameterSync : private juce::AsyncUpdater
{
public:
    explicit HostParameterSync (juce::AudioProcessor& processorToSync) : processor (processorToSync) {}
    ~HostParameterSync() override { cancelPendingUpdate(); }

    void request() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }

    juce::AudioProcessor& processor;
};
