/*
 * Tests writeFileAtomically, which the cases show writing to a "<name>.tmp-<pid>-<counter>"
 * sibling and moving it over the target, with a ".bak-" sibling as a fallback path. Most tests
 * install a FileCalls for the length of a ScopedFileCallsForTesting scope, either wrapping
 * systemFileCalls to fail a chosen call a set number of times or recording write sizes, file names
 * or pauses. After each case the target must hold the old or the new contents whole, and the
 * folder must hold no sibling except where a case says otherwise. The last tests check the process
 * liveness calls and the removal of temporary siblings left by ended processes.
 */
#include "PresetTestFiles.h"
#include "tests/common/SystemProbes.h"

#include "platform/Files.h"
#include "platform/Processes.h"
#include "presets/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

using namespace vorovi::presets;
using namespace vorovi::presets::testing;
using vorovi::platform::CreateFileError;
using vorovi::platform::FileCalls;
using vorovi::platform::FileHandle;
using vorovi::platform::ScopedFileCallsForTesting;
using vorovi::platform::systemFileCalls;
namespace fs = std::filesystem;

namespace
{
// The counter of a sibling named "<prefix><digits>", or nothing when the name has another form.
std::optional<unsigned long long> siblingCounter (const std::string& name, const std::string& prefix)
{
    // The min keeps substr from throwing when the name is shorter than the prefix; such a name
    // yields empty digits and is then rejected by the prefix check.
    const auto digits = name.substr (std::min (prefix.size(), name.size()));
    // Names like "Bass.kvpreset.tmp-42-" or "...-42-x" give nothing, so only the form the writer
    // creates is counted.
    if (! name.starts_with (prefix) || digits.empty() || digits.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull (digits);
}

std::string siblingPrefix (const char* suffix)
{
    // Yields e.g. "Bass.kvpreset.tmp-<this pid>-"; the counter is the text after it.
    return "Bass.kvpreset" + std::string (suffix) + "-" + std::to_string (vorovi::platform::currentProcessId()) + "-";
}

std::vector<std::string> folderContents (const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator (folder))
        names.push_back (entry.path().filename().string());
    // Sorted so that comparisons with expected lists do not depend on directory iteration order.
    std::sort (names.begin(), names.end());
    return names;
}

class AtomicWriterTest : public ::testing::Test
{
protected:
    TempFolder folder;
    fs::path target = folder.path / "Bass.kvpreset";
    const std::string oldContents = "old contents\n";
    // Longer than the old contents, so a truncated or half-replaced file matches neither string.
    const std::string newContents = "new contents, longer than the old\n";

    void SetUp() override { writeBytes (target, oldContents); }

