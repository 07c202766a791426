// The file calls on POSIX systems.
#include "platform/SystemFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorovi::platform::systemfiles
{
FileHandle createExclusive (const std::filesystem::path& path, CreateFileError& error)
{
    for (;;)
    {
        // With O_CREAT, O_EXCL makes the open fail with EEXIST when anything, even a dangling
        // link, has the name; O_CLOEXEC keeps the descriptor out of processes the program execs.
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

bool write (FileHandle handle, const char* data, std::size_t size, std::size_t& written)
{
    written = 0;
    while (written < size)
    {
        const auto result = ::write (handle, data + written, size - written);
        if (result < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure, so the loop cannot spin.
        if (result <= 0)
            return false;
        written += static_cast<std::size_t> (result);
    }
    return true;
}

bool flush (FileHandle handle)
{
    // fsync is retried only after an interruption.
    while (::fsync (handle) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool close (FileHandle handle)
{
    // Retrying close after EINTR could close a descriptor another thread just opened.
    return ::close (handle) == 0 || errno == EINTR;
}

bool move (const std::filesystem::path& from, const std::filesystem::path& to, bool replace)
{
    if (replace)
        return ::rename (from.c_str(), to.c_str()) == 0;

    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the filesystem or kernel lacks the no-replace rename; any other error
    // is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // Filesystems without a no-replace rename: a hard link fails when the target exists.
    if (::link (from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink (from.c_str());
    // The link already gave the file its new name; if removing the old name fails, both names
    // remain and the move still reports success.
    return true;
}

bool flushFolder (const std::filesystem::path& folder)
{
    // An empty folder means the current directory, the folder of a bare file name.
    const auto& name = folder.empty() ? std::filesystem::path (".") : folder;
    const int fd = ::open (name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // fsync on the directory's descriptor makes its entries durable.
    const bool flushed = flush (fd);
    ::close (fd);
    return flushed;
}

bool remove (const std::filesystem::path& path)
{
    return ::unlink (path.c_str()) == 0;
}
} // namespace vorovi::platform::systemfiles
