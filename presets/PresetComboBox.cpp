/*
 * Extends a combo box's popup. showPopup builds a menu from the box's own items plus a "User"
 * section scanned fresh from the manager's store, shows it asynchronously, and routes the chosen
 * id to handleMenuResult. Ids in [userItemIdBase, userItemIdBase + sectionSize) belong to the user
 * section; carryOut decodes them by offset against the manager->entries stored by buildMenu. Any
 * other non-zero id is taken as a factory program and selected with an asynchronous notification.
 * Because the menu and the permission check outlive the call, each step after them fetches the box
 * again through a SafePointer.
 */
#include "presets/PresetComboBox.h"

#include "presets/PresetManager.h"
#include "presets/PresetPaths.h"
#include "platform/FileBrowser.h"

#include <filesystem>

namespace vorovi::presets
{
namespace
{
// Returns the first Label child; the look-and-feel uses it to place the popup relative to the
// box's text.
juce::Label* findLabel (juce::Component& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// A real folder, not a link to one.
bool isPlainDirectory (const std::string& folder)
{
    std::filesystem::path path;
    if (! toPath (folder, path))
        return false;
    std::error_code error;
    // A status error, such as a missing path, also gives false.
    return std::filesystem::is_directory (std::filesystem::symlink_status (path, error)) && ! error;
}

// Half-open range, first included and end excluded, matching the offset bands of the item ids.
bool inRange (int value, int first, int end)
{
    return value >= first && value < end;
}
} // namespace

PresetComboBox::PresetComboBox() = default;

PresetComboBox::~PresetComboBox() = default;

PresetComboBox* PresetComboBox::asPresetComboBox (const juce::Component::SafePointer<juce::Component>& weakBox)
{
    return dynamic_cast<PresetComboBox*> (weakBox.getComponent());
}

juce::PopupMenu PresetComboBox::buildMenu()
{
    // Starts from a copy of the box's own items and re-ticks them by the selected id; items with
    // id 0, such as separators, keep their state.
    juce::PopupMenu menu (*getRootMenu());
    const auto selectedId = getSelectedId();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (auto& item = it.getItem(); item.itemID != 0)
            item.isTicked = item.itemID == selectedId;

    if (manager == nullptr)
        return menu;

    // Capped at maxListedEntries (400) so every index fits its band: load offsets 100..499, rename
    // 500..899, delete 900..1299, all below sectionSize 1300.
    auto found = manager->makeStore().scan();
    if (found.size() > static_cast<std::size_t> (maxListedEntries))
        found.resize (static_cast<std::size_t> (maxListedEntries));
    // Stored back into the manager because carryOut resolves a chosen index against these entries.
    manager->entries = std::move (found);
    const auto& entries = manager->entries;
    const auto& current = manager->currentPresetName;

    menu.addSeparator();
    menu.addSectionHeader ("User");
    if (entries.empty())
        menu.addItem (userItemIdBase + noPresetsOffset, "No saved presets yet", false);

    juce::PopupMenu renameMenu, deleteMenu;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const auto name = toJuceString (entries[i].name);
        const auto index = static_cast<int> (i);
        // With base 10000, entry 0 loads as id 10100. An entry is ticked only when it matches a
        // non-empty current preset name.
        menu.addItem (userItemIdBase + loadOffset + index, name, true, current.isNotEmpty() && current == name);
        renameMenu.addItem (userItemIdBase + renameOffset + index, name);
        deleteMenu.addItem (userItemIdBase + deleteOffset + index, name);
    }

