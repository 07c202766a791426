#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <optional>

// Reads a saved processor state: the framework's binary XML framing ("VC2!", the text's byte count,
// the text, a terminating zero) around exactly the XML this processor writes:
//
//   <?xml version="1.0" encoding="UTF-8"?> <PARAMETERS stateVersion="2"><PARAM id="mode" value="3.0"/>...</PARAMETERS>
//
// Anything else is refused whole, before any general-purpose parser sees it: sizes that do not fit
// the data, text that is not plain ASCII, comments, processing instructions, text content, entities,
// attributes other than ours, an attribute or a parameter given twice, values that are not finite
// decimal numbers. The reader works in one pass over at most maxTextBytes and never reads past the
// text's terminating zero. Bytes after that zero are left alone, as the framework always has.
namespace SavedStateReader
{
inline constexpr std::size_t maxTextBytes = 256 * 1024;
inline constexpr int maxParameters = 512;

// The state as a "PARAMETERS" tree (values as numbers, "stateVersion" as an integer when present),
// or nothing when the data is refused.
std::optional<juce::ValueTree> read (const void* data, int sizeInBytes);
} // namespace SavedStateReader
