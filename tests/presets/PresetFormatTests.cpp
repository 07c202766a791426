/*
 * Tests the preset text format end to end: the reader (`parsePreset`, `readPresetHeader`), the
 * writer (`writePreset`) and the text helpers beneath them (checksum, hex, `findChar`, extra-value
 * unescaping). Most inputs are built from `header` and `goodBody`, then passed through `sealed`,
 * which appends an end line holding the 16-digit checksum of everything before it. A text
 * therefore breaks only the one rule under test, not the checksum as well. The read-case table
 * pairs each text with its expected code and message, and its runner also checks that any failed
 * read leaves the record empty. Writer tests pin the exact output, a bit-for-bit round trip, and
 * the code and message for each refused record.
 */
#include "PresetTestFiles.h"

#include "presets/PresetFormat.h"
#include "presets/PresetMessages.h"
#include "presets/PresetText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using namespace vorovi::presets;
using namespace vorovi::presets::testing;

namespace
{
// Appends the "end" line that seals the text before it.
std::string sealed (const std::string& body)
{
    // The checksum covers only `body`. Cases that must keep a valid checksum seal after editing
    // the body, and cases meant to break the end itself append after sealing (for example "byte
    // after the end line").
    return body + "end " + formatHex (presetChecksum (body), 16) + "\n";
}

// The exact three lines every valid text starts with. Its length is the position the header reader
// must stop at, and cases edit it through `replaced`, so its substrings must stay unique.
const std::string header = "VOROVI-PRESET 1\nproduct Do2v\nname Warm Vocal\n";
// Parameter values are float bit patterns in lower-case hex. The test at 276 and 277 reads
// 3f000000 as 0.5 and bf800000 as -1.0. The extra value is in its escaped form and decodes to
// three bytes.
const std::string goodBody = header + "params 2\np threshold 3f000000\np ratio bf800000\nextras 1\nx note a\\x01b\n";

// One reader case: a label for `SCOPED_TRACE`, the complete input, the expected code, and the
// expected message (empty when the code is Ok).
struct ReadCase
{
    const char* label;
    std::string text;
    PresetError code;
    std::string message;
};

// Only the first occurrence is replaced. `from` must occur in `text`, because `find` would return
// npos and `std::string::replace` throws `std::out_of_range` for that position.
std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    text.replace (text.find (from), from.size(), to);
    return text;
}

