// A control kept together with what lies under it must show, frame after frame, exactly what
// painting it afresh shows: when it repaints, when only its surroundings change, when part of it is
// outside the area being painted, and when it is faded.
#include "editor/BackdropCachedImage.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace
{
// Edges and text between pixels, in translucent colours: any difference in blending shows.
struct Control : juce::Component
{
    int paints = 0;
    juce::Colour colour { 0xc0ff9d45 };

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.setColour (colour);
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (2.3f), 6.4f);
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawText ("LISTEN", getLocalBounds().toFloat(), juce::Justification::centred);
    }
};

struct Window : juce::Component
{
    Control control;
    juce::Colour background { 0xff0b0d11 };

    Window()
    {
        setBounds (0, 0, 120, 60);
        addAndMakeVisible (control);
        control.setBounds (13, 9, 90, 37);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (background);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.2f), 0, 0, juce::Colours::transparentWhite, 90, 50, false));
        g.fillEllipse (5.5f, 3.25f, 100.0f, 50.0f);
    }

    juce::Image render (juce::Image::PixelFormat format = juce::Image::ARGB, juce::Rectangle<int> clip = {})
    {
        juce::Image image (format, 120, 60, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        paintEntireComponent (g, true);
        return image;
    }
};

std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return std::to_string (x) + ", " + std::to_string (y);
    return {};
}
} // namespace

TEST (BackdropCachedImage, ShowsWhatPaintingAfreshShowsAsTheControlAndItsSurroundingsChange)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        SCOPED_TRACE (format == juce::Image::ARGB ? "ARGB screen" : "RGB screen");
        Window afresh, kept;
        compui::BackdropCachedImage::bufferComponent (kept.control);
        const auto expectSame = [&] (juce::Rectangle<int> clip = {})
        { EXPECT_EQ (firstDifference (afresh.render (format, clip), kept.render (format, clip)), ""); };

        expectSame();
        const auto paints = kept.control.paints;
        expectSame();
        EXPECT_EQ (kept.control.paints, paints) << "copied while nothing changed";

        // The control repaints itself.
        for (auto* w : { &afresh, &kept })
        {
            w->control.colour = juce::Colour (0x806bd9ff);
            w->control.repaint();
        }
        expectSame();
        EXPECT_EQ (kept.control.paints, paints + 1);

        // Only what lies under it changes: nothing tells the control, the pixels under it do.
        for (auto* w : { &afresh, &kept })
            w->background = juce::Colour (0xff203040);
        expectSame();
        EXPECT_EQ (kept.control.paints, paints + 2);

        // Part of it outside the painted area, then all of it again; faded.
        expectSame ({ 0, 0, 60, 60 });
        expectSame();
        for (auto* w : { &afresh, &kept })
            w->control.setAlpha (0.5f);
        expectSame();
    }
}
