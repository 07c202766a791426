#pragma once

#include <filesystem>

namespace vorovi::platform
{
// Opens the folder in the desktop's file browser ("xdg-open"), passing the path as one argument
// with no shell in between, so no character of the path is ever read as a command. Returns at
// once; false only when the opener could not be started at all. Where no opener is installed,
// nothing happens.
bool openInFileBrowser (const std::filesystem::path& folder);
} // namespace vorovi::platform