// Puts a CR before every LF. It is applied to already sealed text, so the end line gets a CR too.
std::string withCrLf (std::string text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The first line decides "not a preset" (empty text, byte-order mark, wrong magic, a version of 0
// or with more than six digits, a stray space). Later lines give "damaged". Newer versions and
// other products have codes of their own.
std::vector<ReadCase> readCases()
{
    // The messages are copied into `std::string` once, so every table row compares its message by
    // value.
    const std::string damaged = messages::damaged;
    const std::string notPreset = messages::notAPreset;
    const auto d = PresetError::Damaged;
    // Seals the header plus the given count lines, so the params and extras rules are tested with
    // a correct checksum.
    const auto withBody = [] (const std::string& params, const std::string& extras)
    { return sealed (header + params + extras); };
    const std::string noExtras = "extras 0\n";
    const std::string noParams = "params 0\n";

    return {
        { "valid", sealed (goodBody), PresetError::Ok, "" },
        { "leading zeros in version and count",
          sealed ("VOROVI-PRESET 000001\nproduct Do2v\nname Warm Vocal\nparams 0002\np a 00000000\np b 00000000\n"
                  "extras 00\n"),
          PresetError::Ok, "" },
        { "empty text", "", d, notPreset },
        { "version 0", sealed (replaced (goodBody, "PRESET 1", "PRESET 0")), d, notPreset },
        { "seven-digit version", sealed (replaced (goodBody, "PRESET 1", "PRESET 0000001")), d, notPreset },
        { "space after version", sealed (replaced (goodBody, "PRESET 1", "PRESET 1 ")), d, notPreset },
        { "no version digits", sealed (replaced (goodBody, "PRESET 1", "PRESET ")), d, notPreset },
        { "byte-order mark", "\xEF\xBB\xBF" + sealed (goodBody), d, notPreset },
        { "lower-case magic", sealed (replaced (goodBody, "VOROVI", "vorovi")), d, notPreset },
        { "version 2", sealed (replaced (goodBody, "PRESET 1", "PRESET 2")), PresetError::NewerVersion,
          messages::newerVersion },
        { "version 000010", sealed (replaced (goodBody, "PRESET 1", "PRESET 000010")), PresetError::NewerVersion,
          messages::newerVersion },
        { "no product line", "VOROVI-PRESET 1\n", d, damaged },
        { "product line misspelt", sealed (replaced (goodBody, "product ", "produkt ")), d, damaged },
        { "product with a full stop", sealed (replaced (goodBody, "Do2v", "Do2.v")), d, damaged },
        { "product of 17 bytes", sealed (replaced (goodBody, "Do2v", "ABCDEFGHIJKLMNOPQ")), d, damaged },
        { "empty product", sealed (replaced (goodBody, "Do2v", "")), d, damaged },
        { "name line missing", "VOROVI-PRESET 1\nproduct Do2v\n", d, damaged },
        { "name with leading space", sealed (replaced (goodBody, "name Warm", "name  Warm")), d, damaged },
        { "name with trailing space", sealed (replaced (goodBody, "Vocal\n", "Vocal \n")), d, damaged },
        { "name of 65 characters", sealed (replaced (goodBody, "Warm Vocal", std::string (65, 'n'))), d, damaged },
        { "name with a tab", sealed (replaced (goodBody, "Warm Vocal", "Warm\tVocal")), d, damaged },
        { "empty name", sealed (replaced (goodBody, "Warm Vocal", "")), d, damaged },
        { "other product", sealed (replaced (goodBody, "Do2v", "Xy1z")), PresetError::OtherPlugin, messages::otherPlugin },
        { "other product wins over a damaged body", sealed (replaced (goodBody, "Do2v", "Xy1z")) + "junk",
          PresetError::OtherPlugin, messages::otherPlugin },
        { "CR LF line ends", withCrLf (sealed (goodBody)), d, damaged },
        { "NUL byte", sealed (replaced (goodBody, "a\\x01b", std::string ("a\0b", 3))), d, damaged },
        { "header only", header, d, damaged },
        { "params count of 4097", withBody ("params 4097\n", noExtras), d, damaged },
        { "params count of seven digits", withBody ("params 0000000\n", noExtras), d, damaged },
        { "params count with sign", withBody ("params +1\np a 00000000\n", noExtras), d, damaged },
        { "fewer parameter lines than counted", withBody ("params 2\np a 00000000\n", noExtras), d, damaged },
        { "unknown line instead of a parameter", withBody ("params 1\nq a 00000000\n", noExtras), d, damaged },
        { "parameter without a value", withBody ("params 1\np gain\n", noExtras), d, damaged },
        { "upper-case hex value", withBody ("params 1\np gain 3F800000\n", noExtras), d, damaged },
        { "seven hex digits", withBody ("params 1\np gain 3f80000\n", noExtras), d, damaged },
        { "nine hex digits", withBody ("params 1\np gain 3f8000000\n", noExtras), d, damaged },
        { "two spaces before the value", withBody ("params 1\np gain  3f800000\n", noExtras), d, damaged },
        { "NaN value", withBody ("params 1\np gain 7fc00000\n", noExtras), d, damaged },
        { "infinite value", withBody ("params 1\np gain ff800000\n", noExtras), d, damaged },
        { "negative and large values", withBody ("params 2\np a bf800000\np b 4b000000\n", noExtras), PresetError::Ok,
          "" },
        { "repeated parameter ID", withBody ("params 2\np a 00000000\np a 3f800000\n", noExtras), d, damaged },
        { "ID of 129 bytes", withBody ("params 1\np " + std::string (129, 'i') + " 00000000\n", noExtras), d, damaged },
        { "ID of 128 bytes", withBody ("params 1\np " + std::string (128, 'i') + " 00000000\n", noExtras),
          PresetError::Ok, "" },
        { "ID with a non-ASCII byte", withBody ("params 1\np g\xC3\xA9 00000000\n", noExtras), d, damaged },
        { "missing extras line", sealed (header + noParams), d, damaged },
        { "extras count of 17", withBody (noParams, "extras 17\n"), d, damaged },
        { "extra key with a space-less line", withBody (noParams, "extras 1\nx note\n"), d, damaged },
        { "extra key with a bad character", withBody (noParams, "extras 1\nx no+te v\n"), d, damaged },
        { "extra key of 65 bytes", withBody (noParams, "extras 1\nx " + std::string (65, 'k') + " v\n"), d, damaged },
        { "extra ending in a lone backslash", withBody (noParams, "extras 1\nx note abc\\\n"), d, damaged },
        { "extra with backslash-t", withBody (noParams, "extras 1\nx note a\\tb\n"), d, damaged },
        { "extra with a short x escape", withBody (noParams, "extras 1\nx note a\\x1\n"), d, damaged },
        { "extra with an upper-case x escape", withBody (noParams, "extras 1\nx note \\x1F\n"), d, damaged },
        { "repeated extra key", withBody (noParams, "extras 2\nx k a\nx k b\n"), d, damaged },
        { "empty extra value", withBody (noParams, "extras 1\nx k \n"), PresetError::Ok, "" },
        { "no end line", goodBody, d, damaged },
        { "end line with upper-case hex",
          goodBody + "end " +
              [&]
              {
                  // Builds the correct checksum and upper-cases it, so only the case of the hex
                  // digits is wrong.
                  auto hex = formatHex (presetChecksum (goodBody), 16);
                  for (auto& c : hex)
                      c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
                  return hex;
              }()
              + "\n",
          d, damaged },
        { "end line with short checksum", goodBody + "end " + formatHex (presetChecksum (goodBody), 15) + "\n", d,
          damaged },
        { "wrong checksum", goodBody + "end 0000000000000000\n", d, damaged },
        { "byte after the end line", sealed (goodBody) + "x", d, damaged },
        { "blank line after the end line", sealed (goodBody) + "\n", d, damaged },
        { "no LF after the end line",
          [&]
          {
              // Seals first and then drops the final LF: the checksum digits are still right, and
              // only the missing line end is refused.
              auto t = sealed (goodBody);
              t.pop_back();
              return t;
          }(),
          d, damaged },
        { "line between extras and end", sealed (goodBody + "extra line\n"), d, damaged },
    };
}
} // namespace

// Runs every row. Each starts from a stale record, so a failure must reset it to an empty
// `PresetRecord` rather than leave partial or old contents.
TEST (PresetReader, EveryRuleOfTheFormat)
{
    for (const auto& c : readCases())
    {
        SCOPED_TRACE (c.label);
        // A product, a name and one parameter that no case produces, so any leftover of them would
        // show.
        PresetRecord record { "stale", "stale", { { "x", 1.0f } }, {} };
        const auto result = parsePreset (c.text, "Do2v", record);
        // `result.code` is an int, so the expected enum is cast to compare.
        EXPECT_EQ (result.code, static_cast<int> (c.code));
        EXPECT_EQ (result.message, c.message);
        if (c.code != PresetError::Ok)
        {
            EXPECT_EQ (record, PresetRecord {});
        }
    }
}

TEST (PresetReader, ReadsTheValuesAndExtrasOfAValidFile)
{
    PresetRecord record;
    ASSERT_TRUE (parsePreset (sealed (goodBody), "Do2v", record).succeeded());
    EXPECT_EQ (record.product, "Do2v");
    EXPECT_EQ (record.name, "Warm Vocal");
    ASSERT_EQ (record.parameters.size(), 2u);
    EXPECT_EQ (record.parameters[0], (PresetParameter { "threshold", 0.5f }));
    EXPECT_EQ (record.parameters[1], (PresetParameter { "ratio", -1.0f }));
    ASSERT_EQ (record.extras.size(), 1u);
    EXPECT_EQ (record.extras[0], (PresetExtra { "note", std::string ("a\x01"
                                                                     "b") }));
}

// Flips bit 2 of each byte before the end line, so for example LF (0x0A) becomes 0x0E and 'p'
// (0x70) becomes 't' (0x74). Every such text must be refused, whether by a line rule or by the
// checksum. The end line itself is left unchanged.
TEST (PresetReader, ChangingAnyByteBeforeTheEndLineIsDetected)
{
    const auto text = sealed (goodBody);
    for (std::size_t i = 0; i < goodBody.size(); ++i)
    {
        auto changed = text;
        changed[i] = static_cast<char> (changed[i] ^ 0x04);
        PresetRecord record;
        EXPECT_FALSE (parsePreset (changed, "Do2v", record).succeeded()) << "byte " << i;
    }
}

// Exactly `maxPresetTextBytes` parses. With one more byte the result is TooLarge rather than
// Damaged, which shows the size is judged before the content.
TEST (PresetReader, SizeLimitIsExactlyOneMebibyte)
{
    const auto text = presetAtSizeLimit ("Warm Vocal");
    ASSERT_EQ (text.size(), maxPresetTextBytes);

    PresetRecord record;
    EXPECT_TRUE (parsePreset (text, "Do2v", record).succeeded());

    const auto result = parsePreset (text + "z", "Do2v", record);
    EXPECT_TRUE (result.is (PresetError::TooLarge));
    EXPECT_EQ (result.message, messages::fileTooLarge);
}

// The limit applies to the decoded length. max-1 plain bytes plus the two-character escape decode
// to exactly max and pass. max plus the escape decode to max+1 and fail. max+1 plain bytes fail as
// well.
TEST (PresetReader, ExtraValueLimitWhenDecoding)
{
    std::string value;
    EXPECT_TRUE (unescapeExtraValue (std::string (maxExtraValueBytes - 1, 'a') + "\\n", value));
    EXPECT_EQ (value.size(), maxExtraValueBytes);
    EXPECT_FALSE (unescapeExtraValue (std::string (maxExtraValueBytes, 'a') + "\\n", value));
    EXPECT_FALSE (unescapeExtraValue (std::string (maxExtraValueBytes + 1, 'a'), value));
}

// After a good header, `position` is `header.size()`, which is the first byte of the params line.
TEST (PresetHeaderReader, LeavesThePositionAfterTheNameLine)
{
    const auto text = sealed (goodBody);
    std::size_t position = 0;
    std::string product, name;
    ASSERT_TRUE (readPresetHeader (text, position, product, name).succeeded());
    EXPECT_EQ (position, header.size());
    EXPECT_EQ (product, "Do2v");
    EXPECT_EQ (name, "Warm Vocal");

    // The header reader does not compare the product, and needs only the first lines.
    std::size_t again = 0;
    // The text here is the header alone, with a foreign product, and it still reads: counts, body
    // and checksum are not consulted.
    EXPECT_TRUE (readPresetHeader (replaced (header, "Do2v", "Other"), again, product, name).succeeded());
    EXPECT_EQ (product, "Other");
}

// 1.0f is written as 3f800000 and -2.5f as c0200000. LF, CR and backslash become `\n`, `\r` and
// `\\`. Bytes 0x01 and 0x7F become lower-case `\x` escapes. A byte above 0x7F passes through
// unescaped.
TEST (PresetWriter, WritesValuesAsFloatBitsInHexAndEscapesExtraBytes)
{
    const PresetRecord record { "Do2v",
                                "Warm Vocal",
                                { { "threshold", 1.0f }, { "ratio", -2.5f } },
                                { { "note", std::string ("\n\r\\\x01\x7F\xE9 ok") } } };
    std::string text;
    ASSERT_TRUE (writePreset (record, text).succeeded());

    const std::string body = "VOROVI-PRESET 1\nproduct Do2v\nname Warm Vocal\nparams 2\np threshold 3f800000\n"
                             "p ratio c0200000\nextras 1\nx note \\n\\r\\\\\\x01\\x7f\xE9 ok\n";
    EXPECT_EQ (text, sealed (body));
}

// Writing and then reading must give back the same record. This is checked with every byte value
// in an extra, an empty extra, -0.0, a subnormal value and the largest float.
TEST (PresetWriter, RoundTripsEveryValueAndByte)
{
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += static_cast<char> (b);

    const PresetRecord cases[] = {
        { "Do2v", "Empty", {}, {} },
        { "Do2v",
          "Full \xC3\xA9t\xC3\xA9",
          { { "a", 0.0f },
            { "b", -0.0f },
            { "c", 1.0e-40f },
            { "d", std::numeric_limits<float>::max() },
            { "e", -1234.5f },
            { "~!", 0.25f } },
          { { "bytes", allBytes }, { "empty", "" }, { "A-Z_0.9", "plain text" } } },
    };
    // Comparing records with `==` treats 0.0 and -0.0 as equal, so the loop also compares the raw
    // bits to catch a lost sign.
    for (const auto& record : cases)
    {
        std::string text;
        ASSERT_TRUE (writePreset (record, text).succeeded()) << record.name;
        PresetRecord back;
        ASSERT_TRUE (parsePreset (text, "Do2v", back).succeeded()) << record.name;
        EXPECT_EQ (back, record);
        for (std::size_t i = 0; i < record.parameters.size(); ++i)
            EXPECT_EQ (std::bit_cast<std::uint32_t> (back.parameters[i].value),
                       std::bit_cast<std::uint32_t> (record.parameters[i].value));
    }

    // An empty record still writes both count lines, each with zero.
    std::string text;
    ASSERT_TRUE (writePreset (cases[0], text).succeeded());
    EXPECT_NE (text.find ("params 0\nextras 0\n"), std::string::npos);
}

// Each case changes one field of `base`. Product errors give Damaged, name errors give BadName,
// too many entries or too much text give TooLarge, and a bad parameter or extra names its ID or
// key after the message.
TEST (PresetWriter, RefusesWhatCannotBeWritten)
{
    const PresetRecord base { "Do2v", "Bass", { { "gain", 0.5f } }, {} };
    struct Case
    {
        const char* label;
        PresetRecord record;
        PresetError code;
        std::string message;
    };

    std::vector<Case> cases;
    // Copies `base`, applies `change`, and stores the result with its expected code and message.
    const auto add = [&] (const char* label, auto change, PresetError code, std::string message)
    {
        auto record = base;
        change (record);
        cases.push_back ({ label, std::move (record), code, std::move (message) });
    };
    add (
        "empty product", [] (PresetRecord& r) { r.product = ""; }, PresetError::Damaged, messages::badProductCode);
    add (
        "product with a full stop", [] (PresetRecord& r) { r.product = "a.b"; }, PresetError::Damaged,
        messages::badProductCode);
    add (
        "product of 17 bytes", [] (PresetRecord& r) { r.product = std::string (17, 'a'); }, PresetError::Damaged,
        messages::badProductCode);
    add (
        "empty name", [] (PresetRecord& r) { r.name = ""; }, PresetError::BadName, messages::nameEmpty);
    add (
        "name with a tab", [] (PresetRecord& r) { r.name = "a\tb"; }, PresetError::BadName, messages::nameControlChars);
    add (
        "untrimmed name", [] (PresetRecord& r) { r.name = " Bass"; }, PresetError::BadName, messages::nameNotTrimmed);
    add (
        "4097 parameters",
        [] (PresetRecord& r)
        {
            r.parameters.clear();
            for (int i = 0; i < 4097; ++i)
                r.parameters.push_back ({ numbered ("p", i), 0.0f });
        },
        PresetError::TooLarge, messages::tooManySettings);
    add (
        "17 extras",
        [] (PresetRecord& r)
        {
            for (int i = 0; i < 17; ++i)
                r.extras.push_back ({ numbered ("k", i), "" });
        },
        PresetError::TooLarge, messages::tooManySettings);
    add (
        "NaN value",
        [] (PresetRecord& r) {
            r.parameters.push_back ({ "mix", std::numeric_limits<float>::quiet_NaN() });
        },
        PresetError::Damaged, std::string (messages::parameterNotSaved) + "mix");
    add (
        "infinite value", [] (PresetRecord& r) { r.parameters[0].value = -std::numeric_limits<float>::infinity(); },
        PresetError::Damaged, std::string (messages::parameterNotSaved) + "gain");
    add (
        "ID with a space", [] (PresetRecord& r) { r.parameters[0].id = "in gain"; }, PresetError::Damaged,
        std::string (messages::parameterNotSaved) + "in gain");
    // An empty ID leaves nothing to append, so the message is the bare prefix.
    add (
        "empty ID", [] (PresetRecord& r) { r.parameters[0].id = ""; }, PresetError::Damaged, messages::parameterNotSaved);
    add (
        "bad extra key",
        [] (PresetRecord& r) {
            r.extras.push_back ({ "my key", "v" });
        },
        PresetError::TooLarge, std::string (messages::extraNotSaved) + "my key");
    add (
        "extra value one byte too long",
        [] (PresetRecord& r) {
            r.extras.push_back ({ "big", std::string (maxExtraValueBytes + 1, 'a') });
        },
        PresetError::TooLarge, std::string (messages::extraNotSaved) + "big");
    // Three 400000-byte values come to about 1,200,000 bytes, more than the 1,048,576-byte text
    // limit, so the whole text is refused even though the writer accepts a single value at
    // `maxExtraValueBytes`.
    add (
        "text too large",
        [] (PresetRecord& r)
        {
            for (int i = 0; i < 3; ++i)
                r.extras.push_back ({ numbered ("k", i), std::string (400000, 'a') });
        },
        PresetError::TooLarge, messages::presetTooLarge);
    add (
        "extra value at the limit",
        [] (PresetRecord& r) {
            r.extras.push_back ({ "big", std::string (maxExtraValueBytes, 'a') });
        },
        PresetError::Ok, "");
    // The writer does not check for repeated IDs. The reader refuses them (see the test at 486).
    add (
        "repeated IDs are written", [] (PresetRecord& r) { r.parameters.push_back (r.parameters[0]); }, PresetError::Ok,
        "");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // "stale" shows the output is cleared on failure and filled on success.
        std::string text = "stale";
        const auto result = writePreset (c.record, text);
        EXPECT_EQ (result.code, static_cast<int> (c.code));
        EXPECT_EQ (result.message, c.message);
        EXPECT_EQ (text.empty(), c.code != PresetError::Ok);
    }
}

