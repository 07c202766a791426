/*
 * Writes and reads line-based preset text. The layout is a magic-and-version line, product and
 * name lines, a counted block of "p <id> <8 hex digits>" parameter lines, and a counted block of
 * "x <key> <escaped value>" extra lines. It ends with an "end <16 hex digits>" line holding a
 * checksum of everything before it. writePreset validates a record and emits this form.
 * parsePreset checks size and forbidden bytes, then walks one shared position through the header,
 * the count lines, the parameter and extra readers and readEndLine, refusing duplicates, oversized
 * counts and trailing bytes.
 */
#include "presets/PresetFormat.h"

#include "presets/PresetMessages.h"
#include "presets/PresetNames.h"
#include "presets/PresetText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_set>

namespace vorovi::presets
{
namespace
{
constexpr std::string_view magic = "VOROVI-PRESET ";
constexpr std::size_t maxParameterIdBytes = 128;
// Room kept for the "end " line (4 + 16 hex digits + LF = 21 bytes), so the finished text stays
// within maxPresetTextBytes.
constexpr std::size_t checksumReserveBytes = 32;

bool isFiniteBits (std::uint32_t bits) noexcept
{
    // Float bits with every exponent bit set are infinity or NaN; everything else, subnormals
    // included, is finite. Example: 0x3F800000 (1.0f) passes, 0x7FC00000 (a NaN) fails.
    return (bits & 0x7F800000u) != 0x7F800000u;
}

// The bytes up to the next LF; moves `position` past that LF. No LF means no line.
std::optional<std::string_view> nextLine (std::string_view text, std::size_t& position) noexcept
{
    // A last line without LF is not returned, so a complete text must end in LF.
    const auto end = findChar (text, '\n', position);
    if (end == std::string_view::npos)
        return std::nullopt;
    const auto line = text.substr (position, end - position);
    position = end + 1;
    return line;
}

// 1 to 6 decimal digits and nothing else; leading zeros allowed.
std::optional<std::size_t> parseCount (std::string_view digits) noexcept
{
    // Six digits cap the value at 999999, so the arithmetic cannot overflow; "007" gives 7 and
    // "1234567" is refused.
    if (digits.empty() || digits.size() > 6)
        return std::nullopt;
    std::size_t value = 0;
    for (const char c : digits)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t> (c - '0');
    }
    return value;
}

// A "<label> <count>" line whose count is at most `limit`.
std::optional<std::size_t> readCountLine (std::string_view text, std::size_t& position, std::string_view label,
                                          std::size_t limit) noexcept
{
    const auto line = nextLine (text, position);
    // The count must follow the label directly: "params  3" leaves " 3", which parseCount refuses.
    if (! line || ! line->starts_with (label))
        return std::nullopt;
    const auto count = parseCount (line->substr (label.size()));
    if (! count || *count > limit)
        return std::nullopt;
    return count;
}

// Splits "<prefix><first> <rest>" at the first space after the prefix.
bool splitKeyed (std::string_view line, std::string_view prefix, std::string_view& first, std::string_view& rest) noexcept
{
    // Example: "p gain 3F800000" with prefix "p " gives first "gain" and rest "3F800000"; the rest
    // may itself contain spaces.
    if (! line.starts_with (prefix))
        return false;
    const auto body = line.substr (prefix.size());
    const auto space = body.find (' ');
    if (space == std::string_view::npos)
        return false;
    first = body.substr (0, space);
    rest = body.substr (space + 1);
    return true;
}

PresetResult damaged()
{
    return PresetResult::failure (PresetError::Damaged, messages::damaged);
}

bool readParameters (std::string_view text, std::size_t& position, std::size_t count, std::vector<PresetParameter>& out)
{
    out.reserve (count);
    // The set holds views into text, valid only while text is; a repeated id fails the whole read.
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto line = nextLine (text, position);
        std::string_view id, hex;
        if (! line || ! splitKeyed (*line, "p ", id, hex) || ! isValidParameterId (id) || hex.size() != 8)
            return false;

        std::uint64_t bits = 0;
        if (! parseHex (hex, bits) || ! isFiniteBits (static_cast<std::uint32_t> (bits)))
            return false;
        if (! seen.insert (id).second)
            return false;

        // The bit pattern is reinterpreted, not converted, so a written value reads back exactly.
        out.push_back ({ std::string (id), std::bit_cast<float> (static_cast<std::uint32_t> (bits)) });
    }
    return true;
}

