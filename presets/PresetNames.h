#pragma once

#include "presets/PresetResult.h"

#include <string>
#include <string_view>

namespace vorovi::presets
{
// The extension of every preset file.
inline constexpr std::string_view presetExtension = ".kvpreset";

// Longest file-name stem, in bytes.
inline constexpr std::size_t maxStemBytes = 96;

// Checks a typed or stored name; on success `trimmed` holds it without surrounding spaces.
PresetResult validatePresetName (const std::string& name, std::string& trimmed);

// The file name (before ".kvpreset") under which a valid, trimmed name is saved: safe in any
// Windows or POSIX folder, never empty, at most 96 bytes.
std::string presetFileStem (const std::string& name);

// True for file names of at least 10 bytes ending in ".kvpreset" in any letter case.
bool hasPresetExtension (const std::string& fileName);

// The name with ASCII letters in lower case; listed presets with equal folded names are one preset.
std::string foldPresetName (std::string_view name);

// Listing order: folded names byte by byte, then the names themselves.
bool presetNameLess (std::string_view a, std::string_view b);
} // namespace vorovi::presets
