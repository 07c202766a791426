#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorovi::presets
{
class PresetManager;

// The PRESETS selector: a combo box whose own items are the factory programs, and whose menu adds
// the user presets of the preset folder with commands to save, rename, delete and reveal them,
// carried out through the editor's preset manager. Without a manager it is a plain combo box.
class PresetComboBox : public juce::ComboBox
{
public:
    PresetComboBox();
    ~PresetComboBox() override;

    void showPopup() override;

    // The menu for one popup: the factory items (the selected one ticked), then the "User" section
    // from a fresh scan, which also replaces the manager's entries. Needs a manager.
    juce::PopupMenu buildMenu();

    // Carries out a chosen menu item (0: dismissed). The box may be gone by then, or go while an
    // action is asked for permission.
    static void handleMenuResult (juce::Component::SafePointer<juce::Component> weakBox, int result);

    // The box behind a weak reference, or null once it was deleted.
    static PresetComboBox* asPresetComboBox (const juce::Component::SafePointer<juce::Component>& weakBox);

    // Consulted before any action of the "User" section; empty means allowed.
    std::function<bool (PresetManager&)> allowMenuAction;
    PresetManager* manager = nullptr;
    int userItemIdBase = 10000;

    // Offsets of the "User" section's item ids from `userItemIdBase`.
    static constexpr int noPresetsOffset = 0;
    static constexpr int saveOffset = 1;
    static constexpr int showFolderOffset = 2;
    static constexpr int loadOffset = 100;
    static constexpr int renameOffset = 500;
    static constexpr int deleteOffset = 900;
    static constexpr int sectionSize = 1300;
    static constexpr int maxListedEntries = 400;

private:
    void carryOut (int offset);
    void revealPresetFolder();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};
} // namespace vorovi::presets