bool readExtras (std::string_view text, std::size_t& position, std::size_t count, std::vector<PresetExtra>& out)
{
    out.reserve (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto line = nextLine (text, position);
        std::string_view key, escaped;
        if (! line || ! splitKeyed (*line, "x ", key, escaped) || ! isValidExtraKey (key))
            return false;

        std::string value;
        if (! unescapeExtraValue (escaped, value))
            return false;
        // Duplicate keys are found by a linear search of the extras read so far, bounded by
        // maxPresetExtras.
        if (std::any_of (out.begin(), out.end(), [key] (const PresetExtra& e) { return e.key == key; }))
            return false;

        out.push_back ({ std::string (key), std::move (value) });
    }
    return true;
}

bool readEndLine (std::string_view text, std::size_t position)
{
    // The checksum covers every byte before the end line, taken before nextLine moves position.
    const auto sealed = text.substr (0, position);
    const auto line = nextLine (text, position);
    // The end line must be exactly "end " plus 16 characters and must be the last line: any byte
    // after its LF fails.
    if (! line || line->size() != 20 || ! line->starts_with ("end ") || position != text.size())
        return false;

    std::uint64_t stored = 0;
    return parseHex (line->substr (4), stored) && stored == presetChecksum (sealed);
}
} // namespace

bool isValidParameterId (std::string_view id) noexcept
{
    // Printable ASCII without space, because a space separates the id from its value on a "p"
    // line.
    return ! id.empty() && id.size() <= maxParameterIdBytes
           && std::all_of (id.begin(), id.end(), [] (char c) { return c >= 0x21 && c <= 0x7E; });
}

bool isValidProductCode (std::string_view code) noexcept
{
    // At most 16 letters, digits, "-" or "_", so the product line needs no escaping.
    if (code.empty() || code.size() > 16)
        return false;
    return std::all_of (code.begin(), code.end(),
                        [] (char c) {
                            return c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
                                   || (c >= 'a' && c <= 'z');
                        });
}

PresetResult writePreset (const PresetRecord& record, std::string& text)
{
    // Cleared first, so a failure leaves no partial text.
    text.clear();

    if (! isValidProductCode (record.product))
        return PresetResult::failure (PresetError::Damaged, messages::badProductCode);

    std::string trimmed;
    if (auto nameCheck = validatePresetName (record.name, trimmed); ! nameCheck.succeeded())
        return nameCheck;
    // A name with surrounding whitespace is refused rather than trimmed, because readPresetHeader
    // rejects names that differ from their trimmed form.
    if (trimmed != record.name)
        return PresetResult::failure (PresetError::BadName, messages::nameNotTrimmed);

    if (record.parameters.size() > maxPresetParameters || record.extras.size() > maxPresetExtras)
        return PresetResult::failure (PresetError::TooLarge, messages::tooManySettings);

    std::string out;
    out.reserve (64 + record.name.size() + record.parameters.size() * 24);
    out += magic;
    out += "1\nproduct ";
    out += record.product;
    out += "\nname ";
    out += record.name;
    out += "\nparams ";
    out += std::to_string (record.parameters.size());
    out += '\n';

    for (const auto& parameter : record.parameters)
    {
        const auto bits = std::bit_cast<std::uint32_t> (parameter.value);
        // Ids and values are checked while writing, so a NaN, an infinity or a bad id refuses the
        // whole save.
        if (! isValidParameterId (parameter.id) || ! isFiniteBits (bits))
            return PresetResult::failure (PresetError::Damaged, messages::parameterNotSaved + parameter.id);
        out += "p ";
        out += parameter.id;
        out += ' ';
        out += formatHex (bits, 8);
        out += '\n';
    }

    out += "extras ";
    out += std::to_string (record.extras.size());
    out += '\n';
    for (const auto& extra : record.extras)
    {
        if (! isValidExtraKey (extra.key) || extra.value.size() > maxExtraValueBytes)
            return PresetResult::failure (PresetError::TooLarge, messages::extraNotSaved + extra.key);
        out += "x ";
        out += extra.key;
        out += ' ';
        out += escapeExtraValue (extra.value);
        out += '\n';
    }

    // Checked before the checksum, so the final text, end line included, fits maxPresetTextBytes.
    if (out.size() + checksumReserveBytes > maxPresetTextBytes)
        return PresetResult::failure (PresetError::TooLarge, messages::presetTooLarge);

    // The checksum covers the text built so far, which is what readEndLine recomputes from the
    // start up to the end line.
    const auto checksum = presetChecksum (out);
    out += "end ";
    out += formatHex (checksum, 16);
    out += '\n';
    text = std::move (out);
    return PresetResult::ok();
}

