#pragma once

#include "presets/PresetRecord.h"
#include "presets/PresetResult.h"

#include <cstddef>
#include <string>
#include <string_view>

// The line-based preset text: serialiser, header reader and full reader. Memory only, no state.
namespace vorovi::presets
{
inline constexpr std::size_t maxPresetTextBytes = 1048576;
inline constexpr std::size_t maxPresetParameters = 4096;
inline constexpr std::size_t maxPresetExtras = 16;

// Serialises the record; on failure `text` is empty.
PresetResult writePreset (const PresetRecord& record, std::string& text);

// Reads the version, product and name lines from `position` and leaves it after the name line.
// The product is not compared with any expected code.
PresetResult readPresetHeader (std::string_view text, std::size_t& position, std::string& product, std::string& name);

// Reads a whole preset for the expected product; `record` is emptied first and filled only on success.
PresetResult parsePreset (std::string_view text, const std::string& expectedProduct, PresetRecord& record);

// 1 to 128 bytes, each printable ASCII other than the space.
bool isValidParameterId (std::string_view id) noexcept;

// 1 to 16 bytes of '-', '0'..'9', 'A'..'Z', '_' or 'a'..'z'.
bool isValidProductCode (std::string_view code) noexcept;
} // namespace vorovi::presets
