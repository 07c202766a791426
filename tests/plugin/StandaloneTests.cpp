#include "plugin/CompressorAudioProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

// The standalone program's holder creates the processor through the product's factory and must leave
// the sidechain off, at 44.1 kHz and 512 samples until a device says otherwise.
TEST (Standalone, HolderCreatesTheProcessorWithTheSidechainOff)
{
    juce::StandalonePluginHolder holder (nullptr, false, {}, nullptr, {}, false);
    auto* processor = dynamic_cast<CompressorAudioProcessor*> (holder.processor.get());
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_EQ (processor->getBusCount (true), 2);
    EXPECT_FALSE (processor->getBus (true, 1)->isEnabled());
    EXPECT_EQ (processor->getTotalNumInputChannels(), processor->getMainBusNumInputChannels());

    if (holder.deviceManager.getCurrentAudioDevice() == nullptr)
    {
        EXPECT_EQ (processor->getSampleRate(), 44100.0);
        EXPECT_EQ (processor->getBlockSize(), 512);
    }
}
