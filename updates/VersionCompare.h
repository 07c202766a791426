#pragma once

#include <juce_core/juce_core.h>

namespace vorovi::updates
{
// Compares dotted version texts component by component: -1, 0 or 1. All-digit components compare
// as numbers, others as text; a missing component counts as "0".
int compareVersions (const juce::String& a, const juce::String& b);
} // namespace vorovi::updates
