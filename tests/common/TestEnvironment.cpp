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
    const int size = ::MultiByteToWideChar (CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring text (static_cast<std::size_t> (size > 0 ? size : 1), L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, utf8, -1, text.data(), size);
    text.resize (text.size() - 1);
    return text;
}
} // namespace

void setEnvironmentVariable (const char* name, const char* value)
{
    const auto wideName = wide (name);
    // The runtime's copy cannot hold an empty value (it removes the variable); the system's can.
    ::_wputenv_s (wideName.c_str(), value != nullptr ? wide (value).c_str() : L"");
    ::SetEnvironmentVariableW (wideName.c_str(), value != nullptr ? wide (value).c_str() : nullptr);
}
#else
void setEnvironmentVariable (const char* name, const char* value)
{
    if (value != nullptr)
        ::setenv (name, value, 1);
    else
        ::unsetenv (name);
}
#endif
} // namespace testsupport