TEST (PresetWriter, RepeatedIdsAreWrittenButNotRead)
{
    const PresetRecord record { "Do2v", "Twice", { { "a", 0.0f }, { "a", 1.0f } }, {} };
    std::string text;
    ASSERT_TRUE (writePreset (record, text).succeeded());
    PresetRecord back;
    EXPECT_EQ (parsePreset (text, "Do2v", back).message, messages::damaged);
}

TEST (PresetText, ChecksumAndHexHelpers)
{
    // These exact values pin the checksum function, so any change to it would alter the end line
    // of every saved file.
    EXPECT_EQ (presetChecksum (""), 0xcbf29ce484222325ull);
    EXPECT_EQ (presetChecksum ("a"), 0xaf63dc4c8601ec8cull);

    EXPECT_EQ (formatHex (0x3f800000u, 8), "3f800000");
    // formatHex keeps the lowest digits: 0xABC at width 2 gives "bc". Narrower values are
    // zero-padded, and digits are always lower case.
    EXPECT_EQ (formatHex (0xABCu, 2), "bc");
    EXPECT_EQ (formatHex (0x1u, 4), "0001");
    EXPECT_EQ (formatHex (~0ull, 16), "ffffffffffffffff");

    std::uint64_t value = 7;
    EXPECT_TRUE (parseHex ("ffffffffffffffff", value));
    EXPECT_EQ (value, ~0ull);
    EXPECT_TRUE (parseHex ("0a", value));
    EXPECT_EQ (value, 10u);
    // parseHex accepts only 1 to 16 lower-case hex digits, with no sign or spaces, so 17 digits or
    // "0A" fail.
    for (const char* bad : { "", "0A", "g", "12345678901234567", " 1" })
        EXPECT_FALSE (parseHex (bad, value)) << bad;

    // The search starts at the given index. From 3 in "abcabc", the first 'c' is at 5. A start at
    // or past the end gives npos.
    EXPECT_EQ (findChar ("abcabc", 'c', 3), 5u);
    EXPECT_EQ (findChar ("abc", 'a', 1), std::string_view::npos);
    EXPECT_EQ (findChar ("abc", 'a', 3), std::string_view::npos);
    EXPECT_EQ (findChar ("abc", 'a', 99), std::string_view::npos);
}

