#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small window with one child whose edges and text land between pixels, in translucent colours:
// any difference in how a kept drawing is composed shows in its pixels.
namespace cachetest
{
struct Drawing : juce::Component
{
    int paints = 0;
    juce::Colour colour { 0xc0ff9d45 };

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.setColour (colour);
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (2.3f), 6.4f);
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawText ("BYPASS", getLocalBounds().toFloat(), juce::Justification::centred);
    }
};

struct Window : juce::Component
{
    Drawing drawing;
    juce::Colour background { 0xff0b0d11 };

    Window()
    {
        setBounds (0, 0, 120, 60);
        addAndMakeVisible (drawing);
        drawing.setBounds (13, 9, 90, 37);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (background);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.2f), 0, 0,
                                                 juce::Colours::transparentWhite, 90, 50, false));
        g.fillEllipse (5.5f, 3.25f, 100.0f, 50.0f);
    }

    // The window painted into a new image, at a scale, limited to a clip when one is given.
    juce::Image render (float scale = 1.0f, juce::Image::PixelFormat format = juce::Image::ARGB,
                        juce::Rectangle<int> clip = {})
    {
        juce::Image image (format, juce::roundToInt (120 * scale), juce::roundToInt (60 * scale), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        paintEntireComponent (g, true);
        return image;
    }
};
} // namespace cachetest
