/*
 * Builds the compressor's eighteen parameters into a value tree state and caches a pointer to each
 * raw value, so the audio thread can snapshot all of them per block without lookups. Each block
 * goes to the engine with an optional sidechain, and its meters go to the window's handover. A
 * factory program first resets every parameter to its default and then applies its own settings.
 * Saved state passes the strict reader, is rebuilt against the current parameters and is installed
 * under the host-sync lock, so a program announcement and a restore never interleave.
 */
#include "plugin/CompressorAudioProcessor.h"

#include "engine/ParameterIds.h"
#include "plugin/BoolParam.h"
#include "plugin/FactoryPrograms.h"
#include "plugin/SavedStateReader.h"

#include <cmath>
#include <utility>

namespace
{
// Written into every fresh tree. A restored state with a lower version, or with none (read as 1),
// sets the legacy flag.
constexpr int stateVersion = 2;
const juce::Identifier stateVersionId { "stateVersion" };

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float start, float end,
                                                      float interval, float defaultValue, float centre = 0.0f)
{
    juce::NormalisableRange<float> range { start, end, interval };
    // A centre of 0 means no skew. Otherwise the range is skewed so that the centre value sits at
    // the knob's midpoint: 4 for Ratio and 80 for SC HPF.
    if (centre != 0.0f)
        range.setSkewForCentre (centre);
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue);
}

std::unique_ptr<vorovi::BoolParam> makeSwitch (const char* id, const char* name)
{
    // Every switch starts off.
    return std::make_unique<vorovi::BoolParam> (juce::ParameterID { id, 1 }, name, false);
}
} // namespace

CompressorAudioProcessor::CompressorAudioProcessor (EditorMaker makeEditor)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      editorMaker (std::move (makeEditor))
{
    // makeSnapshot reads these slots by fixed index, so slot i must hold the parameter it treats
    // as index i, from 0 for mode to 17 for bypass.
    for (size_t i = 0; i < ParamIds::all.size(); ++i)
        values[i] = apvts.getRawParameterValue (ParamIds::all[i]);

    // Marks the live tree with the current version so that the next saved state carries it.
    apvts.state.setProperty (stateVersionId, stateVersion, nullptr);
}

CompressorAudioProcessor::~CompressorAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout CompressorAudioProcessor::createParameterLayout()
{
    using namespace ParamIds;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Choice parameters hold their index as the plain value; default index 3 selects the fourth
    // mode.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { mode, 1 }, "Mode",
                                                              juce::StringArray { "FET", "Opto", "Tube", "Clean" }, 3));
    layout.add (makeFloat (input, "Input", -24.0f, 24.0f, 0.1f, 0.0f));
    layout.add (makeFloat (threshold, "Threshold", -60.0f, 0.0f, 0.1f, -18.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { fetRatio, 1 }, "FET Ratio", juce::StringArray { "4:1", "8:1", "12:1", "20:1", "ALL" }, 0));
    layout.add (makeFloat (ratio, "Ratio", 1.1f, 20.0f, 0.01f, 4.0f, 4.0f));
    layout.add (makeFloat (peakReduction, "Peak Reduction", 0.0f, 100.0f, 0.5f, 40.0f));
    layout.add (makeFloat (attack, "Attack", 0.0f, 100.0f, 0.1f, 35.0f));
    layout.add (makeFloat (release, "Release", 0.0f, 100.0f, 0.1f, 50.0f));
    layout.add (makeSwitch (autoRelease, "Auto Release"));
    layout.add (makeFloat (knee, "Knee", 0.0f, 24.0f, 0.1f, 6.0f));
    layout.add (makeFloat (mix, "Mix", 0.0f, 100.0f, 0.5f, 100.0f));
    layout.add (makeFloat (output, "Output", -24.0f, 24.0f, 0.1f, 0.0f));
    layout.add (makeSwitch (autoGain, "Auto Gain"));
    layout.add (makeFloat (scHpf, "SC HPF", 20.0f, 500.0f, 1.0f, 20.0f, 80.0f));
    layout.add (makeSwitch (extSc, "Ext Sidechain"));
    layout.add (makeSwitch (scListen, "SC Listen"));
    layout.add (makeFloat (ParamIds::link, "Stereo Link", 0.0f, 100.0f, 1.0f, 100.0f));
    layout.add (makeSwitch (bypass, "Bypass"));
    return layout;
}

