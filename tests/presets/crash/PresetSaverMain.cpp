// Saves one preset over and over, alternating two versions, and writes one byte to standard output
// after every completed save. Killed at random moments by the crash-safety test.
#include "crash/CrashPresets.h"
#include "presets/AtomicFileWriter.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <target file>\n", argv[0]);
        return 2;
    }

    const std::string texts[] { vorovi::presets::crash::crashPresetText (0), vorovi::presets::crash::crashPresetText (1) };
    for (unsigned long long round = 0;; ++round)
    {
        if (! vorovi::presets::writeFileAtomically (argv[1], texts[round % 2]))
            return 1;
        const char saved = 's';
        if (std::fwrite (&saved, 1, 1, stdout) != 1 || std::fflush (stdout) != 0)
            return 1;
    }
}
