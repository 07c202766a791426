// The X11 declarations stay inside this one file: Xlib's macros clash with ordinary names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include "platform/QueuedWindowEvents.h"

// The Linux event loop's internal header is the framework's insides, used here as JUCE 7.0.5 has
// it. Another version must be read again before this file is built with it.
static_assert (JUCE_VERSION == 0x070005, "written for the event loop of JUCE 7.0.5");

namespace vorovi::platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The connection's file descriptor when events wait in the client-side queue, otherwise -1.
int connectionWithQueuedEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr)
        return -1;

    auto* display = windowSystem->getDisplay();
    if (display == nullptr)
        return -1;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x11->xEventsQueued (display, QueuedAlready) <= 0)
        return -1;
    return x11->xConnectionNumber (display);
}
} // namespace

void deliverQueuedWindowEvents()
{
    if (connectionWithQueuedEvents() < 0)
        return;

    juce::MessageManager::callAsync (
        []
        {
            // Asked again: the loop may have delivered them on its own since.
            const int fd = connectionWithQueuedEvents();
            if (fd >= 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
        });
}
#else
void deliverQueuedWindowEvents() { }
#endif
} // namespace vorovi::platform