    // Checks both that the old bytes survive and that no temporary or backup sibling was left
    // behind.
    void expectOldFileAloneIntact()
    {
        EXPECT_EQ (readBytes (target), oldContents);
        EXPECT_EQ (folderContents (folder.path), std::vector<std::string> { "Bass.kvpreset" });
    }
};

// Which call to break, and how often.
enum class Broken
{
    create,
    createExists,
    write,
    writeNothing,
    flush,
    close,
    replacingMove
};

const char* label (Broken call)
{
    switch (call)
    {
        case Broken::create: return "create";
        case Broken::createExists: return "create, name taken";
        case Broken::write: return "write";
        case Broken::writeNothing: return "write of zero bytes";
        case Broken::flush: return "flush";
        case Broken::close: return "close";
        case Broken::replacingMove: return "replacing move";
    }
    return "";
}

// Makes the chosen call fail its first `times` calls (-1: always), then behave normally.
FileCalls breaking (Broken call, int times, std::vector<int>& pauses)
{
    // Shared through a pointer because the non-mutable lambdas copied into the std::function
    // members cannot change a captured int, and every copy must count down the same number.
    auto remaining = std::make_shared<int> (times);
    auto failNow = [remaining]
    {
        // times 0 never fails; -1 is never decremented and so always fails; e.g. times 2 fails the
        // first two calls and passes the third.
        if (*remaining == 0)
            return false;
        if (*remaining > 0)
            --*remaining;
        return true;
    };
    const auto& system = systemFileCalls();

    FileCalls calls;
    // Pauses are recorded instead of slept; the vector is captured by reference and must outlive
    // the returned calls.
    calls.pause = [&pauses] (int ms) { pauses.push_back (ms); };
    switch (call)
    {
        case Broken::create:
        case Broken::createExists:
            calls.createExclusive = [=] (const fs::path& path, CreateFileError& error) -> FileHandle
            {
                if (! failNow())
                    return system.createExclusive (path, error);
                // The table expects a finite run of alreadyExists to end in success under another
                // name, while a failure with other ends the save at once.
                error = call == Broken::create ? CreateFileError::other : CreateFileError::alreadyExists;
                return vorovi::platform::invalidFileHandle;
            };
            break;
        case Broken::write:
        case Broken::writeNothing:
            calls.write = [=] (FileHandle handle, const char* data, std::size_t size, std::size_t& written)
            {
                if (! failNow())
                    return system.write (handle, data, size, written);
                written = 0;
                // writeNothing reports success with zero bytes written; even one such call must
                // make the save fail rather than loop.
                return call == Broken::writeNothing;
            };
            break;
        case Broken::flush:
            // The && short-circuits, so a failing flush never reaches the real flush.
            calls.flush = [=] (FileHandle handle) { return ! failNow() && system.flush (handle); };
            break;
        case Broken::close:
            calls.close = [=] (FileHandle handle)
            {
                // The real close runs first so the handle is released even when failure is
                // reported.
                const bool closed = system.close (handle);
                return ! failNow() && closed;
            };
            break;
        case Broken::replacingMove:
            calls.move = [=] (const fs::path& from, const fs::path& to, bool replace)
            {
                // Only replacing moves of a ".tmp-" file fail; moving the old file aside to its
                // backup still works.
                if (replace && from.filename().string().find (".tmp-") != std::string::npos && failNow())
                    return false;
                return system.move (from, to, replace);
            };
            break;
    }
    return calls;
}
} // namespace

TEST_F (AtomicWriterTest, ReplacesTheFileAndLeavesNoSiblings)
{
    ASSERT_TRUE (writeFileAtomically (target.string(), newContents));
    EXPECT_EQ (readBytes (target), newContents);
    EXPECT_EQ (folderContents (folder.path), std::vector<std::string> { "Bass.kvpreset" });

    // Empty contents must still leave an existing file of size zero, not a missing one.
    ASSERT_TRUE (writeFileAtomically (target.string(), ""));
    EXPECT_TRUE (fs::exists (target));
    EXPECT_EQ (fs::file_size (target), 0u);
}

TEST_F (AtomicWriterTest, CreatesMissingFolders)
{
    const auto deep = folder.path / "Vorovi Audio" / "Presets" / "Product" / "New.kvpreset";
    ASSERT_TRUE (writeFileAtomically (deep.string(), newContents));
    EXPECT_EQ (readBytes (deep), newContents);
}

TEST_F (AtomicWriterTest, RefusesADirectoryAndPathsThatAreNotText)
{
    fs::create_directory (folder.path / "Pads.kvpreset");
    EXPECT_FALSE (writeFileAtomically ((folder.path / "Pads.kvpreset").string(), newContents));
    // 0xFF is not valid UTF-8, so the path cannot be turned into a file name.
    EXPECT_FALSE (writeFileAtomically (utf8 (folder.path) + "/\xFF.kvpreset", newContents));
    EXPECT_FALSE (writeFileAtomically (utf8 (folder.path / "missing" / ""), newContents));
    // Cut at the NUL, this would name another file.
    EXPECT_FALSE (writeFileAtomically (utf8 (folder.path) + std::string ("/notes.txt\0.kvpreset", 20), newContents));
    // None of the refused writes left a file or sibling, and the directory is untouched.
    EXPECT_EQ (folderContents (folder.path), (std::vector<std::string> { "Bass.kvpreset", "Pads.kvpreset" }));
    EXPECT_TRUE (fs::is_empty (folder.path / "Pads.kvpreset"));
}