PresetResult readPresetHeader (std::string_view text, std::size_t& position, std::string& product, std::string& name)
{
    const auto versionLine = nextLine (text, position);
    const auto version = versionLine && versionLine->starts_with (magic)
                             ? parseCount (versionLine->substr (magic.size()))
                             : std::nullopt;
    // Version 0 or an unreadable version means not a preset; 2 or more is reported separately as a
    // newer format.
    if (! version || *version == 0)
        return PresetResult::failure (PresetError::Damaged, messages::notAPreset);
    if (*version >= 2)
        return PresetResult::failure (PresetError::NewerVersion, messages::newerVersion);

    const auto productLine = nextLine (text, position);
    if (! productLine || ! productLine->starts_with ("product "))
        return damaged();
    // "product " is 8 bytes and "name " is 5; the rest of each line is the value.
    product.assign (productLine->substr (8));
    if (! isValidProductCode (product))
        return damaged();

    const auto nameLine = nextLine (text, position);
    if (! nameLine || ! nameLine->starts_with ("name "))
        return damaged();
    name.assign (nameLine->substr (5));
    std::string trimmed;
    // The name must already be valid and trimmed, matching what writePreset emits.
    if (! validatePresetName (name, trimmed).succeeded() || trimmed != name)
        return damaged();

    return PresetResult::ok();
}

PresetResult parsePreset (std::string_view text, const std::string& expectedProduct, PresetRecord& record)
{
    record = {};

    if (text.size() > maxPresetTextBytes)
        return PresetResult::failure (PresetError::TooLarge, messages::fileTooLarge);
    // NUL and CR are refused outright, so a file with CRLF line ends counts as damaged.
    if (text.find ('\0') != std::string_view::npos || text.find ('\r') != std::string_view::npos)
        return damaged();

    PresetRecord parsed;
    std::size_t position = 0;
    if (auto header = readPresetHeader (text, position, parsed.product, parsed.name); ! header.succeeded())
        return header;

    // The product is compared before the body, so another product's preset is reported as such
    // even if its body is damaged.
    if (parsed.product != expectedProduct)
        return PresetResult::failure (PresetError::OtherPlugin, messages::otherPlugin);

    const auto parameterCount = readCountLine (text, position, "params ", maxPresetParameters);
    if (! parameterCount || ! readParameters (text, position, *parameterCount, parsed.parameters))
        return damaged();

    const auto extraCount = readCountLine (text, position, "extras ", maxPresetExtras);
    if (! extraCount || ! readExtras (text, position, *extraCount, parsed.extras))
        return damaged();

    if (! readEndLine (text, position))
        return damaged();

    // Moved in only after every check, so a failed parse leaves record empty.
    record = std::move (parsed);
    return PresetResult::ok();
}
} // namespace vorovi::presets
