/*
 * Sets up a preset combo box the way the editor does, on top of the preset manager fixture, and
 * gives the tests helpers to drive it and read it back. SetUp adds the factory programs as items,
 * links the box to the fixture's manager and counts each onChange call. choose hands a menu result
 * to the box's static result handler, as if the user had picked it. describe and factoryLines turn
 * a built menu, and the factory block a test expects, into text lines that can be compared
 * directly.
 */
#pragma once

#include "PresetManagerFixture.h"

#include "plugin/FactoryPrograms.h"
#include "presets/PresetComboBox.h"

#include <string>
#include <vector>

namespace vorovi::presets::testing
{
// The box as the editor sets it up: factory programs with ids 1 to 8, the manager, a change handler
// that counts the notifications the owner would receive.
class PresetMenuTest : public PresetManagerTest
{
protected:
    PresetComboBox box;
    int changes = 0;
    // First id of the box's own items. The tests use base for the empty-list line, base+1 for save
    // and base+2 for show folder. User entries start at base+100, base+500 and base+900 for load,
    // rename and delete.
    static constexpr int base = 10000;

    void SetUp() override
    {
        box.setTextWhenNothingSelected ("PRESETS");
        // Ids start at 1 because a JUCE combo box treats id 0 as nothing selected.
        int id = 1;
        for (const auto& program : factoryPrograms())
            box.addItem (program.name, id++);
        box.manager = manager.get();
        box.onChange = [this] { ++changes; };
    }

    void choose (int result) { PresetComboBox::handleMenuResult (&box, result); }

    void addPresets (std::initializer_list<const char*> names)
    {
        // Each file is named after its preset plus .kvpreset and holds a single mix value, so only
        // its presence and its name matter to the menu.
        for (const auto* name : names)
            writePresetFile (std::string (name) + ".kvpreset", { "Do2v", name, { { "mix", 0.5f } }, {} });
    }

    // One line per menu item: tick, text, id and state; submenu items indented below their parent.
    static std::vector<std::string> describe (const juce::PopupMenu& menu, const std::string& indent = {})
    {
        std::vector<std::string> lines;
        // This iterator does not descend into submenus. The recursion below adds their items four
        // spaces deeper, straight after their parent.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
            {
                lines.push_back (indent + "---");
                continue;
            }
            if (item.isSectionHeader)
            {
                lines.push_back (indent + "## " + item.text.toStdString());
                continue;
            }
            auto line = indent + (item.isTicked ? "[x] " : "[ ] ") + item.text.toStdString();
            // Submenu parents carry id 0 and get no suffix, as in "[ ] Rename preset".
            if (item.itemID != 0)
                line += " #" + std::to_string (item.itemID);
            if (! item.isEnabled)
                line += " (disabled)";
            lines.push_back (line);
            if (item.subMenu != nullptr)
                for (auto& sub : describe (*item.subMenu, indent + "    "))
                    lines.push_back (std::move (sub));
        }
        return lines;
    }

    // A tickedId of 0 ticks no line, since the ids here start at 1.
    static std::vector<std::string> factoryLines (int tickedId)
    {
        std::vector<std::string> lines;
        int id = 1;
        for (const auto& program : factoryPrograms())
        {
            lines.push_back (std::string (id == tickedId ? "[x] " : "[ ] ") + program.name + " #" + std::to_string (id));
            ++id;
        }
        return lines;
    }
};
} // namespace vorovi::presets::testing
