/*
 * Exercises PresetManager against the real compressor processor: which parameters a preset covers,
 * exact save and load round trips, the config hooks, name rules, renaming, deleting, and that
 * refused or failed operations leave files, the current name and the change count as they were.
 * Small helpers turn parameter lists into id lists and value maps for comparison. File failures
 * are simulated by installing FileCalls overrides through ScopedFileCallsForTesting for the length
 * of one block.
 */
#include "PresetManagerFixture.h"

#include "engine/ParameterIds.h"
#include "platform/Files.h"
#include "plugin/FactoryPrograms.h"
#include "presets/PresetManagerValues.h"

#include <map>
#include <random>
#include <thread>

using namespace vorovi::presets;
using namespace vorovi::presets::testing;
namespace fs = std::filesystem;

namespace
{
// Keeps the given order, so comparing with allIdsExcept also checks processor order.
std::vector<std::string> ids (const std::vector<juce::AudioProcessorParameterWithID*>& parameters)
{
    std::vector<std::string> out;
    for (auto* p : parameters)
        out.push_back (p->paramID.toStdString());
    return out;
}

// Filters ParamIds::all in its own order; matching is exact and case-sensitive, so "Mix" removes
// nothing.
std::vector<std::string> allIdsExcept (std::initializer_list<std::string> left)
{
    std::vector<std::string> out;
    for (const auto* id : ParamIds::all)
        if (std::find (left.begin(), left.end(), id) == left.end())
            out.emplace_back (id);
    return out;
}

// A map keyed by id, so two snapshots compare equal whatever order the parameters came in.
std::map<std::string, float> valuesOf (const std::vector<juce::AudioProcessorParameterWithID*>& parameters)
{
    std::map<std::string, float> out;
    for (auto* p : parameters)
        out[p->paramID.toStdString()] = p->getValue();
    return out;
}

// What a host hears from the processor.
struct HostRecorder : juce::AudioProcessorListener
{
    // Counts gesture begins and ends and records the index of each plain value change, in arrival
    // order.
    int gestureBegins = 0, gestureEnds = 0;
    std::vector<int> changedIndices;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changedIndices.push_back (index);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
};

// Makes every file write fail, or every replacing move, while it lives.
vorovi::platform::FileCalls failingWrites()
{
    vorovi::platform::FileCalls calls;
    // Every write reports zero bytes written and failure.
    calls.write = [] (vorovi::platform::FileHandle, const char*, std::size_t, std::size_t& written)
    {
        written = 0;
        return false;
    };
    return calls;
}

vorovi::platform::FileCalls failingMoves()
{
    vorovi::platform::FileCalls calls;
    // Every move fails; pause is replaced with a call that returns at once.
    calls.move = [] (const fs::path&, const fs::path&, bool) { return false; };
    calls.pause = [] (int) {};
    return calls;
}
} // namespace

TEST_F (PresetManagerTest, CollectsEveryParameterButTheHostBypassInProcessorOrder)
{
    // With the stock config the list is every id except bypass, in processor order.
    EXPECT_EQ (ids (manager->collectParameters()), allIdsExcept ({ "bypass" }));

    struct Case
    {
        std::vector<std::string> excluded;
        std::vector<std::string> expected;
    };
    // An empty list still leaves bypass out, an unknown id is ignored, and ids match by exact
    // bytes, so "Mix" does not exclude "mix".
    const Case cases[] = {
        { {}, allIdsExcept ({ "bypass" }) }, // the host's bypass stays out even when not listed
        { { "mix", "noSuchId" }, allIdsExcept ({ "bypass", "mix" }) },
        { { "Mix" }, allIdsExcept ({ "bypass" }) }, // exact bytes
    };
    for (const auto& c : cases)
    {
        auto config = processor.makePresetConfig();
        config.excludedParameterIds = c.excluded;
        // Each case builds its own manager from a modified config; the fixture's manager is
        // untouched.
        const PresetManager custom (std::move (config), nullptr);
        EXPECT_EQ (ids (custom.collectParameters()), c.expected) << ::testing::PrintToString (c.excluded);
    }
}

