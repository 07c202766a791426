#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#if JUCE_LINUX
#include <X11/Xlib.h>

namespace
{
// Without a window manager, Xvfb answers some of JUCE's window requests with errors; Xlib's default
// handler would end the process.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace
#endif

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
#if JUCE_LINUX
    if (std::getenv ("DISPLAY") != nullptr)
        XSetErrorHandler (ignoreXError);
#endif

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
