/*
 * Accepts a host's saved state only in one exact shape: an eight-byte header with a marker and a
 * text length, then zero-terminated plain-ASCII text. The text holds an optional XML declaration
 * and a single PARAMETERS element containing only self-closing PARAM elements, each with an id and
 * a numeric value. A hand-written scanner walks the text once and refuses any deviation instead of
 * repairing it, giving either a fresh value tree or nothing. Limits on text size, parameter count,
 * id length and number length bound the work for any input.
 */
#include "plugin/SavedStateReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr std::uint32_t binaryXmlMagic = 0x21324356u; // "VC2!" in memory order

std::uint32_t readLittleEndian32 (const unsigned char* bytes) noexcept
{
    // Assembled byte by byte, so the result depends neither on the machine's byte order nor on the
    // data's alignment.
    return static_cast<std::uint32_t> (bytes[0]) | (static_cast<std::uint32_t> (bytes[1]) << 8)
           | (static_cast<std::uint32_t> (bytes[2]) << 16) | (static_cast<std::uint32_t> (bytes[3]) << 24);
}

bool isSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}
bool isNameStart (char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar (char c) noexcept
{
    return isNameStart (c) || isDigit (c) || c == '-' || c == '.';
}

// Tab, line breaks and printable ASCII only: no control bytes, no zero, nothing above 0x7e.
bool isPlainAscii (std::string_view text) noexcept
{
    for (const auto c : text)
        if (! (isSpace (c) || (c >= 0x20 && c <= 0x7e)))
            return false;
    return true;
}

struct Attribute
{
    std::string_view name, value;
};

class Scanner
{
public:
    explicit Scanner (std::string_view textToRead) : text (textToRead) { }

    // True only once every character has been consumed.
    bool atEnd() const noexcept { return pos == text.size(); }

    void skipSpace() noexcept
    {
        while (pos < text.size() && isSpace (text[pos]))
            ++pos;
    }

    bool take (std::string_view token) noexcept
    {
        // substr stops at the end of the text, so a token that would run past it simply fails to
        // match.
        if (text.substr (pos, token.size()) != token)
            return false;
        pos += token.size();
        return true;
    }

    bool nextIsSpace() const noexcept { return pos < text.size() && isSpace (text[pos]); }

    // An element's or declaration's attributes up to (not including) the closing token. Each
    // attribute is preceded by white space; names are plain, values double-quoted without markup.
    bool readAttributes (std::vector<Attribute>& out)
    {
        out.clear();
        for (;;)
        {
            // Whether white space came before the next name is noted before skipping. An attribute
            // glued to the one before it, as in id="a"value="1", is refused.
            const bool spaced = nextIsSpace();
            skipSpace();
            // Stops at anything that cannot start a name, such as / or > or ?, and leaves it for
            // the caller's closing token.
            if (pos >= text.size() || ! isNameStart (text[pos]))
                return true;
            if (! spaced)
                return false;

            const auto nameStart = pos;
            while (pos < text.size() && isNameChar (text[pos]))
                ++pos;
            const auto name = text.substr (nameStart, pos - nameStart);

            skipSpace();
            if (! take ("="))
                return false;
            skipSpace();
            if (! take ("\""))
                return false;

            const auto valueStart = pos;
            while (pos < text.size() && text[pos] != '"')
            {
                // Values may not contain < or &, so no entity needs decoding and the view is the
                // value exactly as written.
                if (text[pos] == '<' || text[pos] == '&')
                    return false;
                ++pos;
            }
            if (! take ("\""))
                return false;

            // A repeated attribute name refuses the whole element.
            for (const auto& existing : out)
                if (existing.name == name)
                    return false;
            // pos is one past the closing quote here, hence the minus one.
            out.push_back ({ name, text.substr (valueStart, pos - 1 - valueStart) });
        }
    }

private:
    std::string_view text;
    std::size_t pos = 0;
};

const Attribute* find (const std::vector<Attribute>& attributes, std::string_view name)
{
    for (const auto& attribute : attributes)
        if (attribute.name == name)
            return &attribute;
    return nullptr;
}

bool onlyNames (const std::vector<Attribute>& attributes, std::initializer_list<std::string_view> allowed)
{
    for (const auto& attribute : attributes)
        if (std::find (allowed.begin(), allowed.end(), attribute.name) == allowed.end())
            return false;
    return true;
}

bool equalsIgnoringCase (std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c; };
        if (lower (a[i]) != lower (b[i]))
            return false;
    }
    return true;
}

