#pragma once

#include <filesystem>
#include <string>

// Inside the preset library paths are filesystem paths; at its edges they are UTF-8 strings. These
// conversions are strict: text that is not valid UTF-8 never becomes a path, and back.
namespace vorovi::presets
{
// False, with `path` untouched, when the bytes are not valid UTF-8 or hold a NUL. An empty string gives
// an empty path.
bool toPath (const std::string& utf8, std::filesystem::path& path);

// The path as UTF-8, or empty when it holds bytes that are not valid UTF-8.
std::string toUtf8 (const std::filesystem::path& path);

// The folder joined with a file name by the filesystem's append rule; false when the name is not UTF-8.
bool joinPath (const std::filesystem::path& folder, const std::string& fileName, std::filesystem::path& joined);

// The folder normalised on its text alone (repeated separators merged, "." and "name/.." removed)
// with one trailing separator, as UTF-8: two folders are the same preset folder when their keys
// are equal byte for byte.
std::string folderKey (const std::filesystem::path& folder);
} // namespace vorovi::presets
