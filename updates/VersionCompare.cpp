/*
 * Compares two dot-separated version strings part by part and returns -1, 0 or 1: digit-only parts
 * compare as numbers, any other pair compares as text, and a missing part counts as 0.
 */
#include "updates/VersionCompare.h"

#include <cstdlib>

namespace vorovi::updates
{
namespace
{
bool isAllDigits (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

int sign (int difference)
{
    // Folds any difference into -1, 0 or 1.
    return (difference > 0) - (difference < 0);
}
} // namespace

int compareVersions (const juce::String& a, const juce::String& b)
{
    juce::StringArray left, right;
    left.addTokens (a.trim(), ".", "");
    right.addTokens (b.trim(), ".", "");

    // The shorter list is padded with "0", so "1.2" equals "1.2.0", while "1.10" beats "1.9"
    // because 10 > 9.
    const int count = std::max (left.size(), right.size());
    for (int i = 0; i < count; ++i)
    {
        const auto x = i < left.size() ? left[i].trim() : juce::String ("0");
        const auto y = i < right.size() ? right[i].trim() : juce::String ("0");

        if (isAllDigits (x) && isAllDigits (y))
        {
            const long long xn = std::strtoll (x.toRawUTF8(), nullptr, 10); // saturates on overflow
            const long long yn = std::strtoll (y.toRawUTF8(), nullptr, 10);
            if (xn != yn)
                return xn < yn ? -1 : 1;
        }
        else if (const int order = sign (x.compare (y)); order != 0)
        {
            return order;
        }
    }
    return 0;
}
} // namespace vorovi::updates
