#include "platform/FileBrowser.h"

#include <string>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace vorovi::platform
{
bool openInFileBrowser (const std::filesystem::path& folder)
{
    // Prepared before forking: the child may only call what is safe between fork and exec.
    const std::string path = folder.string();
    char opener[] = "xdg-open";
    char* const argv[] = { opener, const_cast<char*> (path.c_str()), nullptr };

    // The opener runs in a grandchild that the system adopts, so nothing is left for us to reap.
    const pid_t child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        setsid();
        if (fork() == 0)
        {
            execvp (opener, argv);
            _exit (127);
        }
        _exit (0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return true;
}
} // namespace vorovi::platform
