// The file calls on Windows.
#include "platform/SystemFiles.h"

#include "platform/Win32.h"

#include <algorithm>

namespace vorovi::platform::systemfiles
{
namespace
{
// Turns the integer back into the Win32 handle it was made from.
HANDLE toHandle (FileHandle handle)
{
    return reinterpret_cast<HANDLE> (handle);
}
} // namespace

// CREATE_NEW fails when the name already exists, which Windows reports as either of two codes.
FileHandle createExclusive (const std::filesystem::path& path, CreateFileError& error)
{
    // Others may read the file while it is written, but nobody may write, rename or remove it.
    const HANDLE handle = ::CreateFileW (path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
    {
        error = CreateFileError::none;
        return reinterpret_cast<FileHandle> (handle);
    }
    const auto code = ::GetLastError();
    error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? CreateFileError::alreadyExists
                                                                      : CreateFileError::other;
    return invalidFileHandle;
}

bool write (FileHandle handle, const char* data, std::size_t size, std::size_t& written)
{
    // Each call writes at most 1 GiB so its count fits a DWORD; 3 GiB goes out in three calls.
    constexpr std::size_t largestCall = 1u << 30;
    written = 0;
    while (written < size)
    {
        const auto chunk = static_cast<DWORD> (std::min (size - written, largestCall));
        DWORD done = 0;
        // A call that writes nothing counts as failure, so the loop cannot spin.
        if (! ::WriteFile (toHandle (handle), data + written, chunk, &done, nullptr) || done == 0)
            return false;
        written += done;
    }
    return true;
}

bool flush (FileHandle handle)
{
    // Writes the file's buffered data through to the device.
    return ::FlushFileBuffers (toHandle (handle)) != 0;
}

bool close (FileHandle handle)
{
    return ::CloseHandle (toHandle (handle)) != 0;
}

bool move (const std::filesystem::path& from, const std::filesystem::path& to, bool replace)
{
    // Write-through: the call returns once the new name is on the disk.
    const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH : MOVEFILE_WRITE_THROUGH;
    // Without MOVEFILE_REPLACE_EXISTING the call fails when the target exists.
    return ::MoveFileExW (from.c_str(), to.c_str(), flags) != 0;
}

bool flushFolder (const std::filesystem::path&)
{
    // Nothing to flush: move already wrote the new name through to the disk.
    return true;
}

bool remove (const std::filesystem::path& path)
{
    return ::DeleteFileW (path.c_str()) != 0;
}
} // namespace vorovi::platform::systemfiles
