#pragma once

#include <optional>
#include <string>

namespace vorovi::platform
{
// The value of an environment variable as UTF-8 bytes, or nothing when it is not set.
std::optional<std::string> getEnvironmentVariable (const char* name);

// The folder that "APPDATA" names; where that is unset (as on Linux), the user's application-data
// folder. Empty when neither can be found.
std::string roamingAppDataFolder();

// The user's application-data folder (the per-user settings live below it).
std::string userAppDataFolder();

// The folder shared by all users for application data (read-only fallback for settings).
std::string commonAppDataFolder();

// The folder name to give JUCE's properties-file options so that the file lands in the named folder
// of the user's application-data folder (on Linux JUCE places it relative to the home folder, and
// the all-users copy relative to /var; on Windows relative to the system's per-user folder, and the
// folder is the one in the folder that "APPDATA" names).
std::string propertiesFolderName (const std::string& folder);
} // namespace vorovi::platform