// A plain decimal number as the framework writes one: optional minus, digits, optional fraction,
// optional exponent. No "nan", "inf", hexadecimal or leading plus; the result must be finite.
std::optional<double> readNumber (std::string_view text)
{
    // Text over 40 characters is refused before any parsing.
    if (text.empty() || text.size() > 40)
        return std::nullopt;

    // Accepts -0.5e+3 or 12, but refuses .5, 1., +1 and a lone minus.
    std::size_t i = text[0] == '-' ? 1 : 0;
    const auto digits = [&]
    {
        const auto start = i;
        while (i < text.size() && isDigit (text[i]))
            ++i;
        return i > start;
    };
    if (! digits())
        return std::nullopt;
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        if (! digits())
            return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (! digits())
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    double value = 0.0;
    // from_chars parses the form already checked. An out-of-range value such as 1e999 reports an
    // error and is refused, as is any result that is not finite.
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<int> readInteger (std::string_view text)
{
    const std::size_t start = ! text.empty() && text[0] == '-' ? 1 : 0;
    // At most nine digits, so any accepted value fits in an int; the largest is 999999999.
    if (text.size() <= start || text.size() - start > 9)
        return std::nullopt;
    for (auto i = start; i < text.size(); ++i)
        if (! isDigit (text[i]))
            return std::nullopt;

    int value = 0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isParameterId (std::string_view id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (const auto c : id)
        if (! isNameChar (c))
            return false;
    return true;
}

std::optional<juce::ValueTree> parse (std::string_view text)
{
    static const juce::Identifier parametersType { "PARAMETERS" }, parameterType { "PARAM" },
        stateVersionId { "stateVersion" }, idId { "id" }, valueId { "value" };

    Scanner in (text);
    std::vector<Attribute> attributes;

    in.skipSpace();
    // The declaration is optional, but when present it is checked as strictly as the rest.
    if (in.take ("<?xml"))
    {
        if (! in.readAttributes (attributes) || ! onlyNames (attributes, { "version", "encoding" }))
            return std::nullopt;
        const auto* version = find (attributes, "version");
        const auto* encoding = find (attributes, "encoding");
        // The version must be exactly 1.0, and the encoding, if given, must be UTF-8 in any letter
        // case.
        if (version == nullptr || version->value != "1.0"
            || (encoding != nullptr && ! equalsIgnoringCase (encoding->value, "UTF-8")))
            return std::nullopt;
        if (! in.take ("?>"))
            return std::nullopt;
        in.skipSpace();
    }

    // The root must be PARAMETERS with no attribute other than stateVersion. A longer name such as
    // PARAMETERSX fails because its remaining letters have no space before them.
    if (! in.take ("<PARAMETERS") || ! in.readAttributes (attributes) || ! onlyNames (attributes, { "stateVersion" }))
        return std::nullopt;

    juce::ValueTree tree (parametersType);
    if (const auto* version = find (attributes, "stateVersion"))
    {
        // A stateVersion that is not a plain integer refuses the whole state.
        const auto number = readInteger (version->value);
        if (! number)
            return std::nullopt;
        tree.setProperty (stateVersionId, *number, nullptr);
    }

    // A self-closed root gives a tree with no children.
    if (! in.take ("/>"))
    {
        if (! in.take (">"))
            return std::nullopt;

        // Views into the text, which outlives this loop, record each id already seen.
        std::set<std::string_view> ids;
        for (;;)
        {
            in.skipSpace();
            if (in.take ("</PARAMETERS"))
                break;
            // Each child must be <PARAM followed by white space, its attributes and />. Nothing
            // else, not even text or an XML comment, may sit between children.
            if (! in.take ("<PARAM") || ! in.nextIsSpace() || ! in.readAttributes (attributes) || ! in.take ("/>"))
                return std::nullopt;
            // Exactly id and value, in either order.
            if (attributes.size() != 2 || ! onlyNames (attributes, { "id", "value" }))
                return std::nullopt;

            // Both lookups succeed: two attributes, only these names and no repeats mean each one
            // is present.
            const auto id = find (attributes, "id")->value;
            const auto value = readNumber (find (attributes, "value")->value);
            // A repeated id, or more than maxParameters distinct ids, refuses the whole state.
            if (! isParameterId (id) || ! value || ! ids.insert (id).second
                || static_cast<int> (ids.size()) > SavedStateReader::maxParameters)
                return std::nullopt;

            juce::ValueTree parameter (parameterType);
            parameter.setProperty (idId, juce::String (id.data(), id.size()), nullptr);
            parameter.setProperty (valueId, *value, nullptr);
            tree.appendChild (parameter, nullptr);
        }
        // White space is allowed between </PARAMETERS and its closing >.
        in.skipSpace();
        if (! in.take (">"))
            return std::nullopt;
    }

    in.skipSpace();
    // Only white space may follow the root element.
    if (! in.atEnd())
        return std::nullopt;
    return tree;
}
} // namespace

std::optional<juce::ValueTree> SavedStateReader::read (const void* data, int sizeInBytes)
{
    // Nine bytes is the minimum: eight of header plus the terminating zero.
    if (data == nullptr || sizeInBytes < 9)
        return std::nullopt;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto size = static_cast<std::size_t> (sizeInBytes);
    if (readLittleEndian32 (bytes) != binaryXmlMagic)
        return std::nullopt;

    // The count must fit inside the data together with the header and the terminating zero.
    const auto length = static_cast<std::size_t> (readLittleEndian32 (bytes + 4));
    // size - 9 cannot wrap because size is at least 9. For example, 20 bytes allow a text of at
    // most 11 bytes, with its zero at index 19.
    if (length == 0 || length > maxTextBytes || length > size - 9 || bytes[8 + length] != 0)
        return std::nullopt;

    // The view leaves out the terminating zero; a zero inside the text fails the ASCII check.
    const std::string_view text (reinterpret_cast<const char*> (bytes + 8), length);
    if (! isPlainAscii (text))
        return std::nullopt;

    return parse (text);
}
