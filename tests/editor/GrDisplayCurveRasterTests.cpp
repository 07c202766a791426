#include "GrDisplayTestSupport.h"
#include "editor/GrDisplayCurveRaster.h"
#include "tests/ui/VisualTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using compui::GrCurveRaster;

namespace
{
constexpr int width = 160, height = 120;
const juce::Colour dark { 0xff0b0d11 };

using grtest::differenceBetween;

std::string describe (const grtest::Difference& d, const juce::Image& fast, const juce::Image& reference)
{
    return "worst " + std::to_string (d.worst) + " at " + d.at.toString().toStdString() + ": "
           + visualtest::describe (fast.getPixelAt (d.at.x, d.at.y)) + " against "
           + visualtest::describe (reference.getPixelAt (d.at.x, d.at.y)) + "; of 3 x 3 means "
           + std::to_string (d.worstOfMeans);
}

juce::Path pathThrough (const std::vector<juce::Point<float>>& points)
{
    juce::Path p;
    p.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        p.lineTo (points[i]);
    return p;
}

juce::Image solid (juce::Colour colour, int h = height)
{
    juce::Image image (juce::Image::RGB, width, h, false, juce::SoftwareImageType());
    juce::Graphics (image).fillAll (colour);
    return image;
}

// The rasteriser's frame over plain backgrounds and no shadow.
struct Frame
{
    juce::Image pixels = solid (dark);
    juce::Image outside, inside;
    GrCurveRaster::Shadow shadow;
    GrCurveRaster raster;

    explicit Frame (juce::Colour outsideColour = dark, juce::Colour insideColour = dark)
        : outside (solid (outsideColour)),
          inside (solid (insideColour))
    {
        shadow.shadowColour = dark;
        shadow.build (juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType()), height);
    }

    template<typename Drawing>
    void draw (Drawing&& drawing)
    {
        juce::Image::BitmapData p (pixels, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData back (outside, juce::Image::BitmapData::readOnly);
        GrCurveRaster::Target target { p, back, back, shadow };
        raster.beginFrame (target);
        drawing (target);
    }
};

GrCurveRaster::Polyline flattened (const juce::Path& path)
{
    GrCurveRaster::Polyline curve;
    GrCurveRaster::flatten (path, {}, curve);
    return curve;
}

juce::Image rasterStrokes (const juce::Path& path, const std::vector<GrCurveRaster::Stroke>& strokes)
{
    Frame frame;
    const std::vector<juce::PixelARGB> noArea (static_cast<size_t> (height), juce::PixelARGB (0, 0, 0, 0));
    frame.draw ([&] (GrCurveRaster::Target& target)
                { frame.raster.drawAbove (target, flattened (path), noArea, strokes); });
    return frame.pixels;
}

// The renderer's picture, drawn at 'oversampling' times the resolution and each pixel the mean of
// its block, which comes close to every shape's exact share of the pixel.
juce::Image rendererPicture (const std::function<void (juce::Graphics&)>& paint, int oversampling = 1)
{
    juce::Image image (juce::Image::RGB, width * oversampling, height * oversampling, false, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (static_cast<float> (oversampling)));
        g.fillAll (dark);
        paint (g);
    }
    if (oversampling == 1)
        return image;
    auto mean = solid (dark);
    const auto n = oversampling * oversampling;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int r = 0, gr = 0, b = 0;
            for (int j = 0; j < oversampling; ++j)
                for (int i = 0; i < oversampling; ++i)
                {
                    const auto p = image.getPixelAt (x * oversampling + i, y * oversampling + j);
                    r += p.getRed();
                    gr += p.getGreen();
                    b += p.getBlue();
                }
            mean.setPixelAt (x, y,
                             juce::Colour::fromRGB (static_cast<juce::uint8> ((r + n / 2) / n),
                                                    static_cast<juce::uint8> ((gr + n / 2) / n),
                                                    static_cast<juce::uint8> ((b + n / 2) / n)));
        }
    return mean;
}

juce::Image rendererStrokes (const juce::Path& path, const std::vector<GrCurveRaster::Stroke>& strokes,
                             int oversampling = 1)
{
    return rendererPicture (
        [&] (juce::Graphics& g)
        {
            for (const auto& s : strokes)
            {
                g.setColour (s.colour);
                g.strokePath (path,
                              juce::PathStrokeType (s.width, juce::PathStrokeType::curved, juce::PathStrokeType::butt),
                              juce::AffineTransform::translation (0.0f, s.yOffset));
            }
        },
        oversampling);
}

struct Shape
{
    const char* name;
    std::vector<juce::Point<float>> points;
};

