/*
 * Tests the rules for preset names and the file names made from them. `validatePresetName` rejects
 * text that is not UTF-8, control and direction-format characters, names over 64 characters and
 * names of only dots. It trims U+0020 and returns an empty trimmed name on any failure.
 * `presetFileStem` turns a name into a stem the file system accepts, cut and suffixed when long.
 * The remaining tests cover the `.kvpreset` extension test and the listing order, which folds only
 * ASCII case.
 */
#include "presets/PresetMessages.h"
#include "presets/PresetNames.h"
#include "presets/PresetText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorovi::presets;

namespace
{
// Concatenates `count` copies of `piece`. Zero or a negative count gives an empty string.
std::string repeat (const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}
} // namespace

TEST (PresetNames, Validation)
{
    struct Case
    {
        std::string name;
        const char* message; // nullptr: accepted
        std::string trimmed;
    };
    // A two-byte sequence repeated 64 times passes and 65 fails, and a four-byte one repeated 64
    // times (256 bytes) passes, so the limit counts characters, not bytes. Spaces alone count as
    // empty after trimming.
    const Case cases[] = {
        { "Warm Vocal", nullptr, "Warm Vocal" },
        { "  Drums  ", nullptr, "Drums" },
        { "\xC3\xA9t\xC3\xA9", nullptr, "\xC3\xA9t\xC3\xA9" },
        { repeat ("\xC3\xA9", 64), nullptr, repeat ("\xC3\xA9", 64) },
        { repeat ("\xF0\x9F\x8E\xB8", 64), nullptr, repeat ("\xF0\x9F\x8E\xB8", 64) },
        { ". .", nullptr, ". ." },
        { "a.", nullptr, "a." },
        { "\xC2\xA0x\xC2\xA0", nullptr, "\xC2\xA0x\xC2\xA0" }, // only U+0020 is trimmed
        { "", messages::nameEmpty, "" },
        { "    ", messages::nameEmpty, "" },
        { "a\tb", messages::nameControlChars, "" },
        { "\tDrums", messages::nameControlChars, "" },
        { "a\x7F", messages::nameControlChars, "" },
        { "a\xC2\x85", messages::nameControlChars, "" },     // U+0085
        { "a\xD8\x9C", messages::nameControlChars, "" },     // U+061C
        { "a\xE2\x80\x8E", messages::nameControlChars, "" }, // U+200E
        { "a\xE2\x80\x8F", messages::nameControlChars, "" }, // U+200F
        { "a\xE2\x80\xA8", messages::nameControlChars, "" }, // U+2028
        { "a\xE2\x80\xAE", messages::nameControlChars, "" }, // U+202E
        { "a\xE2\x81\xA6", messages::nameControlChars, "" }, // U+2066
        { "a\xE2\x81\xA9", messages::nameControlChars, "" }, // U+2069
        { "\xEF\xBB\xBF"
          "a",
          messages::nameControlChars, "" },            // U+FEFF
        { "a\xE2\x80\x8B", nullptr, "a\xE2\x80\x8B" }, // U+200B is allowed
        { repeat ("\xC3\xA9", 65), messages::nameTooLong, "" },
        { repeat ("x", 64) + "\t", messages::nameControlChars, "" }, // controls are reported before length
        { "...", messages::nameOnlyDots, "" },
        { " . ", messages::nameOnlyDots, "" },
        { "\xC0\x80", messages::nameNotText, "" },      // overlong NUL
        { "a\xED\xA0\x80", messages::nameNotText, "" }, // surrogate
        { "\x80", messages::nameNotText, "" },          // lone continuation byte
        { "abc \xFF", messages::nameNotText, "" },
        { "\xE2\x82", messages::nameNotText, "" },         // cut short
        { "\xF4\x90\x80\x80", messages::nameNotText, "" }, // above U+10FFFF
        { "  \xC3  ", messages::nameNotText, "" },         // checked before trimming
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // "stale" must become the trimmed name on success and "" on failure.
        std::string trimmed = "stale";
        const auto result = validatePresetName (c.name, trimmed);
        if (c.message == nullptr)
        {
            EXPECT_TRUE (result.succeeded()) << result.message;
            EXPECT_EQ (trimmed, c.trimmed);
        }
        else
        {
            EXPECT_TRUE (result.is (PresetError::BadName));
            EXPECT_EQ (result.message, c.message);
            EXPECT_EQ (trimmed, "");
        }
    }
}

