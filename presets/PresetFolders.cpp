/*
 * Builds the default preset folder path from the roaming application-data folder and a product
 * name, and reads environment variables as UTF-8. Each public function catches standard exceptions
 * and returns an empty result instead. Text that is not valid UTF-8 becomes empty, which in turn
 * yields no folders.
 */
#include "presets/PresetFolders.h"

#include "platform/Environment.h"
#include "presets/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace vorovi::presets
{
namespace
{
// Longer names are cut to 127 characters before lookup, so an overlong name is looked up by its
// prefix.
constexpr std::size_t maxEnvNameChars = 127;
constexpr std::size_t maxFolderNameBytes = 120;

std::string validUtf8OrEmpty (std::string text)
{
    return isValidUtf8 (text) ? text : std::string();
}

// Example: "My Synth" passes; "My Synth.", "My Synth " and "A/B" are refused, as are control bytes
// and DEL anywhere in the name.
bool isValidFolderName (std::string_view name)
{
    if (name.empty() || name.size() > maxFolderNameBytes || name == "." || name == ".." || name.back() == '.'
        || name.back() == ' ')
        return false;

    constexpr std::string_view refused = "\"*/:<>?\\|";
    return std::none_of (name.begin(), name.end(),
                         [refused] (char c)
                         {
                             const auto byte = static_cast<unsigned char> (c);
                             return byte <= 0x1F || byte == 0x7F || refused.find (c) != std::string_view::npos;
                         });
}
} // namespace

std::string getEnvUtf8 (const char* name)
{
    try
    {
        if (name == nullptr)
            return {};
        const std::string shortName (name, std::min (std::string_view (name).size(), maxEnvNameChars));
        auto value = platform::getEnvironmentVariable (shortName.c_str());
        return value ? validUtf8OrEmpty (std::move (*value)) : std::string();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<std::string> presetFolderCandidates (const std::string& productName)
{
    try
    {
        return buildPresetFolderPaths (validUtf8OrEmpty (platform::roamingAppDataFolder()), productName);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<std::string> buildPresetFolderPaths (const std::string& appDataFolder, const std::string& folderName)
{
    try
    {
        // Example on POSIX: "/home/u/.config" with "Vela" gives "/home/u/.config/Vorovi
        // Audio/Presets/Vela"; an invalid name gives an empty list.
        if (appDataFolder.empty() || ! isValidFolderName (folderName))
            return {};

        const std::string separator (1, static_cast<char> (std::filesystem::path::preferred_separator));
        return { appDataFolder + separator + "Vorovi Audio" + separator + "Presets" + separator + folderName };
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace vorovi::presets
