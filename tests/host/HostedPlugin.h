#pragma once

// The built VST3 bundle loaded through JUCE's VST3 hosting, as a DAW would load it.
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

inline juce::File bundle()
{
    // The binary folder is <bundle>/Contents/<architecture>.
    return juce::File (VOROVI_PLUGIN_BINARY_DIR).getParentDirectory().getParentDirectory();
}

// What a host hands JUCE's VST3 hosting: the bundle, or on Windows the module inside it.
inline juce::String pluginPathForHost()
{
#if JUCE_WINDOWS
    return juce::File (VOROVI_PLUGIN_BINARY_DIR).getChildFile (bundle().getFileName()).getFullPathName();
#else
    return bundle().getFullPathName();
#endif
}

inline const char* const parameterNames[] = {
    "Mode", "Input", "Threshold", "FET Ratio", "Ratio",  "Peak Reduction", "Attack",    "Release",     "Auto Release",
    "Knee", "Mix",   "Output",    "Auto Gain", "SC HPF", "Ext Sidechain",  "SC Listen", "Stereo Link", "Bypass"
};

class HostedPlugin : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, pluginPathForHost());
        ASSERT_EQ (types.size(), 1);
        description = *types[0];

        juce::String error;
        plugin = format.createInstanceFromDescription (description, 44100.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    // The plug-in's own parameters, looked up by name (hosts see numeric IDs).
    juce::AudioProcessorParameter* parameter (const juce::String& name)
    {
        for (auto* p : plugin->getParameters())
            if (p->getName (100) == name)
                return p;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    void setParameter (const juce::String& name, float normalised)
    {
        auto* p = parameter (name);
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }

    // The host's parameter dispatcher and the plug-in's notifications run on the message thread,
    // and the processor side takes changes with the next block, as in a running host.
    void chooseProgram (int index)
    {
        plugin->setCurrentProgram (index);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        plugin->prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (
            juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        plugin->releaseResources();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }

    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        for (const auto* name : parameterNames)
            values.push_back (parameter (name)->getValue());
        return values;
    }

    bool applyLayout (const juce::AudioChannelSet& main, const juce::AudioChannelSet& sidechain)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (main);
        if (plugin->getBusCount (true) > 1)
            layout.inputBuses.add (sidechain);
        layout.outputBuses.add (main);
        return plugin->setBusesLayout (layout);
    }

    // Plays a sine into the main bus (and optionally a sine into the sidechain) and returns the
    // RMS of the main output over the last half second.
    double playSine (int mainChannels, float mainLevel, int sidechainChannels, float sidechainLevel, int seconds = 2)
    {
        const double rate = 44100.0;
        const int block = 512;
        EXPECT_EQ (plugin->getTotalNumInputChannels(), mainChannels + sidechainChannels);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), mainChannels);
        plugin->setRateAndBufferSizeDetails (rate, block);
        plugin->prepareToPlay (rate, block);

        juce::AudioBuffer<float> buffer (mainChannels + sidechainChannels, block);
        juce::MidiBuffer midi;
        double sum = 0.0;
        long counted = 0;
        const long total = static_cast<long> (rate) * seconds;
        for (long start = 0; start < total; start += block)
        {
            for (int i = 0; i < block; ++i)
            {
                const auto phase = 2.0 * juce::MathConstants<double>::pi * 440.0 * static_cast<double> (start + i) / rate;
                const auto s = static_cast<float> (std::sin (phase));
                for (int c = 0; c < mainChannels; ++c)
                    buffer.setSample (c, i, mainLevel * s);
                for (int c = 0; c < sidechainChannels; ++c)
                    buffer.setSample (mainChannels + c, i, sidechainLevel * s);
            }
            plugin->processBlock (buffer, midi);
            for (int c = 0; c < mainChannels; ++c)
                for (int i = 0; i < block; ++i)
                {
                    const auto v = buffer.getSample (c, i);
                    EXPECT_TRUE (std::isfinite (v));
                    if (start + i >= total - static_cast<long> (rate / 2))
                    {
                        sum += static_cast<double> (v) * v;
                        ++counted;
                    }
                }
        }
        plugin->releaseResources();
        return std::sqrt (sum / static_cast<double> (juce::jmax (1L, counted)));
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

inline double toDb (double linear)
{
    return 20.0 * std::log10 (juce::jmax (1.0e-9, linear));
}
