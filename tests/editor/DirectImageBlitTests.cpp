// Images put on the screen by copying rows straight into the renderer's target must come out
// exactly as the renderer draws them, byte for byte, and everything the direct path cannot do must
// still be drawn by the renderer. Components buffered this way look as the framework's own
// buffering makes them look.
#include "editor/BlitCachedImage.h"
#include "editor/DirectImageBlit.h"
#include "editor/RunCodedImage.h"
#include "CachedDrawingFixture.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>
#include <string>

namespace
{
// Every byte of two images of one format.
bool sameBytes (const juce::Image& a, const juce::Image& b, std::string& where)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
    {
        where = "size or format";
        return false;
    }
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int c = 0; c < pa.pixelStride; ++c)
                if (pa.getPixelPointer (x, y)[c] != pb.getPixelPointer (x, y)[c])
                {
                    where = std::to_string (x) + ", " + std::to_string (y) + " byte " + std::to_string (c);
                    return false;
                }
    return true;
}

// Premultiplied pixels of every kind: transparent, opaque and in between, from a fixed sequence.
juce::Image noise (juce::Image::PixelFormat format, int width, int height, int seed)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    juce::Random random (seed);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto kind = random.nextInt (4);
            const auto alpha = kind == 0 ? 0 : kind == 1 ? 255 : random.nextInt (256);
            const auto channel = [&] { return static_cast<juce::uint8> (alpha == 0 ? 0 : random.nextInt (alpha + 1)); };
            pixels.setPixelColour (
                x, y, juce::Colour (juce::PixelARGB (static_cast<juce::uint8> (alpha), channel(), channel(), channel())));
        }
    return image;
}

using ContextSetup = std::function<void (juce::Graphics&)>;

// Draws the source into a copy of the target twice, by the renderer and by the direct path (or
// whatever it falls back to), after the same setup of the context.
struct Outcome
{
    juce::Image byRenderer, direct;
    bool tookDirectPath = false;
};

Outcome drawBothWays (const juce::Image& target, const juce::Image& source, juce::Point<int> at, const ContextSetup& setup)
{
    Outcome o { target.createCopy(), target.createCopy() };
    {
        juce::Graphics g (o.byRenderer);
        setup (g);
        g.drawImageAt (source, at.x, at.y);
    }
    {
        juce::Graphics g (o.direct);
        setup (g);
        o.tookDirectPath = compui::drawImageDirect (g, source, at);
        if (! o.tookDirectPath)
            g.drawImageAt (source, at.x, at.y);
    }
    return o;
}
} // namespace

namespace
{
struct ClipCase
{
    const char* name;
    juce::Point<int> at;
    ContextSetup setup;
    bool direct;
};

// Where an image may land: whole, shifted, clipped in several ways, and contexts the direct path
// leaves to the renderer.
std::vector<ClipCase> clipCases()
{
    return {
        { "whole target", { 0, 0 }, [] (juce::Graphics&) {}, true },
        { "shifted, partly outside", { -7, 13 }, [] (juce::Graphics&) {}, true },
        { "origin moved and clipped",
          { 3, 2 },
          [] (juce::Graphics& g)
          {
              g.setOrigin (11, 5);
              g.reduceClipRegion (4, 3, 40, 30);
          },
          true },
        { "clip with a hole",
          { 0, 0 },
          [] (juce::Graphics& g)
          {
              g.reduceClipRegion (2, 2, 70, 50);
              g.excludeClipRegion ({ 20, 10, 15, 25 });
          },
          true },
        { "nothing left to draw into", { 0, 0 }, [] (juce::Graphics& g) { g.reduceClipRegion (200, 200, 5, 5); }, true },
        { "inside a transparency layer", { 5, 5 }, [] (juce::Graphics& g) { g.beginTransparencyLayer (0.6f); }, true },
        { "curved clip",
          { 0, 0 },
          [] (juce::Graphics& g)
          {
              juce::Path p;
              p.addEllipse (5, 5, 50, 40);
              g.reduceClipRegion (p);
          },
          false },
        { "half opacity", { 0, 0 }, [] (juce::Graphics& g) { g.setOpacity (0.5f); }, false },
        { "scaled", { 0, 0 }, [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, false },
        { "half a pixel over",
          { 0, 0 },
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::translation (0.5f, 0.0f)); },
          false },
    };
}
} // namespace

