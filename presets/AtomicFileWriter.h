#pragma once

#include "platform/Files.h"

#include <filesystem>
#include <string>
#include <string_view>

// Replacing a file so that readers see the old or the new contents in full, never a mixture, and a
// failed write leaves the old file in place.
namespace vorovi::presets
{
// Owns one temporary sibling: closes its handle and removes it on the way out unless released.
struct TempFileGuard
{
    std::filesystem::path path;
    platform::FileHandle handle = platform::invalidFileHandle;

    TempFileGuard() = default;
    ~TempFileGuard();
    TempFileGuard (const TempFileGuard&) = delete;
    TempFileGuard& operator= (const TempFileGuard&) = delete;

    // Closes the handle if open; false when closing failed.
    bool close();

    // The file has reached its final name: keep it.
    void release() noexcept { path.clear(); }

    // Removes the file now (if any) and forgets it.
    void discard();
};

// Creates a new, empty file beside `target` named "<file name><suffix>-<process id>-<counter>".
// On failure the guard's path is empty and its handle invalid.
void makeTempSibling (TempFileGuard& guard, const std::filesystem::path& target, std::string_view suffix);

// Replaces the file at the UTF-8 path with `contents`, creating missing folders. True when the target
// now holds exactly the contents. Never throws.
bool writeFileAtomically (const std::string& targetPath, const std::string& contents);
} // namespace vorovi::presets