TEST_F (PresetManagerTest, SaveThenLoadRestoresEveryValueExactly)
{
    // A fixed seed makes the random states the same on every run.
    std::mt19937 random (20240611);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto collected = manager->collectParameters();
    auto& bypass = parameter (ParamIds::bypass);

    // One state per factory program, then three states of random normalised values.
    const int numStates = static_cast<int> (factoryPrograms().size()) + 3;
    for (int state = 0; state < numStates; ++state)
    {
        SCOPED_TRACE (state);
        // For example, with 8 programs, states 0 to 7 load programs and states 8 to 10 are random.
        const bool isProgram = state < static_cast<int> (factoryPrograms().size());
        if (isProgram)
            processor.setCurrentProgram (state);
        else
            for (auto* p : collected)
                p->setValueNotifyingHost (unit (random));

        const auto saved = valuesOf (collected);
        // Names come out like "0 program" or "9 random", so every state saves to its own file.
        const auto name = ::testing::PrintToString (state) + (isProgram ? " program" : " random");
        save (name);
        const auto text = fileText (name + ".kvpreset");
        // The saved text never mentions bypass, and it carries the product line for this plugin.
        EXPECT_EQ (text.find ("bypass"), std::string::npos);
        EXPECT_NE (text.find ("product Do2v\n"), std::string::npos);

        // Something else, bypassed; the load must restore every value but leave the bypass alone.
        processor.setCurrentProgram ((state + 5) % 8);
        // Bypass is switched on so the load can be seen to leave it alone.
        bypass.setValueNotifyingHost (1.0f);
        // Cleared so the check on currentPresetName proves that the load itself set it.
        manager->currentPresetName.clear();

        juce::String loadedName;
        manager->onPresetLoaded = [&loadedName] (const juce::String& n) { loadedName = n; };
        const auto result = manager->loadPreset (entryFor (name + ".kvpreset", name));
        ASSERT_TRUE (result.succeeded()) << result.message;

        // Values must match exactly, not merely within a tolerance.
        for (auto* p : collected)
            EXPECT_EQ (p->getValue(), saved.at (p->paramID.toStdString())) << p->paramID;
        EXPECT_EQ (bypass.getValue(), 1.0f);
        EXPECT_EQ (manager->currentPresetName, juce::String (name));
        EXPECT_EQ (loadedName, juce::String (name));
        // Bypass is reset so the next state starts unbypassed.
        bypass.setValueNotifyingHost (0.0f);
    }
}

TEST_F (PresetManagerTest, EveryLegalValueOfEveryParameterCanBeSetExactly)
{
    for (auto* p : manager->collectParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        const auto& range = ranged->getNormalisableRange();
        // Number of intervals across the range; for a range of 0 to 10 with interval 0.5 this
        // gives 20, so 21 values are tried, including both ends.
        const int steps = static_cast<int> (std::lround ((range.end - range.start) / range.interval));
        for (int step = 0; step <= steps; ++step)
        {
            // The normalised form of each legal value, after snapping.
            const float stored = range.convertTo0to1 (
                range.snapToLegalValue (range.start + range.interval * static_cast<float> (step)));
            // valueThatReadsBack picks the input whose set value reads back as exactly the stored
            // value.
            ranged->setValue (valueThatReadsBack (*ranged, stored));
            ASSERT_EQ (ranged->getValue(), stored) << p->paramID << " step " << step;
        }
    }
}

