#pragma once

#include "presets/PresetFormat.h"
#include "presets/PresetText.h"
#include "tests/common/TestEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Scratch folders, environment overrides and preset files for the preset tests.
namespace vorovi::presets::testing
{
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        path = std::filesystem::temp_directory_path()
               / ("vorovi-presets-" + std::to_string (random()) + std::to_string (random()));
        std::filesystem::create_directories (path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions (path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all (path, ignored);
    }
    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    std::filesystem::path path;
};

class ScopedEnv
{
public:
    ScopedEnv (const char* variable, const char* value) : name (variable)
    {
        if (const char* old = std::getenv (variable))
            previous = old;
        testsupport::setEnvironmentVariable (variable, value);
    }
    ~ScopedEnv() { testsupport::setEnvironmentVariable (name.c_str(), previous ? previous->c_str() : nullptr); }
    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// "<prefix><number>", built without the temporary that GCC 12 warns about.
inline std::string numbered (const char* prefix, long long number)
{
    std::string text (prefix);
    text += std::to_string (number);
    return text;
}

// Paths from and to UTF-8 text, independent of the system's narrow code page.
inline std::filesystem::path utf8Path (const std::string& utf8)
{
    return std::filesystem::path (std::u8string (reinterpret_cast<const char8_t*> (utf8.data()), utf8.size()));
}

inline std::string utf8Text (const std::filesystem::path& path)
{
    const auto bytes = path.u8string();
    return { reinterpret_cast<const char*> (bytes.data()), bytes.size() };
}

// The path's text as UTF-8 bytes, on every system.
inline std::string utf8 (const std::filesystem::path& path)
{
    const auto text = path.u8string();
    return std::string (text.begin(), text.end());
}

// A path holding something that is not text in the system's own encoding of names: bytes that are
// not UTF-8 on POSIX systems, a lone UTF-16 surrogate on Windows.
inline std::filesystem::path pathThatIsNotText()
{
#if defined(_WIN32)
    return std::filesystem::path (std::wstring { L'x', static_cast<wchar_t> (0xD800) });
#else
    return std::filesystem::path ("x\xE9");
#endif
}

// The path text with "/" replaced by the system's preferred separator.
inline std::string withSystemSeparators (std::string text)
{
    std::replace (text.begin(), text.end(), '/', static_cast<char> (std::filesystem::path::preferred_separator));
    return text;
}

// Whether the folder tells file names apart by letter case, as Linux's do and Windows' do not.
inline bool tellsCaseApart (const std::filesystem::path& folder)
{
    const auto probe = folder / "case-probe";
    std::ofstream (probe).put ('x');
    std::error_code error;
    const bool apart = ! std::filesystem::exists (folder / "CASE-PROBE", error);
    std::filesystem::remove (probe, error);
    return apart;
}

// File names as the folder compares them: as they are where it tells case apart, else with ASCII
// letters in lower case.
inline std::vector<std::string> asFolderCompares (const std::filesystem::path& folder, std::vector<std::string> names)
{
    if (! tellsCaseApart (folder))
        for (auto& name : names)
            std::transform (name.begin(), name.end(), name.begin(),
                            [] (char c) { return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c; });
    return names;
}

inline void writeBytes (const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
}

inline std::string readBytes (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

inline std::string presetText (const std::string& name, const std::string& product = "Do2v", float value = 0.5f)
{
    std::string text;
    writePreset ({ product, name, { { "threshold", value }, { "ratio", 0.25f } }, {} }, text);
    return text;
}
// A valid preset of exactly the largest size a preset file may have: two extras fill it up.
inline std::string presetAtSizeLimit (const std::string& name)
{
    const std::string start = "VOROVI-PRESET 1\nproduct Do2v\nname " + name + "\nparams 0\nextras 2\nx a "
                              + std::string (maxExtraValueBytes, 'v') + "\nx b ";
    const std::size_t endLine = 21;
    const auto body = start + std::string (maxPresetTextBytes - start.size() - 1 - endLine, 'w') + "\n";
    return body + "end " + formatHex (presetChecksum (body), 16) + "\n";
}
} // namespace vorovi::presets::testing
