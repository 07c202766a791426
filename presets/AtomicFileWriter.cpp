/*
 * Writes a file by filling a freshly created temporary sibling in the same folder, flushing it and
 * moving it over the target, so the target changes in a single replacing move. writeFileAtomically
 * wraps the unguarded path in a catch-all. That path checks the target, creates missing folders,
 * removes temporary siblings left by ended processes, writes through a TempFileGuard, then retries
 * the move with doubling pauses before moving the old file aside into a backup. Until release()
 * marks a file as having reached its final name, the guard removes it on every early return. A
 * process-wide atomic counter keeps sibling names distinct across threads.
 */
#include "presets/AtomicFileWriter.h"

#include "platform/Processes.h"
#include "presets/PresetPaths.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorovi::presets
{
namespace fs = std::filesystem;

namespace
{
// Names tried before giving up; each attempt takes a fresh counter value, and only an "already
// exists" failure moves on to the next name.
constexpr int siblingAttempts = 64;
// Each platform write is handed at most 1 MiB, so large contents are written over several calls.
constexpr std::size_t maxBytesPerWrite = 1048576;
// Six attempts with a first pause of 15 ms, doubling after each failure, give pauses of 15, 30,
// 60, 120 and 240 ms, about 465 ms in total before the backup route.
constexpr int moveAttempts = 6;
constexpr int firstPauseMs = 15;

// One counter for the whole process, so concurrent writers never pick the same sibling name.
std::atomic<std::uint64_t> siblingCounter { 0 };

// Loops until every byte is handed over, since one call may write less than asked. A failed call,
// or one reporting zero bytes, ends with false rather than spinning. The min keeps the position
// inside the contents even if the platform reports more than the chunk.
bool writeAll (platform::FileHandle handle, const std::string& contents)
{
    std::size_t done = 0;
    while (done < contents.size())
    {
        const auto chunk = std::min (contents.size() - done, maxBytesPerWrite);
        std::size_t written = 0;
        const bool ok = platform::writeFile (handle, contents.data() + done, chunk, written);
        if (! ok || written == 0)
            return false;
        done += std::min (written, chunk);
    }
    return true;
}

// The replacing move, made durable in the folder's list of names.
bool replaceTarget (const fs::path& from, const fs::path& to)
{
    if (! platform::moveFile (from, to, true))
        return false;
    platform::flushFolder (to.parent_path()); // the new contents are in place either way
    return true;
}

// Fallback once the direct move kept failing: reserves a backup name as an empty file, moves the
// target onto it, then moves the temporary file to the target. If moving the target aside fails,
// the target is untouched and the temp stays guarded, so the caller's guard deletes it.
bool writeThroughBackup (TempFileGuard& temp, const fs::path& target)
{
    TempFileGuard backup;
    // Creating and closing the backup first takes its name exclusively; the move then replaces
    // that empty placeholder.
    makeTempSibling (backup, target, ".bak");
    if (backup.path.empty() || ! backup.close())
        return false;

    if (! replaceTarget (target, backup.path))
        return false;

    if (replaceTarget (temp.path, target))
    {
        temp.release();
        backup.discard();
        return true;
    }

    // Put the old contents back; if even that fails they stay in the backup for the user to find.
    platform::moveFile (backup.path, target, false);
    platform::flushFolder (target.parent_path());
    // Released so the guard does not delete the backup, which holds the old contents if the
    // restore failed.
    backup.release();
    return false;
}

constexpr std::string_view tempSuffix = ".tmp";

// The process that made a temporary sibling, from its name "<file name>.tmp-<process id>-<counter>";
// nothing for any other name.
std::optional<unsigned long> tempSiblingProcess (std::string_view name)
{
    // Example: "bank.xml.tmp-4120-7" gives numbers "4120-7", counter "7" and process 4120. rfind
    // takes the last marker, so a target name that itself contains ".tmp-" still parses from its
    // own suffix. A position of 0 refuses names that are only the suffix.
    const auto marker = std::string (tempSuffix) + "-";
    const auto at = name.rfind (marker);
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;

    const auto numbers = name.substr (at + marker.size());
    const auto dash = numbers.find ('-');
    // No dash, or nothing after it, leaves an empty counter and no match; a counter holding a
    // further dash is refused by the digit check.
    const auto counter = dash == std::string_view::npos ? std::string_view {} : numbers.substr (dash + 1);
    if (counter.empty() || ! std::all_of (counter.begin(), counter.end(), [] (char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;

    unsigned long processId = 0;
    // Reads the process id up to the dash; an empty id (dash at 0) or any non-digit before the
    // dash is refused.
    const auto [end, error] = std::from_chars (numbers.data(), numbers.data() + dash, processId);
    if (dash == 0 || error != std::errc() || end != numbers.data() + dash)
        return std::nullopt;
    return processId;
}

// A save killed mid-way leaves its temporary sibling behind; once the process that made it has
// ended nobody will finish or remove it. Backups stay: they may hold a file's only copy.
void removeStaleTempSiblings (const fs::path& folder)
{
    // Names carrying this process's id are skipped, since another thread of this process may still
    // be saving through them.
    const auto ownProcess = platform::currentProcessId();
    std::error_code error;
    // Iteration stops at the first error, so an unreadable folder only skips the cleanup.
    for (fs::directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
    {
        const auto processId = tempSiblingProcess (toUtf8 (entry->path().filename()));
        if (! processId || *processId == ownProcess || platform::isProcessRunning (*processId))
            continue;
        std::error_code statusError;
        // symlink_status does not follow links, so a link named like a sibling is not a regular
        // file and is left alone.
        if (fs::is_regular_file (entry->symlink_status (statusError)))
            platform::removeFile (entry->path());
    }
}

// Returns false without touching the target when the path cannot be converted, has no file name,
// or names a folder.
bool writeFileAtomicallyUnguarded (const std::string& targetPath, const std::string& contents)
{
    fs::path target;
    if (! toPath (targetPath, target) || target.filename().empty())
        return false;

    std::error_code error;
    // A missing target yields an error status, which is not a directory, so a new file proceeds.
    if (fs::is_directory (fs::status (target, error)))
        return false;

    if (const auto folder = target.parent_path(); ! folder.empty())
    {
        fs::create_directories (folder, error); // a folder that is still missing fails the next step
        removeStaleTempSiblings (folder);
    }

    TempFileGuard temp;
    // The temporary file sits in the target's folder, so the final move stays within one folder.
    makeTempSibling (temp, target, tempSuffix);
    if (temp.path.empty())
        return false;

    // Contents are flushed and the handle closed before any move, so the moved file already holds
    // all of the contents; on failure the guard deletes the sibling.
    if (! writeAll (temp.handle, contents) || ! platform::flushFile (temp.handle) || ! temp.close())
        return false;

    int pauseMs = firstPauseMs;
    for (int attempt = 1; attempt <= moveAttempts; ++attempt)
    {
        if (replaceTarget (temp.path, target))
        {
            // The file now lives under the target's name; clearing the path stops the guard from
            // removing anything.
            temp.release();
            return true;
        }
        if (attempt < moveAttempts)
        {
            platform::pauseMilliseconds (pauseMs);
            pauseMs *= 2;
        }
    }

    return writeThroughBackup (temp, target);
}
} // namespace

// Any exception from removal is swallowed, because a destructor must not throw.
TempFileGuard::~TempFileGuard()
{
    try
    {
        discard();
    }
    catch (...)
    {
    }
}

// The handle is marked invalid before closing, so a second call returns true and the same handle
// is never closed twice.
bool TempFileGuard::close()
{
    if (handle == platform::invalidFileHandle)
        return true;
    const auto open = handle;
    handle = platform::invalidFileHandle;
    return platform::closeFile (open);
}

void TempFileGuard::discard()
{
    close();
    if (! path.empty())
        platform::removeFile (path);
    path.clear();
}

// Discards whatever the guard held, then tries up to siblingAttempts names. Each is created
// exclusively, so an existing file is never reused or truncated. A name that cannot be joined, or
// any error other than "already exists", ends the search with the guard empty.
void makeTempSibling (TempFileGuard& guard, const fs::path& target, std::string_view suffix)
{
    guard.discard();

    const auto processId = std::to_string (platform::currentProcessId());
    const auto targetName = toUtf8 (target.filename());
    if (targetName.empty())
        return;

    for (int attempt = 1; attempt <= siblingAttempts; ++attempt)
    {
        const auto count = siblingCounter.fetch_add (1);
        const auto siblingName = targetName + std::string (suffix) + "-" + processId + "-" + std::to_string (count);

        fs::path sibling;
        if (! joinPath (target.parent_path(), siblingName, sibling))
            return;

        auto error = platform::CreateFileError::none;
        const auto handle = platform::createFileExclusive (sibling, error);
        if (handle != platform::invalidFileHandle)
        {
            guard.path = std::move (sibling);
            guard.handle = handle;
            return;
        }
        if (error != platform::CreateFileError::alreadyExists)
            return;
    }
}

// Any exception from the filesystem or string calls is turned into false.
bool writeFileAtomically (const std::string& targetPath, const std::string& contents)
{
    try
    {
        return writeFileAtomicallyUnguarded (targetPath, contents);
    }
    catch (...)
    {
        return false;
    }
}
} // namespace vorovi::presets
