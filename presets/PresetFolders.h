#pragma once

#include <string>
#include <vector>

namespace vorovi::presets
{
// An environment variable's value as UTF-8; empty when it is unset, empty or not valid UTF-8.
std::string getEnvUtf8 (const char* name);

// The default preset folders of a product: the roaming application-data folder ("APPDATA", or the
// user's application-data folder where that is unset), then "Vorovi Audio/Presets/<productName>".
std::vector<std::string> presetFolderCandidates (const std::string& productName);

// One folder below the application-data folder, or none when that folder is empty or the folder
// name could not be a single folder name on every system.
std::vector<std::string> buildPresetFolderPaths (const std::string& appDataFolder, const std::string& folderName);
} // namespace vorovi::presets
