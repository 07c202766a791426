#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's named colours. Alpha variants are made where they are drawn (withAlpha), lighter and
// darker ones with brighter / darker.
namespace rarozed::glass::palette
{
inline const juce::Colour ember { 0xFFFF4A2Bu };       // default primary accent
inline const juce::Colour emberBright { 0xFFFF7861u }; // default secondary accent: ember.brighter (0.35f)
inline const juce::Colour emberPale { 0xFFFF7D57u };   // the selector's light accent (its own value)
inline const juce::Colour backdrop { 0xFF050608u };    // window background
inline const juce::Colour ink { 0xFF0B0D11u };         // dark text on accent surfaces
inline const juce::Colour panel { 0xFF1B1F26u };       // fields and bodies
inline const juce::Colour panelHigh { 0xFF242933u };   // upper tone of raised surfaces
inline const juce::Colour panelLow { 0xFF14161Cu };    // floating panels
inline const juce::Colour well { 0xFF10141Au };        // recessed wells
inline const juce::Colour edge { 0xFF272C35u };        // hairline outlines
inline const juce::Colour rule { 0xFF1A1E25u };        // separators and scale marks
inline const juce::Colour textBright { 0xFFF2F5F8u };  // bright text and pointers
inline const juce::Colour text { 0xFFC4CAD3u };        // ordinary text
inline const juce::Colour textMuted { 0xFF79818Cu };   // captions and idle text
inline const juce::Colour textFaint { 0xFF4E555Fu };   // faint marks and notes
inline const juce::Colour meterCyan { 0xFF86D4F2u };   // meter base colour
inline const juce::Colour meterDeep { 0xFF23384Fu };   // foot of the meter bars
inline const juce::Colour meterHold { 0xFFC6D6E4u };   // peak-hold line
inline const juce::Colour white { 0xFFFFFFFFu };       // sheens, always with reduced alpha
inline const juce::Colour black { 0xFF000000u };       // shadows, always with reduced alpha
inline const juce::Colour none { 0x00000000u };        // hides an outline or a background
} // namespace rarozed::glass::palette