// A range whose snapping moves some values elsewhere, so that a stored value is reached only from a
// neighbouring float: read-back(x) is snap(snap(x)).
TEST (PresetValueMatch, NearestNeighbourThatReadsBackAboveFirst)
{
    // The stored value snaps away to elsewhere, so setting it directly never reads it back; only a
    // neighbour that snaps to the detour can reach it.
    const float stored = 0.5f, detour = 0.25f, elsewhere = 0.75f;
    // Moves a given number of representable floats away from stored, upward for positive counts
    // and downward for negative ones; stepsFrom(2) is the second float above 0.5.
    const auto stepsFrom = [stored] (int steps)
    {
        float x = stored;
        for (int i = 0; i < std::abs (steps); ++i)
            x = std::nextafter (x, steps > 0 ? 1.0f : 0.0f);
        return x;
    };

    const struct
    {
        const char* label;
        // The last case expects stored itself, because neighbours five steps away are beyond the
        // search.
        std::vector<int> reachingSteps; // neighbours that snap to the detour, which snaps to the stored value
        float expected;
    } cases[] = {
        { "below at one step", { -1 }, stepsFrom (-1) },
        { "above wins at the same distance", { -2, 2 }, stepsFrom (2) },
        { "nearest wins", { 4, -3 }, stepsFrom (-3) },
        { "four steps at most", { 5, -5 }, stored },
    };
    for (const auto& c : cases)
    {
        std::vector<float> reaching;
        for (int steps : c.reachingSteps)
            reaching.push_back (stepsFrom (steps));
        // Fixed snapping: stored goes to elsewhere, the detour goes to stored, listed neighbours
        // go to the detour, and any other value is kept.
        auto snap = [=] (float, float, float v)
        {
            if (v == stored)
                return elsewhere;
            if (v == detour)
                return stored;
            return std::find (reaching.begin(), reaching.end(), v) != reaching.end() ? detour : v;
        };
        // Identity conversions make normalised and real values equal, so only snapping is being
        // tested.
        auto identity = [] (float, float, float v) { return v; };
        juce::AudioParameterFloat parameter (juce::ParameterID { "odd", 1 }, "Odd",
                                             juce::NormalisableRange<float> (0.0f, 1.0f, identity, identity, snap), 0.0f);
        EXPECT_EQ (valueThatReadsBack (parameter, stored), c.expected) << c.label;
    }
}

TEST_F (PresetManagerTest, MissingParametersTakeTheirDefaultsAndUnknownOrBypassLinesAreIgnored)
{
    processor.setCurrentProgram (6); // far from the defaults
    // The normalised threshold for -33 (real units), written as the one known value.
    const float threshold = parameter (ParamIds::threshold).convertTo0to1 (-33.0f);
    // The record has an unknown id, a known threshold and a bypass line that must be ignored.
    writePresetFile ("Sparse.kvpreset",
                     { "Do2v", "Sparse", { { "noSuchId", 0.3f }, { "threshold", threshold }, { "bypass", 1.0f } }, {} });

    ASSERT_TRUE (manager->loadPreset (entryFor ("Sparse.kvpreset", "Sparse")).succeeded());

    for (auto* p : manager->collectParameters())
        EXPECT_EQ (p->getValue(), p->paramID == "threshold" ? threshold : p->getDefaultValue()) << p->paramID;
    // Bypass stays at 0 although the file sets it to 1.
    EXPECT_EQ (parameter (ParamIds::bypass).getValue(), 0.0f);
}

TEST_F (PresetManagerTest, ALoadReachesTheHostAsPlainValueChanges)
{
    processor.setCurrentProgram (1);
    save ("Punch");
    processor.setCurrentProgram (7);

    HostRecorder host;
    processor.addListener (&host);
    ASSERT_TRUE (manager->loadPreset (entryFor ("Punch.kvpreset", "Punch")).succeeded());
    processor.removeListener (&host);

    // A load sends no gestures, only value changes.
    EXPECT_EQ (host.gestureBegins, 0);
    EXPECT_EQ (host.gestureEnds, 0);
    // One plain change per preset parameter, in the processor's order, and never the bypass.
    std::vector<int> expected;
    // Expects indices 0 up to the count minus two, which matches bypass being last in processor
    // order.
    for (int i = 0; i < static_cast<int> (ParamIds::all.size()) - 1; ++i)
        expected.push_back (i);
    EXPECT_EQ (host.changedIndices, expected);
}

TEST_F (PresetManagerTest, ALoadFromAnotherThreadChangesNothing)
{
    processor.setCurrentProgram (1);
    save ("Punch");
    processor.setCurrentProgram (5);
    manager->currentPresetName = "Before";
    const auto before = valuesOf (manager->collectParameters());

    bool loadedCalled = false;
    manager->onPresetLoaded = [&loadedCalled] (const juce::String&) { loadedCalled = true; };
    PresetResult result;
    // Runs the load on a second thread; the manager must refuse it instead of changing parameters.
    std::thread worker ([&] { result = manager->loadPreset (entryFor ("Punch.kvpreset", "Punch")); });
    worker.join();

    EXPECT_TRUE (result.is (PresetError::WrongThread));
    EXPECT_EQ (result.message, "Presets must be loaded from the plugin window.");
    // Values, the current name and the loaded callback are all left as they were before the
    // refused load.
    EXPECT_EQ (valuesOf (manager->collectParameters()), before);
    EXPECT_EQ (manager->currentPresetName, "Before");
    EXPECT_FALSE (loadedCalled);
}

