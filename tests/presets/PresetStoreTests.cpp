/*
 * Tests the preset store and the folder and path helpers it is built from. The fixture points
 * APPDATA at a scratch folder and creates the product's preset folder there, so
 * `presetFolderCandidates` resolves to it. `addPreset` writes a valid text with a chosen stored
 * name and product code. Listing checks which files are included and how they are sorted and
 * limited. Other tests cover looking up an existing name, path confinement, and loading.
 */
#include "PresetTestFiles.h"

#include "platform/Environment.h"
#include "presets/PresetFolders.h"
#include "presets/PresetMessages.h"
#include "presets/PresetPaths.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

#include <fstream>

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace vorovi::presets;
using namespace vorovi::presets::testing;
namespace fs = std::filesystem;

namespace
{
// The product name here is also the last folder in the preset path.
const std::string product = "Vaverar Ezovodidev";

// Keeps only the stored names, in listing order, so whole listings compare as one vector.
std::vector<std::string> names (const std::vector<PresetEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& entry : entries)
        out.push_back (entry.name);
    return out;
}

// Root reads any file whatever its permission bits. For the scope of this object the calling thread
// gives up the two capabilities that allow that, so permission bits apply as for any user. Linux
// capabilities only: elsewhere the tests that need it see the bits ignored and skip.
#if defined(__linux__)
class ScopedFilePermissionsEnforced
{
public:
    // If `capget` fails, nothing changes and `active` stays false. Only the effective set is
    // reduced; the permitted set still holds both capabilities, which lets `capset` raise them
    // again in the destructor.
    ScopedFilePermissionsEnforced()
    {
        if (syscall (SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        // Both capability numbers are below 32, so they sit in the first of the two 32-bit words.
        const auto mask = ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        reduced[0].effective &= mask;
        active = syscall (SYS_capset, &header, reduced) == 0;
    }

    // Restores the saved sets only when the reduction actually took effect.
    ~ScopedFilePermissionsEnforced()
    {
        if (active)
            syscall (SYS_capset, &header, saved);
    }

private:
    // A version-3 header with pid 0 names the calling thread and needs two data words per set.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool active = false;
};
#else
// Elsewhere this does nothing, and the test that uses it skips when the file still opens.
struct ScopedFilePermissionsEnforced
{
    ScopedFilePermissionsEnforced() { }
};
#endif

// A preset folder under a scratch "APPDATA".
class PresetStoreTest : public ::testing::Test
{
protected:
    TempFolder appData;
    // Members are built in declaration order: `appData` must exist before `env` reads its path,
    // and `env` must be set before `store()` builds candidates from it.
    ScopedEnv env { "APPDATA", utf8 (appData.path).c_str() };
    fs::path folder = appData.path / "Vorovi Audio" / "Presets" / product;

    void SetUp() override { fs::create_directories (folder); }

    // Builds a new store on each call, from the folder candidates the environment gives at that
    // moment.
    PresetStore store() const { return PresetStore ("Do2v", presetFolderCandidates (product)); }

    void addPreset (const std::string& fileName, const std::string& storedName, const std::string& code = "Do2v")
    {
        writeBytes (folder / fileName, presetText (storedName, code));
    }
};
} // namespace

TEST (PresetFolders, FolderComesFromAppDataAndTheProductName)
{
    TempFolder appData;
    ScopedEnv env ("APPDATA", utf8 (appData.path).c_str());
    const auto folders = presetFolderCandidates (product);
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (utf8Path (folders[0]), appData.path / "Vorovi Audio" / "Presets" / "Vaverar Ezovodidev");
}

// Both an unset and an empty APPDATA fall back to the platform's user application-data folder.
TEST (PresetFolders, WithoutAppDataTheUsersApplicationDataFolderIsUsed)
{
    for (const char* value : { static_cast<const char*> (nullptr), "" })
    {
        ScopedEnv env ("APPDATA", value);
        const auto expected = utf8Path (vorovi::platform::userAppDataFolder()) / "Vorovi Audio" / "Presets" / product;
        const auto folders = presetFolderCandidates (product);
        ASSERT_EQ (folders.size(), 1u);
        EXPECT_EQ (utf8Path (folders[0]), expected);
    }
}

// A valid folder name is 1 to 120 bytes, is not "." or "..", does not end in a dot or space, and
// has no reserved or control characters. Otherwise, or with an empty base, no path is built.
TEST (PresetFolders, FolderNameRule)
{
    const std::pair<std::string, bool> cases[] = {
        { "Vaverar Ezovodidev", true },
        { std::string (120, 'a'), true },
        { "\xC3\xA9t\xC3\xA9", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "Name.", false },
        { "Name ", false },
        { std::string (121, 'a'), false },
        { "a/b", false },
        { "a\\b", false },
        { "a:b", false },
        { "a*b", false },
        { "a?b", false },
        { "a\"b", false },
        { "a<b", false },
        { "a>b", false },
        { "a|b", false },
        { "a\tb", false },
        { "a\x7F", false },
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ (buildPresetFolderPaths ("/data", name).size(), valid ? 1u : 0u) << name;

    EXPECT_TRUE (buildPresetFolderPaths ("", "Name").empty());
    EXPECT_TRUE (presetFolderCandidates ("Name.").empty());
}

// Values that are not UTF-8, unset variables and a null name all read as "".
TEST (PresetFolders, EnvironmentValuesMustBeUtf8)
{
    {
        ScopedEnv env ("VOROVI_TEST_VALUE", "caf\xC3\xA9");
        EXPECT_EQ (getEnvUtf8 ("VOROVI_TEST_VALUE"), "caf\xC3\xA9");
    }
    ScopedEnv env ("VOROVI_TEST_VALUE", nullptr);
    testsupport::setEnvironmentVariableToNonText ("VOROVI_TEST_VALUE");
    EXPECT_EQ (getEnvUtf8 ("VOROVI_TEST_VALUE"), "");
    testsupport::setEnvironmentVariable ("VOROVI_TEST_VALUE", nullptr);
    EXPECT_EQ (getEnvUtf8 ("VOROVI_TEST_VALUE"), "");
    EXPECT_EQ (getEnvUtf8 (nullptr), "");
}

TEST (PresetPaths, ConversionsAreStrict)
{
    fs::path path ("untouched");
    EXPECT_FALSE (toPath ("a\xFF", path));
    EXPECT_FALSE (toPath (std::string ("/x/a\0b", 6), path)); // the system would stop reading at the NUL
    EXPECT_EQ (path, fs::path ("untouched"));
    EXPECT_TRUE (toPath ("", path));
    EXPECT_TRUE (path.empty());
    EXPECT_TRUE (toPath ("/x/\xC3\xA9.kvpreset", path));
    EXPECT_EQ (toUtf8 (path), "/x/\xC3\xA9.kvpreset");
    EXPECT_EQ (toUtf8 (pathThatIsNotText()), "");

    fs::path joined;
    EXPECT_TRUE (joinPath ("/x", "a.kvpreset", joined));
    EXPECT_EQ (joined, fs::path ("/x/a.kvpreset"));
    EXPECT_TRUE (joinPath ("/x/", "a.kvpreset", joined));
    EXPECT_EQ (joined, fs::path ("/x/a.kvpreset"));
    EXPECT_FALSE (joinPath ("/x", "\xC3", joined));

    // Keys end in the system's own separator.
    EXPECT_EQ (folderKey ("/a//b/./c/../d"), withSystemSeparators ("/a/b/d/"));
    EXPECT_EQ (folderKey ("/a/b/"), withSystemSeparators ("/a/b/"));
    EXPECT_EQ (folderKey (""), withSystemSeparators ("./"));
}

// Loading from a folder that is missing is refused as a foreign path, not as a read failure.
TEST_F (PresetStoreTest, MissingFolderListsNothing)
{
    fs::remove_all (folder);
    EXPECT_TRUE (store().scan().empty());

    PresetRecord record;
    EXPECT_EQ (store().loadPresetFile ((folder / "a.kvpreset").string(), record).message, messages::foreignPath);
}

// The listing keeps only `.kvpreset` files, in any case, whose header reads with this product. It
// sorts them by stored name, not file name. "Damaged body" is listed because listing reads only
// the header, and loading it then reports damage.
TEST_F (PresetStoreTest, ListsThisProductsPresetsByStoredNameInOrder)
{
    addPreset ("b.kvpreset", "beta");
    addPreset ("A.kvpreset", "alpha");
    addPreset ("Bass.kvpreset", "Sub");
    addPreset ("Zed.KVPRESET", "Zed");
    addPreset ("lower.kvpreset", "zz top");
    addPreset ("other.kvpreset", "Other", "Xy1z");
    writeBytes (folder / "v2.kvpreset", "VOROVI-PRESET 2\nproduct Do2v\nname Future\n");
    writeBytes (folder / "broken.kvpreset", "VOROVI-PRESET 1\nproduct Do2v\nname  Broken\n");
    writeBytes (folder / "empty.kvpreset", "");
    writeBytes (folder / "damaged.kvpreset", presetText ("Damaged body").substr (0, 60));
    addPreset ("notes.txt", "Text File");
    addPreset ("Bass.kvpreset.tmp-4242-7", "Leftover");
    addPreset ("Bass.kvpreset.bak-4242-8", "Backup");
    addPreset (".kvpreset", "Bare Extension");
    fs::create_directory (folder / "Pads.kvpreset");

    const auto entries = store().scan();
    EXPECT_EQ (names (entries), (std::vector<std::string> { "alpha", "beta", "Damaged body", "Sub", "Zed", "zz top" }));
    for (const auto& entry : entries)
        EXPECT_EQ (fs::path (entry.path).parent_path(), folder);

    PresetRecord record;
    const auto damaged = std::find_if (entries.begin(), entries.end(), [] (auto& e) { return e.name == "Damaged body"; });
    EXPECT_EQ (store().loadPresetFile (damaged->path, record).message, messages::damaged);
}

// Names equal after ASCII folding are listed once; which spelling is kept is not fixed.
TEST_F (PresetStoreTest, NamesThatDifferOnlyInCaseAreListedOnce)
{
    addPreset ("one.kvpreset", "Drums");
    addPreset ("two.kvpreset", "DRUMS");
    addPreset ("three.kvpreset", "Drums 2");
    const auto listed = names (store().scan());
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_TRUE (listed[0] == "Drums" || listed[0] == "DRUMS");
    EXPECT_EQ (listed[1], "Drums 2");
}

// Hard and symbolic links to presets are listed. A link to nothing and a link to a folder are left
// out.
TEST_F (PresetStoreTest, LinksAreFollowed)
{
    TempFolder elsewhere;
    writeBytes (elsewhere.path / "hard.kvpreset", presetText ("Hard"));
    writeBytes (elsewhere.path / "target.kvpreset", presetText ("Linked"));
    // A hard link any user can make, on every system.
    fs::create_hard_link (elsewhere.path / "hard.kvpreset", folder / "hard.kvpreset");
    std::vector<std::string> expected { "Hard" };

    // Symbolic links: one to a preset, one to nothing, one to a folder. Windows makes them only for
    // users allowed to; where none was made only the hard link is there to follow.
    const bool made = testsupport::makeSymbolicLink (elsewhere.path / "target.kvpreset", folder / "link.kvpreset", false)
                      && testsupport::makeSymbolicLink (elsewhere.path / "gone.kvpreset", folder / "dangling.kvpreset", false)
                      && testsupport::makeSymbolicLink (elsewhere.path, folder / "dir.kvpreset", true);
    if (made)
        expected.push_back ("Linked");
    else
        ASSERT_TRUE (testsupport::symbolicLinksNeedAPrivilege) << "this system makes symbolic links for everyone";

    const auto entries = store().scan();
    ASSERT_EQ (names (entries), expected);
    for (const auto& entry : entries)
    {
        PresetRecord record;
        EXPECT_TRUE (store().loadPresetFile (entry.path, record).succeeded()) << entry.name;
        EXPECT_EQ (record.name, entry.name);
    }
}

// The skip covers a user whose permission bits do not stop reading even after the change.
TEST_F (PresetStoreTest, UnreadableFilesAndFoldersAreSkipped)
{
    addPreset ("locked.kvpreset", "Locked");
    addPreset ("open.kvpreset", "Open");
    fs::permissions (folder / "locked.kvpreset", fs::perms::none);
    const ScopedFilePermissionsEnforced enforced;
    if (std::ifstream (folder / "locked.kvpreset").is_open())
        GTEST_SKIP() << "permissions do not restrict this user";

    EXPECT_EQ (names (store().scan()), std::vector<std::string> { "Open" });
    PresetRecord record;
    EXPECT_EQ (store().loadPresetFile ((folder / "locked.kvpreset").string(), record).message, messages::readFailed);

    fs::permissions (folder, fs::perms::none);
    EXPECT_TRUE (store().scan().empty());
    // Read access is given back so the scratch folder can be removed afterwards.
    fs::permissions (folder, fs::perms::owner_all);
}

// Listing reads only the header, so an oversized file is listed. Loading checks its size and
// refuses it with TooLarge.
TEST_F (PresetStoreTest, OversizedFilesAreListedButNotLoaded)
{
    auto big = presetText ("Big");
    big.resize (maxPresetTextBytes + 1, 'x');
    writeBytes (folder / "big.kvpreset", big);

    const auto entries = store().scan();
    ASSERT_EQ (names (entries), std::vector<std::string> { "Big" });
    PresetRecord record;
    const auto result = store().loadPresetFile (entries[0].path, record);
    EXPECT_TRUE (result.is (PresetError::TooLarge));
    EXPECT_EQ (result.message, messages::fileTooLarge);

    // Exactly at the limit the file is read and parsed.
    const auto exact = presetAtSizeLimit ("Exact");
    ASSERT_EQ (exact.size(), maxPresetTextBytes);
    writeBytes (folder / "exact.kvpreset", exact);
    EXPECT_TRUE (store().loadPresetFile ((folder / "exact.kvpreset").string(), record).succeeded());
    EXPECT_EQ (record.extras.size(), 2u);
}

// Directory order is not sorted, so the expected count is taken from the same iteration, counting
// presets among the first `maxEntriesPerFolder` entries. Fewer than 625 (2500 / 4) proves the cap
// cut some off.
TEST_F (PresetStoreTest, ListingLimits)
{
    // Every fourth of 2500 entries is a preset; only the first 2000 entries are looked at.
    for (int i = 0; i < 2500; ++i)
    {
        const auto file = folder / (numbered ("f", i) + ".kvpreset");
        if (i % 4 == 0)
            writeBytes (file, presetText (numbered ("P", i)));
        else
            writeBytes (file, "not a preset");
    }
    std::size_t expected = 0, examined = 0;
    for (const auto& entry : fs::directory_iterator (folder))
        if (++examined <= maxEntriesPerFolder && readBytes (entry.path()).starts_with ("VOROVI"))
            ++expected;
    ASSERT_LT (expected, 625u);
    EXPECT_EQ (store().scan().size(), expected);

    // At most 1000 presets over all folders.
    TempFolder first, second;
    // 1000 presets in the first folder reach the overall cap, so the one in the second folder is
    // never reached.
    for (int i = 0; i < 1000; ++i)
        writeBytes (first.path / (numbered ("", i) + ".kvpreset"), presetText (numbered ("N", i)));
    writeBytes (second.path / "late.kvpreset", presetText ("A late one"));
    const auto listed = PresetStore ("Do2v", { first.path.string(), second.path.string() }).scan();
    EXPECT_EQ (listed.size(), maxListedPresets);
    EXPECT_TRUE (std::none_of (listed.begin(), listed.end(), [] (auto& e) { return e.name == "A late one"; }));
}

// "Same" and "same" fold equal, and the entry from the first folder is kept.
TEST_F (PresetStoreTest, EarlierFoldersWinForTheSameName)
{
    TempFolder second;
    addPreset ("a.kvpreset", "Same");
    writeBytes (second.path / "b.kvpreset", presetText ("same"));
    writeBytes (second.path / "c.kvpreset", presetText ("Only Second"));
    const auto entries = PresetStore ("Do2v", { folder.string(), second.path.string() }).scan();
    ASSERT_EQ (names (entries), (std::vector<std::string> { "Only Second", "Same" }));
    EXPECT_EQ (entries[1].path, (folder / "a.kvpreset").string());
}

// `findExisting` trims the typed name and looks for the file its stem gives, for example "A/B" to
// A_B.kvpreset. An empty name or one with a control character finds nothing.
TEST_F (PresetStoreTest, FindExisting)
{
    addPreset ("Drums.kvpreset", "Drums");
    writeBytes (folder / "A_B.kvpreset", "garbage");
    addPreset ("Mix.kvpreset", "Mix", "Xy1z");

    PresetEntry entry;
    ASSERT_TRUE (store().findExisting ("  Drums ", entry));
    EXPECT_EQ (entry.name, "Drums");
    EXPECT_EQ (utf8Path (entry.path), folder / "Drums.kvpreset");

    // A file whose name differs only in case is the same preset, named as the folder lists it.
    ASSERT_TRUE (store().findExisting ("drums", entry));
    EXPECT_EQ (entry.name, "Drums");
    EXPECT_EQ (utf8Path (entry.path), folder / "Drums.kvpreset");

    // A header that does not read keeps the trimmed typed name; the product is not compared.
    ASSERT_TRUE (store().findExisting ("A/B", entry));
    EXPECT_EQ (entry.name, "A/B");
    EXPECT_TRUE (store().findExisting ("Mix", entry));

    EXPECT_FALSE (store().findExisting ("Keys", entry));
    EXPECT_FALSE (store().findExisting ("", entry));
    EXPECT_FALSE (store().findExisting ("a\tb", entry));
}

// A path is accepted only if it names an existing `.kvpreset` file directly inside a store folder.
// Doubled separators and "." are tolerated, but ".." through a subfolder is refused.
TEST_F (PresetStoreTest, PathConfinement)
{
    addPreset ("Bass.kvpreset", "Bass");
    fs::create_directory (folder / "sub");
    addPreset ("sub/Deep.kvpreset", "Deep");
    addPreset ("notes.txt", "Notes");
    TempFolder elsewhere;
    writeBytes (elsewhere.path / "Away.kvpreset", presetText ("Away"));

    const auto inFolder = folder.string() + "/Bass.kvpreset";
    auto upperCased = inFolder;
    upperCased.replace (upperCased.find ("Presets"), 7, "PRESETS");
    // The other spelling exists too, so only the folder comparison can refuse it.
    fs::create_directories (fs::path (upperCased).parent_path());
    writeBytes (upperCased, presetText ("Bass"));

    const std::pair<std::string, bool> cases[] = {
        { inFolder, true },
        { folder.string() + "//Bass.kvpreset", true },
        { folder.string() + "/./Bass.kvpreset", true },
        { folder.string() + "/sub/../Bass.kvpreset", false },
        { folder.string() + "/sub/Deep.kvpreset", false },
        { folder.string() + "/notes.txt", false },
        { folder.string() + "/Missing.kvpreset", false },
        { folder.string() + "/", false },
        { folder.string(), false },
        { upperCased, false },
        { (elsewhere.path / "Away.kvpreset").string(), false },
        { "Bass.kvpreset", false },
        { folder.string() + "/\xFF.kvpreset", false },
    };
    for (const auto& [path, accepted] : cases)
    {
        fs::path resolved;
        EXPECT_EQ (store().isPresetPath (path, resolved), accepted) << path;
        if (accepted)
        {
            // An accepted path resolves to the path exactly as given.
            EXPECT_EQ (resolved, fs::path (path));
        }
    }

    // A NUL byte would cut the path short at the system call: "notes.txt" must not pass as a preset.
    fs::path resolved;
    // The explicit lengths 20 and 24 keep the embedded NUL and the text after it.
    EXPECT_FALSE (store().isPresetPath (folder.string() + std::string ("/notes.txt\0.kvpreset", 20), resolved));
    EXPECT_FALSE (store().isPresetPath (folder.string() + std::string ("/Bass.kvpreset\0.kvpreset", 24), resolved));

    // A folder given with a trailing or doubled separator is the same folder.
    const PresetStore spelled ("Do2v", { appData.path.string() + "//Vorovi Audio/Presets/" + product + "/" });
    EXPECT_TRUE (spelled.isPresetPath (inFolder, resolved));
}

TEST_F (PresetStoreTest, Loading)
{
    addPreset ("Bass.kvpreset", "Bass");
    addPreset ("Other.kvpreset", "Other", "Xy1z");

    PresetRecord record;
    ASSERT_TRUE (store().loadPresetFile ((folder / "Bass.kvpreset").string(), record).succeeded());
    EXPECT_EQ (record.name, "Bass");
    EXPECT_EQ (record.parameters.size(), 2u);

    // A foreign product fails with OtherPlugin and clears the record loaded before it.
    const auto other = store().loadPresetFile ((folder / "Other.kvpreset").string(), record);
    EXPECT_TRUE (other.is (PresetError::OtherPlugin));
    EXPECT_EQ (record, PresetRecord {});

    ASSERT_TRUE (store().loadPresetFile ((folder / "Bass.kvpreset").string(), record).succeeded());
    fs::remove (folder / "Bass.kvpreset");
    // Once the file is removed, the path no longer passes confinement, so the result is
    // ForeignPath and the record is cleared.
    const auto gone = store().loadPresetFile ((folder / "Bass.kvpreset").string(), record);
    EXPECT_TRUE (gone.is (PresetError::ForeignPath));
    EXPECT_EQ (gone.message, messages::foreignPath);
    EXPECT_EQ (record, PresetRecord {});
}
