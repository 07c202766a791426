#include "platform/Files.h"

#include "platform/Threads.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorovi::platform
{
namespace
{
std::atomic<const FileCalls*> replacementCalls { nullptr };

FileHandle systemCreateExclusive (const std::filesystem::path& path, CreateFileError& error)
{
    for (;;)
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            error = CreateFileError::none;
            return fd;
        }
        if (errno == EINTR)
            continue;
        error = errno == EEXIST ? CreateFileError::alreadyExists : CreateFileError::other;
        return invalidFileHandle;
    }
}

bool systemWrite (FileHandle handle, const char* data, std::size_t size, std::size_t& written)
{
    written = 0;
    while (written < size)
    {
        const auto result = ::write (handle, data + written, size - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<std::size_t> (result);
    }
    return true;
}

bool systemFlush (FileHandle handle)
{
    while (::fsync (handle) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool systemClose (FileHandle handle)
{
    // Retrying close after EINTR could close a descriptor another thread just opened.
    return ::close (handle) == 0 || errno == EINTR;
}

bool systemMove (const std::filesystem::path& from, const std::filesystem::path& to, bool replace)
{
    if (replace)
        return ::rename (from.c_str(), to.c_str()) == 0;

    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // Filesystems without a no-replace rename: a hard link fails when the target exists.
    if (::link (from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink (from.c_str());
    return true;
}

bool systemFlushFolder (const std::filesystem::path& folder)
{
    const auto& name = folder.empty() ? std::filesystem::path (".") : folder;
    const int fd = ::open (name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = systemFlush (fd);
    ::close (fd);
    return flushed;
}

bool systemRemove (const std::filesystem::path& path)
{
    return ::unlink (path.c_str()) == 0;
}

void systemPause (int milliseconds)
{
    sleepMilliseconds (milliseconds);
}

const FileCalls& active()
{
    const auto* calls = replacementCalls.load (std::memory_order_acquire);
    return calls != nullptr ? *calls : systemFileCalls();
}

template <typename Member, typename... Args>
auto call (Member member, Args&&... args)
{
    const auto& calls = active();
    const auto& chosen = (calls.*member) ? (calls.*member) : (systemFileCalls().*member);
    return chosen (std::forward<Args> (args)...);
}
} // namespace

const FileCalls& systemFileCalls()
{
    static const FileCalls calls { systemCreateExclusive, systemWrite, systemFlush, systemClose,
                                   systemMove,            systemFlushFolder, systemRemove, systemPause };
    return calls;
}

FileHandle createFileExclusive (const std::filesystem::path& path, CreateFileError& error)
{
    return call (&FileCalls::createExclusive, path, error);
}

bool writeFile (FileHandle handle, const char* data, std::size_t size, std::size_t& written)
{
    return call (&FileCalls::write, handle, data, size, written);
}

bool flushFile (FileHandle handle) { return call (&FileCalls::flush, handle); }

bool closeFile (FileHandle handle) { return call (&FileCalls::close, handle); }

bool moveFile (const std::filesystem::path& from, const std::filesystem::path& to, bool replace)
{
    return call (&FileCalls::move, from, to, replace);
}

bool flushFolder (const std::filesystem::path& folder) { return call (&FileCalls::flushFolder, folder); }

bool removeFile (const std::filesystem::path& path) { return call (&FileCalls::remove, path); }

void pauseMilliseconds (int milliseconds) { call (&FileCalls::pause, milliseconds); }

ScopedFileCallsForTesting::ScopedFileCallsForTesting (FileCalls calls)
    : replacement (std::move (calls)), previous (replacementCalls.exchange (&replacement))
{
}

ScopedFileCallsForTesting::~ScopedFileCallsForTesting()
{
    replacementCalls.store (previous);
}
} // namespace vorovi::platform
