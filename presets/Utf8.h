#pragma once

#include <cstddef>
#include <string_view>

namespace vorovi::presets
{
// Decodes the UTF-8 sequence that starts at pos. Returns its length in bytes (1 to 4) with the code
// point, or 0 when the bytes there are not a well-formed sequence: a bad lead byte, a sequence cut
// short, a bad continuation byte, an overlong form, a surrogate or a value above U+10FFFF.
std::size_t decodeUtf8 (std::string_view text, std::size_t pos, char32_t& codePoint) noexcept;

// True when the whole text is well-formed UTF-8.
bool isValidUtf8 (std::string_view text) noexcept;
} // namespace vorovi::presets
