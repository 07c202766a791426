// Feeds arbitrary bytes to the preset readers and checks what must hold for every input: no crash,
// no undefined behaviour, failures leave nothing behind, and whatever reads back writes back the same.
#include "presets/PresetFormat.h"
#include "presets/PresetNames.h"
#include "presets/PresetText.h"
#include "presets/Utf8.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace vorovi::presets;

namespace
{
void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

bool sameBits (const PresetRecord& a, const PresetRecord& b)
{
    if (a.product != b.product || a.name != b.name || a.extras != b.extras || a.parameters.size() != b.parameters.size())
        return false;
    for (std::size_t i = 0; i < a.parameters.size(); ++i)
        if (a.parameters[i].id != b.parameters[i].id
            || std::bit_cast<std::uint32_t> (a.parameters[i].value)
                   != std::bit_cast<std::uint32_t> (b.parameters[i].value))
            return false;
    return true;
}

void checkHeader (std::string_view text, std::size_t start)
{
    std::size_t position = start;
    std::string product, name;
    if (readPresetHeader (text, position, product, name).succeeded())
    {
        check (position > start && position <= text.size() && text[position - 1] == '\n');
        check (isValidProductCode (product));
        std::string trimmed;
        check (validatePresetName (name, trimmed).succeeded() && trimmed == name);
    }
}

void checkParse (std::string_view text, const std::string& product)
{
    PresetRecord record;
    const auto result = parsePreset (text, product, record);
    if (! result.succeeded())
    {
        check (! result.message.empty());
        check (record == PresetRecord {});
        return;
    }

    // Whatever reads back must write back to a text that reads back the same.
    check (record.product == product);
    std::string rewritten;
    const auto written = writePreset (record, rewritten);
    if (! written.succeeded())
    {
        // Escaping raw control bytes can grow a text that was just under the limit.
        check (written.is (PresetError::TooLarge) && rewritten.empty());
        return;
    }
    PresetRecord again;
    check (parsePreset (rewritten, product, again).succeeded());
    check (sameBits (record, again));
}

// The input with its "end" line replaced by a correct one, so that the fuzzer reaches the end of a
// successful read instead of stopping at the checksum.
std::string resealed (std::string_view text)
{
    const auto end = text.rfind ("\nend ");
    const auto body = end == std::string_view::npos ? text : text.substr (0, end + 1);
    std::string sealed (body);
    sealed += "end ";
    sealed += formatHex (presetChecksum (body), 16);
    sealed += '\n';
    return sealed;
}

void checkNames (std::string_view text)
{
    const std::string name (text.substr (0, 300));
    std::string trimmed;
    if (! validatePresetName (name, trimmed).succeeded())
    {
        check (trimmed.empty());
        return;
    }
    const auto stem = presetFileStem (trimmed);
    check (! stem.empty() && stem.size() <= maxStemBytes);
    check (isValidUtf8 (stem));
    check (stem.find_first_of ("\"*/:<>?\\|") == std::string::npos);
    check (stem.front() != '.' && stem.back() != '.' && stem.back() != ' ');
    check (hasPresetExtension (stem + std::string (presetExtension)));
    check (presetFileStem (trimmed) == stem);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);

    checkHeader (text, 0);
    if (size > 0)
        checkHeader (text, data[0] % (size + 1));

    checkParse (text, "Do2v");

    const auto sealed = resealed (text);
    std::size_t position = 0;
    std::string product, name;
    if (readPresetHeader (sealed, position, product, name).succeeded())
        checkParse (sealed, product);
    else
        checkParse (sealed, "Do2v");

    std::string value;
    if (unescapeExtraValue (text, value))
        check (value.size() <= maxExtraValueBytes);

    checkNames (text);
    return 0;
}
