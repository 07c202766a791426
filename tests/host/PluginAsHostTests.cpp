#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::File bundle()
{
    // The binary folder is <bundle>/Contents/<architecture>.
    return juce::File (VOROVI_PLUGIN_BINARY_DIR).getParentDirectory().getParentDirectory();
}

const char* const parameterNames[] = { "Mode", "Input", "Threshold", "FET Ratio", "Ratio", "Peak Reduction",
                                       "Attack", "Release", "Auto Release", "Knee", "Mix", "Output",
                                       "Auto Gain", "SC HPF", "Ext Sidechain", "SC Listen", "Stereo Link", "Bypass" };

class HostedPlugin : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle().getFullPathName());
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
        juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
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

double toDb (double linear) { return 20.0 * std::log10 (juce::jmax (1.0e-9, linear)); }
} // namespace

TEST_F (HostedPlugin, DescribesItselfAsTheProduct)
{
    EXPECT_EQ (description.name, "Vaverar Ezovodidev");
    EXPECT_EQ (description.manufacturerName, "Vorovi Audio");
    EXPECT_EQ (description.version, "1.1.11");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.category, "Fx");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (HostedPlugin, EighteenParametersInOrderWithTheirDefaultTexts)
{
    const char* const defaultTexts[] = { "Clean", nullptr, nullptr, "4:1", nullptr, nullptr, nullptr, nullptr, "Off",
                                         nullptr, nullptr, nullptr, "Off", nullptr, "Off", "Off", nullptr, "Off" };
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 18);
    for (int i = 0; i < 18; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), parameterNames[i]);
        if (defaultTexts[i] != nullptr)
            EXPECT_EQ (parameters[i]->getCurrentValueAsText(), defaultTexts[i]) << parameterNames[i];
    }
    // Anything after our eighteen is the wrapper's program selector, never a second bypass.
    for (int i = 18; i < parameters.size(); ++i)
        EXPECT_NE (parameters[i]->getName (100), "Bypass");

    EXPECT_NEAR (parameter ("Threshold")->getValue(), 42.0f / 60.0f, 1e-4f);
    EXPECT_NEAR (parameter ("Ratio")->getValue(), 0.5f, 1e-4f);
    EXPECT_NEAR (parameter ("Mix")->getValue(), 1.0f, 1e-6f);
}

TEST_F (HostedPlugin, BypassIsThePluginsOwnParameter)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass, parameter ("Bypass"));
}

TEST_F (HostedPlugin, EightProgramsAndChoosingOne)
{
    const char* const names[] = { "Default (Clean)", "Vocal - FET Punch", "Vocal - Opto Smooth", "Bass - Tube Warm",
                                  "Drum Bus - Glue", "Drums - All-Buttons Crush", "Parallel - 20:1 Smash",
                                  "Master - Gentle Leveler" };
    ASSERT_EQ (plugin->getNumPrograms(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]);

    setParameter ("Bypass", 1.0f);
    setParameter ("Knee", 0.9f);
    chooseProgram (6);

    EXPECT_EQ (parameter ("Mode")->getCurrentValueAsText(), "FET");
    EXPECT_EQ (parameter ("FET Ratio")->getCurrentValueAsText(), "20:1");
    EXPECT_NEAR (parameter ("Input")->getValue(), 36.0f / 48.0f, 1e-4f);
    EXPECT_NEAR (parameter ("Mix")->getValue(), 0.35f, 1e-4f);
    EXPECT_NEAR (parameter ("Attack")->getValue(), 0.70f, 1e-4f);
    EXPECT_NEAR (parameter ("Release")->getValue(), 0.40f, 1e-4f);
    EXPECT_NEAR (parameter ("Threshold")->getValue(), 42.0f / 60.0f, 1e-4f);
    EXPECT_NEAR (parameter ("Knee")->getValue(), 0.25f, 1e-4f);
    EXPECT_EQ (parameter ("Bypass")->getValue(), 0.0f);
}

TEST_F (HostedPlugin, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (applyLayout (Set::mono(), Set::disabled()));
    EXPECT_TRUE (applyLayout (Set::stereo(), Set::disabled()));
    EXPECT_TRUE (applyLayout (Set::stereo(), Set::mono()));
    EXPECT_TRUE (applyLayout (Set::stereo(), Set::stereo()));
    EXPECT_FALSE (applyLayout (Set::create5point1(), Set::disabled()));
    EXPECT_FALSE (applyLayout (Set::stereo(), Set::create5point1()));

    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (Set::mono());
    monoToStereo.inputBuses.add (Set::disabled());
    monoToStereo.outputBuses.add (Set::stereo());
    EXPECT_FALSE (plugin->setBusesLayout (monoToStereo));
}

TEST_F (HostedPlugin, StateRoundTripThroughTheHost)
{
    chooseProgram (3);
    setParameter ("Stereo Link", 0.3f);
    setParameter ("Bypass", 1.0f);
    const auto saved = parameterValues();
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    chooseProgram (0);
    ASSERT_NE (parameterValues(), saved);

    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    const auto restored = parameterValues();
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR (restored[i], saved[i], 1e-5f) << parameterNames[i];
}

TEST_F (HostedPlugin, CompressesMonoAndStereo)
{
    // Clean, threshold -40 dB, ratio 20: a -6 dB sine comes out far quieter than it went in.
    setParameter ("Threshold", 20.0f / 60.0f);
    setParameter ("Ratio", 1.0f);
    for (const int channels : { 1, 2 })
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        ASSERT_TRUE (applyLayout (set, juce::AudioChannelSet::disabled()));
        const auto inputRms = 0.5 / std::sqrt (2.0);
        const auto outputRms = playSine (channels, 0.5f, 0, 0.0f);
        EXPECT_LT (toDb (outputRms), toDb (inputRms) - 15.0) << channels << " channels";
        EXPECT_GT (outputRms, 0.0);
    }
}

TEST_F (HostedPlugin, ExternalSidechainDrivesTheDetector)
{
    setParameter ("Threshold", 20.0f / 60.0f);
    setParameter ("Ratio", 1.0f);
    setParameter ("Ext Sidechain", 1.0f);
    ASSERT_TRUE (applyLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));

    const auto inputDb = toDb (0.5 / std::sqrt (2.0));
    // A silent sidechain leaves the loud main signal alone; a loud one pulls it down.
    EXPECT_NEAR (toDb (playSine (2, 0.5f, 2, 0.0f)), inputDb, 0.5);
    EXPECT_LT (toDb (playSine (2, 0.5f, 2, 0.5f)), inputDb - 15.0);

    // Without "Ext Sidechain" the sidechain input is ignored and the main signal is detected.
    setParameter ("Ext Sidechain", 0.0f);
    EXPECT_LT (toDb (playSine (2, 0.5f, 2, 0.0f)), inputDb - 15.0);

    // A mono sidechain works too.
    setParameter ("Ext Sidechain", 1.0f);
    ASSERT_TRUE (applyLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono()));
    EXPECT_LT (toDb (playSine (2, 0.5f, 1, 0.5f)), inputDb - 15.0);
}
