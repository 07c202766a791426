// A control kept together with what lies under it must show, frame after frame, exactly what
// drawing it as usual shows: when it repaints, when only its surroundings change, when part of it is
// outside the area being painted, and when it is faded.
#include "editor/BackdropCachedImage.h"
#include "editor/BlitCachedImage.h"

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

TEST (BackdropCachedImage, ShowsWhatDrawingAsUsualShowsAsTheControlAndItsSurroundingsChange)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const bool withImage : { false, true })
        {
            SCOPED_TRACE (std::string (format == juce::Image::ARGB ? "ARGB screen" : "RGB screen")
                          + (withImage ? ", drawn from an image of itself" : ", drawn by its own paint"));
            cachetest::Window afresh, kept;
            // Drawn as usual: by its paint, or from an image of itself as the framework keeps one.
            afresh.drawing.setBufferedToImage (withImage);
            compui::BackdropCachedImage::bufferComponent (
                kept.drawing, withImage ? std::make_unique<compui::BlitCachedImage> (kept.drawing) : nullptr);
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
            EXPECT_EQ (kept.drawing.paints, paints + (withImage ? 1 : 2)); // an image of itself still holds

            // Part of it outside the painted area, then all of it again; faded.
            expectSame ({ 0, 0, 60, 60 });
            expectSame();
            for (auto* w : { &afresh, &kept })
                w->drawing.setAlpha (0.5f);
            expectSame();
        }
}
