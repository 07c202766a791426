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
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(),
                                                              static_cast<int> (hostState.getSize()));
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return values;

    juce::MemoryBlock component;
    component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(),
                                                                 static_cast<int> (component.getSize())))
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
        juce::AudioBuffer<float> buffer (
            juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        plugin->releaseResources();
    }

    // The host's state for a component state, as JUCE's VST3 hosting stores it.
    static juce::MemoryBlock hostStateFor (const juce::MemoryBlock& component)
    {
        juce::XmlElement head ("VST3PluginState");
        head.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (head, block);
        return block;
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

namespace
{
// A well-formed state of ours with a "JUCEPrivateData" trailer whose size field is chosen so that
// the unchecked trailer arithmetic hands the processor a size of 1 GiB.
juce::MemoryBlock stateWithDamagedTrailer()
{
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS stateVersion=\"2\">"
        "<PARAM id=\"mode\" value=\"1.0\"/><PARAM id=\"peakReduction\" value=\"70.0\"/></PARAMETERS>";
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.writeInt64 (0);
    const auto total = static_cast<juce::uint64> (out.getDataSize()) + 8 + 15;
    out.writeInt64 (static_cast<juce::int64> (total - 8 - 15 - 8 - (juce::uint64 { 1 } << 30)));
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}
} // namespace

// Every damaged session found in the field, as the host hands it over: refused whole, nothing
// crashes or hangs, every value and the output stay finite.
TEST_F (SessionState, DamagedSessionsAreRefusedWhole)
{
    struct Case
    {
        juce::String what;
        juce::MemoryBlock hostState;
    };
    std::vector<Case> cases;
    for (const auto* name : { "crash-trailer-size-1GB", "hang-pi-then-text", "overread-ff-at-end", "nan-dup-threshold",
                              "roundtrip-dup-attack", "roundtrip-dup-version", "roundtrip-utf8-input" })
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (juce::File (VOROVI_DAMAGED_STATE_DIR).getChildFile (juce::String (name) + ".bin").loadFileAsData (block))
            << name;
        cases.push_back ({ name, block });
    }
    juce::MemoryBlock slow;
    EXPECT_TRUE (juce::File (VOROVI_DAMAGED_STATE_DIR).getChildFile ("slow-ff-256k.component").loadFileAsData (slow));
    cases.push_back ({ "slow-ff-256k", hostStateFor (slow) });
    // Only the wrapper's own check can refuse this one: the processor sees a size it cannot verify.
    cases.push_back ({ "damaged trailer around a good state", hostStateFor (stateWithDamagedTrailer()) });

    for (const auto& c : cases)
    {
        reopen();
        chooseProgram (5);
        setParameter ("Threshold", 0.25f);
        const auto before = componentValues (*plugin);
        ASSERT_EQ (before.size(), 18u);

        plugin->setStateInformation (c.hostState.getData(), static_cast<int> (c.hostState.getSize()));
        settle();

        EXPECT_EQ (componentValues (*plugin), before) << c.what;
        for (auto* p : plugin->getParameters())
        {
            EXPECT_TRUE (std::isfinite (p->getValue())) << c.what;
            EXPECT_TRUE (p->getValue() >= 0.0f && p->getValue() <= 1.0f) << c.what;
        }
        EXPECT_GT (playSine (2, 0.5f, 0, 0.0f, 1), 0.0) << c.what;
    }
}

// Sessions that are taken: what the host saves afterwards reopens with the same values, holding only
// the plug-in's own parameters.
TEST_F (SessionState, TakenSessionsReopenWithTheValuesTaken)
{
    struct Case
    {
        const char* name;
        const char* id;
        double value;
    };
    for (const auto& c :
         { Case { "roundtrip-unknown-ids-495", "threshold", -30.0 },
           Case { "roundtrip-huge-number", "threshold", -30.0 }, Case { "roundtrip-huge-autogain", "autoGain", 0.0 } })
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (
            juce::File (VOROVI_DAMAGED_STATE_DIR).getChildFile (juce::String (c.name) + ".bin").loadFileAsData (block))
            << c.name;

        reopen();
        setParameter ("Auto Gain", 1.0f);
        plugin->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        settle();
        const auto taken = componentValues (*plugin);
        ASSERT_EQ (taken.size(), 18u) << c.name;
        EXPECT_EQ (taken.at (c.id), c.value) << c.name;

        juce::MemoryBlock session;
        plugin->getStateInformation (session);
        reopen();
        chooseProgram (5);
        plugin->setStateInformation (session.getData(), static_cast<int> (session.getSize()));
        settle();
        EXPECT_EQ (componentValues (*plugin), taken) << c.name;
    }
}
