/*
 * Changes environment variables and makes symbolic links for tests. On Windows each variable is
 * converted from UTF-8 to UTF-16 and written both to the C runtime's copy and to the system's, and
 * a link is checked after creation; on POSIX systems setenv, unsetenv and std::filesystem do the
 * work.
 */
#include "TestEnvironment.h"

#if defined(_WIN32)
#include "platform/Win32.h"

#include <stdlib.h>
#include <string>
#else
#include <cstdlib>
#endif

namespace testsupport
{
#if defined(_WIN32)
namespace
{
std::wstring wide (const char* utf8)
{
    // A length of -1 counts the terminator: "abc" gives 4, and the resize below drops it to 3; a
    // failed conversion gives 0, a one-character buffer and an empty string.
    const int size = ::MultiByteToWideChar (CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring text (static_cast<std::size_t> (size > 0 ? size : 1), L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, utf8, -1, text.data(), size);
    text.resize (text.size() - 1);
    return text;
}
} // namespace

void setEnvironmentVariable (const char* name, const char* value)
{
    // A null value removes the variable from both copies: the runtime's through an empty value,
    // the system's through a null pointer.
    const auto wideName = wide (name);
    // The runtime's copy cannot hold an empty value (it removes the variable); the system's can.
    ::_wputenv_s (wideName.c_str(), value != nullptr ? wide (value).c_str() : L"");
    ::SetEnvironmentVariableW (wideName.c_str(), value != nullptr ? wide (value).c_str() : nullptr);
}

void setEnvironmentVariableToNonText (const char* name)
{
    const auto wideName = wide (name);
    const wchar_t value[] = { L'c', L'a', L'f', static_cast<wchar_t> (0xD800), L'\0' };
    ::_wputenv_s (wideName.c_str(), value);
    ::SetEnvironmentVariableW (wideName.c_str(), value);
}

bool makeSymbolicLink (const std::filesystem::path& target, const std::filesystem::path& link, bool toFolder)
{
    // Folder links need the directory flag; the unprivileged flag lets users in developer mode
    // make links.
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    if (! ::CreateSymbolicLinkW (link.c_str(), target.c_str(), flags))
        return false;
    // Some systems report success and make nothing.
    std::error_code error;
    // symlink_status does not follow the link, so a link whose target is missing still counts as
    // made.
    return std::filesystem::is_symlink (std::filesystem::symlink_status (link, error));
}
#else
void setEnvironmentVariable (const char* name, const char* value)
{
    if (value != nullptr)
        ::setenv (name, value, 1);
    else
        ::unsetenv (name);
}

void setEnvironmentVariableToNonText (const char* name)
{
    ::setenv (name, "caf\xE9", 1);
}

bool makeSymbolicLink (const std::filesystem::path& target, const std::filesystem::path& link, bool toFolder)
{
    std::error_code error;
    // The error-code overloads do not throw; any error, a name already taken included, makes the
    // result false.
    if (toFolder)
        std::filesystem::create_directory_symlink (target, link, error);
    else
        std::filesystem::create_symlink (target, link, error);
    return ! error;
}
#endif
} // namespace testsupport