TEST_F (PresetManagerTest, HooksRunAroundCapturingAndLoading)
{
    std::vector<std::string> calls;
    auto config = processor.makePresetConfig();
    config.addExtras = [&] (PresetRecord& r)
    {
        // Records the preset name and how many parameters were captured when the extras were
        // added; 17 are expected here.
        calls.push_back ("addExtras " + r.name + " " + std::to_string (r.parameters.size()));
        r.extras.push_back ({ "colour", "amber" });
    };
    config.beforeLoad = [&] { calls.push_back ("beforeLoad"); };
    config.shouldSkipParameter = [&] (const std::string& id)
    {
        // Logs "skip?" once per run of consecutive calls, so the log shows where skipping happens,
        // not how often.
        if (calls.empty() || calls.back() != "skip?")
            calls.push_back ("skip?");
        return id == "threshold";
    };
    config.applyExtras = [&] (const PresetRecord& r) { calls.push_back ("applyExtras " + r.extras.at (0).value); };
    // The afterLoad hook reads the manager's current name, so it reaches the manager through a
    // pointer set once the manager exists.
    PresetManager* self = nullptr;
    config.afterLoad = [&] { calls.push_back ("afterLoad, current '" + self->currentPresetName.toStdString() + "'"); };
    PresetManager hooked (std::move (config), nullptr);
    self = &hooked;

    const float savedMix = parameter (ParamIds::mix).getValue();
    ASSERT_TRUE (hooked.savePreset ("Amber", false).succeeded());
    // Cleared so afterLoad's logged '' shows that the current name is set only after afterLoad
    // runs.
    hooked.currentPresetName.clear();
    parameter (ParamIds::threshold).setValueNotifyingHost (0.9f);
    parameter (ParamIds::mix).setValueNotifyingHost (0.1f);
    // Captured after the change, so the later check shows that the skipped threshold kept its live
    // value.
    const float thresholdBefore = parameter (ParamIds::threshold).getValue();

    ASSERT_TRUE (hooked.loadPreset (entryFor ("Amber.kvpreset", "Amber")).succeeded());

    // Expected order: extras when saving, then beforeLoad, the skip checks, applyExtras, and
    // afterLoad while the name is still empty.
    const std::vector<std::string> expected { "addExtras Amber 17", "beforeLoad", "skip?", "applyExtras amber",
                                              "afterLoad, current ''" };
    EXPECT_EQ (calls, expected);
    EXPECT_EQ (parameter (ParamIds::threshold).getValue(), thresholdBefore); // skipped
    EXPECT_EQ (parameter (ParamIds::mix).getValue(), savedMix);
    EXPECT_EQ (hooked.currentPresetName, "Amber");
}

TEST_F (PresetManagerTest, SavingStoresTheTrimmedName)
{
    // Leading and trailing spaces are dropped from both the file name and the stored name line.
    save ("  Warm Vocal  ");
    EXPECT_EQ (files(), std::vector<std::string> { "Warm Vocal.kvpreset" });
    EXPECT_NE (fileText ("Warm Vocal.kvpreset").find ("\nname Warm Vocal\n"), std::string::npos);
    EXPECT_EQ (manager->currentPresetName, "Warm Vocal");
    // One successful save reports exactly one change.
    EXPECT_EQ (presetsChanged, 1);
}

TEST_F (PresetManagerTest, RefusedSavesChangeNothing)
{
    auto noFolderConfig = processor.makePresetConfig();
    // A product name ending in a full stop gives this manager no preset folder, so even a valid
    // name is refused.
    noFolderConfig.productName = "Ends in a full stop.";
    PresetManager noFolder (std::move (noFolderConfig), nullptr);

    const struct
    {
        PresetManager* presets;
        juce::String name;
        const char* message;
    } cases[] = {
        { manager.get(), "", "A preset needs a name." },
        { manager.get(), "   ", "A preset needs a name." },
        { manager.get(), "Tab\there", "Preset names cannot contain control characters." },
        { manager.get(), juce::String::repeatedString ("x", 65), "Preset names can be up to 64 characters." },
        { manager.get(), "...", "Please use letters or numbers in the name." },
        { &noFolder, "Fine", "Could not find a place to keep presets." },
    };
    for (const auto& c : cases)
    {
        // Each case sets "Kept" so it can check that a refused save leaves the current name alone.
        c.presets->currentPresetName = "Kept";
        const auto result = c.presets->savePreset (c.name, false);
        EXPECT_EQ (result.message, c.message) << c.name;
        EXPECT_FALSE (result.succeeded());
        EXPECT_EQ (c.presets->currentPresetName, "Kept");
    }
    // No case writes a file or reports a change.
    EXPECT_TRUE (files().empty());
    EXPECT_EQ (presetsChanged, 0);
}

