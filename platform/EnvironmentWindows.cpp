// Environment and process services on Windows.
#include "platform/Environment.h"

#include "platform/Win32.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <string_view>

namespace vorovi::platform
{
namespace
{
constexpr std::size_t maxNameChars = 127;

// UTF-8 to UTF-16; empty when the bytes are not UTF-8.
std::wstring toWide (std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const auto bytes = static_cast<int> (utf8.size());
    const int size = ::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide (static_cast<std::size_t> (size), L'\0');
    ::MultiByteToWideChar (CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, wide.data(), size);
    return wide;
}

// UTF-16 to UTF-8. A value that is not text (a lone surrogate) would otherwise come back with a
// replacement character in its place, naming something else: it comes back as a byte that is never
// UTF-8 instead, as such a value reads on POSIX systems.
std::string toUtf8 (std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const auto chars = static_cast<int> (wide.size());
    const int size = ::WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), chars, nullptr, 0, nullptr, nullptr);
    if (size < 1)
        return std::string (1, '\xFF');
    std::string utf8 (static_cast<std::size_t> (size), '\0');
    ::WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), chars, utf8.data(), size, nullptr, nullptr);
    return utf8;
}
} // namespace

std::optional<std::string> getEnvironmentVariable (const char* name)
{
    // The C runtime's getenv would give the text in the ANSI code page; the wide call gives it whole.
    if (name == nullptr)
        return std::nullopt;
    const std::string_view nameText (name);
    const auto wideName = toWide (nameText.substr (0, std::min (nameText.size(), maxNameChars)));
    if (wideName.empty())
        return std::nullopt;

    const DWORD length = ::GetEnvironmentVariableW (wideName.c_str(), nullptr, 0);
    if (length == 0)
        return std::nullopt;

    std::wstring value (length, L'\0');
    ::SetLastError (ERROR_SUCCESS);
    const DWORD read = ::GetEnvironmentVariableW (wideName.c_str(), value.data(), length);
    if (read == 0)
        return ::GetLastError() == ERROR_SUCCESS ? std::optional<std::string> (std::string()) : std::nullopt;
    if (read >= length)
        return std::nullopt; // it grew meanwhile
    value.resize (read);
    return toUtf8 (value);
}

std::string propertiesFolderName (const std::string& folder)
{
    // The settings follow APPDATA as the presets do. JUCE joins the name to the system's per-user
    // folder (and to the all-users one for the shared copy), so the name is given relative to it.
    const auto appData = juce::String::fromUTF8 (roamingAppDataFolder().c_str());
    if (! juce::File::isAbsolutePath (appData))
        return folder;
    const auto system = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return juce::File (appData)
        .getChildFile (juce::String::fromUTF8 (folder.c_str()))
        .getRelativePathFrom (system)
        .toStdString();
}
} // namespace vorovi::platform
