#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rarozed::glass
{
// Sets a component's accessible title, and its description when one is given.
void setAccessibleText (juce::Component& component, const juce::String& title, const juce::String& description);
} // namespace rarozed::glass
