#include "platform/FileBrowser.h"

#include "platform/Win32.h"

#include <shellapi.h>

namespace vorovi::platform
{
bool openInFileBrowser (const std::filesystem::path& folder)
{
    // The shell opens the folder in Explorer; the path goes over as one wide string, never through
    // a command line.
    const auto result = ::ShellExecuteW (nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR> (result) > 32;
}
} // namespace vorovi::platform
