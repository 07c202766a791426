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

// This process's identifier.
unsigned long currentProcessId() noexcept;
} // namespace vorovi::platform
