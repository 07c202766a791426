#pragma once

#include "platform/Files.h"

// The operating system's own file calls behind platform/Files.h, one file of them per system.
namespace vorovi::platform::systemfiles
{
FileHandle createExclusive (const std::filesystem::path& path, CreateFileError& error);
bool write (FileHandle handle, const char* data, std::size_t size, std::size_t& written);
bool flush (FileHandle handle);
bool close (FileHandle handle);
bool move (const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
bool flushFolder (const std::filesystem::path& folder);
bool remove (const std::filesystem::path& path);
} // namespace vorovi::platform::systemfiles
