/*
 * Splits each row of an ARGB image into runs of opaque and partly transparent pixels once, in
 * scan, then draws by those runs: opaque runs are copied, partial ones blended, and transparent
 * pixels are never touched. drawDirect uses the runs only while the image still has the scanned
 * bounds and format. Otherwise it hands the job to drawImageDirect or draws nothing, so scan must
 * run again whenever the pixels change.
 */
#include "editor/RunCodedImage.h"

#include "editor/DirectImageBlit.h"

#include <algorithm>
#include <cstring>

namespace compui
{
void RunCodedImage::scan (const juce::Image& image)
{
    runs.clear();
    rowStart.clear();
    // An invalid image leaves empty bounds and no runs, so drawDirect later sends it to
    // drawImageDirect.
    scanned = image.isValid() ? image.getBounds() : juce::Rectangle<int>();
    opaqueFormat = image.isValid() && image.getFormat() != juce::Image::ARGB;
    if (! image.isValid() || opaqueFormat)
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto width = image.getWidth();
    for (int y = 0; y < image.getHeight(); ++y)
    {
        rowStart.push_back (runs.size());
        const auto* line = pixels.getLinePointer (y);
        const auto alphaAt = [&] (int x) { return line[x * pixels.pixelStride + juce::PixelARGB::indexA]; };
        for (int x = 0; x < width;)
        {
            const auto alpha = alphaAt (x);
            if (alpha == 0)
            {
                ++x;
                continue;
            }
            // A run keeps the class of its first pixel and ends at a transparent pixel or at a
            // switch between opaque and partial: alphas 0, 255, 255, 128, 0 give runs [1,3) opaque
            // and [3,4) partial.
            const auto kind = alpha == 255 ? Kind::opaque : Kind::partial;
            auto end = x + 1;
            while (end < width && alphaAt (end) != 0 && (alphaAt (end) == 255) == (kind == Kind::opaque))
                ++end;
            runs.push_back ({ x, end, kind });
            x = end;
        }
    }
    // This closing entry lets any row r, the last included, read its runs as rowStart[r] up to
    // rowStart[r + 1].
    rowStart.push_back (runs.size());
}

bool RunCodedImage::drawDirect (juce::Graphics& g, const juce::Image& image, juce::Point<int> position) const
{
    if (! image.isValid() || image.getBounds() != scanned || opaqueFormat)
        return drawImageDirect (g, image, position);
    if (image.getFormat() != juce::Image::ARGB)
        return false;

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    return visitTargetRows (
        g, image.getBounds() + position,
        [&] (juce::uint8* pixels, juce::Image::PixelFormat format, int x, int y, int width)
        {
            const auto row = static_cast<size_t> (y - position.y);
            const auto from = x - position.x, to = from + width;
            const auto bytesPerPixel = format == juce::Image::ARGB ? 4 : 3;
            const auto first = runs.begin() + static_cast<std::ptrdiff_t> (rowStart[row]);
            const auto last = runs.begin() + static_cast<std::ptrdiff_t> (rowStart[row + 1]);
            // upper_bound finds the first run that ends after the clip's first column, skipping
            // runs wholly to its left; the loop stops at the first run starting at or past the
            // right edge.
            for (auto run = std::upper_bound (first, last, from, [] (int value, const Run&r) { return value < r.to; });
                 run != last && run->from < to; ++run)
            {
                const auto start = std::max (run->from, from), end = std::min (run->to, to);
                auto* target = pixels + (start - from) * bytesPerPixel;
                const auto* sourcePixels = source.getPixelPointer (start, static_cast<int> (row));
                // Only an ARGB target shares the source's byte layout, so a three-byte target goes
                // through blendRow even for opaque runs.
                if (run->kind == Kind::opaque && format == juce::Image::ARGB)
                    std::memcpy (target, sourcePixels, static_cast<size_t> (end - start) * 4);
                else
                    blendRow (target, format, sourcePixels, juce::Image::ARGB, end - start);
            }
        });
}
} // namespace compui
