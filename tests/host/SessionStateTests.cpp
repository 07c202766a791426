// Saving and reopening a session as a host does it, through the built bundle.
#include "HostedPlugin.h"

#include <map>
#include <thread>

namespace
{
// What the plug-in itself holds, read from the component state inside the host's state (the host's
// own parameter cache only shows what the plug-in has announced).
std::map<juce::String, double> componentValues (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    std::map<juce::String, double> values;
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return values;

    juce::MemoryBlock component;
    component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize())))
        for (const auto* child : xml->getChildIterator())
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
    return values;
}

class SessionState : public HostedPlugin
{
protected:
    // A host that remembers the last program selects it through the VST3 program parameter, here
    // from a worker thread of the host; the host hands it to the plug-in on its own thread.
    void selectProgramFromWorkerThread (int index)
    {
        std::thread worker ([this, index] { plugin->setCurrentProgram (index); });
        worker.join();
    }

    void processBlocks (int count)
    {
        plugin->setRateAndBufferSizeDetails (44100.0, 512);
        plugin->prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        plugin->releaseResources();
    }

    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (200); }

    void reopen()
    {
        plugin.reset();
        juce::String error;
        plugin = format.createInstanceFromDescription (description, 44100.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }
};
} // namespace

// Choose "Master - Gentle Leveler", edit, save; reopen: the host selects the program again, then
// restores the state, then plays. The edits must survive, in the plug-in and in what the host shows.
TEST_F (SessionState, EditsAfterAProgramSurviveReopening)
{
    selectProgramFromWorkerThread (7);
    settle();
    processBlocks (4);
    settle();
    ASSERT_EQ (parameter ("Mode")->getCurrentValueAsText(), "Opto");
    ASSERT_NEAR (componentValues (*plugin)["peakReduction"], 25.0, 1e-6);

    setParameter ("Peak Reduction", 0.8f);
    setParameter ("Output", 30.0f / 48.0f);
    setParameter ("Mode", 1.0f); // Clean
    processBlocks (4);
    settle();
    const auto edited = componentValues (*plugin);
    ASSERT_NEAR (edited.at ("peakReduction"), 80.0, 1e-6);
    ASSERT_NEAR (edited.at ("output"), 6.0, 1e-4);
    ASSERT_NEAR (edited.at ("mode"), 3.0, 1e-6);
    const auto hostShowed = parameterValues();
    juce::MemoryBlock session;
    plugin->getStateInformation (session);

    reopen();
    selectProgramFromWorkerThread (7);
    plugin->setStateInformation (session.getData(), static_cast<int> (session.getSize()));
    processBlocks (8);
    settle();
    processBlocks (8);
    settle();

    const auto reopened = componentValues (*plugin);
    for (const auto& [id, value] : edited)
        EXPECT_NEAR (reopened.at (id), value, 1e-4) << id;
    const auto shown = parameterValues();
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_NEAR (shown[i], hostShowed[i], 1e-5f) << parameterNames[i];
}
