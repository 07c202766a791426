#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace compui
{
// Whether a key press triggers a registered one: the same modifiers exactly, the same text
// character (or either has none), and the same key code, letters compared without case.
bool keyPressMatches (const juce::KeyPress& registered, const juce::KeyPress& pressed);
} // namespace compui
