// The built VST3 bundle's window, opened and closed by a host again and again while audio runs.
#include "HostedPlugin.h"
#include "tests/common/TestEnvironment.h"

#include <cmath>

namespace
{

// A host's plug-in window: the editor on the desktop, as a DAW shows it.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("Host", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (false);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (20, 20);
        setVisible (true);
    }

    ~HostWindow() override { clearContentComponent(); }
};

// One block of a sine into the plug-in, so its meters and display move while the window is open.
void playBlock (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, double& phase)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto s = static_cast<float> (0.5 * std::sin (phase));
        phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 44100.0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, s);
    }
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}
} // namespace

TEST (HostedEditor, OpensAndClosesFiftyTimesWhileAudioRuns)
{
    testsupport::setEnvironmentVariable ("VOROVI_NO_UPDATE_CHECK", "1"); // no web requests from a test

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, pluginPathForHost());
    ASSERT_EQ (types.size(), 1);

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());

    plugin->enableAllBuses();
    plugin->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (
        juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
    double phase = 0.0;

    for (int round = 0; round < 50; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;
        EXPECT_GE (editor->getWidth(), 840) << round;
        EXPECT_GE (editor->getHeight(), 540) << round;

        {
            HostWindow window (*editor);
            // Some frames with audio running, then close: every few rounds before the opening
            // animation is over, the others after it.
            const int blocks = round % 4 == 0 ? 2 : 12;
            for (int b = 0; b < blocks; ++b)
            {
                playBlock (*plugin, buffer, phase);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
        }
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    plugin->releaseResources();
    plugin.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
