#include "ui-kit/ui/SharedSettingsFile.h"

#include <gtest/gtest.h>

using rarozed::ui::detail::SharedSettingsFile;

namespace
{
juce::File userSettingsFile()
{
    auto options = SharedSettingsFile::storageOptions();
    options.commonToAllUsers = false;
    return options.getDefaultFile();
}

// Each test starts with no live object and no file on disk.
class SharedSettings : public testing::Test
{
protected:
    void SetUp() override { userSettingsFile().deleteFile(); }
    void TearDown() override { userSettingsFile().deleteFile(); }
};
} // namespace

TEST_F (SharedSettings, FileLivesInTheMakersFolderOfTheApplicationDataFolder)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Vorovi Audio/DidaviDI.settings");
    EXPECT_EQ (userSettingsFile().getFullPathName(), expected.getFullPathName());
}

TEST_F (SharedSettings, HandlesShareOneObjectUntilTheLastGoes)
{
    auto a = SharedSettingsFile::getShared();
    auto b = SharedSettingsFile::getShared();
    EXPECT_EQ (a.get(), b.get());

    rarozed::ui::writeSettingFlag (a, rarozed::ui::showTooltipsKey, false);
    EXPECT_FALSE (rarozed::ui::readSettingFlag (b, rarozed::ui::showTooltipsKey));
    a.reset();
    b.reset();

    // A new object reads the file again and sees what the previous one saved.
    auto c = SharedSettingsFile::getShared();
    EXPECT_FALSE (rarozed::ui::readSettingFlag (c, rarozed::ui::showTooltipsKey));
    EXPECT_TRUE (rarozed::ui::readSettingFlag (c, rarozed::ui::checkForUpdatesKey));
}

TEST_F (SharedSettings, StoredTextsReadAsIntegers)
{
    struct Case { const char* stored; bool expected; };
    for (const auto& c : { Case { "1", true }, Case { "0", false }, Case { "true", false }, Case { "2", true } })
    {
        userSettingsFile().getParentDirectory().createDirectory();
        juce::PropertiesFile file (SharedSettingsFile::storageOptions());
        file.setValue (rarozed::ui::showTooltipsKey, c.stored);
        ASSERT_TRUE (file.saveIfNeeded());

        auto settings = SharedSettingsFile::getShared();
        EXPECT_EQ (rarozed::ui::readSettingFlag (settings, rarozed::ui::showTooltipsKey), c.expected) << c.stored;
    }
}
