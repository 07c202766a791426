// A control kept together with what lies under it must show, frame after frame, exactly what
// painting it afresh shows: when it repaints, when only its surroundings change, when part of it is
// outside the area being painted, and when it is faded.
#include "editor/BackdropCachedImage.h"

#include "CachedDrawingFixture.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace
{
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
        cachetest::Window afresh, kept;
        compui::BackdropCachedImage::bufferComponent (kept.drawing);
        const auto expectSame = [&] (juce::Rectangle<int> clip = {})
        { EXPECT_EQ (firstDifference (afresh.render (1.0f, format, clip), kept.render (1.0f, format, clip)), ""); };

        expectSame();
        const auto paints = kept.drawing.paints;
        expectSame();
        EXPECT_EQ (kept.drawing.paints, paints) << "copied while nothing changed";

        // The control repaints itself.
        for (auto* w : { &afresh, &kept })
        {
            w->drawing.colour = juce::Colour (0x806bd9ff);
            w->drawing.repaint();
        }
        expectSame();
        EXPECT_EQ (kept.drawing.paints, paints + 1);

        // Only what lies under it changes: nothing tells the control, the pixels under it do.
        for (auto* w : { &afresh, &kept })
            w->background = juce::Colour (0xff203040);
        expectSame();
        EXPECT_EQ (kept.drawing.paints, paints + 2);

        // Part of it outside the painted area, then all of it again; faded.
        expectSame ({ 0, 0, 60, 60 });
        expectSame();
        for (auto* w : { &afresh, &kept })
            w->drawing.setAlpha (0.5f);
        expectSame();
    }
}
