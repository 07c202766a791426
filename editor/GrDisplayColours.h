#pragma once

#include <juce_graphics/juce_graphics.h>

// The display's fixed colours, shared by its drawing files.
namespace compui::grcolours
{
inline const juce::Colour panelBase { 0xff0b0d11 };
inline const juce::Colour gridLine { 0xff1a1e25 };
inline const juce::Colour scaleText { 0xff4e555f };
inline const juce::Colour rules { 0xff272c35 };
inline const juce::Colour labelGrey { 0xff79818c };
inline const juce::Colour valueText { 0xfff2f5f8 };
inline const juce::Colour inputLine { 0xff86d4f2 };
inline const juce::Colour inputFillTop { 0xff32475f };
inline const juce::Colour inputFillFoot { 0xff141c28 };
inline const juce::Colour bypassedAccent { 0xff6a7078 };
inline const juce::Colour bypassedAccentLight { 0xff868c94 };

// The dial shadow: panel base at these alpha bytes at its centre, at 55 % of its radius and at its edge.
constexpr juce::uint8 shadowCentreAlpha = 237;
constexpr juce::uint8 shadowMiddleAlpha = 76;
constexpr double shadowMiddlePosition = 0.55;
constexpr float shadowRadiusFactor = 1.42f; // of the dial's radius
constexpr float shadowLift = 0.3f;          // centre above the dial's centre, of its radius
} // namespace compui::grcolours