TEST_F (PresetManagerTest, SavingOverAnExistingNameAsksAndQuotesTheStoredName)
{
    // The file name is A_B but the stored name is A/B; the clash is found through the stored name,
    // ignoring case, and the message quotes it as stored.
    writePresetFile ("A_B.kvpreset", { "Do2v", "A/B", {}, {} });
    const auto quoted = manager->savePreset ("a/b", false);
    EXPECT_TRUE (quoted.is (PresetError::AlreadyExists));
    EXPECT_EQ (quoted.message, "A preset called \"A/B\" already exists.");

    processor.setCurrentProgram (1);
    save ("Drums");
    const auto original = fileText ("Drums.kvpreset");
    processor.setCurrentProgram (3);
    manager->currentPresetName = "Other";

    // "drums" clashes with "Drums" without replace; the file and the current name stay unchanged.
    const auto refused = manager->savePreset ("drums", false);
    EXPECT_EQ (refused.message, alreadyExistsMessage ("Drums"));
    EXPECT_EQ (fileText ("Drums.kvpreset"), original);
    EXPECT_EQ (manager->currentPresetName, "Other");

    // Replacing leaves one preset of that name, carrying the new name and settings. Where the folder
    // ignores case the file may keep its old spelling; the stored name is the new one either way.
    save ("drums", true);
    // asFolderCompares puts both lists into the folder's own case rules before comparing them.
    EXPECT_EQ (asFolderCompares (folder, files()), asFolderCompares (folder, { "A_B.kvpreset", "drums.kvpreset" }));
    PresetRecord stored;
    ASSERT_TRUE (parsePreset (fileText ("drums.kvpreset"), "Do2v", stored).succeeded());
    EXPECT_EQ (stored.name, "drums");
    const auto settings = valuesOf (manager->collectParameters());
    // Program 0 first, so a matching reload proves that the replaced file holds program 3's
    // settings.
    processor.setCurrentProgram (0);
    ASSERT_TRUE (manager->loadPreset (entryFor ("drums.kvpreset", "drums")).succeeded());
    EXPECT_EQ (valuesOf (manager->collectParameters()), settings);
    EXPECT_EQ (manager->currentPresetName, "drums");
}

TEST_F (PresetManagerTest, FailedWritesLeaveTheFilesAndTheCurrentNameAsTheyWere)
{
    processor.setCurrentProgram (1);
    save ("Drums");
    save ("Bass");
    const auto drums = fileText ("Drums.kvpreset");
    const auto bass = fileText ("Bass.kvpreset");
    const auto before = files();
    processor.setCurrentProgram (4);
    // Saved so every failed operation can be checked to report no change.
    const int changesBefore = presetsChanged;

    const char* saveFailed = "Could not write the preset. Check the presets folder and free space.";
    const char* renameFailed = "Could not rename the preset.";
    const struct
    {
        const char* label;
        std::function<PresetResult()> operation;
        const char* message;
    } operations[] = {
        { "save new", [&] { return manager->savePreset ("Keys", false); }, saveFailed },
        { "save over", [&] { return manager->savePreset ("Drums", true); }, saveFailed },
        { "save over, other case", [&] { return manager->savePreset ("DRUMS", true); }, saveFailed },
        { "rename", [&] { return manager->renamePreset (entryFor ("Drums.kvpreset", "Drums"), "Kick"); }, renameFailed },
        { "rename, case only", [&] { return manager->renamePreset (entryFor ("Drums.kvpreset", "Drums"), "DRUMS"); },
          renameFailed },
    };
    const struct
    {
        const char* label;
        vorovi::platform::FileCalls calls;
    } faults[] = { { "write fails", failingWrites() }, { "move fails", failingMoves() } };

    // Each fault is tried with each of the five operations, ten runs in all.
    for (const auto& fault : faults)
    {
        for (const auto& op : operations)
        {
            SCOPED_TRACE (std::string (fault.label) + ", " + op.label);
            // Reset on each run, because every run checks that the current name is still "Drums".
            manager->currentPresetName = "Drums";
            PresetResult result;
            {
                // The broken calls are installed only for this block, so the checks that follow
                // read the real files.
                vorovi::platform::ScopedFileCallsForTesting broken (fault.calls);
                result = op.operation();
            }
            // Both faults give WriteFailed, with the save message or the rename message depending
            // on the operation.
            EXPECT_TRUE (result.is (PresetError::WriteFailed));
            EXPECT_EQ (result.message, op.message);
            EXPECT_EQ (files(), before);
            EXPECT_EQ (fileText ("Drums.kvpreset"), drums);
            EXPECT_EQ (fileText ("Bass.kvpreset"), bass);
            EXPECT_EQ (manager->currentPresetName, "Drums");
            EXPECT_EQ (presetsChanged, changesBefore);
        }
    }
}