TEST (DirectImageBlit, GivesTheRenderersPixelsForEveryPairingOfFormatsAndClips)
{
    int seed = 1;
    for (const auto targetFormat : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto sourceFormat : { juce::Image::RGB, juce::Image::ARGB })
            for (const auto& c : clipCases())
            {
                SCOPED_TRACE (std::string (c.name) + (targetFormat == juce::Image::RGB ? " onto RGB" : " onto ARGB")
                              + (sourceFormat == juce::Image::RGB ? " from RGB" : " from ARGB"));
                const auto target = noise (targetFormat, 83, 61, ++seed);
                const auto source = noise (sourceFormat, 57, 44, ++seed);
                const auto o = drawBothWays (target, source, c.at, c.setup);
                EXPECT_EQ (o.tookDirectPath, c.direct);
                std::string where;
                EXPECT_TRUE (sameBytes (o.byRenderer, o.direct, where)) << where;
            }
}

namespace
{
// Long runs of each kind of pixel, as a knob's image has them, broken by single pixels of another
// kind, and rows left empty.
juce::Image blocks (int width, int height, int seed)
{
    auto image = noise (juce::Image::ARGB, width, height, seed);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto band = (x / 9 + y / 5) % 4;
            if (y % 7 == 3 || band == 0)
                pixels.setPixelColour (x, y, juce::Colours::transparentBlack);
            else if (band == 1 && x % 13 != 6)
                pixels.setPixelColour (x, y,
                                       juce::Colour (juce::PixelARGB (255, static_cast<juce::uint8> (4 * x),
                                                                      static_cast<juce::uint8> (4 * y), 90)));
        }
    return image;
}

void expectRunsGiveTheRenderersPixels (const juce::Image& source, const juce::Image& scanned, const juce::Image& target,
                                       const ClipCase& c)
{
    compui::RunCodedImage runs;
    runs.scan (scanned);
    auto byRenderer = target.createCopy(), byRuns = target.createCopy();
    {
        juce::Graphics g (byRenderer);
        c.setup (g);
        g.drawImageAt (source, c.at.x, c.at.y);
    }
    {
        juce::Graphics g (byRuns);
        c.setup (g);
        const auto direct = runs.drawDirect (g, source, c.at);
        EXPECT_EQ (direct, c.direct);
        if (! direct)
            g.drawImageAt (source, c.at.x, c.at.y);
    }
    std::string where;
    EXPECT_TRUE (sameBytes (byRenderer, byRuns, where)) << where;
}
} // namespace

// Drawn by its runs, an image gives the renderer's pixels wherever the direct path applies, and is
// left to the renderer wherever it does not; runs noted for an image of another size are not used.
TEST (RunCodedImage, GivesTheRenderersPixelsForEveryClipAndTarget)
{
    int seed = 500;
    const std::pair<const char*, juce::Image> sources[] {
        { "noise", noise (juce::Image::ARGB, 57, 44, 7) },
        { "blocks", blocks (57, 44, 8) },
        { "opaque", noise (juce::Image::RGB, 57, 44, 9) },
    };
    for (const auto targetFormat : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto& [name, source] : sources)
            for (const auto& c : clipCases())
            {
                SCOPED_TRACE (std::string (c.name) + " " + name
                              + (targetFormat == juce::Image::RGB ? " onto RGB" : " onto ARGB"));
                const auto target = noise (targetFormat, 83, 61, ++seed);
                expectRunsGiveTheRenderersPixels (source, source, target, c);
                expectRunsGiveTheRenderersPixels (source, blocks (20, 10, ++seed), target, c);
            }
}

