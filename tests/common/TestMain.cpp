#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
// Without a window manager, Xvfb answers some of JUCE's window requests with errors; Xlib's default
// handler would end the process.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (std::getenv ("DISPLAY") != nullptr)
        XSetErrorHandler (ignoreXError);

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
