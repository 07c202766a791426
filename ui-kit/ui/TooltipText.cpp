/*
 * Builds a word-wrapped tooltip layout, splitting the text at the first separator into a bold
 * bright label and a regular explanation.
 */
#include "ui-kit/ui/TooltipText.h"

#include "ui-kit/glass/KitFont.h"
#include "ui-kit/glass/Palette.h"

namespace rarozed::ui
{
juce::TextLayout layoutTooltipText (const juce::String& text, float maxWidth)
{
    namespace palette = rarozed::glass::palette;

    juce::AttributedString attributed;
    attributed.setLineSpacing (2.0f);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);

    const auto separator = juce::String::fromUTF8 (" \xe2\x80\x94 ");
    const auto n = text.indexOf (separator);
    const auto regular = rarozed::glass::kitFont (13.0f, false);

    // A label is used only when the separator follows at least one character and starts by index
    // 47. A separator at index 0 or 60 leaves the whole text regular.
    if (n >= 1 && n <= 47)
    {
        attributed.append (text.substring (0, n), rarozed::glass::kitFont (13.0f, true),
                           juce::Colour (palette::textBright));
        // The separator itself stays with the explanation, drawn in regular text.
        attributed.append (text.substring (n), regular, juce::Colour (palette::text));
    }
    else
    {
        attributed.append (text, regular, juce::Colour (palette::text));
    }

    juce::TextLayout layout;
    // The height limit is large enough that the layout is never cut vertically.
    layout.createLayout (attributed, maxWidth, 1.0e7f);
    return layout;
}
} // namespace rarozed::ui