TEST (DirectImageBlit, OtherContextsAndEmptyImagesAreLeftToTheRenderer)
{
    const auto source = noise (juce::Image::ARGB, 4, 4, 99);
    juce::MemoryOutputStream out;
    juce::LowLevelGraphicsPostScriptRenderer vectorContext (out, "test", 10, 10);
    juce::Graphics vectorGraphics (vectorContext);
    EXPECT_FALSE (compui::drawImageDirect (vectorGraphics, source, {}));

    juce::Image image (juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    EXPECT_FALSE (compui::drawImageDirect (g, juce::Image(), {}));
}

using cachetest::Window;

// Buffered by the framework or by BlitCachedImage, a component gives the same pixels, at the screen's
// scale and when faded, and is drawn again only after it repainted.
TEST (BlitCachedImage, LooksAsTheFrameworksBufferingAndRedrawsOnlyAfterARepaint)
{
    for (const auto& [scale, alpha] : { std::pair { 1.0f, 1.0f }, std::pair { 1.0f, 0.4f }, std::pair { 2.0f, 1.0f } })
    {
        SCOPED_TRACE ("scale " + std::to_string (scale) + " alpha " + std::to_string (alpha));
        Window framework, ours;
        framework.drawing.setBufferedToImage (true);
        compui::BlitCachedImage::bufferComponent (ours.drawing);
        for (auto* w : { &framework, &ours })
            w->drawing.setAlpha (alpha);

        std::string where;
        EXPECT_TRUE (sameBytes (framework.render (scale), ours.render (scale), where)) << where;

        const auto paints = ours.drawing.paints;
        ours.render (scale);
        EXPECT_EQ (ours.drawing.paints, paints); // kept

        for (auto* w : { &framework, &ours })
        {
            w->drawing.colour = juce::Colour (0x806bd9ff);
            w->drawing.repaint();
        }
        EXPECT_TRUE (sameBytes (framework.render (scale), ours.render (scale), where)) << where;
        EXPECT_EQ (ours.drawing.paints, paints + 1);
    }
}

namespace
{
// RGB kept in 4 bytes a pixel, as a Windows window's bitmap keeps it.
class PaddedRgbPixelData final : public juce::ImagePixelData
{
public:
    PaddedRgbPixelData (int w, int h)
        : juce::ImagePixelData (juce::Image::RGB, w, h),
          data (static_cast<size_t> (w * h * 4), 0)
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override
    {
        bitmap.pixelFormat = pixelFormat;
        bitmap.pixelStride = 4;
        bitmap.lineStride = width * 4;
        bitmap.data = data.data() + (y * width + x) * 4;
        bitmap.size = data.size() - static_cast<size_t> ((y * width + x) * 4);
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto copy = new PaddedRgbPixelData (width, height);
        copy->data = data;
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    std::vector<juce::uint8> data;
};
} // namespace

TEST (DirectImageBlit, LeavesATargetWithPaddedRgbPixelsToTheRenderer)
{
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        const auto source = noise (format, 37, 11, 5);
        juce::Image direct (new PaddedRgbPixelData (64, 24));
        juce::Image usual (new PaddedRgbPixelData (64, 24));
        {
            juce::Graphics g (direct);
            EXPECT_FALSE (compui::drawImageDirect (g, source, { 3, 4 }));
            EXPECT_FALSE (compui::visitTargetRows (g, { 0, 0, 8, 8 },
                                                   [] (juce::uint8*, juce::Image::PixelFormat, int, int, int) {}));
            compui::drawImageAtFast (g, source, { 3, 4 });
        }
        {
            juce::Graphics g (usual);
            g.drawImageAt (source, 3, 4);
        }
        std::string where;
        EXPECT_TRUE (sameBytes (direct, usual, where)) << where;
    }
}
