/*
 * Routes each file operation through a table of callables: the one a test has installed, or else
 * the system's, with any empty member of an installed table falling back to the system's member.
 * ScopedFileCallsForTesting installs its table by swapping the shared pointer and puts back the
 * one it replaced when it ends, so nested scopes must end innermost first.
 */
#include "platform/Files.h"

#include "platform/SystemFiles.h"
#include "platform/Threads.h"

#include <atomic>
#include <utility>

namespace vorovi::platform
{
namespace
{
// Null while no test table is installed.
std::atomic<const FileCalls*> replacementCalls { nullptr };

const FileCalls& active()
{
    const auto* calls = replacementCalls.load (std::memory_order_acquire);
    return calls != nullptr ? *calls : systemFileCalls();
}

template<typename Member, typename... Args>
auto call (Member member, Args&&... args)
{
    const auto& calls = active();
    // A table may override just one call and leave the rest empty.
    const auto& chosen = (calls.*member) ? (calls.*member) : (systemFileCalls().*member);
    return chosen (std::forward<Args> (args)...);
}
} // namespace

const FileCalls& systemFileCalls()
{
    // Built once, on first use, as a function-local static.
    static const FileCalls calls { systemfiles::createExclusive,
                                   systemfiles::write,
                                   systemfiles::flush,
                                   systemfiles::close,
                                   systemfiles::move,
                                   systemfiles::flushFolder,
                                   systemfiles::remove,
                                   [] (int ms) { sleepMilliseconds (ms); } };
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

bool flushFile (FileHandle handle)
{
    return call (&FileCalls::flush, handle);
}

bool closeFile (FileHandle handle)
{
    return call (&FileCalls::close, handle);
}

bool moveFile (const std::filesystem::path& from, const std::filesystem::path& to, bool replace)
{
    return call (&FileCalls::move, from, to, replace);
}

bool flushFolder (const std::filesystem::path& folder)
{
    return call (&FileCalls::flushFolder, folder);
}

bool removeFile (const std::filesystem::path& path)
{
    return call (&FileCalls::remove, path);
}

void pauseMilliseconds (int milliseconds)
{
    call (&FileCalls::pause, milliseconds);
}

// The table is moved in before the pointer to it is published, as replacement is declared before
// previous.
ScopedFileCallsForTesting::ScopedFileCallsForTesting (FileCalls calls)
    : replacement (std::move (calls)),
      previous (replacementCalls.exchange (&replacement))
{
}

ScopedFileCallsForTesting::~ScopedFileCallsForTesting()
{
    replacementCalls.store (previous);
}
} // namespace vorovi::platform
