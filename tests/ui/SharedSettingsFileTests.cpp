/*
 * Tests the settings object handed out by SharedSettingsFile::getShared. While any handle is
 * alive, every call returns the same object, and writeSettingFlag puts each value on disk at once.
 * Once the last handle is released, the next call builds a new object that reads the file again.
 * The fixture gives each test a scratch home folder, so the user file starts absent. The helpers
 * find the file through the same storage options the object uses. Other tests cover defaults for
 * missing or broken files, how stored text is read as a flag, falling back to the all-users file,
 * and eight threads racing to make the first request.
 */
#include "tests/common/ScratchHome.h"
#include "ui-kit/ui/SharedSettingsFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using rarozed::ui::detail::SharedSettingsFile;

namespace
{
// The path comes from storageOptions with only commonToAllUsers changed, so the tests find exactly
// the file the object uses without spelling out a path; true gives the machine-wide file and false
// the per-user one.
juce::File settingsFile (bool allUsers)
{
    auto options = SharedSettingsFile::storageOptions();
    options.commonToAllUsers = allUsers;
    return options.getDefaultFile();
}

juce::File userSettingsFile()
{
    return settingsFile (false);
}

// Each test runs with its own home folder (test cases may run in parallel processes), no live
// object and no user file on disk.
class SharedSettings : public testing::Test
{
protected:
    // A fatal assertion in SetUp skips the test body, so no test runs unless the scratch home is
    // in place.
    void SetUp() override { ASSERT_TRUE (scratchHome.isValid()); }

    // Writes through its own PropertiesFile rather than a shared handle, so the value reaches disk
    // apart from any live object; the tests then take a fresh shared object to see it. The parent
    // folder is created first, so the save does not depend on it already existing.
    static void writeUserFile (const char* key, const juce::String& text)
    {
        userSettingsFile().getParentDirectory().createDirectory();
        juce::PropertiesFile file (SharedSettingsFile::storageOptions());
        file.setValue (key, text);
        ASSERT_TRUE (file.saveIfNeeded());
    }

private:
    testsupport::ScratchHome scratchHome;
};
} // namespace

// On Windows the expected folder comes from the APPDATA variable, elsewhere from the framework's
// special location; the two are built by different routes, so a match checks the storage options
// rather than repeating them.
TEST_F (SharedSettings, FileLivesInTheMakersFolderOfTheApplicationDataFolder)
{
#if JUCE_WINDOWS
    // The user's roaming application-data folder, as the system names it.
    const juce::File appData (juce::SystemStats::getEnvironmentVariable ("APPDATA", {}));
    // If APPDATA were unset, the folder would be empty and the path comparison below would prove
    // nothing.
    ASSERT_TRUE (appData.isDirectory());
#else
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
    const auto expected = appData.getChildFile ("Vorovi Audio").getChildFile ("DidaviDI.settings");
    EXPECT_EQ (userSettingsFile().getFullPathName(), expected.getFullPathName());
#if ! JUCE_WINDOWS
    // Being inside "~" shows that the redirected home reaches the path, so this test never touches
    // a real user's file.
    EXPECT_TRUE (userSettingsFile().isAChildOf (juce::File ("~"))); // the scratch home's own file
#endif
}

TEST_F (SharedSettings, HandlesShareOneObjectUntilTheLastGoes)
{
    auto a = SharedSettingsFile::getShared();
    auto b = SharedSettingsFile::getShared();
    ASSERT_NE (a, nullptr);
    // Both handles point at one object, so the flag written through a is read back through b.
    EXPECT_EQ (a.get(), b.get());

    rarozed::ui::writeSettingFlag (a, rarozed::ui::showTooltipsKey, false);
    EXPECT_FALSE (rarozed::ui::readSettingFlag (b, rarozed::ui::showTooltipsKey));

    // The write reached the disk at once, as the framework's "0".
    auto xml = juce::parseXML (userSettingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    auto* value = xml->getChildByAttribute ("name", rarozed::ui::showTooltipsKey);
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "0");

    // One owner gone keeps the object alive.
    a.reset();
    // With b still held, getShared returns b's object rather than building another one.
    EXPECT_EQ (SharedSettingsFile::getShared().get(), b.get());
    b.reset();

    // A new object reads the file again and sees what the previous one saved.
    auto c = SharedSettingsFile::getShared();
    // The new object finds the saved "0" for tooltips, while checkForUpdates, never written, falls
    // back to true.
    EXPECT_FALSE (rarozed::ui::readSettingFlag (c, rarozed::ui::showTooltipsKey));
    EXPECT_TRUE (rarozed::ui::readSettingFlag (c, rarozed::ui::checkForUpdatesKey));
}

