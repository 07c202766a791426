#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorovi::presets
{
// The input to give `setValue` so that the parameter then reports exactly the stored normalised
// value. The stored value is held to 0..1 first. A ranged parameter snaps and converts what it is
// given, so a value it cannot reproduce as is may still be reached from a float a few steps above
// or below it; when none of those reads back either, the stored value itself is used.
float valueThatReadsBack (const juce::AudioProcessorParameter& parameter, float stored);
} // namespace vorovi::presets