TEST_F (AtomicWriterTest, WritesInChunksAndContinuesAfterShortWrites)
{
    // 3145738 is 3 × 1048576 + 10: three full 1 MiB chunks and a tail of 10 bytes.
    std::string big (3145738, '\0');
    // A pattern rather than zeros, so a chunk written at the wrong offset changes what is read
    // back.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char> (i * 7919 % 251);

    std::vector<std::size_t> sizes;
    {
        FileCalls calls;
        calls.write = [&sizes] (FileHandle handle, const char* data, std::size_t size, std::size_t& written)
        {
            sizes.push_back (size);
            return systemFileCalls().write (handle, data, size, written);
        };
        ScopedFileCallsForTesting scope (calls);
        ASSERT_TRUE (writeFileAtomically (target.string(), big));
    }
    EXPECT_EQ (sizes, (std::vector<std::size_t> { 1048576, 1048576, 1048576, 10 }));
    EXPECT_EQ (readBytes (target), big);

    // A call that writes less is followed by one for the rest.
    sizes.clear();
    FileCalls shortWrites;
    shortWrites.write = [&sizes] (FileHandle handle, const char* data, std::size_t size, std::size_t& written)
    {
        sizes.push_back (size);
        return systemFileCalls().write (handle, data, std::min<std::size_t> (size, 600000), written);
    };
    ScopedFileCallsForTesting scope (shortWrites);
    ASSERT_TRUE (writeFileAtomically (target.string(), big));
    // Each call asks for the smaller of 1 MiB and what remains: 3145738 less 600000 four times
    // leaves 745738, and 745738 less 600000 leaves 145738.
    EXPECT_EQ (sizes, (std::vector<std::size_t> { 1048576, 1048576, 1048576, 1048576, 745738, 145738 }));
    EXPECT_EQ (readBytes (target), big);
}

TEST_F (AtomicWriterTest, InjectedFailures)
{
    struct Case
    {
        Broken call;
        int times;
        bool succeeds;
    };
    // With -1, createExists runs through every name the writer tries; six replacing-move failures
    // still succeed while only five pauses are recorded.
    const Case cases[] = {
        { Broken::create, 1, false },       { Broken::create, 5, false },        { Broken::create, -1, false },
        { Broken::createExists, 1, true },  { Broken::createExists, 5, true },   { Broken::createExists, -1, false },
        { Broken::write, 1, false },        { Broken::write, 5, false },         { Broken::write, -1, false },
        { Broken::writeNothing, 1, false }, { Broken::writeNothing, -1, false }, { Broken::flush, 1, false },
        { Broken::flush, 5, false },        { Broken::flush, -1, false },        { Broken::close, 1, false },
        { Broken::close, 5, false },        { Broken::close, -1, false },        { Broken::replacingMove, 1, true },
        { Broken::replacingMove, 5, true }, { Broken::replacingMove, 6, true },  { Broken::replacingMove, -1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (label (c.call)) + " failing " + std::to_string (c.times));
        // Restored each time because a succeeding case replaced the file.
        writeBytes (target, oldContents);
        std::vector<int> pauses;
        {
            ScopedFileCallsForTesting scope (breaking (c.call, c.times, pauses));
            EXPECT_EQ (writeFileAtomically (target.string(), newContents), c.succeeds);
        }
        EXPECT_EQ (readBytes (target), c.succeeds ? newContents : oldContents);
        // Success or failure, every case must leave only the target.
        EXPECT_EQ (folderContents (folder.path), std::vector<std::string> { "Bass.kvpreset" });

        if (c.call == Broken::replacingMove)
        {
            const std::vector<int> all { 15, 30, 60, 120, 240 };
            // Pauses double from 15 ms; n failures record the first n, at most five, so times 1
            // gives {15} and -1 gives all five.
            const auto expected = c.times < 0 ? all : std::vector<int> (all.begin(), all.begin() + std::min (c.times, 5));
            EXPECT_EQ (pauses, expected);
        }
    }
}

