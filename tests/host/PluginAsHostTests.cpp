/*
 * Loads the built bundle through JUCE's VST3 hosting, using the HostedPlugin fixture, and checks
 * what a host sees. It covers the description, the eighteen named parameters and their defaults,
 * the bypass parameter, the eight programs, the bus layouts it accepts, a state round trip, and
 * audible compression with and without the external sidechain. SetUp makes a fresh instance for
 * each test, so edits never carry from one test to another. Parameter writes go through
 * setParameter as a host gesture. Programs go through chooseProgram, which pumps the message loop
 * and runs one block so the processor takes the change.
 */
#include "HostedPlugin.h"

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
    // nullptr marks a parameter whose default text is not compared; the entries line up index by
    // index with parameterNames.
    const char* const defaultTexts[] = { "Clean", nullptr, nullptr, "4:1", nullptr, nullptr, nullptr, nullptr, "Off",
                                         nullptr, nullptr, nullptr, "Off", nullptr, "Off",   "Off",   nullptr, "Off" };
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

    // These are normalised values, not plain units: the threshold default sits at 42/60 of its
    // range and the ratio at the middle.
    EXPECT_NEAR (parameter ("Threshold")->getValue(), 42.0f / 60.0f, 1e-4f);
    EXPECT_NEAR (parameter ("Ratio")->getValue(), 0.5f, 1e-4f);
    EXPECT_NEAR (parameter ("Mix")->getValue(), 1.0f, 1e-6f);
}

TEST_F (HostedPlugin, BypassIsThePluginsOwnParameter)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
    // The host's bypass must be the very object found by name, so a host's bypass switch and the
    // plug-in's Bypass parameter cannot diverge.
    EXPECT_EQ (bypass, parameter ("Bypass"));
}

TEST_F (HostedPlugin, EightProgramsAndChoosingOne)
{
    const char* const names[] = { "Default (Clean)",       "Vocal - FET Punch",      "Vocal - Opto Smooth",
                                  "Bass - Tube Warm",      "Drum Bus - Glue",        "Drums - All-Buttons Crush",
                                  "Parallel - 20:1 Smash", "Master - Gentle Leveler" };
    ASSERT_EQ (plugin->getNumPrograms(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]);

    // Bypass is switched on and the knee moved off its default first, so the checks below prove
    // that program 6 overwrites both rather than leaving earlier edits in place.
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
    // applyLayout adds the sidechain only when the plug-in has a second input bus; mono and stereo
    // main buses pass, with the sidechain off, mono or stereo.
    EXPECT_TRUE (applyLayout (Set::mono(), Set::disabled()));
    EXPECT_TRUE (applyLayout (Set::stereo(), Set::disabled()));
    EXPECT_TRUE (applyLayout (Set::stereo(), Set::mono()));
    EXPECT_TRUE (applyLayout (Set::stereo(), Set::stereo()));
    EXPECT_FALSE (applyLayout (Set::create5point1(), Set::disabled()));
    EXPECT_FALSE (applyLayout (Set::stereo(), Set::create5point1()));

    // This layout is built by hand because applyLayout always uses the same set for input and
    // output; a mono input feeding a stereo output must be refused.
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

    // Program 0 must differ from the saved values, otherwise the restore below could pass without
    // loading anything.
    chooseProgram (0);
    ASSERT_NE (parameterValues(), saved);

    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Restoring notifies through the message thread; pumping lets the host's parameter cache catch
    // up before parameterValues reads it.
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
        // A peak of 0.5 gives an RMS of about 0.354, about -9 dB, so the output must fall below
        // about -24 dB; it must also stay above zero, so that silence cannot pass.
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

    // Each playSine call prepares the plug-in again and measures only the last half second of two,
    // so the detector has settled; the buffer holds the main channels first, then the sidechain
    // channels.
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
