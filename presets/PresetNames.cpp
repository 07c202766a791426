/*
 * Turns a name typed or read for a preset into a checked, space-trimmed name, a file stem that
 * Windows and POSIX folders accept, and a case-folded form used for ordering and duplicate
 * detection. validatePresetName is meant to run first; presetFileStem then maps the accepted name
 * character by character, replacing refused characters with '_' and guarding against leading dots,
 * reserved device names and overlong stems. Folding changes ASCII letters only, so the stem
 * lookup, the extension test and the listing order all fold the same way.
 */
#include "presets/PresetNames.h"

#include "presets/PresetMessages.h"
#include "presets/PresetText.h"
#include "presets/Utf8.h"

#include <algorithm>
#include <array>

namespace vorovi::presets
{
namespace
{
constexpr std::size_t maxNameCodePoints = 64;
// With the '-' and eight hex digits appended to a shortened stem, this gives 87 + 1 + 8 = 96
// bytes, exactly maxStemBytes.
constexpr std::size_t stemCutBytes = 87;

// Controls and the invisible marks that can reorder or hide text.
bool isForbiddenInName (char32_t c) noexcept
{
    // Rejects C0 and C1 controls, DEL and the listed direction and separator marks; a name holding
    // any of them fails as a whole instead of being cleaned.
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
           || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Characters that stay in a file name as they are.
bool isKeptInFileName (char32_t c) noexcept
{
    // Every code point from U+00A0 up is kept unchanged; below that only printable ASCII survives,
    // minus the nine refused characters, so a slash or a tab becomes '_'.
    if (c >= 0xA0)
        return true;
    if (c < 0x20 || c > 0x7E)
        return false;
    constexpr std::string_view refused = "\"*/:<>?\\|";
    return refused.find (static_cast<char> (c)) == std::string_view::npos;
}

void trimDotsAndSpaces (std::string& text)
{
    while (! text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
}

char foldAscii (char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c;
}

// Device names that Windows reserves in every folder, with or without an extension.
bool isReservedDeviceName (std::string_view stem)
{
    // Only the part before the first dot counts, so "con.txt" and "NUL" are both reserved.
    const auto base = foldPresetName (stem.substr (0, stem.find ('.')));
    if (base == "con" || base == "prn" || base == "aux" || base == "nul")
        return true;
    // COM and LPT names are reserved only with one trailing digit or one of the listed two-byte
    // suffixes, so "com1" matches while "com10" and "comx" do not.
    if (base.size() < 4 || (base.compare (0, 3, "com") != 0 && base.compare (0, 3, "lpt") != 0))
        return false;

    const std::string_view rest = std::string_view (base).substr (3);
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9')
        return true;
    constexpr std::array<std::string_view, 3> superscripts { "\xC2\xB9", "\xC2\xB2", "\xC2\xB3" };
    return std::find (superscripts.begin(), superscripts.end(), rest) != superscripts.end();
}

// Compares unsigned bytes so UTF-8 text orders by code point; when one string is a prefix of the
// other, the shorter sorts first.
int compareBytes (std::string_view a, std::string_view b) noexcept
{
    const auto common = std::min (a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        const auto x = static_cast<unsigned char> (a[i]);
        const auto y = static_cast<unsigned char> (b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}
} // namespace

PresetResult validatePresetName (const std::string& name, std::string& trimmed)
{
    // Cleared first so every failure leaves `trimmed` empty.
    trimmed.clear();

    if (! isValidUtf8 (name))
        return PresetResult::failure (PresetError::BadName, messages::nameNotText);

    // Only ASCII spaces are trimmed; an empty name or one made only of spaces is refused as empty.
    const auto first = name.find_first_not_of (' ');
    if (first == std::string::npos)
        return PresetResult::failure (PresetError::BadName, messages::nameEmpty);
    const auto last = name.find_last_not_of (' ');
    const std::string_view candidate = std::string_view (name).substr (first, last - first + 1);

    std::size_t codePoints = 0;
    // A name made only of dots, such as "." or "..", is refused; the flag turns false at the first
    // other character.
    bool onlyDots = true;
    for (std::size_t pos = 0; pos < candidate.size();)
    {
        char32_t c = 0;
        pos += decodeUtf8 (candidate, pos, c); // already known to be well formed
        if (isForbiddenInName (c))
            return PresetResult::failure (PresetError::BadName, messages::nameControlChars);
        onlyDots = onlyDots && c == U'.';
        ++codePoints;
    }

    // The limit counts code points, not bytes: 64 three-byte characters, 192 bytes, still pass.
    if (codePoints > maxNameCodePoints)
        return PresetResult::failure (PresetError::BadName, messages::nameTooLong);
    if (onlyDots)
        return PresetResult::failure (PresetError::BadName, messages::nameOnlyDots);

    trimmed.assign (candidate);
    return PresetResult::ok();
}

std::string presetFileStem (const std::string& name)
{
    std::string stem;
    stem.reserve (name.size());
    for (std::size_t pos = 0; pos < name.size();)
    {
        char32_t c = 0;
        const auto length = decodeUtf8 (name, pos, c);
        // A byte that does not start a well-formed sequence becomes one '_' and the scan moves on
        // by one byte, so even invalid input yields a stem.
        if (length == 0)
        {
            stem += '_';
            ++pos;
            continue;
        }
        if (isKeptInFileName (c))
            stem.append (name, pos, length);
        else
            stem += '_';
        pos += length;
    }

    // A leading dot is replaced: "..." becomes "_.." and then "_" after trimming.
    if (! stem.empty() && stem.front() == '.')
        stem.front() = '_';
    trimDotsAndSpaces (stem);
    if (stem.empty())
        stem = "preset";

    // The prefix turns "nul" into "_nul", which no longer matches a reserved name.
    if (isReservedDeviceName (stem))
        stem.insert (stem.begin(), '_');

    if (stem.size() > maxStemBytes)
    {
        auto cut = stemCutBytes;
        // Backs off over continuation bytes so the cut lands on a character boundary; the
        // character straddling byte 87 is dropped whole.
        while (cut > 0 && (static_cast<unsigned char> (stem[cut]) & 0xC0u) == 0x80u)
            --cut;
        stem.resize (cut);
        trimDotsAndSpaces (stem);
        stem += '-';
        // The low 32 bits of the checksum of the whole name keep apart long names that share their
        // first 87 bytes.
        stem += formatHex (presetChecksum (name) & 0xFFFFFFFFull, 8);
    }
    return stem;
}

bool hasPresetExtension (const std::string& fileName)
{
    // At least one byte must precede the extension, so ".kvpreset" alone is not a preset file
    // name.
    if (fileName.size() < presetExtension.size() + 1)
        return false;
    return foldPresetName (std::string_view (fileName).substr (fileName.size() - presetExtension.size()))
           == presetExtension;
}

std::string foldPresetName (std::string_view name)
{
    std::string folded (name);
    std::transform (folded.begin(), folded.end(), folded.begin(), foldAscii);
    return folded;
}

bool presetNameLess (std::string_view a, std::string_view b)
{
    // Names that fold alike fall back to raw bytes so the order stays strict: "Bass" sorts before
    // "bass" because 'B' is 0x42 and 'b' is 0x62.
    if (const int folded = compareBytes (foldPresetName (a), foldPresetName (b)); folded != 0)
        return folded < 0;
    return compareBytes (a, b) < 0;
}
} // namespace vorovi::presets