TEST_F (AtomicWriterTest, BackupPathRestoresTheOldFileWhenTheFinalMoveFails)
{
    // The replacing move of the new file never works; moving the old file aside does.
    std::vector<int> pauses;
    FileCalls calls = breaking (Broken::replacingMove, -1, pauses);
    ScopedFileCallsForTesting scope (calls);
    EXPECT_FALSE (writeFileAtomically (target.string(), newContents));
    expectOldFileAloneIntact();
}

TEST_F (AtomicWriterTest, WhenEvenTheRestoreFailsTheOldContentsStayInTheBackup)
{
    FileCalls calls;
    // Pauses are skipped so the failing retries finish at once.
    calls.pause = [] (int) {};
    calls.move = [] (const fs::path& from, const fs::path& to, bool replace)
    {
        const bool fromTemp = from.filename().string().find (".tmp-") != std::string::npos;
        // A move without replace is taken here to be the one bringing the backup back.
        const bool restore = ! replace;
        if (fromTemp || restore)
            return false;
        return systemFileCalls().move (from, to, replace);
    };
    ScopedFileCallsForTesting scope (calls);
    EXPECT_FALSE (writeFileAtomically (target.string(), newContents));

    const auto left = folderContents (folder.path);
    ASSERT_EQ (left.size(), 1u);
    // The single file left must be this process's backup, still holding the old bytes.
    EXPECT_TRUE (siblingCounter (left[0], siblingPrefix (".bak"))) << left[0];
    EXPECT_EQ (readBytes (folder.path / left[0]), oldContents);
}

TEST_F (AtomicWriterTest, WithoutAnOldFileTheBackupPathFailsCleanly)
{
    // With no old file there is nothing to move aside, and the failed save must leave the folder
    // empty.
    fs::remove (target);
    std::vector<int> pauses;
    ScopedFileCallsForTesting scope (breaking (Broken::replacingMove, -1, pauses));
    EXPECT_FALSE (writeFileAtomically (target.string(), newContents));
    EXPECT_TRUE (fs::is_empty (folder.path));
}

TEST_F (AtomicWriterTest, SiblingNamesUseTheProcessIdAndAProcessWideCounter)
{
    std::vector<std::string> tried;
    FileCalls calls;
    calls.createExclusive = [&tried] (const fs::path& path, CreateFileError& error)
    {
        tried.push_back (path.filename().string());
        // Every name is reported taken, so each save exhausts its tries.
        error = CreateFileError::alreadyExists;
        return vorovi::platform::invalidFileHandle;
    };
    ScopedFileCallsForTesting scope (calls);

    EXPECT_FALSE (writeFileAtomically (target.string(), newContents));
    // 64 names are tried per save before it gives up.
    ASSERT_EQ (tried.size(), 64u);
    EXPECT_FALSE (writeFileAtomically (target.string(), newContents));
    ASSERT_EQ (tried.size(), 128u);

    std::vector<unsigned long long> counters;
    for (const auto& name : tried)
    {
        const auto counter = siblingCounter (name, siblingPrefix (".tmp"));
        ASSERT_TRUE (counter) << name;
        counters.push_back (*counter);
    }
    // Strictly increasing across both saves, so the counter carries over from one call to the next
    // instead of restarting.
    for (std::size_t i = 1; i < counters.size(); ++i)
        EXPECT_GT (counters[i], counters[i - 1]);
    expectOldFileAloneIntact();
}

TEST_F (AtomicWriterTest, LeftoverSiblingsAreNeverReused)
{
    // A leftover from an earlier run with the same process ID and counter value is skipped.
    std::vector<std::string> created;
    FileCalls calls;
    calls.createExclusive = [&created] (const fs::path& path, CreateFileError& error)
    {
        created.push_back (path.filename().string());
        return systemFileCalls().createExclusive (path, error);
    };
    {
        ScopedFileCallsForTesting scope (calls);
        ASSERT_TRUE (writeFileAtomically (target.string(), newContents));
    }
    ASSERT_EQ (created.size(), 1u);

    // The next counter values are now known; occupy the next one.
    const auto counter = siblingCounter (created[0], siblingPrefix (".tmp"));
    ASSERT_TRUE (counter) << created[0];
    // One create happened, so counter + 1 is the next name the writer would try; occupying it
    // forces a skip.
    const auto next = siblingPrefix (".tmp") + std::to_string (*counter + 1);
    writeBytes (folder.path / next, "leftover");
    created.clear();
    {
        ScopedFileCallsForTesting scope (calls);
        ASSERT_TRUE (writeFileAtomically (target.string(), oldContents));
    }
    // Two creates: the occupied name, refused, then the one after it.
    EXPECT_EQ (created.size(), 2u);
    // The writer must neither remove nor overwrite the occupied sibling.
    EXPECT_EQ (readBytes (folder.path / next), "leftover");
    EXPECT_EQ (readBytes (target), oldContents);
}

