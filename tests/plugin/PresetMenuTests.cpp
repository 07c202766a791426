/*
 * Drives the preset combo box through its menu: it builds the menu from the manager's folder and
 * compares it line by line, then feeds results to the static handler. The tests cover listing
 * order, the 400-entry cap, loading, factory selection and stale or refused results. They also
 * cover the permission callback deleting the box and running without a manager. On non-Windows
 * builds, "Show preset folder" is checked against an xdg-open script placed first on PATH, which
 * records its arguments.
 */
#include "PresetMenuFixture.h"

#include "../ui/RecordingProcessor.h"
#include "engine/ParameterIds.h"
#include "platform/FileBrowser.h"

using namespace vorovi::presets;
using namespace vorovi::presets::testing;
namespace fs = std::filesystem;

namespace
{
std::vector<std::string> concat (std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST_F (PresetMenuTest, WithoutUserPresetsTheUserSectionSaysSo)
{
    box.setSelectedId (3, juce::dontSendNotification);
    // With an empty folder the placeholder at base is disabled, and the Rename and Delete parents
    // are disabled and have no submenus.
    const auto expected = concat (factoryLines (3), {
                                                        "---",
                                                        "## User",
                                                        "[ ] No saved presets yet #10000 (disabled)",
                                                        "---",
                                                        "[ ] Save preset... #10001",
                                                        "[ ] Rename preset (disabled)",
                                                        "[ ] Delete preset (disabled)",
                                                        "[ ] Show preset folder #10002",
                                                    });
    EXPECT_EQ (describe (box.buildMenu()), expected);
    // Building the menu also refreshes the manager's entries, which stay empty here.
    EXPECT_TRUE (manager->entries.empty());
}

TEST_F (PresetMenuTest, UserPresetsAreListedInNameOrderAndTheCurrentOneIsTicked)
{
    addPresets ({ "Drums", "bass", "Keys" });
    // Neither this file nor notes.txt is listed, so the menu holds exactly the three presets
    // written above.
    writeBytes (folder / "Other.kvpreset", presetText ("Other", "Xx9z")); // another product's
    writeBytes (folder / "notes.txt", "not a preset");

    // Each case sets the manager's current name before building the menu. Only an exact,
    // case-sensitive match ticks a line.
    const struct
    {
        const char* current;
        const char* tickedLine;
    } cases[] = {
        { "", nullptr },
        { "drums", nullptr }, // case matters
        { "Drums", "[x] Drums #10101" },
    };
    for (const auto& c : cases)
    {
        manager->currentPresetName = c.current;
        // The order ignores case: bass, Drums, Keys. Plain byte order would put Drums and Keys
        // before bass. Rename and Delete repeat the same order under their own id ranges.
        std::vector<std::string> user {
            "---",
            "## User",
            "[ ] bass #10100",
            "[ ] Drums #10101",
            "[ ] Keys #10102",
            "---",
            "[ ] Save preset... #10001",
            "[ ] Rename preset",
            "    [ ] bass #10500",
            "    [ ] Drums #10501",
            "    [ ] Keys #10502",
            "[ ] Delete preset",
            "    [ ] bass #10900",
            "    [ ] Drums #10901",
            "    [ ] Keys #10902",
            "[ ] Show preset folder #10002",
        };
        // Index 3 is the Drums line, after "---", the header and bass.
        if (c.tickedLine != nullptr)
            user[3] = c.tickedLine;
        // Nothing selected: no factory item is ticked.
        EXPECT_EQ (describe (box.buildMenu()), concat (factoryLines (0), user)) << c.current;
    }
    // After the last build, the entries hold the listed presets in menu order, so index 1 is Drums
    // with its full path.
    ASSERT_EQ (manager->entries.size(), 3u);
    EXPECT_EQ (manager->entries[1].name, "Drums");
    EXPECT_EQ (manager->entries[1].path, (folder / "Drums.kvpreset").string());
}

TEST_F (PresetMenuTest, AtMostFourHundredUserPresetsInAllThreePlaces)
{
    fs::create_directories (folder);
    for (int i = 0; i < 450; ++i)
    {
        char name[8];
        // The names are zero-padded, P000 to P449, so name order equals number order and the 400
        // kept are P000 to P399.
        std::snprintf (name, sizeof (name), "P%03d", i);
        writeBytes (folder / (std::string (name) + ".kvpreset"), presetText (name));
    }

    const auto menu = box.buildMenu();
    ASSERT_EQ (manager->entries.size(), 400u);
    EXPECT_EQ (manager->entries.back().name, "P399");

    std::vector<int> loadIds, renameIds, deleteIds;
    // This iterator searches recursively, so items inside the Rename and Delete submenus are
    // counted too.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const int id = it.getItem().itemID;
        // The ranges are checked from the top down, since they are contiguous. Anything below
        // base+100 (factory ids, save, show folder) falls through.
        if (id >= base + 900)
            deleteIds.push_back (id);
        else if (id >= base + 500)
            renameIds.push_back (id);
        else if (id >= base + 100)
            loadIds.push_back (id);
    }
    // Every range must hold 400 ids, from its first offset up to 399 more. For delete that is
    // 10900 to 11299.
    for (const auto& [ids, first] :
         { std::pair { &loadIds, base + 100 }, { &renameIds, base + 500 }, { &deleteIds, base + 900 } })
    {
        ASSERT_EQ (ids->size(), 400u);
        EXPECT_EQ (ids->front(), first);
        EXPECT_EQ (ids->back(), first + 399);
    }
}

TEST_F (PresetMenuTest, ChoosingAUserPresetLoadsItAndShowsItsName)
{
    processor.setCurrentProgram (3);
    // Program 3 sets mode to Tube before the save. Program 0 and the cleared name then undo that,
    // so the Tube checked below can only come from loading the file.
    save ("Warm Bass");
    processor.setCurrentProgram (0);
    manager->currentPresetName.clear();
    box.setSelectedId (1, juce::dontSendNotification);

    box.buildMenu();
    choose (base + 100);

    EXPECT_EQ (processor.apvts.getParameter (ParamIds::mode)->getCurrentValueAsText(), "Tube");
    EXPECT_EQ (manager->currentPresetName, "Warm Bass");
    EXPECT_EQ (box.getText(), "Warm Bass");
    // A loaded user preset shows its name as free text with no item selected, and notifies nobody
    // even after the message loop runs.
    EXPECT_EQ (box.getSelectedId(), 0);
    uitest::pumpFor (50);
    EXPECT_EQ (changes, 0);
    // Factory lines, then "---" and "## User", then the first user entry, now ticked.
    EXPECT_EQ (describe (box.buildMenu()).at (factoryLines (0).size() + 2), "[x] Warm Bass #10100");
}

TEST_F (PresetMenuTest, AUserPresetNamedLikeAFactoryProgramSelectsThatItemSilently)
{
    addPresets ({ "Vocal - FET Punch" });
    box.buildMenu();
    // The name equals the second factory program's name, so the box selects item 2 rather than
    // showing text, still without a notification.
    choose (base + 100);

    EXPECT_EQ (box.getSelectedId(), 2);
    uitest::pumpFor (50);
    EXPECT_EQ (changes, 0);
}

TEST_F (PresetMenuTest, ChoosingAFactoryItemClearsTheUserPresetAndNotifiesLater)
{
    manager->currentPresetName = "Warm Bass";
    box.setText ("Warm Bass", juce::dontSendNotification);

    choose (4);
    EXPECT_EQ (manager->currentPresetName, "");
    EXPECT_EQ (box.getSelectedId(), 4);
    EXPECT_EQ (changes, 0); // asynchronous
    // Runs the message loop until the one deferred notification arrives.
    EXPECT_TRUE (uitest::pumpUntil ([this] { return changes == 1; }));

    // The item that is already selected: nothing to change.
    choose (4);
    uitest::pumpFor (50);
    EXPECT_EQ (changes, 1);
}

TEST_F (PresetMenuTest, StaleRefusedAndDismissedChoicesDoNothing)
{
    addPresets ({ "Drums" });
    box.buildMenu();
    // The box keeps the menu built while Drums existed. Removing the file and clearing the entries
    // leaves every user id in that menu pointing at nothing.
    fs::remove (folder / "Drums.kvpreset");
    manager->entries.clear(); // a later menu listed nothing

    const auto before = processor.apvts.copyState().toXmlString();
    int asked = 0;
    // These are a dismissed menu (0), the disabled placeholder, the first load, rename and delete
    // slots, and the last delete slot of a full list.
    for (int result : { 0, base, base + 100, base + 500, base + 900, base + 1299 })
        choose (result);

    // A fresh menu lists Drums again, but this callback refuses the action, so the load below is
    // dropped after exactly one call.
    box.allowMenuAction = [&asked] (PresetManager&)
    {
        ++asked;
        return false;
    };
    addPresets ({ "Drums" });
    box.buildMenu();
    choose (base + 100);

    EXPECT_EQ (asked, 1);
    // The state, the current name, the text, the modal stack and the change count all show that
    // none of these results did anything.
    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
    EXPECT_EQ (manager->currentPresetName, "");
    EXPECT_EQ (box.getText(), "");
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    uitest::pumpFor (50);
    EXPECT_EQ (changes, 0);
}

TEST_F (PresetMenuTest, APermissionCheckThatDeletesTheBoxEndsTheHandling)
{
    auto owned = std::make_unique<PresetComboBox>();
    owned->manager = manager.get();
    addPresets ({ "Drums" });
    owned->buildMenu();
    // The callback destroys the box it is asked about yet allows the action. The handler must
    // return without touching the box, so nothing loads.
    owned->allowMenuAction = [&owned] (PresetManager&)
    {
        owned.reset();
        return true;
    };
    // A raw pointer is passed because the unique_ptr is reset during the call.
    PresetComboBox::handleMenuResult (owned.get(), base + 100);

    EXPECT_EQ (owned, nullptr);
    EXPECT_EQ (manager->currentPresetName, ""); // nothing was loaded
}

TEST_F (PresetMenuTest, WithoutAManagerUserIdsDoNothing)
{
    // With no manager, user ids such as base+1 open no dialog, while factory ids still select
    // their item.
    box.manager = nullptr;
    choose (base + 1);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    choose (5);
    EXPECT_EQ (box.getSelectedId(), 5);
}

// The desktop opener found on PATH (xdg-open) is the Linux side; on Windows the shell opens folders.
#if ! JUCE_WINDOWS
// "Show preset folder" runs the desktop's opener; a stand-in on PATH records what it was given.
TEST_F (PresetMenuTest, ShowPresetFolderCreatesTheFolderAndOpensIt)
{
    TempFolder bin;
    const auto record = bin.path / "opened";
    // The script writes its first argument to a .part file and then renames it, so the wait below
    // never reads a half-written record.
    writeBytes (bin.path / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + record.string() + ".part\"\nmv \""
                                           + record.string() + ".part\" \"" + record.string() + "\"\n");
    // owner_all includes execute permission, which the script needs in order to run.
    fs::permissions (bin.path / "xdg-open", fs::perms::owner_all);
    // The bin directory goes first on PATH, so this script is found before any installed xdg-open.
    const std::string path = bin.path.string() + ":" + (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    ScopedEnv searchPath ("PATH", path.c_str());

    ASSERT_FALSE (fs::exists (folder));
    // The folder did not exist before this point, so this choice must create it before opening it.
    choose (base + 2);

    EXPECT_TRUE (fs::is_directory (folder));
    // The opener runs in its own process, so the test waits up to 5000 ms for the record to
    // appear.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return fs::exists (record); }, 5000));
    EXPECT_EQ (readBytes (record), folder.string());
}

// A folder name is handed to the opener as it stands: quotes, dollars and backquotes run nothing.
TEST_F (PresetMenuTest, TheOpenerGetsTheFolderAsOneArgumentAndNoShellReadsIt)
{
    TempFolder bin;
    const auto record = bin.path / "opened";
    // This script records the argument count and the first argument, separated by "|".
    writeBytes (bin.path / "xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + record.string() + ".part\"\nmv \""
                                           + record.string() + ".part\" \"" + record.string() + "\"\n");
    fs::permissions (bin.path / "xdg-open", fs::perms::owner_all);
    const std::string path = bin.path.string() + ":" + (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    ScopedEnv searchPath ("PATH", path.c_str());

    const auto marker = bin.path / "ran";
    // If any shell parsed this name, $(...) or the backquotes would create the marker file, or
    // $HOME would be replaced.
    const auto odd = bin.path / ("My \"Presets\" $(touch " + marker.string() + ") `touch " + marker.string() + "` $HOME");
    fs::create_directories (odd);

    ASSERT_TRUE (vorovi::platform::openInFileBrowser (odd));
    ASSERT_TRUE (uitest::pumpUntil ([&] { return fs::exists (record); }, 5000));
    // "1|" followed by the exact path shows that the opener got one argument, unchanged.
    EXPECT_EQ (readBytes (record), "1|" + odd.string());
    EXPECT_FALSE (fs::exists (marker));
}

TEST_F (PresetMenuTest, ShowPresetFolderWithNoFileBrowserInstalledIsHarmless)
{
    // The opener could then still reach a program at that fixed path without PATH, so the test
    // would not be checking anything.
    if (fs::exists ("/etc/alternatives/x-www-browser"))
        GTEST_SKIP() << "this machine has a browser at a fixed path";
    TempFolder emptyBin;
    // PATH holds only an empty directory, so no opener can be found by name.
    ScopedEnv searchPath ("PATH", emptyBin.path.c_str());

    choose (base + 2);
    uitest::pumpFor (200);
    // The folder is created even though nothing could open it, and the choice returns without
    // failing.
    EXPECT_TRUE (fs::is_directory (folder));
}
#endif
