/*
 * Tests the compressor processor: its switch parameter type, its 18-parameter layout and ranges,
 * the snapshot it builds, its buses and the layouts it accepts, its eight factory programs, and
 * saving and restoring state with a version attribute. The helpers read values in plain units and
 * set them by converting to the normalised range. They also move state through JUCE's binary XML
 * form, so tests can edit the XML and feed it back. Every test builds its own processor, so
 * nothing carries over between tests.
 */
#include "engine/ParameterIds.h"
#include "plugin/BoolParam.h"
#include "plugin/CompressorAudioProcessor.h"
#include "plugin/FactoryPrograms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A failed lookup is recorded along with the id.
juce::RangedAudioParameter& param (CompressorAudioProcessor& p, const char* id)
{
    auto* parameter = p.apvts.getParameter (id);
    EXPECT_NE (parameter, nullptr) << id;
    return *parameter;
}

float plain (CompressorAudioProcessor& p, const char* id)
{
    // Reads the plain value, for example -18 for the default threshold, not its 0 to 1 form.
    return p.apvts.getRawParameterValue (id)->load();
}

void setPlain (CompressorAudioProcessor& p, const char* id, float value)
{
    auto& parameter = param (p, id);
    // For example, -30 on threshold's linear -60 to 0 range becomes 0.5 before it is sent.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

juce::MemoryBlock saveState (CompressorAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> stateXml (CompressorAudioProcessor& p)
{
    const auto block = saveState (p);
    // Parses the saved block back into XML. The result is null if the block does not hold XML in
    // that form.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

juce::MemoryBlock blobFromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Writes XML in the binary form setStateInformation reads, so an edited state can be loaded.
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

std::vector<float> allPlainValues (CompressorAudioProcessor& p)
{
    std::vector<float> values;
    // The order follows ParamIds::all, so vectors from two processors compare parameter by
    // parameter.
    for (const auto* id : ParamIds::all)
        values.push_back (plain (p, id));
    return values;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Switch parameter

TEST (BoolParam, ThresholdOfSetValueIsOneHalf)
{
    vorovi::BoolParam p ({ "s", 1 }, "Switch", false);
    struct Case
    {
        float in;
        float out;
    };
    // Values of 0.5 and above become 1 and anything lower becomes 0, so 0.4999 and -3 both give 0.
    for (const auto c : { Case { 0.5f, 1.0f }, Case { 0.4999f, 0.0f }, Case { 1.0f, 1.0f }, Case { 0.0f, 0.0f },
                          Case { 0.75f, 1.0f }, Case { -3.0f, 0.0f } })
    {
        p.setValue (c.in);
        EXPECT_EQ (p.getValue(), c.out) << c.in;
    }
}

TEST (BoolParam, TextsAreCutToTheMaximumLengthInCharacters)
{
    vorovi::BoolParam p ({ "s", 1 }, "Switch", true);
    // A maximum length of 0 means no cut, while 100 is simply longer than the text.
    EXPECT_EQ (p.getText (1.0f, 0), "On");
    EXPECT_EQ (p.getText (0.2f, 0), "Off");
    EXPECT_EQ (p.getText (0.0f, 2), "Of");
    EXPECT_EQ (p.getText (1.0f, 1), "O");
    EXPECT_EQ (p.getText (1.0f, 100), "On");

    const auto attributes = juce::AudioParameterBoolAttributes().withStringFromValueFunction (
        [] (bool on, int) { return on ? juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9") : juce::String ("x"); });
    vorovi::BoolParam custom ({ "c", 1 }, "Custom", false, attributes);
    // The cut counts characters, not bytes: two characters are kept, which is three bytes here.
    EXPECT_EQ (custom.getText (1.0f, 2), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t")));
}

TEST (BoolParam, TextParsing)
{
    vorovi::BoolParam p ({ "s", 1 }, "Switch", false);
    // Case and surrounding whitespace are ignored, and single letters t and y count as on.
    for (const auto* on : { "On", "t", "1", "YES", "  true  ", "y", "Y", "\ton\n" })
        EXPECT_EQ (p.getValueForText (on), 1.0f) << on;
    // Anything else, including other numbers, "1.0" and words that only start like "on" or "yes",
    // reads as off.
    for (const auto* off : { "off", "no", "0", "2", "-1", "", "onn", "yess", "1.0" })
        EXPECT_EQ (p.getValueForText (off), 0.0f) << off;
}

TEST (BoolParam, DefaultsAndShape)
{
    vorovi::BoolParam on ({ "a", 1 }, "A", true);
    vorovi::BoolParam off ({ "b", 1 }, "B", false);
    EXPECT_EQ (on.getDefaultValue(), 1.0f);
    EXPECT_EQ (on.getValue(), 1.0f);
    EXPECT_EQ (off.getDefaultValue(), 0.0f);
    // Two steps with an interval of 1, so only 0 and 1 exist.
    EXPECT_EQ (off.getNumSteps(), 2);
    EXPECT_TRUE (off.isDiscrete());
    EXPECT_TRUE (off.isBoolean());
    EXPECT_EQ (off.getNormalisableRange().interval, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Parameter table

TEST (ParameterLayout, EighteenParametersInTableOrderWithTheirDefaults)
{
    CompressorAudioProcessor p;
    struct Row
    {
        const char* id;
        const char* name;
        float start;
        float end;
        float interval;
        float def;
        bool isSwitch;
    };
    // The rows are in the order the processor exposes its parameters. def is in plain units, and
    // isSwitch means the parameter must be a BoolParam.
    const Row rows[] = {
        { "mode", "Mode", 0, 3, 1, 3, false },
        { "input", "Input", -24, 24, 0.1f, 0, false },
        { "threshold", "Threshold", -60, 0, 0.1f, -18, false },
        { "fetRatio", "FET Ratio", 0, 4, 1, 0, false },
        { "ratio", "Ratio", 1.1f, 20, 0.01f, 4, false },
        { "peakReduction", "Peak Reduction", 0, 100, 0.5f, 40, false },
        { "attack", "Attack", 0, 100, 0.1f, 35, false },
        { "release", "Release", 0, 100, 0.1f, 50, false },
        { "autoRelease", "Auto Release", 0, 1, 1, 0, true },
        { "knee", "Knee", 0, 24, 0.1f, 6, false },
        { "mix", "Mix", 0, 100, 0.5f, 100, false },
        { "output", "Output", -24, 24, 0.1f, 0, false },
        { "autoGain", "Auto Gain", 0, 1, 1, 0, true },
        { "scHpf", "SC HPF", 20, 500, 1, 20, false },
        { "extSc", "Ext Sidechain", 0, 1, 1, 0, true },
        { "scListen", "SC Listen", 0, 1, 1, 0, true },
        { "link", "Stereo Link", 0, 100, 1, 100, false },
        { "bypass", "Bypass", 0, 1, 1, 0, true },
    };

    const auto& parameters = p.getParameters();
    ASSERT_EQ (parameters.size(), 18);
    for (int i = 0; i < 18; ++i)
    {
        const auto& row = rows[i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        // A length limit of 100 returns the full name.
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getLabel(), "");
        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start) << row.id;
        EXPECT_FLOAT_EQ (range.end, row.end) << row.id;
        EXPECT_FLOAT_EQ (range.interval, row.interval) << row.id;
        EXPECT_FLOAT_EQ (plain (p, row.id), row.def) << row.id;
        EXPECT_EQ (dynamic_cast<vorovi::BoolParam*> (ranged) != nullptr, row.isSwitch) << row.id;
        // ParamIds::all must list the ids in the same order as getParameters, which allPlainValues
        // and the state tests rely on.
        EXPECT_EQ (ParamIds::all[static_cast<size_t> (i)], juce::String (row.id));
    }

    // Choice texts at the defaults: mode index 3 reads "Clean", and fetRatio index 0 reads "4:1".
    EXPECT_EQ (param (p, "mode").getCurrentValueAsText(), "Clean");
    EXPECT_EQ (param (p, "fetRatio").getCurrentValueAsText(), "4:1");
    EXPECT_EQ (param (p, "bypass").getCurrentValueAsText(), "Off");
}

TEST (ParameterLayout, SkewedRangesCentreOnFourToOneAndEightyHertz)
{
    CompressorAudioProcessor p;
    const auto& ratio = param (p, "ratio").getNormalisableRange();
    const auto& hpf = param (p, "scHpf").getNormalisableRange();
    // JUCE maps 0.5 to start plus (end minus start) times 0.5 to the power 1/skew. For ratio that
    // is 1.1 + 18.9 × 0.5^2.704 ≈ 1.1 + 2.9 = 4. For the filter it is 20 + 480 × 0.125 = 80.
    EXPECT_NEAR (ratio.skew, 0.36978674f, 1e-6f);
    EXPECT_NEAR (hpf.skew, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (ratio.convertFrom0to1 (0.5f), 4.0f, 1e-4f);
    EXPECT_NEAR (hpf.convertFrom0to1 (0.5f), 80.0f, 1e-3f);
    for (const auto* linear : { "input", "threshold", "attack", "mix", "link" })
        EXPECT_EQ (param (p, linear).getNormalisableRange().skew, 1.0f) << linear;
}

// ---------------------------------------------------------------------------------------------
// Snapshot

TEST (Snapshot, DefaultsMatchTheParameters)
{
    CompressorAudioProcessor p;
    const auto s = p.makeSnapshot();
    // A default-built ParamSnapshot holds the values a snapshot starts from, and the processor's
    // parameter defaults must match them field by field.
    const ParamSnapshot initial;
    EXPECT_EQ (s.mode, initial.mode);
    EXPECT_EQ (s.fetRatio, initial.fetRatio);
    EXPECT_EQ (s.threshold, initial.threshold);
    EXPECT_EQ (s.ratio, initial.ratio);
    EXPECT_EQ (s.peakReduction, initial.peakReduction);
    EXPECT_EQ (s.attack, initial.attack);
    EXPECT_EQ (s.release, initial.release);
    EXPECT_EQ (s.knee, initial.knee);
    EXPECT_EQ (s.mix, initial.mix);
    EXPECT_EQ (s.scHpf, initial.scHpf);
    EXPECT_EQ (s.link, initial.link);
    // Every switch defaults to off, and a fresh processor's state is not legacy.
    EXPECT_FALSE (s.autoRelease || s.autoGain || s.extSc || s.scListen || s.bypass || s.legacy);
}

TEST (Snapshot, CarriesEveryValueAndTheSwitches)
{
    CompressorAudioProcessor p;
    // Mode and fetRatio are choice indices, and the snapshot carries them as integers.
    setPlain (p, "mode", 1);
    setPlain (p, "fetRatio", 4);
    setPlain (p, "input", 3.5f);
    setPlain (p, "threshold", -30);
    setPlain (p, "ratio", 8);
    setPlain (p, "peakReduction", 70);
    setPlain (p, "attack", 12);
    setPlain (p, "release", 88);
    setPlain (p, "knee", 10);
    setPlain (p, "mix", 42.5f);
    setPlain (p, "output", -6);
    setPlain (p, "scHpf", 150);
    setPlain (p, "link", 25);
    for (const auto* id : { "autoRelease", "autoGain", "extSc", "scListen", "bypass" })
        param (p, id).setValueNotifyingHost (1.0f);

    const auto s = p.makeSnapshot();
    EXPECT_EQ (s.mode, 1);
    EXPECT_EQ (s.fetRatio, 4);
    EXPECT_FLOAT_EQ (s.input, 3.5f);
    EXPECT_FLOAT_EQ (s.threshold, -30);
    EXPECT_FLOAT_EQ (s.ratio, 8);
    EXPECT_FLOAT_EQ (s.peakReduction, 70);
    EXPECT_FLOAT_EQ (s.attack, 12);
    EXPECT_FLOAT_EQ (s.release, 88);
    EXPECT_FLOAT_EQ (s.knee, 10);
    EXPECT_FLOAT_EQ (s.mix, 42.5f);
    EXPECT_FLOAT_EQ (s.output, -6);
    EXPECT_FLOAT_EQ (s.scHpf, 150);
    EXPECT_FLOAT_EQ (s.link, 25);
    EXPECT_TRUE (s.autoRelease && s.autoGain && s.extSc && s.scListen && s.bypass);
}

// ---------------------------------------------------------------------------------------------
// Processor basics and buses

TEST (Processor, Identity)
{
    CompressorAudioProcessor p;
    EXPECT_EQ (p.getName(), "Vaverar Ezovodidev");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi() || p.isMidiEffect());
    // The parameter handed to hosts for bypass is the same object as the "bypass" parameter.
    EXPECT_EQ (p.getBypassParameter(), p.apvts.getParameter ("bypass"));
    EXPECT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    // The second input bus is the sidechain, which starts disabled, so the main input still has
    // two channels.
    EXPECT_FALSE (p.getBus (true, 1)->isEnabled());
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
}

// The processor alone has no window; the plug-in the wrappers create has one.
TEST (Processor, OnlyThePluginMakesAWindow)
{
    CompressorAudioProcessor bare;
    EXPECT_FALSE (bare.hasEditor());
    EXPECT_EQ (bare.createEditor(), nullptr);

    // The wrapper factory builds the processor type that has an editor, and that editor reports it
    // as its processor.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    ASSERT_TRUE (plugin->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), plugin.get());
}

TEST (Processor, BusLayouts)
{
    CompressorAudioProcessor p;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in;
        Set out;
        Set sidechain;
        bool accepted;
        const char* what;
    };
    // Main input and output must match and be mono or stereo. The sidechain may be off, mono or
    // stereo whatever the main width, but never 5.1.
    const Case cases[] = {
        { Set::mono(), Set::mono(), Set::disabled(), true, "mono" },
        { Set::stereo(), Set::stereo(), Set::disabled(), true, "stereo, sidechain off" },
        { Set::mono(), Set::stereo(), Set::disabled(), false, "mono in, stereo out" },
        { Set::stereo(), Set::mono(), Set::disabled(), false, "stereo in, mono out" },
        { Set::create5point1(), Set::create5point1(), Set::disabled(), false, "5.1" },
        { Set::stereo(), Set::stereo(), Set::mono(), true, "mono sidechain" },
        { Set::stereo(), Set::stereo(), Set::stereo(), true, "stereo sidechain" },
        { Set::mono(), Set::mono(), Set::stereo(), true, "mono main, stereo sidechain" },
        { Set::stereo(), Set::stereo(), Set::create5point1(), false, "5.1 sidechain" },
        { Set::disabled(), Set::disabled(), Set::disabled(), false, "no main" },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.out);
        // The full layout puts the sidechain as the second input bus, as the processor declares
        // its buses.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.what;

        juce::AudioProcessor::BusesLayout mainOnly;
        mainOnly.inputBuses.add (c.in);
        mainOnly.outputBuses.add (c.out);
        // The main-only layout has a single input bus. It is compared only when the sidechain is
        // off, because then both layouts describe the same setup.
        if (c.sidechain.isDisabled())
        {
            EXPECT_EQ (p.isBusesLayoutSupported (mainOnly), c.accepted) << c.what << " (main only)";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Factory programs

TEST (FactoryPrograms, NamesAndCount)
{
    CompressorAudioProcessor p;
    const char* names[] = { "Default (Clean)",       "Vocal - FET Punch",      "Vocal - Opto Smooth",
                            "Bass - Tube Warm",      "Drum Bus - Glue",        "Drums - All-Buttons Crush",
                            "Parallel - 20:1 Smash", "Master - Gentle Leveler" };
    ASSERT_EQ (p.getNumPrograms(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (p.getProgramName (i), names[i]);
    // Indices outside 0 to 7 give an empty name.
    EXPECT_EQ (p.getProgramName (8), "");
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST (FactoryPrograms, EveryProgramSetsExactlyItsValuesOverTheDefaults)
{
    const CompressorAudioProcessor reference;
    for (int index = 0; index < 8; ++index)
    {
        CompressorAudioProcessor p;
        // Start from a state far from the defaults, bypass included.
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (0.77f);
        // Every parameter is moved away from its default, bypass included, so a program that set
        // only some values would leave visible leftovers.
        param (p, "bypass").setValueNotifyingHost (1.0f);

        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), index);

        const auto& program = factoryPrograms()[static_cast<size_t> (index)];
        for (const auto* id : ParamIds::all)
        {
            // The default in plain units comes from the normalised default. The const_cast exists
            // only because param takes a non-const reference, and nothing is written.
            float expected = param (const_cast<CompressorAudioProcessor&> (reference), id)
                                 .convertFrom0to1 (param (p, id).getDefaultValue());
            // Without a setting for this id the default is expected. If several settings match,
            // the last one wins.
            for (const auto& setting : program.settings)
                if (juce::String (setting.parameterId) == id)
                    expected = setting.value;
            EXPECT_NEAR (plain (p, id), expected, 1e-4f) << program.name << " " << id;
        }
    }
}

TEST (FactoryPrograms, ParallelSmashValues)
{
    CompressorAudioProcessor p;
    // Index 6 is "Parallel - 20:1 Smash".
    p.setCurrentProgram (6);
    EXPECT_EQ (param (p, "mode").getCurrentValueAsText(), "FET");
    EXPECT_EQ (param (p, "fetRatio").getCurrentValueAsText(), "20:1");
    EXPECT_FLOAT_EQ (plain (p, "input"), 12.0f);
    EXPECT_FLOAT_EQ (plain (p, "mix"), 35.0f);
    EXPECT_FLOAT_EQ (plain (p, "attack"), 70.0f);
    EXPECT_FLOAT_EQ (plain (p, "release"), 40.0f);
    // -18 is also the threshold default, which this program keeps.
    EXPECT_FLOAT_EQ (plain (p, "threshold"), -18.0f);
}

TEST (FactoryPrograms, InvalidIndicesChangeNothing)
{
    CompressorAudioProcessor p;
    p.setCurrentProgram (3);
    setPlain (p, "knee", 17);
    const auto before = allPlainValues (p);
    // Every out-of-range index, including the lowest int, must keep program 3 current and leave
    // every value alone, the hand-set knee of 17 included.
    for (const int index : { 8, -1, 1000, std::numeric_limits<int>::min() })
    {
        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), 3);
        EXPECT_EQ (allPlainValues (p), before);
    }
}

TEST (FactoryPrograms, ChoosingTheCurrentProgramAppliesItAgain)
{
    CompressorAudioProcessor p;
    p.setCurrentProgram (2);
    setPlain (p, "peakReduction", 90);
    param (p, "bypass").setValueNotifyingHost (1.0f);
    // Choosing the same index again is not skipped: peakReduction returns to the program's 45 and
    // bypass goes back to off.
    p.setCurrentProgram (2);
    EXPECT_FLOAT_EQ (plain (p, "peakReduction"), 45.0f);
    EXPECT_FLOAT_EQ (plain (p, "bypass"), 0.0f);
}

TEST (FactoryPrograms, HostIsToldOfEveryChangeWithoutAGesture)
{
    struct Recorder : juce::AudioProcessorListener
    {
        int changes = 0, gestures = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    } recorder;

    CompressorAudioProcessor p;
    p.addListener (&recorder);
    p.setCurrentProgram (5);
    // The listener is removed before the checks so that the stack-local recorder is not called
    // after this point.
    p.removeListener (&recorder);
    // A program change must report exactly 24 parameter changes and must never begin a gesture.
    EXPECT_EQ (recorder.changes, 18 + 6);
    EXPECT_EQ (recorder.gestures, 0);
}

// ---------------------------------------------------------------------------------------------
// State

TEST (State, FreshStateCarriesVersionTwo)
{
    CompressorAudioProcessor p;
    const auto block = saveState (p);
    // Only the size and the first 32-bit word, read little-endian, are checked here. The XML
    // inside is checked through stateXml below.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);

    const auto xml = stateXml (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getIntAttribute ("stateVersion", -1), 2);
    // There is one child element for each of the 18 parameters, under a stateVersion of 2.
    EXPECT_EQ (xml->getNumChildElements(), 18);
    EXPECT_FALSE (p.isLegacyState());
}

TEST (State, RoundTripRestoresEveryValue)
{
    CompressorAudioProcessor source;
    source.setCurrentProgram (4);
    setPlain (source, "link", 33);
    param (source, "bypass").setValueNotifyingHost (1.0f);
    const auto block = saveState (source);

    CompressorAudioProcessor target;
    // Restoring copies every parameter, so the values match even though the target's current
    // program stays 0.
    target.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (allPlainValues (target), allPlainValues (source));
    EXPECT_FALSE (target.isLegacyState());
    EXPECT_EQ (target.getCurrentProgram(), 0); // the program index is not part of the state
}

TEST (State, LegacyStateStaysLegacyThroughSaveAndRestore)
{
    CompressorAudioProcessor source;
    setPlain (source, "autoGain", 1);
    auto xml = stateXml (source);
    // Without the attribute the state reads as legacy.
    xml->removeAttribute ("stateVersion");

    CompressorAudioProcessor p;
    const auto legacyBlob = blobFromXml (*xml);
    p.setStateInformation (legacyBlob.getData(), static_cast<int> (legacyBlob.getSize()));
    EXPECT_TRUE (p.isLegacyState());
    EXPECT_TRUE (p.makeSnapshot().legacy);
    EXPECT_FLOAT_EQ (plain (p, "autoGain"), 1.0f);

    const auto saved = stateXml (p);
    // A legacy state is saved without a version, so restoring it again keeps it legacy.
    EXPECT_FALSE (saved->hasAttribute ("stateVersion"));

    CompressorAudioProcessor again;
    const auto savedBlob = blobFromXml (*saved);
    again.setStateInformation (savedBlob.getData(), static_cast<int> (savedBlob.getSize()));
    EXPECT_TRUE (again.isLegacyState());

    // A current state afterwards clears the flag again.
    const auto current = saveState (source);
    again.setStateInformation (current.getData(), static_cast<int> (current.getSize()));
    EXPECT_FALSE (again.isLegacyState());
}

TEST (State, VersionBelowTwoIsLegacy)
{
    CompressorAudioProcessor source;
    auto xml = stateXml (source);
    // Any version below 2 is legacy.
    xml->setAttribute ("stateVersion", 1);
    const auto blob = blobFromXml (*xml);
    CompressorAudioProcessor p;
    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_TRUE (p.isLegacyState());
    // The old version number is written back as it was, not raised to 2.
    EXPECT_EQ (stateXml (p)->getIntAttribute ("stateVersion"), 1);
}
