#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The small text helpers that the preset writer, the readers and the file names share.
namespace vorovi::presets
{
// 64-bit FNV-1a style hash over the bytes; it seals every preset file and tells long file names apart.
std::uint64_t presetChecksum (std::string_view bytes) noexcept;

// Exactly `digits` lower-case hex digits of the value's low nibbles, most significant first.
std::string formatHex (std::uint64_t value, int digits);

// 1 to 16 lower-case hex digits, most significant first. Upper case is refused.
bool parseHex (std::string_view text, std::uint64_t& value) noexcept;

// 1 to 64 bytes of '-', '.', '0'..'9', 'A'..'Z', '_' or 'a'..'z'.
bool isValidExtraKey (std::string_view key) noexcept;

// The escaped form in which an extra's value is written on its line.
std::string escapeExtraValue (std::string_view value);

// Decodes an escaped extra value; false for a bad escape or a value above the size limit.
bool unescapeExtraValue (std::string_view escaped, std::string& value);

// Index of the first `byte` at or after `start`, or npos.
std::size_t findChar (std::string_view text, char byte, std::size_t start) noexcept;

// Largest extra value, in bytes (before escaping when written, after decoding when read).
inline constexpr std::size_t maxExtraValueBytes = 524288;
} // namespace vorovi::presets
