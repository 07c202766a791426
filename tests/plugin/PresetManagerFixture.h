/*
 * Test base that gives each test a real compressor processor and a preset manager over a scratch
 * folder, then reads back, writes and names files in that folder directly. Tests change parameters
 * through the processor, act through the manager, and check results with files(), fileText() and
 * presetsChanged.
 */
#pragma once

#include "../presets/PresetTestFiles.h"

#include "plugin/CompressorAudioProcessor.h"
#include "presets/PresetManager.h"
#include "presets/PresetMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorovi::presets::testing
{
// A real processor and its preset manager over a scratch preset folder (a scratch "APPDATA").
class PresetManagerTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the scratch folder and the APPDATA override exist
    // before the processor and the manager are constructed.
    TempFolder appData;
    ScopedEnv env { "APPDATA", utf8 (appData.path).c_str() };
    std::filesystem::path folder = appData.path / "Vorovi Audio" / "Presets" / "Vaverar Ezovodidev";
    CompressorAudioProcessor processor;
    // Built with no owner component; tests that need another setup build their own manager from
    // processor.makePresetConfig().
    std::unique_ptr<PresetManager> manager = makeManager (nullptr);
    // Counts onPresetsChanged calls on managers made by makeManager, so tests can check that only
    // successful saves, renames and deletes report a change.
    int presetsChanged = 0;

    // Wires onPresetsChanged to the shared counter, so every manager made here feeds the same
    // count.
    std::unique_ptr<PresetManager> makeManager (juce::Component* owner)
    {
        auto made = std::make_unique<PresetManager> (processor.makePresetConfig(), owner);
        made->onPresetsChanged = [this] { ++presetsChanged; };
        return made;
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

    // The file names in the preset folder, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code overload turns a missing folder into an empty list instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator (folder, error))
            names.push_back (utf8Text (entry.path().filename()));
        std::sort (names.begin(), names.end());
        return names;
    }

    std::string fileText (const std::string& fileName) const { return readBytes (folder / utf8Path (fileName)); }

    // Writes a preset file of this product directly, bypassing the manager.
    void writePresetFile (const std::string& fileName, const PresetRecord& record)
    {
        std::filesystem::create_directories (folder);
        std::string text;
        // ASSERT_TRUE in a void helper returns early, so a failed serialisation writes no file.
        ASSERT_TRUE (writePreset (record, text).succeeded());
        writeBytes (folder / utf8Path (fileName), text);
    }

    PresetEntry entryFor (const std::string& fileName, const std::string& name) const
    {
        // The entry's path is the UTF-8 text of the full file path inside the preset folder.
        return { name, utf8Text (folder / utf8Path (fileName)) };
    }

    void save (const juce::String& name, bool replace = false)
    {
        const auto result = manager->savePreset (name, replace);
        ASSERT_TRUE (result.succeeded()) << result.message;
    }

    // Builds the manager's "already exists" message around the name stored in the clashing file.
    static std::string alreadyExistsMessage (const std::string& storedName)
    {
        return messages::alreadyExistsStart + storedName + messages::alreadyExistsEnd;
    }
};
} // namespace vorovi::presets::testing
