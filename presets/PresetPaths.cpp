#include "presets/PresetPaths.h"

#include "presets/Utf8.h"

namespace vorovi::presets
{
bool toPath (const std::string& utf8, std::filesystem::path& path)
{
    try
    {
        // The system reads a path only up to a NUL, so such a path would name a different file.
        if (! isValidUtf8 (utf8) || utf8.find ('\0') != std::string::npos)
            return false;
        // Built from UTF-8 explicitly: a plain string would be read in the system's narrow code page
        // on Windows.
        const std::u8string text (reinterpret_cast<const char8_t*> (utf8.data()), utf8.size());
        path = std::filesystem::path (text);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string toUtf8 (const std::filesystem::path& path)
{
    try
    {
        const auto bytes = path.u8string();
        std::string text (reinterpret_cast<const char*> (bytes.data()), bytes.size());
        return isValidUtf8 (text) ? text : std::string();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

bool joinPath (const std::filesystem::path& folder, const std::string& fileName, std::filesystem::path& joined)
{
    try
    {
        std::filesystem::path name;
        if (! toPath (fileName, name))
            return false;
        joined = folder / name;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string folderKey (const std::filesystem::path& folder)
{
    try
    {
        const auto normal = folder.lexically_normal();
        std::string key = normal.empty() ? std::string (".") : toUtf8 (normal);
        if (key.empty())
            return {};
        if (key.back() != std::filesystem::path::preferred_separator)
            key += static_cast<char> (std::filesystem::path::preferred_separator);
        return key;
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace vorovi::presets