TEST (PresetNames, FileStems)
{
    // Each reserved character becomes '_'. A leading dot becomes '_' and trailing dots and spaces
    // are dropped, while "...x" only has its first dot replaced. Reserved device names, even with
    // an extension or the digit forms shown, get a leading '_'. Bytes that are not UTF-8 give one
    // '_' each. An empty or blank name gives "preset".
    const std::pair<std::string, std::string> cases[] = {
        { "Warm Vocal", "Warm Vocal" },
        { "A/B: test?", "A_B_ test_" },
        { "a\"*<>|\\z", "a______z" },
        { ".hidden", "_hidden" },
        { "Loud...", "Loud" },
        { "Loud. . ", "Loud" },
        { ". .", "_" },
        { "...x", "_..x" },
        { "CON", "_CON" },
        { "nul.x", "_nul.x" },
        { "com1.take", "_com1.take" },
        { "LPT3", "_LPT3" },
        { "lpt\xC2\xB2", "_lpt\xC2\xB2" },
        { "COM\xC2\xB9", "_COM\xC2\xB9" },
        { "lpt\xE2\x81\xB4", "lpt\xE2\x81\xB4" }, // U+2074 is not reserved
        { "console", "console" },
        { "com10", "com10" },
        { "com", "com" },
        { "aux ", "_aux" },
        { "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9" },
        { "\xC2\x85x", "_x" }, // C1 control
        { "a\xFF"
          "b",
          "a_b" }, // not UTF-8: one '_' per byte
        { "a\xE2\x82"
          "b",
          "a__b" },
        { "", "preset" },
        { "   ", "preset" },
    };
    for (const auto& [name, stem] : cases)
        EXPECT_EQ (presetFileStem (name), stem) << name;
}

// A stem is at most 96 bytes. When cut, it keeps at most 87 bytes, ending on a character boundary,
// then adds '-' and the low 32 bits of the full name's checksum as 8 hex digits. Four-byte
// characters cut at 84 bytes (21 characters), giving 93 bytes. 87 'a' give 96.
TEST (PresetNames, LongStemsAreCutAtACharacterAndGetAChecksumSuffix)
{
    const auto name = repeat ("\xF0\x9F\x8E\xB8", 64);
    const auto stem = presetFileStem (name);
    EXPECT_EQ (stem, name.substr (0, 84) + "-" + formatHex (presetChecksum (name) & 0xFFFFFFFFu, 8));
    EXPECT_EQ (presetFileStem (name), stem);

    const std::string shared (87, 'a');
    const auto first = presetFileStem (shared + repeat ("b", 10));
    const auto second = presetFileStem (shared + repeat ("c", 10));
    EXPECT_EQ (first.size(), 96u);
    EXPECT_EQ (first.substr (0, 88), shared + "-");
    EXPECT_NE (first, second);

    // Trailing dots and spaces at the cut are removed before the suffix.
    const auto dotted = presetFileStem (std::string (85, 'a') + " ." + std::string (20, 'z'));
    EXPECT_EQ (dotted.substr (0, 86), std::string (85, 'a') + "-");

    // 96 bytes fit and are kept whole. 97 are cut to 87 and suffixed, giving 96.
    EXPECT_EQ (presetFileStem (std::string (96, 'a')), std::string (96, 'a'));
    EXPECT_EQ (presetFileStem (std::string (97, 'a')).size(), 96u);
}

TEST (PresetNames, PresetExtension)
{
    // The extension matches in any case, must end the name, and needs at least one byte before it.
    const std::pair<const char*, bool> cases[] = {
        { "Bass.kvpreset", true },
        { "Bass.KvPreset", true },
        { "x.KVPRESET", true },
        { ".kvpreset", false },
        { "Bass.kvpreset.tmp-12-0", false },
        { "Bass.kvpresets", false },
        { "Bass.kvprese", false },
        { "", false },
        { "Bass.kvpreset.bak-1-2", false },
    };
    for (const auto& [fileName, expected] : cases)
        EXPECT_EQ (hasPresetExtension (fileName), expected) << fileName;
}

// Names are compared with ASCII letters folded to lower case, and exact bytes break ties, so
// "ALPHA" < "Alpha" < "alpha". '_' and space sort before letters, and bytes above 0x7F sort after
// them.
TEST (PresetNames, ListingOrderFoldsAsciiCaseOnly)
{
    std::vector<std::string> names { "beta", "Alpha", "alpha", "ALPHA", "alph", "\xC3\x89te", "Zed", "_x", "a b" };
    std::sort (names.begin(), names.end(),
               [] (const std::string& a, const std::string& b) { return presetNameLess (a, b); });
    const std::vector<std::string> expected { "_x",    "a b",  "alph", "ALPHA",     "Alpha",
                                              "alpha", "beta", "Zed",  "\xC3\x89te" };
    EXPECT_EQ (names, expected);

    EXPECT_EQ (foldPresetName ("AbC\xC3\x89"), "abc\xC3\x89");
    EXPECT_FALSE (presetNameLess ("same", "same"));
}