    menu.addSeparator();
    menu.addItem (userItemIdBase + saveOffset, "Save preset...");
    // The rename and delete submenus are disabled while there are no entries.
    menu.addSubMenu ("Rename preset", renameMenu, ! entries.empty());
    menu.addSubMenu ("Delete preset", deleteMenu, ! entries.empty());
    menu.addItem (userItemIdBase + showFolderOffset, "Show preset folder");
    return menu;
}

void PresetComboBox::showPopup()
{
    if (manager == nullptr)
    {
        juce::ComboBox::showPopup();
        return;
    }
    if (! isEnabled())
        return;

    auto menu = buildMenu();
    auto& boxLook = getLookAndFeel();
    menu.setLookAndFeel (&boxLook);

    juce::Label standIn;
    auto* textLabel = findLabel (*this);
    if (textLabel == nullptr)
    {
        standIn.setBounds (0, 0, getWidth(), getHeight());
        textLabel = &standIn;
    }

    // The callback captures only a SafePointer, so a box deleted while the menu is open turns the
    // result into a no-op.
    menu.showMenuAsync (boxLook.getOptionsForComboBoxPopupMenu (*this, *textLabel),
                        juce::ModalCallbackFunction::create (
                            [weakBox = juce::Component::SafePointer<juce::Component> (this)] (int result)
                            { handleMenuResult (weakBox, result); }));
}

void PresetComboBox::handleMenuResult (juce::Component::SafePointer<juce::Component> weakBox, int result)
{
    auto* box = asPresetComboBox (weakBox);
    if (box == nullptr)
        return;

    box->hidePopup();

    if (result != 0)
    {
        // Example with base 10000: result 10501 gives offset 501, a rename of entry 1; result 3
        // gives a negative offset and is treated as a factory program.
        const int offset = result - box->userItemIdBase;
        if (! inRange (offset, 0, sectionSize))
        {
            // A factory program: the owner's change handler applies it.
            if (box->manager != nullptr)
                box->manager->currentPresetName.clear();
            box->setSelectedId (result, juce::sendNotificationAsync);
        }
        else if (box->manager != nullptr)
        {
            // Held by value: the check may delete the box and with it the function object.
            const auto allow = box->allowMenuAction;
            const bool allowed = ! allow || allow (*box->manager);

            // The box is looked up again after the check and again after the action, since either
            // may delete it; a null box ends the handler before any member is touched.
            if (box = asPresetComboBox (weakBox); box == nullptr)
                return;
            if (allowed)
                box->carryOut (offset);

            if (box = asPresetComboBox (weakBox); box == nullptr)
                return;
            // The current preset name is shown as text without notification, so no change listener
            // runs.
            if (box->manager != nullptr && box->manager->currentPresetName.isNotEmpty())
                box->setText (box->manager->currentPresetName, juce::dontSendNotification);
        }
    }

    // Focus returns to the box after the menu closes.
    if (auto* handler = box->getAccessibilityHandler())
        handler->grabFocus();
}

// Dispatches by offset band. Offsets 0 and 3..99 match nothing and do nothing. entryAt copies the
// entry, so an action never refers into a list that a later scan replaces.
void PresetComboBox::carryOut (int offset)
{
    auto& presets = *manager;
    const auto entryAt = [&presets] (int index, PresetEntry& entry)
    {
        if (index < 0 || static_cast<std::size_t> (index) >= presets.entries.size())
            return false; // the list changed since the menu was built
        entry = presets.entries[static_cast<std::size_t> (index)];
        return true;
    };

    PresetEntry entry;
    if (offset == saveOffset)
    {
        presets.promptSave();
    }
    else if (offset == showFolderOffset)
    {
        revealPresetFolder();
    }
    else if (inRange (offset, loadOffset, renameOffset))
    {
        if (! entryAt (offset - loadOffset, entry))
            return;
        if (const auto loaded = presets.loadPreset (entry); ! loaded.succeeded())
            presets.showMessage ("Could not load preset", toJuceString (loaded.message));
    }
    else if (inRange (offset, renameOffset, deleteOffset))
    {
        if (entryAt (offset - renameOffset, entry))
            presets.promptRename (entry);
    }
    else if (inRange (offset, deleteOffset, sectionSize))
    {
        if (entryAt (offset - deleteOffset, entry))
            presets.confirmDelete (entry);
    }
}

void PresetComboBox::revealPresetFolder()
{
    // Prefers the first candidate that is a real directory; otherwise it falls back to the first
    // candidate and creates it if missing.
    const auto folders = manager->makeStore().folders;
    if (folders.empty())
        return;

    auto pick = folders.front();
    for (const auto& folder : folders)
    {
        if (isPlainDirectory (folder))
        {
            pick = folder;
            break;
        }
    }
    if (pick.empty())
        return;

    // Opens the system's file browser; where there is none, nothing happens.
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (toJuceString (pick));
    // A failed creation is not reported; the isDirectory check below then skips opening.
    if (! folder.isDirectory())
        folder.createDirectory();
    std::filesystem::path opened;
    if (folder.isDirectory() && toPath (folder.getFullPathName().toStdString(), opened))
        platform::openInFileBrowser (opened);
}
} // namespace vorovi::presets
