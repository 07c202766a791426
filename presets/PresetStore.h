#pragma once

#include "presets/PresetRecord.h"
#include "presets/PresetResult.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vorovi::presets
{
// One listed preset: the name stored in the file and the file's full path (UTF-8).
struct PresetEntry
{
    std::string name;
    std::string path;
};

// The preset folders of one product: listing, finding, loading, and deciding which paths are its
// presets at all. Reads only; holds no handles and no cache, so every call asks the disk again.
struct PresetStore
{
    std::string pluginCode;
    std::vector<std::string> folders;

    PresetStore (std::string code, std::vector<std::string> presetFolders)
        : pluginCode (std::move (code)),
          folders (std::move (presetFolders))
    {
    }

    // This product's presets in all folders, one per folded name, in listing order. Never fails:
    // unreadable folders and files that are not this product's presets are passed over.
    std::vector<PresetEntry> scan() const;

    // True when a preset file for the typed name exists in one of the folders; the entry then holds
    // its path and the name stored in it (or the trimmed typed name when its header does not read).
    bool findExisting (const std::string& name, PresetEntry& entry) const;

    // Reads and parses one preset file of this product; `record` is filled only on success.
    PresetResult loadPresetFile (const std::string& path, PresetRecord& record) const;

    // True when the path may be read, replaced or removed as one of this product's presets: a regular
    // ".kvpreset" file directly inside one of the folders, reached without "..".
    bool isPresetPath (const std::string& path, std::filesystem::path& resolved) const;
};

// The first bytes (at most 4096) of a regular file; false when it cannot be read or is empty.
bool readFileHead (const std::filesystem::path& path, std::string& head);

// Listing order of entries (by name only).
bool presetEntryLess (const PresetEntry& a, const PresetEntry& b);

// Limits that keep listing quick on crowded folders.
inline constexpr std::size_t maxEntriesPerFolder = 2000;
inline constexpr std::size_t maxListedPresets = 1000;
inline constexpr std::size_t presetHeadBytes = 4096;
} // namespace vorovi::presets