// Graphs over x like the histories: flat, sharp turns, a spike, a near-vertical step, a wavy line in
// the histories' 2-pixel steps, one that starts inside the picture, one that runs off the top.
std::vector<Shape> shapes()
{
    std::vector<Shape> list {
        { "straight", { { 0, 60.3f }, { 160, 48.7f } } },
        { "sharp V", { { 0, 20 }, { 40, 22 }, { 44.2f, 100 }, { 60, 97 }, { 160, 40 } } },
        { "spike", { { 0, 90 }, { 78, 90.5f }, { 80.1f, 15 }, { 82.3f, 88 }, { 160, 89 } } },
        { "steep step", { { 0, 110 }, { 70, 108 }, { 71.5f, 10 }, { 160, 12 } } },
        { "starts inside", { { 37.3f, 100 }, { 39.5f, 40 }, { 100, 52 }, { 160, 50.5f } } },
        { "off the top", { { 0, 3 }, { 50, -0.4f }, { 90, 1.2f }, { 160, 8 } } },
    };
    Shape wavy { "wavy", {} };
    for (float x = 0; x <= 160.0f; x += 2.0877f)
        wavy.points.emplace_back (x, 60.0f + 30.0f * std::sin (x * 0.09f) + 8.0f * std::sin (x * 0.7f));
    list.push_back (wavy);
    return list;
}
} // namespace

// Each stroke alone, in opaque white for the most sensitive test: every pixel gets the stroke's
// exact share of it, which the renderer drawing at eight times the resolution approaches.
TEST (GrDisplayCurveRasterTest, EachStrokeCoversItsExactShareOfEveryPixel)
{
    struct Width
    {
        float width, yOffset;
    };
    const Width widths[] { { 1.1f, 0.0f }, { 1.3f, 0.0f }, { 2.0f, 2.4f }, { 4.0f, 0.0f }, { 5.0f, 0.0f } };
    for (const auto& shape : shapes())
        for (const auto& w : widths)
        {
            SCOPED_TRACE (std::string (shape.name) + " width " + std::to_string (w.width));
            const auto path = pathThrough (shape.points);
            const std::vector<GrCurveRaster::Stroke> stroke { { w.width, w.yOffset, juce::Colours::white } };
            const auto fast = rasterStrokes (path, stroke);
            const auto exact = rendererStrokes (path, stroke, 8);
            const auto d = differenceBetween (fast, exact);
            EXPECT_LE (d.worst, 4) << describe (d, fast, exact);
        }
}

// The display's stroke sets in their colours over the panel: what the renderer draws, the renderer's
// own sampling error aside (it reaches a tenth of the range at sharp turns): averaged over any 3 x 3
// pixels the two pictures agree within a few steps.
TEST (GrDisplayCurveRasterTest, TheDisplaysStrokeSetsLookAsTheRendererDrawsThem)
{
    const std::vector<GrCurveRaster::Stroke> reduction {
        { 2.0f, 2.4f, juce::Colour (0xffffb877).withAlpha (0.5f) },
        { 5.0f, 0.0f, juce::Colour (0xffff9d45).withAlpha (0.2f) },
        { 1.3f, 0.0f, juce::Colour (0xffffb877).withAlpha (0.85f) },
    };
    const std::vector<GrCurveRaster::Stroke> input {
        { 4.0f, 0.0f, juce::Colour (0xff86d4f2).withAlpha (0.1f) },
        { 1.1f, 0.0f, juce::Colour (0xff86d4f2).withAlpha (0.45f) },
    };
    for (const auto& shape : shapes())
        for (const auto* set : { &reduction, &input })
        {
            SCOPED_TRACE (std::string (shape.name) + (set == &input ? " input" : " reduction"));
            const auto path = pathThrough (shape.points);
            const auto fast = rasterStrokes (path, *set);
            const auto reference = rendererStrokes (path, *set);
            if (set == &reduction)
            {
                visualtest::savePng (fast, juce::String ("grcurves-") + shape.name + "-fast");
                visualtest::savePng (reference, juce::String ("grcurves-") + shape.name + "-renderer");
            }
            const auto d = differenceBetween (fast, reference);
            EXPECT_LE (d.worstOfMeans, 3) << describe (d, fast, reference);
            EXPECT_LE (d.worst, 32) << describe (d, fast, reference);
        }
}

