#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rarozed::ui
{
// Picks the rendering engine of the editor's native window once, as soon as the window has a peer:
// the software renderer unless the environment asks for a native engine.
struct RendererChoice
{
    // True once the choice was made for the current window.
    bool applied = false;

    // True when this call applied the choice; false before the window has a peer and after the
    // choice was made.
    bool applyTo (juce::Component& component);

    // The engine to select from a peer's list, or -1 to keep the peer's engine. Reads
    // "RAROZED_FORCE_SOFTWARE_RENDERER" and "RAROZED_ENABLE_NATIVE_RENDERER" now.
    static int chooseEngine (const juce::StringArray& engines);

    // The leading decimal integer of an environment variable, as atol reads it (0 when unset).
    static long readIntegerVariable (const char* name);
};
} // namespace rarozed::ui
