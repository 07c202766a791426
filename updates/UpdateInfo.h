#pragma once

#include <juce_core/juce_core.h>

namespace vorovi::updates
{
// What the update service last told us about the product.
struct UpdateInfo
{
    juce::String product;        // product code the answer belongs to
    juce::String currentVersion; // the running version at the time of the check
    juce::String latest;         // latest announced version; empty when none is known
    juce::String page;           // web page of the release (may be empty)
    juce::String download;       // direct download address for this platform (kept, not shown)
    juce::int64 checkedAtMs = 0; // wall-clock ms since 1970 of the last successful check; 0 = never

    // Reads the service's JSON reply. Anything that isn't an object, or a member that is neither
    // text nor a number, leaves the matching field empty.
    static UpdateInfo fromJson (const juce::String& body, const juce::String& product,
                                const juce::String& currentVersion);
};
} // namespace vorovi::updates