// The first object reads the default and is released; the file is then rewritten behind its back,
// and the object built next must see "0".
TEST_F (SharedSettings, NewObjectReReadsAFileChangedOnDisk)
{
    auto first = SharedSettingsFile::getShared();
    EXPECT_TRUE (rarozed::ui::readSettingFlag (first, rarozed::ui::checkForUpdatesKey));
    first.reset();

    writeUserFile (rarozed::ui::checkForUpdatesKey, "0");
    EXPECT_FALSE (rarozed::ui::readSettingFlag (SharedSettingsFile::getShared(), rarozed::ui::checkForUpdatesKey));
}

// Setting the value directly on getUserSettings goes around writeSettingFlag, so the file only
// exists afterwards if the object saves when its last handle goes away.
TEST_F (SharedSettings, UnsavedChangeIsWrittenWhenTheLastHandleGoes)
{
    {
        auto settings = SharedSettingsFile::getShared();
        settings->getUserSettings()->setValue (rarozed::ui::checkForUpdatesKey, juce::var (false));
    }
    EXPECT_TRUE (userSettingsFile().existsAsFile());
    EXPECT_FALSE (rarozed::ui::readSettingFlag (SharedSettingsFile::getShared(), rarozed::ui::checkForUpdatesKey));
}

// The handle from each round is released at the end of the loop body, so every getShared builds a
// new object that rereads the file. Results: "1", "2" and "-1" read true; "0", "" and "true" read
// false, so any non-zero integer is true and text that is not a number counts as 0.
TEST_F (SharedSettings, StoredTextsReadAsIntegers)
{
    struct Case
    {
        const char* stored;
        bool expected;
    };
    for (const auto& c : { Case { "1", true }, Case { "0", false }, Case { "true", false }, Case { "2", true },
                           Case { "", false }, Case { "-1", true } })
    {
        writeUserFile (rarozed::ui::showTooltipsKey, c.stored);
        auto settings = SharedSettingsFile::getShared();
        EXPECT_EQ (rarozed::ui::readSettingFlag (settings, rarozed::ui::showTooltipsKey), c.expected) << c.stored;
    }
}

TEST_F (SharedSettings, MissingOrBrokenFileGivesDefaults)
{
    // With no file on disk, the flag takes its default, which is true for both keys used here.
    EXPECT_TRUE (rarozed::ui::readSettingFlag (SharedSettingsFile::getShared(), rarozed::ui::showTooltipsKey));

    userSettingsFile().getParentDirectory().createDirectory();
    // The XML is cut off before its tag closes, so parsing fails; both flags must then fall back
    // to true even though the text holds "0".
    ASSERT_TRUE (userSettingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"showTooltips\" val=\"0\""));
    auto settings = SharedSettingsFile::getShared();
    EXPECT_TRUE (rarozed::ui::readSettingFlag (settings, rarozed::ui::showTooltipsKey));
    EXPECT_TRUE (rarozed::ui::readSettingFlag (settings, rarozed::ui::checkForUpdatesKey));
    // A null handle also yields the default instead of failing.
    EXPECT_TRUE (rarozed::ui::readSettingFlag (nullptr, rarozed::ui::showTooltipsKey));
}

