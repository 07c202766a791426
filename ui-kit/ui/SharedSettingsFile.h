#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace rarozed::ui
{
namespace detail
{
// The one per-user preferences file of the process. Every editor and the update checker share the
// same object, so a change made in one window is seen at once everywhere.
class SharedSettingsFile : public juce::ApplicationProperties
{
public:
    // The live object, or a new one that re-reads the file. Callable from any thread; never empty.
    static std::shared_ptr<SharedSettingsFile> getShared();

    // The storage options of the file ("DidaviDI.settings" in "Vorovi Audio").
    static juce::PropertiesFile::Options storageOptions();
};
} // namespace detail

inline constexpr const char* showTooltipsKey = "showTooltips";
inline constexpr const char* checkForUpdatesKey = "checkForUpdates";

// A boolean preference: true when absent or when the file can't be had.
bool readSettingFlag (const std::shared_ptr<detail::SharedSettingsFile>& settings, const char* key);

// Stores a boolean preference and writes the file at once.
void writeSettingFlag (const std::shared_ptr<detail::SharedSettingsFile>& settings, const char* key, bool value);
} // namespace rarozed::ui