TEST_F (PresetManagerTest, Renaming)
{
    // Distinct stored settings let each renamed file be checked against what was stored, not
    // against the processor.
    const PresetRecord drums { "Do2v", "Drums", { { "threshold", 0.25f }, { "mix", 0.75f } }, {} };
    const PresetRecord kick { "Do2v", "Kick", { { "ratio", 0.5f } }, {} };

    struct Case
    {
        const char* label;
        juce::String newName;
        bool kickExists, upperCaseTwinExists;
        const char* current;
        // Expected:
        std::string message;
        std::vector<std::string> files;
        const char* newFile;
        const char* storedName;
        const char* currentAfter;
    };
    // Case fields after the label: new name, whether Kick exists, whether an upper-case twin
    // exists, current name, expected message, files, new file, stored name, and current name
    // after.
    const Case cases[] = {
        { "new name", "Kick", false, false, "Drums", "", { "Kick.kvpreset" }, "Kick.kvpreset", "Kick", "Kick" },
        { "another preset is current", "Snare", false, false, "Kick", "", { "Snare.kvpreset" }, "Snare.kvpreset", "Snare", "Kick" },
        { "only the case changes", "DRUMS", false, false, "Drums", "", { "DRUMS.kvpreset" }, "DRUMS.kvpreset", "DRUMS", "DRUMS" },
        { "the same name, typed with spaces",
          "  Drums ",
          false,
          false,
          "Drums",
          "",
          { "Drums.kvpreset" },
          "Drums.kvpreset",
          "Drums",
          "Drums" },
        { "onto another preset",
          "kick",
          true,
          false,
          "Drums",
          alreadyExistsMessage ("Kick"),
          { "Drums.kvpreset", "Kick.kvpreset" },
          nullptr,
          nullptr,
          "Drums" },
        { "case only, onto a second file of that exact name",
          "DRUMS",
          false,
          true,
          "Drums",
          alreadyExistsMessage ("Drums twin"),
          { "DRUMS.kvpreset", "Drums.kvpreset" },
          nullptr,
          nullptr,
          "Drums" },
        { "an invalid name", " ", false, false, "Drums", "A preset needs a name.", { "Drums.kvpreset" }, nullptr, nullptr, "Drums" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case starts from an empty folder holding only Drums and the files it asks for.
        fs::remove_all (folder);
        writePresetFile ("Drums.kvpreset", drums);
        if (c.kickExists)
            writePresetFile ("Kick.kvpreset", kick);
        // A second file whose name differs only in case can exist only where the folder tells case apart.
        if (c.upperCaseTwinExists && ! tellsCaseApart (folder))
            continue;
        if (c.upperCaseTwinExists)
            writePresetFile ("DRUMS.kvpreset", { "Do2v", "Drums twin", {}, {} });
        const auto untouched = fileText ("Drums.kvpreset");
        manager->currentPresetName = c.current;
        const int changesBefore = presetsChanged;

        const auto result = manager->renamePreset (entryFor ("Drums.kvpreset", "Drums"), c.newName);

        EXPECT_EQ (result.message, c.message);
        EXPECT_EQ (asFolderCompares (folder, files()), asFolderCompares (folder, c.files));
        EXPECT_EQ (manager->currentPresetName, c.currentAfter);
        // Only a successful rename reports a change.
        EXPECT_EQ (presetsChanged, changesBefore + (c.message.empty() ? 1 : 0));
        if (c.newFile == nullptr)
        {
            // A refused rename leaves the original file byte for byte.
            EXPECT_EQ (fileText ("Drums.kvpreset"), untouched);
            continue;
        }
        PresetRecord renamed;
        ASSERT_TRUE (parsePreset (fileText (c.newFile), "Do2v", renamed).succeeded());
        EXPECT_EQ (renamed.name, c.storedName);
        // The renamed file keeps the settings stored in Drums, not whatever the processor holds
        // now.
        EXPECT_EQ (renamed.parameters, drums.parameters); // the stored settings, not the current ones
    }
}

TEST_F (PresetManagerTest, DamagedOrForeignFilesCannotBeRenamedOrDeleted)
{
    writePresetFile ("Drums.kvpreset", { "Do2v", "Drums", { { "mix", 0.5f } }, {} });
    auto damaged = fileText ("Drums.kvpreset");
    // Flips the lowest bit of the byte five past the start of "mix", so the file no longer reads
    // as intact.
    damaged[damaged.find ("mix") + 5] ^= 1;
    writeBytes (folder / "Drums.kvpreset", damaged);
    TempFolder elsewhere;
    writeBytes (elsewhere.path / "Loose.kvpreset", presetText ("Loose"));
    // A valid preset outside the preset folder, which the manager must not rename or delete.
    const PresetEntry loose { "Loose", (elsewhere.path / "Loose.kvpreset").string() };

    const auto damagedRename = manager->renamePreset (entryFor ("Drums.kvpreset", "Drums"), "Kick");
    EXPECT_EQ (damagedRename.message, "The preset file is damaged.");
    EXPECT_EQ (manager->renamePreset (loose, "Kick").message, "That is not one of this plugin's presets.");
    EXPECT_EQ (manager->deletePreset (loose).message, "That is not one of this plugin's presets.");
    EXPECT_EQ (manager->loadPreset (entryFor ("Drums.kvpreset", "Drums")).message, "The preset file is damaged.");

    // Neither file is changed or removed, and no change is reported.
    EXPECT_EQ (fileText ("Drums.kvpreset"), damaged);
    EXPECT_EQ (files(), std::vector<std::string> { "Drums.kvpreset" });
    EXPECT_TRUE (fs::exists (elsewhere.path / "Loose.kvpreset"));
    EXPECT_EQ (presetsChanged, 0);

    // A damaged file can still be deleted: it is one of ours by its place and name.
    EXPECT_TRUE (manager->deletePreset (entryFor ("Drums.kvpreset", "Drums")).succeeded());
    EXPECT_TRUE (files().empty());
}

TEST_F (PresetManagerTest, Deleting)
{
    save ("Drums");
    save ("Bass");

    manager->currentPresetName = "Drums";
    ASSERT_TRUE (manager->deletePreset (entryFor ("Bass.kvpreset", "Bass")).succeeded());
    EXPECT_EQ (manager->currentPresetName, "Drums");
    ASSERT_TRUE (manager->deletePreset (entryFor ("Drums.kvpreset", "Drums")).succeeded());
    // Deleting the current preset clears the current name; deleting another one keeps it.
    EXPECT_EQ (manager->currentPresetName, "");
    EXPECT_TRUE (files().empty());
    // Two saves and two deletes, each reporting one change.
    EXPECT_EQ (presetsChanged, 4);

    // A file that is already gone, and a removal the system refuses.
    save ("Keys");
    manager->currentPresetName = "Keys";
    const auto keys = entryFor ("Keys.kvpreset", "Keys");
    {
        vorovi::platform::FileCalls refuse;
        // Every removal reports failure.
        refuse.remove = [] (const fs::path&) { return false; };
        vorovi::platform::ScopedFileCallsForTesting broken (refuse);
        EXPECT_EQ (manager->deletePreset (keys).message, "Could not delete the preset.");
    }
    // A refused delete keeps both the file and the current name.
    EXPECT_EQ (files(), std::vector<std::string> { "Keys.kvpreset" });
    EXPECT_EQ (manager->currentPresetName, "Keys");
    fs::remove (folder / "Keys.kvpreset");
    // Deleting a file that is already gone fails and keeps the current name.
    EXPECT_FALSE (manager->deletePreset (keys).succeeded());
    EXPECT_EQ (manager->currentPresetName, "Keys");
}