const juce::String CompressorAudioProcessor::getName() const
{
    return "Vaverar Ezovodidev";
}

void CompressorAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    windowMeters.prepare (sampleRate);
}

void CompressorAudioProcessor::releaseResources() { }

ParamSnapshot CompressorAudioProcessor::makeSnapshot() const noexcept
{
    // These are plain values, not normalised ones. Choice indexes are truncated to int, and a
    // switch counts as on above 0.5.
    const auto get = [this] (size_t index) { return values[index]->load(); };
    const auto on = [&] (size_t index) { return get (index) > 0.5f; };

    ParamSnapshot s;
    s.mode = static_cast<int> (get (0));
    s.input = get (1);
    s.threshold = get (2);
    s.fetRatio = static_cast<int> (get (3));
    s.ratio = get (4);
    s.peakReduction = get (5);
    s.attack = get (6);
    s.release = get (7);
    s.autoRelease = on (8);
    s.knee = get (9);
    s.mix = get (10);
    s.output = get (11);
    s.autoGain = on (12);
    s.scHpf = get (13);
    s.extSc = on (14);
    s.scListen = on (15);
    s.link = get (16);
    s.bypass = on (17);
    // Relaxed is enough: the flag is a standalone value with no other data published alongside it.
    s.legacy = legacyState.load (std::memory_order_relaxed);
    return s;
}

void CompressorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto snapshot = makeSnapshot();
    auto mainView = getBusBuffer (buffer, true, 0);

    // The sidechain is passed only when its switch is on, a second input bus exists and that bus
    // has channels. In every other case the engine gets null.
    juce::AudioBuffer<float> sidechainView;
    juce::AudioBuffer<float>* sidechain = nullptr;
    if (snapshot.extSc && getBusCount (true) >= 2)
    {
        sidechainView = getBusBuffer (buffer, true, 1);
        if (sidechainView.getNumChannels() > 0)
            sidechain = &sidechainView;
    }

    engine.process (mainView, sidechain, snapshot);
    // Meters are handed over after the engine has run the block, together with the block's sample
    // count.
    windowMeters.add (engine.blockMeters.read(), mainView.getNumSamples());
    // Tells a pending program announcement that a block has been processed since the change.
    hostSync.blockProcessed();
}

double CompressorAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool CompressorAudioProcessor::acceptsMidi() const
{
    return false;
}
bool CompressorAudioProcessor::producesMidi() const
{
    return false;
}
bool CompressorAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorParameter* CompressorAudioProcessor::getBypassParameter() const
{
    return apvts.getParameter (ParamIds::bypass);
}

juce::AudioProcessorEditor* CompressorAudioProcessor::createEditor()
{
    // With no maker there is no window, which matches hasEditor.
    return editorMaker != nullptr ? editorMaker (*this) : nullptr;
}

bool CompressorAudioProcessor::hasEditor() const
{
    return editorMaker != nullptr;
}

int CompressorAudioProcessor::getNumPrograms()
{
    return static_cast<int> (factoryPrograms().size());
}
int CompressorAudioProcessor::getCurrentProgram()
{
    return currentProgram.load (std::memory_order_relaxed);
}

void CompressorAudioProcessor::setCurrentProgram (int index)
{
    // An out-of-range index is ignored, and the current program stays as it was.
    if (index < 0 || index >= getNumPrograms())
        return;

    currentProgram.store (index, std::memory_order_relaxed);

    // Every parameter is first set back to its default. A program that names only a few settings,
    // such as the first one with none, therefore lands on the same state whichever program came
    // before.
    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    for (const auto& setting : factoryPrograms()[static_cast<size_t> (index)].settings)
    {
        auto* parameter = apvts.getParameter (setting.parameterId);
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        // The plain value is snapped to the range's bounds and interval before it is normalised.
        // For example, attack 45 on the 0 to 100 range becomes 0.45.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (setting.value)));
    }

    // Starts the delayed re-announcement when the change came from a thread other than the message
    // thread.
    hostSync.programChanged();
}

