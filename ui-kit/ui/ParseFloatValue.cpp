/*
 * Turns typed text into a float. It trims the text, drops an optional unit suffix without regard
 * to case, and returns nothing unless the whole rest parses as one finite number that fits a
 * float.
 */
#include "ui-kit/ui/ParseFloatValue.h"

#include "platform/ClassicNumbers.h"

#include <cerrno>
#include <cmath>
#include <string>

namespace rarozed::ui
{
std::optional<float> parseFloatValue (const juce::String& text, const juce::String& unitSuffix)
{
    auto trimmed = text.trim();
    if (unitSuffix.isNotEmpty() && trimmed.endsWithIgnoreCase (unitSuffix))
        trimmed = trimmed.dropLastCharacters (unitSuffix.length()).trimEnd();
    if (trimmed.isEmpty())
        return std::nullopt;

    const std::string utf8 = trimmed.toStdString();
    const char* const begin = utf8.c_str();
    char* end = nullptr;
    // errno is cleared first, so a range error read afterwards comes from this parse.
    errno = 0;
    const auto value = vorovi::platform::strtodClassic (begin, &end);
    const bool rangeError = errno == ERANGE;

    // Text with trailing characters is refused, and magnitudes over the limit are refused before
    // the narrowing cast.
    if (end == begin || end != begin + utf8.size() || rangeError || ! std::isfinite (value)
        || std::abs (value) > 3.4028234663852886e38)
        return std::nullopt;
    return static_cast<float> (value);
}
} // namespace rarozed::ui
