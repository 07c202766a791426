#pragma once

#include "presets/PresetConfig.h"
#include "presets/PresetRecord.h"
#include "presets/PresetResult.h"
#include "presets/PresetStore.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorovi::presets
{
// UTF-8 bytes (names, messages) as the framework's text.
juce::String toJuceString (const std::string& utf8);

// The editor's bridge between the processor's parameters and the preset files: captures and saves
// the current settings, loads a stored preset onto the processor, renames and deletes presets, and
// remembers which user preset is in effect. Questions and errors are asked in small modal windows
// over the owner. Message thread only.
class PresetManager
{
public:
    PresetManager (PresetConfig configToUse, juce::Component* ownerComponent);
    ~PresetManager();

    // A store over this product's preset folders (the configured ones, else the default folder).
    PresetStore makeStore() const;

    // The parameters that presets hold, in the processor's order: never the host bypass, never an
    // excluded ID, never an ID that cannot be written into a preset line.
    std::vector<juce::AudioProcessorParameterWithID*> collectParameters() const;

    // The current normalised values under a name (UTF-8), with the product's extras.
    PresetRecord capturePreset (const std::string& name) const;

    // Saves the current settings. Without `replace` an existing preset of that name is left alone
    // and reported as AlreadyExists.
    PresetResult savePreset (const juce::String& name, bool replace);

    // Reads a listed preset and applies it to the processor without change gestures.
    PresetResult loadPreset (const PresetEntry& entry);

    // Gives a listed preset a new name; its settings are kept as stored.
    PresetResult renamePreset (const PresetEntry& entry, const juce::String& newName);

    PresetResult deletePreset (const PresetEntry& entry);

    // Dialogs, each tied to the owner and drawn with its look-and-feel.
    std::unique_ptr<juce::AlertWindow> createDialog (const juce::String& title, const juce::String& message);
    void showTextPrompt (const juce::String& title, const juce::String& message, const juce::String& initialText,
                         const juce::String& confirmText, std::function<void (const juce::String&)> action);
    void showConfirmation (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                           std::function<void()> action);
    void showMessage (const juce::String& title, const juce::String& message);

    // The flows behind the preset menu's commands.
    void promptSave();
    void promptRename (const PresetEntry& entry);
    void confirmDelete (const PresetEntry& entry);
    void saveFromPrompt (const juce::String& name);
    void replaceConfirmed (const juce::String& name);

    // The longest name the prompts accept, in characters.
    static constexpr int maxTypedNameLength = 64;

private:
    PresetConfig config;

public:
    // Called with the preset's name after a successful load.
    std::function<void (const juce::String&)> onPresetLoaded;
    // Called after a successful save, rename or delete.
    std::function<void()> onPresetsChanged;

private:
    juce::Component* owner = nullptr;

public:
    // The presets that the last preset menu listed; its item ids index this list.
    std::vector<PresetEntry> entries;
    // The user preset last loaded or saved; empty when none is in effect.
    juce::String currentPresetName;

private:
    juce::AlertWindow* openModal (std::unique_ptr<juce::AlertWindow> window,
                                  std::function<void (juce::AlertWindow&)> onConfirm);

    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openDialogs;
    // Dialog callbacks hold a copy and do nothing once the manager is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace vorovi::presets