const juce::String CompressorAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};
    return factoryPrograms()[static_cast<size_t> (index)].name;
}

void CompressorAudioProcessor::changeProgramName (int, const juce::String&) { }

void CompressorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    // If the tree gives no XML, nothing is written and destData is left unchanged.
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

// The tree to install for a state that was read: one entry per parameter of ours, each value held to
// its parameter's range as the parameter itself holds it, a parameter the state does not name at its
// default. Ids of other versions are left out and the version is kept, so that what is saved next
// is a state this reader takes back with the same values.
juce::ValueTree CompressorAudioProcessor::heldToOurParameters (const juce::ValueTree& read) const
{
    juce::ValueTree installed { read.getType() };
    if (read.hasProperty (stateVersionId))
        installed.setProperty (stateVersionId, read.getProperty (stateVersionId), nullptr);

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto& id = ranged->getParameterID();
        // A parameter that the read state does not name keeps its plain default.
        float value = ranged->convertFrom0to1 (ranged->getDefaultValue());
        if (const auto entry = read.getChildWithProperty ("id", id); entry.isValid())
        {
            // Limited in double first: a stored number beyond float's range must not overflow.
            const auto& range = ranged->getNormalisableRange();
            const auto limited = juce::jlimit<double> (range.start, range.end, entry.getProperty ("value"));
            // The round trip through 0 to 1 snaps the value to the parameter's steps. For example,
            // a stored 2.6 for FET Ratio, a choice with step 1, comes back as 3.
            value = ranged->convertFrom0to1 (ranged->convertTo0to1 (static_cast<float> (limited)));
        }
        // Children follow the processor's parameter order, not the order in which the state listed
        // them.
        installed.appendChild (juce::ValueTree { "PARAM", { { "id", id }, { "value", value } } }, nullptr);
    }
    return installed;
}

void CompressorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Whatever a host hands over is checked whole before anything changes: a state is taken whole
    // or refused whole, and a refused one leaves parameters, the legacy flag and the tree alone.
    auto tree = SavedStateReader::read (data, sizeInBytes);
    // A refused state changes nothing.
    if (! tree)
        return;

    const auto installed = heldToOurParameters (*tree);

    // Taken only after reading and rebuilding, so the lock covers just the install. A program
    // announcement on the message thread either waits for it or runs before it.
    const juce::ScopedLock lock (hostSync.getLock());
    // A state without a version counts as version 1, so it, like any version below the current
    // one, is marked legacy.
    const int version = tree->hasProperty (stateVersionId) ? static_cast<int> (tree->getProperty (stateVersionId)) : 1;
    legacyState.store (version < stateVersion, std::memory_order_relaxed);
    apvts.replaceState (installed);
    // Cancels any program announcement still waiting, so older program values never reach the host
    // after this state.
    hostSync.stateRestored();
}

bool CompressorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainInputChannelSet();
    // The main input and output must use the same channel set, and that set must be mono or
    // stereo.
    if (main != layouts.getMainOutputChannelSet())
        return false;
    if (main != juce::AudioChannelSet::mono() && main != juce::AudioChannelSet::stereo())
        return false;
    // With fewer than two input buses there is no sidechain to check.
    if (layouts.inputBuses.size() < 2)
        return true;

    const auto sidechain = layouts.getChannelSet (true, 1);
    // A sidechain may be disabled, mono or stereo.
    return sidechain.isDisabled() || sidechain == juce::AudioChannelSet::mono()
           || sidechain == juce::AudioChannelSet::stereo();
}

vorovi::PresetConfig CompressorAudioProcessor::makePresetConfig()
{
    vorovi::PresetConfig config;
    config.processor = this;
    config.pluginCode = "Do2v";
    config.productName = getName().toStdString();
    // Bypass is left out of presets.
    config.excludedParameterIds = { ParamIds::bypass };
    return config;
}
