#include "ui-kit/glass/KitFont.h"

namespace rarozed::glass
{
juce::Font kitFont (float height, bool bold)
{
    // Built by typeface name and style rather than style flags, so the face is picked by its style
    // name exactly as everywhere else in the window. The height is passed on as given; the font
    // itself keeps it within its legal range.
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), bold ? "Bold" : "Regular", height);
}

juce::Font kitFontKerned (float height, float kerning, bool bold)
{
    return kitFont (height, bold).withExtraKerningFactor (kerning);
}
} // namespace rarozed::glass