// Each seed file in the fuzz corpus must exist and be non-empty, and must read to the code its
// file name implies.
TEST (PresetReader, FuzzSeedsReadAsTheirNamesSay)
{
    const std::pair<const char*, PresetError> seeds[] = {
        { "minimal", PresetError::Ok },
        { "typical", PresetError::Ok },
        { "extras", PresetError::Ok },
        { "leading-zeros", PresetError::Ok },
        { "utf8-name", PresetError::Ok },
        { "other-product", PresetError::OtherPlugin },
        { "newer-version", PresetError::NewerVersion },
        { "crlf", PresetError::Damaged },
        { "bad-checksum", PresetError::Damaged },
        { "truncated", PresetError::Damaged },
        { "header-only", PresetError::Damaged },
        { "duplicate-id", PresetError::Damaged },
        { "bad-escape", PresetError::Damaged },
    };
    for (const auto& [seed, code] : seeds)
    {
        const auto text = readBytes (std::filesystem::path (VOROVI_PRESET_FUZZ_CORPUS)
                                     / (std::string (seed) + ".kvpreset"));
        ASSERT_FALSE (text.empty()) << seed;
        PresetRecord record;
        EXPECT_EQ (parsePreset (text, "Do2v", record).code, static_cast<int> (code)) << seed;
    }
}