// Areas: below a curve down to the bottom edge (composed from two pictures) and between the top
// edge and a curve (a colour per row), each pixel at its exact share.
TEST (GrDisplayCurveRasterTest, AreasCoverTheirExactShareOfEveryPixel)
{
    for (const auto& shape : shapes())
    {
        SCOPED_TRACE (shape.name);
        const auto path = pathThrough (shape.points);
        const auto curve = flattened (path);
        const auto first = shape.points.front().x, last = shape.points.back().x;

        Frame below (dark, juce::Colours::white);
        below.draw (
            [&] (GrCurveRaster::Target& target)
            {
                const juce::Image::BitmapData area (below.inside, juce::Image::BitmapData::readOnly);
                below.raster.drawBelow (target, curve, area, 0, {}, {}, juce::Colours::transparentBlack);
            });
        // The curve closed along an edge at height y, filled white by the renderer at eight times
        // the resolution.
        const auto exactArea = [&] (float y)
        {
            auto closed = path;
            closed.lineTo (last, y);
            closed.lineTo (first, y);
            closed.closeSubPath();
            return rendererPicture (
                [&] (juce::Graphics& g)
                {
                    g.setColour (juce::Colours::white);
                    g.fillPath (closed);
                },
                8);
        };
        const auto exactBelow = exactArea (static_cast<float> (height));
        const auto d = differenceBetween (below.pixels, exactBelow);
        EXPECT_LE (d.worst, 4) << "below: " << describe (d, below.pixels, exactBelow);

        Frame above;
        const std::vector<juce::PixelARGB> white (static_cast<size_t> (height), juce::PixelARGB (255, 255, 255, 255));
        above.draw ([&] (GrCurveRaster::Target& target) { above.raster.drawAbove (target, curve, white, {}); });
        const auto exactAbove = exactArea (0.0f);
        const auto e = differenceBetween (above.pixels, exactAbove);
        EXPECT_LE (e.worst, 4) << "above: " << describe (e, above.pixels, exactAbove);
    }
}

// The frame is kept and only the rows the curves leave or reach are rebuilt: after any run of
// frames it holds exactly what a frame composed from nothing holds.
TEST (GrDisplayCurveRasterTest, AKeptFrameEqualsOneComposedAfresh)
{
    const std::vector<GrCurveRaster::Stroke> strokes { { 4.0f, 0.0f, juce::Colour (0x1a86d4f2) },
                                                       { 1.1f, 0.0f, juce::Colour (0x7386d4f2) } };
    const std::vector<GrCurveRaster::Stroke> reductionStrokes { { 2.0f, 2.4f, juce::Colour (0x80ffb877) },
                                                                { 1.3f, 0.0f, juce::Colour (0xd9ffb877) } };
    std::vector<juce::PixelARGB> rows (static_cast<size_t> (height), juce::PixelARGB (60, 40, 25, 10));
    juce::Image shadowed (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics (shadowed).fillAll (dark.withAlpha (0.5f));

    // Frame t: a wave that drifts, deepens and moves its line.
    const auto drawFrame = [&] (Frame& frame, int t)
    {
        juce::Path inputCurve, reductionCurve;
        inputCurve.startNewSubPath (0, 70);
        reductionCurve.startNewSubPath (0, 5);
        for (float x = 0; x <= 160.0f; x += 2.0877f)
        {
            inputCurve.lineTo (
                x, 85.0f + (20.0f + static_cast<float> (t)) * std::sin (x * 0.08f + static_cast<float> (t) * 0.7f));
            reductionCurve.lineTo (x, 12.0f + 10.0f * std::sin (x * 0.11f - static_cast<float> (t) * 0.5f));
        }
        frame.draw (
            [&] (GrCurveRaster::Target& target)
            {
                const juce::Image::BitmapData area (frame.inside, juce::Image::BitmapData::readOnly);
                frame.raster.drawBelow (target, flattened (inputCurve), area, 40, strokes,
                                        { 0.0f, 90.0f - static_cast<float> (t) * 4.3f, 160.0f, 1.0f },
                                        juce::Colour (0x4dff9d45));
                frame.raster.drawAbove (target, flattened (reductionCurve), rows, reductionStrokes);
            });
    };

    Frame kept (dark, juce::Colour (0xff32475f));
    kept.shadow.shadowColour = dark;
    kept.shadow.build (shadowed, 40);
    for (int t = 0; t < 8; ++t)
        drawFrame (kept, t);

    Frame fresh (dark, juce::Colour (0xff32475f));
    fresh.shadow.shadowColour = dark;
    fresh.shadow.build (shadowed, 40);
    drawFrame (fresh, 7);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ (kept.pixels.getPixelAt (x, y), fresh.pixels.getPixelAt (x, y)) << x << ", " << y;
}
