#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rarozed::ui
{
// Lays out a help text of the form "LABEL — explanation": the label in bold bright text, the
// separator and explanation in regular grey. Texts without such a label are all grey.
juce::TextLayout layoutTooltipText (const juce::String& text, float maxWidth);
} // namespace rarozed::ui
