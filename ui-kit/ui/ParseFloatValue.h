#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace rarozed::ui
{
// A typed number, with an optional unit suffix (matched ignoring case, with or without a space).
// Nothing when the text is empty, has anything after the number, or lies outside the float range.
std::optional<float> parseFloatValue (const juce::String& text, const juce::String& unitSuffix);
} // namespace rarozed::ui
