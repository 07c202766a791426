/*
 * Checks that preset names beyond ASCII keep their exact characters when they are converted
 * between UTF-8 text and filesystem paths, and through every preset command. The plain test
 * exercises the path helpers directly. The fixture test saves, scans, finds, loads, renames and
 * deletes each sample name, and checks the file name on disk after each step that changes it.
 */
#include "PresetManagerFixture.h"

#include "engine/ParameterIds.h"
#include "presets/PresetPaths.h"

#include <gtest/gtest.h>

using namespace vorovi::presets;
using namespace vorovi::presets::testing;
namespace fs = std::filesystem;

namespace
{
// Names beyond ASCII: two-byte Latin letters, three-byte CJK, a four-byte emoji.
struct UnicodeName
{
    // Used only as the trace label for each case.
    const char* label;
    std::string name;
    // The new name used in the rename step.
    std::string renamed;
};

const UnicodeName unicodeNames[] = {
    { "Latin", "Caf\xC3\xA9", "B\xC3\xA4ss" },
    { "CJK", "\xE4\xBD\x8E\xE9\x9F\xB3", "\xE6\x9A\x96\xE3\x81\x8B\xE3\x81\x84" },
    { "emoji", "\xF0\x9F\x8E\xB8 Riff", "Riff \xF0\x9F\x94\xA5" },
};

// The one directory entry of the folder, as the system names it.
fs::path onlyFileIn (const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator (folder))
        found.push_back (entry.path().filename());
    // Returns an empty path unless exactly one entry exists, so a missing or extra file fails the
    // comparison.
    return found.size() == 1 ? found.front() : fs::path();
}
} // namespace

TEST (PresetPaths, Utf8TextAndPathsConvertBothWaysWithoutTheNarrowCodePage)
{
    for (const auto& c : unicodeNames)
    {
        SCOPED_TRACE (c.label);
        fs::path path;
        // toPath reports success and writes its result into path. utf8Path and toUtf8 must agree
        // with it both ways.
        ASSERT_TRUE (toPath (c.name, path));
        EXPECT_EQ (path, utf8Path (c.name));
        EXPECT_EQ (toUtf8 (path), c.name);

        fs::path joined;
        // The joined file name must be exactly the name plus .kvpreset, and its parent must stay
        // "Presets".
        ASSERT_TRUE (joinPath (utf8Path ("Presets"), c.name + ".kvpreset", joined));
        EXPECT_EQ (joined.filename(), utf8Path (c.name + ".kvpreset"));
        EXPECT_EQ (toUtf8 (joined.parent_path()), "Presets");
    }
}

// Save, list, load, rename and delete presets whose names are not ASCII: the file on disk carries
// the name's own characters, and every step finds it again.
TEST_F (PresetManagerTest, NamesBeyondAsciiKeepTheirCharactersOnDiskThroughEveryCommand)
{
    for (const auto& c : unicodeNames)
    {
        SCOPED_TRACE (c.label);
        // The folder is cleared for each case, so onlyFileIn sees only this case's file.
        fs::remove_all (folder);
        parameter (ParamIds::threshold).setValueNotifyingHost (0.25f);
        // The normalised threshold at save time. It is moved to 0.75 before loading, so equality
        // afterwards proves that the load restored it.
        const float saved = parameter (ParamIds::threshold).getValue();

        save (toJuceString (c.name));
        EXPECT_EQ (onlyFileIn (folder), utf8Path (c.name + ".kvpreset"));

        auto listed = manager->makeStore().scan();
        ASSERT_EQ (listed.size(), 1u);
        EXPECT_EQ (listed[0].name, c.name);
        EXPECT_EQ (utf8Path (listed[0].path), folder / utf8Path (c.name + ".kvpreset"));

        PresetEntry found;
        ASSERT_TRUE (manager->makeStore().findExisting (c.name, found));
        EXPECT_EQ (found.path, listed[0].path);

        parameter (ParamIds::threshold).setValueNotifyingHost (0.75f);
        const auto loaded = manager->loadPreset (listed[0]);
        ASSERT_TRUE (loaded.succeeded()) << loaded.message;
        EXPECT_EQ (parameter (ParamIds::threshold).getValue(), saved);
        EXPECT_EQ (manager->currentPresetName, toJuceString (c.name));

        const auto renamed = manager->renamePreset (listed[0], toJuceString (c.renamed));
        ASSERT_TRUE (renamed.succeeded()) << renamed.message;
        EXPECT_EQ (onlyFileIn (folder), utf8Path (c.renamed + ".kvpreset"));
        // The old entry's path no longer exists after the rename, so the folder is scanned again.
        listed = manager->makeStore().scan();
        ASSERT_EQ (listed.size(), 1u);
        EXPECT_EQ (listed[0].name, c.renamed);

        const auto deleted = manager->deletePreset (listed[0]);
        ASSERT_TRUE (deleted.succeeded()) << deleted.message;
        EXPECT_TRUE (fs::is_empty (folder));
    }
}
