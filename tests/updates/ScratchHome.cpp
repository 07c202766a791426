// Each test process keeps its settings in its own scratch home, so that processes run in parallel
// never share (and overwrite) one settings file.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
struct ScratchHome
{
    std::string folder;

    ScratchHome()
    {
        const char* base = std::getenv ("TMPDIR");
        std::string pattern = std::string (base != nullptr && *base != '\0' ? base : "/tmp") + "/vorovi-updates-XXXXXX";
        if (::mkdtemp (pattern.data()) == nullptr)
            return;
        folder = pattern;
        ::setenv ("HOME", folder.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    }

    ~ScratchHome()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }
};

const ScratchHome scratchHome;
} // namespace
