#include <gtest/gtest.h>

#include "platform/QueuedWindowEvents.h"

#include <cstdlib>

// The X11 declarations come last: Xlib's macros clash with ordinary names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct ClickCounter : juce::Component
{
    int presses = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
};

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Sends a click (press and release) to the window and waits for the server's answer, which reads
// it into the client-side queue and leaves nothing on the connection to wake the message loop. The
// release matters: a press the loop took on its own must not leave the button held, or the next
// press would not be a new mouse-down.
int clickIntoClientQueue (::Display* display, ::Window window)
{
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    for (const auto type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = x11->xRootWindow (display, x11->xDefaultScreen (display));
        event.xbutton.x = 40;
        event.xbutton.y = 40;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        x11->xSendEvent (display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    x11->xSync (display, False);
    return x11->xEventsQueued (display, QueuedAlready);
}
} // namespace

// A click that a server round trip pulled into the client's queue reaches the window within the
// next frame's delivery, instead of waiting for some later event to arrive.
TEST (QueuedWindowEvents, InputPulledInByARoundTripIsDelivered)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    ClickCounter window;
    window.setBounds (100, 100, 200, 200);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    pump (300);
    ASSERT_NE (window.getPeer(), nullptr);

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto native = (::Window) window.getPeer()->getNativeHandle();

    // Some other event (a late expose) can wake the loop and take the click with it; then try again.
    bool stuck = false;
    for (int attempt = 0; attempt < 20 && ! stuck; ++attempt)
    {
        window.presses = 0;
        ASSERT_GT (clickIntoClientQueue (display, native), 0);
        pump (150);
        stuck = window.presses == 0;
    }
    ASSERT_TRUE (stuck) << "the message loop kept finding queued presses on its own";

    vorovi::platform::deliverQueuedWindowEvents();
    pump (150);
    EXPECT_EQ (window.presses, 1);

    // With nothing queued, delivery posts nothing and changes nothing.
    vorovi::platform::deliverQueuedWindowEvents();
    pump (50);
    EXPECT_EQ (window.presses, 1);
}
