/*
 * Decodes UTF-8 one sequence at a time, and checks whole strings by walking them with that
 * decoder. isValidUtf8 fails at the first position where decodeUtf8 returns 0, so both share one
 * definition of well-formed text.
 */
#include "presets/Utf8.h"

namespace vorovi::presets
{
std::size_t decodeUtf8 (std::string_view text, std::size_t pos, char32_t& codePoint) noexcept
{
    if (pos >= text.size())
        return 0;

    const auto lead = static_cast<unsigned char> (text[pos]);
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }

    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // Lead bytes 0x80 to 0xBF are continuation bytes and 0xF8 upward never start a sequence; both
    // fall to the final else.
    if (lead >= 0xC0 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF7)
    {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    }
    else
    {
        return 0;
    }

    // pos is below the size here, so the subtraction cannot wrap.
    if (length > text.size() - pos)
        return 0;

    for (std::size_t i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char> (text[pos + i]);
        if (next < 0x80 || next > 0xBF)
            return 0;
        value = (value << 6) | (next & 0x3Fu);
    }

    // Catches overlong forms: C0 80 decodes to 0, below the two-byte minimum 0x80. F5 80 80 80
    // passes the lead test but gives 0x140000, above U+10FFFF.
    if (value < minimum || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;

    // codePoint is written only on success.
    codePoint = value;
    return length;
}

bool isValidUtf8 (std::string_view text) noexcept
{
    std::size_t pos = 0;
    while (pos < text.size())
    {
        char32_t codePoint = 0;
        const auto length = decodeUtf8 (text, pos, codePoint);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}
} // namespace vorovi::presets