TEST_F (SharedSettings, KeyOnlyInTheAllUsersFileIsReadFromThere)
{
    // The all-users file is machine-wide and other test processes read it at the same time: use keys
    // of this test only, never a real setting, and leave the file as found.
    const auto commonFile = settingsFile (true);
    // If the two paths were equal, the test would compare the user file with itself.
    ASSERT_NE (commonFile, userSettingsFile());
    const char* key = "allUsersFallbackProbe";
    const char* sharedKey = "allUsersOverriddenProbe";

    // Whether the file and its folders existed is noted first, so the cleanup can put things back
    // the way they were.
    const auto existedBefore = commonFile.existsAsFile();
    // Walks up to the topmost folder that does not exist yet; for a file at /A/B/C/file where only
    // /A exists, topCreated ends as /A/B, the folder that createDirectory will make and the
    // cleanup removes.
    auto topCreated = commonFile.getParentDirectory();
    while (! topCreated.getParentDirectory().isDirectory())
        topCreated = topCreated.getParentDirectory();
    const auto folderExisted = topCreated.isDirectory();

    // Writing the machine-wide folder may need rights the test user lacks, so the test is skipped
    // rather than failed.
    if (! commonFile.getParentDirectory().createDirectory())
        GTEST_SKIP() << "no write access to " << commonFile.getParentDirectory().getFullPathName();
    {
        auto options = SharedSettingsFile::storageOptions();
        options.commonToAllUsers = true;
        juce::PropertiesFile common (options);
        // key lives only in the all-users file; sharedKey is "0" there and "1" in the user file,
        // so the result shows which file wins.
        common.setValue (key, "0");
        common.setValue (sharedKey, "0");
        ASSERT_TRUE (common.saveIfNeeded());
    }
    writeUserFile (sharedKey, "1");

    {
        auto settings = SharedSettingsFile::getShared();
        // Read from the all-users file, because the user file does not hold this key.
        EXPECT_FALSE (rarozed::ui::readSettingFlag (settings, key));
        // The user's own value wins over the all-users one.
        EXPECT_TRUE (rarozed::ui::readSettingFlag (settings, sharedKey));

        // Writing goes to the user file only.
        rarozed::ui::writeSettingFlag (settings, key, true);
        // The object now reports the written value; the block below shows it went only to the user
        // file.
        EXPECT_TRUE (rarozed::ui::readSettingFlag (settings, key));
    }
    {
        auto options = SharedSettingsFile::storageOptions();
        options.commonToAllUsers = true;
        juce::PropertiesFile common (options);
        // A fresh PropertiesFile on the all-users file still reads "0", so the write earlier left
        // that file alone.
        EXPECT_EQ (common.getValue (key), "0");
        // A file that existed before loses only the two probe keys, keeping whatever other
        // processes stored; a file this test created is deleted instead.
        if (existedBefore)
        {
            common.removeValue (key);
            common.removeValue (sharedKey);
            common.saveIfNeeded();
        }
    }
    if (! existedBefore)
    {
        commonFile.deleteFile();
        if (! folderExisted)
            topCreated.deleteRecursively();
    }
}

// Runs 20 rounds; the handles are destroyed at the end of each round, so every round races to
// create the object anew.
TEST_F (SharedSettings, SimultaneousFirstRequestsYieldOneObject)
{
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::shared_ptr<SharedSettingsFile>> handles (8);
        std::atomic<bool> go { false };
        std::vector<std::thread> threads;
        for (auto& handle : handles)
            threads.emplace_back (
                [&handle, &go]
                {
                    // go is set only after all eight threads exist, so their getShared calls bunch
                    // together and race.
                    while (! go.load())
                        std::this_thread::yield();
                    // Each thread writes only its own element, and the joins below order those
                    // writes before the checks.
                    handle = SharedSettingsFile::getShared();
                });
        go = true;
        for (auto& t : threads)
            t.join();
        for (const auto& handle : handles)
        {
            ASSERT_NE (handle, nullptr);
            EXPECT_EQ (handle.get(), handles.front().get());
        }
    }
}
