#include "tests/common/DisplayFocusTurn.h"

#include <juce_core/juce_core.h>

#if ! JUCE_WINDOWS
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace testsupport
{
#if JUCE_WINDOWS
// A named mutex of the system, shared by every test program of the session.
struct DisplayFocusTurn::Lock
{
    Lock() { lock.enter(); }
    ~Lock() { lock.exit(); }
    juce::InterProcessLock lock { "vorovi-display-focus" };
};
#else
// A lock file named after the display.
struct DisplayFocusTurn::Lock
{
    Lock()
    {
        const auto display = juce::String (std::getenv ("DISPLAY")).retainCharacters ("0123456789.");
        const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("vorovi-display-focus-" + display + ".lock");
        descriptor = ::open (path.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            ::flock (descriptor, LOCK_EX);
    }
    ~Lock()
    {
        if (descriptor >= 0)
            ::close (descriptor); // releases the lock
    }
    int descriptor = -1;
};
#endif

DisplayFocusTurn::DisplayFocusTurn() : lock (std::make_unique<Lock>()) { }

DisplayFocusTurn::~DisplayFocusTurn() = default;
} // namespace testsupport
