#pragma once

#include <filesystem>

namespace testsupport
{
// Sets an environment variable of this process to the UTF-8 value (empty included), or removes it
// when the value is null, so that both the C runtime and the system's own calls see the change.
void setEnvironmentVariable (const char* name, const char* value);

// Sets an environment variable to a value that is not text in the system's own encoding of the
// environment: bytes that are not UTF-8 on POSIX systems, a lone UTF-16 surrogate on Windows.
void setEnvironmentVariableToNonText (const char* name);

// Makes a symbolic link; false when the system made none. Windows makes them only for users
// holding the privilege to (or in developer mode); POSIX systems for everyone.
bool makeSymbolicLink (const std::filesystem::path& target, const std::filesystem::path& link, bool toFolder);
inline constexpr bool symbolicLinksNeedAPrivilege =
#if defined(_WIN32)
    true;
#else
    false;
#endif
} // namespace testsupport
