#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

// The few file operations that safe saving needs, one operating-system call each, with a way for
// tests to make any of them fail.
namespace vorovi::platform
{
#if defined(_WIN32)
// A Win32 file handle, held as an integer so that the invalid handle can be a constant.
using FileHandle = std::intptr_t;
#else
using FileHandle = int;
#endif
inline constexpr FileHandle invalidFileHandle = -1;

enum class CreateFileError
{
    none,
    alreadyExists,
    other
};

// Creates a new, empty file for writing; fails when anything exists at the path.
FileHandle createFileExclusive (const std::filesystem::path& path, CreateFileError& error);

// Writes the bytes, continuing after short writes and interruptions. Returns false on an error;
// `written` then tells how much went out before it.
bool writeFile (FileHandle handle, const char* data, std::size_t size, std::size_t& written);

// Pushes the file's contents to the disk.
bool flushFile (FileHandle handle);

// Closes the handle; it is invalid afterwards even when closing reports an error.
bool closeFile (FileHandle handle);

// Renames `from` to `to` within one folder. With `replace`, an existing `to` is replaced in one
// step; without it, an existing `to` makes the call fail.
bool moveFile (const std::filesystem::path& from, const std::filesystem::path& to, bool replace);

// Makes the folder's list of names (after a rename) durable. Where the rename itself writes
// through (Windows), there is nothing left to do.
bool flushFolder (const std::filesystem::path& folder);

// Removes a file; false when nothing was removed.
bool removeFile (const std::filesystem::path& path);

// Pauses the calling thread between retries.
void pauseMilliseconds (int milliseconds);

// Replacements for the calls above. Empty members fall through to the system.
struct FileCalls
{
    std::function<FileHandle (const std::filesystem::path&, CreateFileError&)> createExclusive;
    std::function<bool (FileHandle, const char*, std::size_t, std::size_t&)> write;
    std::function<bool (FileHandle)> flush;
    std::function<bool (FileHandle)> close;
    std::function<bool (const std::filesystem::path&, const std::filesystem::path&, bool)> move;
    std::function<bool (const std::filesystem::path&)> flushFolder;
    std::function<bool (const std::filesystem::path&)> remove;
    std::function<void (int)> pause;
};

// The system's own implementations, for replacements that wrap them.
const FileCalls& systemFileCalls();

// For tests only: routes the calls through `calls` while it lives. Not for concurrent use.
class ScopedFileCallsForTesting
{
public:
    explicit ScopedFileCallsForTesting (FileCalls calls);
    ~ScopedFileCallsForTesting();
    ScopedFileCallsForTesting (const ScopedFileCallsForTesting&) = delete;
    ScopedFileCallsForTesting& operator= (const ScopedFileCallsForTesting&) = delete;

private:
    FileCalls replacement;
    const FileCalls* previous = nullptr;
};
} // namespace vorovi::platform