TEST_F (AtomicWriterTest, ConcurrentWritersInOneProcessNeverShareASibling)
{
    constexpr int writers = 8;
    // 8 writers × 25 rounds make 200 saves, so the Windows bound below is fewer than 20 failures.
    constexpr int rounds = 25;
    std::vector<std::string> contents;
    for (int i = 0; i < writers; ++i)
        contents.push_back (std::string (20000 + static_cast<std::size_t> (i), static_cast<char> ('a' + i)));

    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i)
        threads.emplace_back (
            [&, i]
            {
                for (int round = 0; round < rounds; ++round)
                    if (! writeFileAtomically (target.string(), contents[static_cast<std::size_t> (i)]))
                        ++failures;
            });
    for (auto& thread : threads)
        thread.join();

    // The target must equal one writer's contents exactly, never a mix of two.
    EXPECT_NE (std::find (contents.begin(), contents.end(), readBytes (target)), contents.end());
#if defined(_WIN32)
    // Windows refuses a replacing move while another writer's move holds the target open, so in this
    // storm a save may fail as a whole after its retries; its backup may then stay, holding a whole
    // earlier version, when another writer's file took the name before it could be moved back.
    EXPECT_LT (failures.load(), writers * rounds / 10);
    const auto isWhole = [&] (const std::string& bytes)
    { return bytes == oldContents || std::find (contents.begin(), contents.end(), bytes) != contents.end(); };
    int backups = 0;
    for (const auto& name : folderContents (folder.path))
    {
        if (name == "Bass.kvpreset")
            continue;
        EXPECT_TRUE (siblingCounter (name, siblingPrefix (".bak")).has_value()) << name;
        EXPECT_TRUE (isWhole (readBytes (folder.path / name))) << name;
        ++backups;
    }
    // At most one backup may remain per failed save.
    EXPECT_LE (backups, failures.load());
#else
    // A rename replaces the target whatever other writers are doing with it.
    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ (folderContents (folder.path), std::vector<std::string> { "Bass.kvpreset" });
#endif
}

namespace
{
// The identifier of a process that has run and ended.
using testsupport::endedProcessId;
using testsupport::otherRunningProcessId;
} // namespace

TEST (Processes, TellRunningFromEndedOnes)
{
    EXPECT_TRUE (vorovi::platform::isProcessRunning (vorovi::platform::currentProcessId()));
    EXPECT_TRUE (vorovi::platform::isProcessRunning (otherRunningProcessId())); // another user's counts too
    EXPECT_FALSE (vorovi::platform::isProcessRunning (endedProcessId()));
    // Identifier 0 counts as not running.
    EXPECT_FALSE (vorovi::platform::isProcessRunning (0));
}

