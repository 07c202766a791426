/*
 * Byte-level helpers for preset text: a 64-bit FNV-1a checksum, fixed-width lower-case hex
 * formatting with a strict parser, the character rule for extra keys, and a reversible escape for
 * extra values. Escaping rewrites only backslash, LF, CR, the other control bytes and DEL, always
 * with lower-case hex. That is exactly what the unescape side accepts, so escape then unescape
 * returns the original bytes up to maxExtraValueBytes.
 */
#include "presets/PresetText.h"

namespace vorovi::presets
{
namespace
{
// Offset basis of the preset checksum. Changing it makes every existing preset read as damaged.
constexpr std::uint64_t checksumBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t checksumPrime = 0x100000001b3ull;

constexpr char hexDigits[] = "0123456789abcdef";

int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::uint64_t presetChecksum (std::string_view bytes) noexcept
{
    auto hash = checksumBasis;
    for (const char c : bytes)
    {
        // FNV-1a order: XOR the byte in, then multiply; the 64-bit product wraps on overflow, as
        // the hash expects.
        hash ^= static_cast<unsigned char> (c);
        hash *= checksumPrime;
    }
    return hash;
}

std::string formatHex (std::uint64_t value, int digits)
{
    if (digits <= 0)
        return {};

    std::string text (static_cast<std::size_t> (digits), '0');
    // Fills from the right and stops once the value runs out, so leading digits stay '0' and
    // nibbles beyond `digits` are dropped: formatHex (0xab, 4) gives "00ab", and formatHex
    // (0x1234, 2) gives "34".
    for (auto i = text.size(); i > 0 && value != 0; --i)
    {
        text[i - 1] = hexDigits[value & 0xFu];
        value >>= 4;
    }
    return text;
}

bool parseHex (std::string_view text, std::uint64_t& value) noexcept
{
    // Sixteen digits are 64 bits, so the shifts below never lose bits.
    if (text.empty() || text.size() > 16)
        return false;

    std::uint64_t result = 0;
    for (const char c : text)
    {
        const int digit = hexValue (c);
        if (digit < 0)
            return false;
        result = (result << 4) | static_cast<std::uint64_t> (digit);
    }
    value = result;
    return true;
}

bool isValidExtraKey (std::string_view key) noexcept
{
    if (key.empty() || key.size() > 64)
        return false;

    for (const char c : key)
    {
        const bool allowed = c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
                             || (c >= 'a' && c <= 'z');
        if (! allowed)
            return false;
    }
    return true;
}

std::string escapeExtraValue (std::string_view value)
{
    std::string escaped;
    escaped.reserve (value.size());
    for (const char c : value)
    {
        const auto byte = static_cast<unsigned char> (c);
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (byte < 0x20 || byte == 0x7F)
        {
            escaped += "\\x";
            escaped += hexDigits[byte >> 4];
            escaped += hexDigits[byte & 0xFu];
        }
        else
            escaped += c;
    }
    return escaped;
}

bool unescapeExtraValue (std::string_view escaped, std::string& value)
{
    value.clear();
    for (std::size_t i = 0; i < escaped.size(); ++i)
    {
        // Checked before each input character, so a decoded value may reach exactly
        // maxExtraValueBytes but fails as soon as more input follows.
        if (value.size() >= maxExtraValueBytes)
            return false;

        const char c = escaped[i];
        if (c != '\\')
        {
            value += c;
            continue;
        }

        // A lone trailing backslash is a bad escape.
        if (++i >= escaped.size())
            return false;

        switch (escaped[i])
        {
            case '\\': value += '\\'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 'x':
            {
                // Two hex digits must follow the 'x'; hexValue takes lower case only, matching
                // what escapeExtraValue writes.
                if (escaped.size() - i < 3)
                    return false;
                const int high = hexValue (escaped[i + 1]);
                const int low = hexValue (escaped[i + 2]);
                if (high < 0 || low < 0)
                    return false;
                value += static_cast<char> ((high << 4) | low);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

std::size_t findChar (std::string_view text, char byte, std::size_t start) noexcept
{
    if (start >= text.size())
        return std::string_view::npos;
    return text.find (byte, start);
}
} // namespace vorovi::presets