// A save killed mid-way leaves its temporary sibling; the next write into the folder removes those
// whose process has ended, and nothing else.
TEST_F (AtomicWriterTest, RemovesTemporaryFilesOfEndedProcessesOnly)
{
    const auto ended = std::to_string (endedProcessId());
    const auto own = std::to_string (vorovi::platform::currentProcessId());
    const auto other = std::to_string (otherRunningProcessId());
    // Only files of the exact ".tmp-<pid>-<digits>" form whose pid has ended are expected to go;
    // this process's, a running process's, backups and other names stay.
    const std::pair<std::string, bool> leftovers[] = {
        { "Bass.kvpreset.tmp-" + ended + "-7", false },
        { "Other.kvpreset.tmp-" + ended + "-0", false },
        { "Bass.kvpreset.tmp-" + own + "-999999", true }, // this process may still be writing it
        { "Bass.kvpreset.tmp-" + other + "-3", true },    // a running process's
        { "Bass.kvpreset.bak-" + ended + "-2", true },    // may hold the only copy of a preset
        { "Bass.kvpreset.tmp-" + ended, true },           // not a name the writer gives
        { "Bass.kvpreset.tmp-" + ended + "-x", true },
        { ".tmp-" + ended + "-1", true },
        { "Notes.txt", true },
    };
    for (const auto& [name, kept] : leftovers)
        writeBytes (folder.path / name, "leftover");
    // A directory with a temporary-looking name must not be removed.
    fs::create_directory (folder.path / ("Folder.tmp-" + ended + "-1"));

    // A save to a different name in the folder removes leftovers of other presets too, such as
    // those of Other.kvpreset.
    ASSERT_TRUE (writeFileAtomically ((folder.path / "Lead.kvpreset").string(), newContents));

    for (const auto& [name, kept] : leftovers)
        EXPECT_EQ (fs::exists (folder.path / name), kept) << name;
    EXPECT_TRUE (fs::is_directory (folder.path / ("Folder.tmp-" + ended + "-1")));
    EXPECT_EQ (readBytes (folder.path / "Lead.kvpreset"), newContents);
    // The cleanup leaves the untouched target as it was.
    EXPECT_EQ (readBytes (target), oldContents);
}

// A reader holding the old file open (as another program may): on Windows the file cannot be
// replaced under it, so the writer retries, tries the backup path too and gives up with the old
// file whole; elsewhere the rename goes through and the reader goes on reading the old contents.
TEST_F (AtomicWriterTest, AReaderHoldingTheOldFileSeesItWholeAndNothingIsLost)
{
    // Opened before the save and read after it, so the reader sees whatever the save left under
    // its open handle.
    std::ifstream reader (target, std::ios::binary);
    ASSERT_TRUE (reader.is_open());
    std::vector<int> pauses;
    FileCalls calls;
    calls.pause = [&pauses] (int ms) { pauses.push_back (ms); };
    bool written = false;
    {
        ScopedFileCallsForTesting scope (calls);
        written = writeFileAtomically (target.string(), newContents);
    }
    EXPECT_EQ (std::string (std::istreambuf_iterator<char> (reader), {}), oldContents);
    reader.close();

#if defined(_WIN32)
    EXPECT_FALSE (written);
    // Five retries with doubling pauses, then the save gives up.
    EXPECT_EQ (pauses, (std::vector<int> { 15, 30, 60, 120, 240 }));
#else
    EXPECT_TRUE (written);
#endif
    // Either outcome leaves a single file with one whole version.
    EXPECT_EQ (readBytes (target), written ? newContents : oldContents);
    EXPECT_EQ (folderContents (folder.path), std::vector<std::string> { "Bass.kvpreset" });
}

// A reader that lets go while the writer pauses between its tries: the next try replaces the file.
TEST_F (AtomicWriterTest, AReaderThatLetsGoBetweenTheTriesLetsTheNewFileIn)
{
    auto reader = std::make_unique<std::ifstream> (target, std::ios::binary);
    ASSERT_TRUE (reader->is_open());
    std::string seen;
    FileCalls calls;
    // On the first pause the reader is drained and closed, so the next try finds the file free.
    calls.pause = [&] (int)
    {
        if (reader != nullptr)
        {
            seen.assign (std::istreambuf_iterator<char> (*reader), {});
            reader.reset();
        }
    };
    {
        ScopedFileCallsForTesting scope (calls);
        ASSERT_TRUE (writeFileAtomically (target.string(), newContents));
    }
    // Where the first move already succeeded, no pause ran and the reader is still open.
    if (reader != nullptr) // nothing had to wait for it
        seen.assign (std::istreambuf_iterator<char> (*reader), {});
    EXPECT_EQ (seen, oldContents);
    EXPECT_EQ (readBytes (target), newContents);
    EXPECT_EQ (folderContents (folder.path), std::vector<std::string> { "Bass.kvpreset" });
}
