/*
 * Caches a control's painting as a copy of its pixels, kept together with a copy of the pixels
 * that lay under it. On a later paint, if the target under the control still matches that
 * backdrop, the kept picture is copied straight in without painting. Otherwise the usual drawing
 * (the wrapped cached image, or a full paint of the component) draws it and both copies are taken
 * again. The target is read and written row by row through visitTargetRows. pictureValid, backdrop
 * and picture are shared across paints, and every invalidation clears pictureValid.
 */
#include "editor/BackdropCachedImage.h"

#include "editor/DirectImageBlit.h"

#include <cstring>

namespace compui
{
BackdropCachedImage::BackdropCachedImage (juce::Component& c, std::unique_ptr<juce::CachedComponentImage> usualDrawing)
    : owner (c),
      usual (std::move (usualDrawing))
{
}

void BackdropCachedImage::bufferComponent (juce::Component& component,
                                           std::unique_ptr<juce::CachedComponentImage> usualDrawing)
{
    // The component takes ownership of the new image.
    component.setCachedComponentImage (nullptr);
    component.setCachedComponentImage (new BackdropCachedImage (component, std::move (usualDrawing)));
}

void BackdropCachedImage::paintAsUsual (juce::Graphics& g)
{
    // With no wrapped image the component paints itself entirely, with ignoreAlphaLevel false.
    if (usual != nullptr)
        usual->paint (g);
    else
        owner.paintEntireComponent (g, false);
}

namespace
{
// visitTargetRows with the context's colour made opaque for the while (the colour is no part of
// what the copy draws).
bool visitRows (juce::Graphics& g, juce::Rectangle<int> area, const TargetRow& row)
{
    // Restores the caller's colour once the rows have been visited.
    const juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::black);
    return visitTargetRows (g, area, row);
}
} // namespace

void BackdropCachedImage::paint (juce::Graphics& g)
{
    const auto area = owner.getLocalBounds();
    const auto plain = [&]
    {
        // Marks the picture invalid so the next full paint captures it again.
        pictureValid = false;
        paintAsUsual (g);
    };
    // The kept images have one pixel per unit of the component's bounds, which holds only at a
    // physical scale of 1.
    if (area.isEmpty() || owner.getAlpha() < 1.0f
        || ! juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f))
        return plain();

    // What lies under the control now, and whether it is what the kept picture was drawn over.
    auto format = juce::Image::UnknownFormat;
    juce::int64 visible = 0;
    // Once a row differs, later rows are only counted and no longer compared.
    bool sameBackdrop = pictureValid;
    const auto looked = visitRows (g, area,
                                   [&] (juce::uint8* pixels, juce::Image::PixelFormat f, int x, int y, int width)
                                   {
                                       format = f;
                                       visible += width;
                                       if (! sameBackdrop || backdrop.getFormat() != f)
                                       {
                                           sameBackdrop = false;
                                           return;
                                       }
                                       const juce::Image::BitmapData kept (backdrop, juce::Image::BitmapData::readOnly);
                                       // Compares width times the pixel stride in bytes; for
                                       // example, a 200-pixel ARGB row is 800 bytes.
                                       sameBackdrop = std::memcmp (pixels, kept.getPixelPointer (x, y),
                                                                   static_cast<size_t> (width * kept.pixelStride))
                                                      == 0;
                                   });
    // Every pixel of the area must be reachable. A 100 x 40 control shows 4,000 pixels, and if
    // only 3,900 are visited it is painted as usual.
    if (! looked || visible != static_cast<juce::int64> (area.getWidth()) * area.getHeight())
        return plain();

    if (sameBackdrop && picture.getFormat() == format)
    {
        const juce::Image::BitmapData kept (picture, juce::Image::BitmapData::readOnly);
        visitRows (g, area,
                   [&] (juce::uint8* pixels, juce::Image::PixelFormat, int x, int y, int width) {
                       // Copies the kept rows in, with no painting.
                       std::memcpy (pixels, kept.getPixelPointer (x, y), static_cast<size_t> (width * kept.pixelStride));
                   });
        return;
    }

    // Painted on the screen as always, then kept with what lay under it.
    backdrop = juce::Image (format, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    picture = juce::Image (format, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    const auto keep = [&] (juce::Image& image)
    {
        const juce::Image::BitmapData kept (image, juce::Image::BitmapData::writeOnly);
        visitRows (g, area,
                   [&] (juce::uint8* pixels, juce::Image::PixelFormat, int x, int y, int width) {
                       std::memcpy (kept.getPixelPointer (x, y), pixels, static_cast<size_t> (width * kept.pixelStride));
                   });
    };
    // Taken before painting, so it holds what lies under the control.
    keep (backdrop);
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Confines the usual painting to the area the copies cover.
        g.reduceClipRegion (area);
        paintAsUsual (g);
    }
    keep (picture);
    pictureValid = true;
}

bool BackdropCachedImage::invalidateAll()
{
    // Any change drops the kept picture and is passed on to the wrapped image.
    pictureValid = false;
    if (usual != nullptr)
        usual->invalidateAll();
    return true;
}

bool BackdropCachedImage::invalidate (const juce::Rectangle<int>& area)
{
    pictureValid = false;
    if (usual != nullptr)
        usual->invalidate (area);
    return true;
}

void BackdropCachedImage::releaseResources()
{
    if (usual != nullptr)
        usual->releaseResources();
    // Frees both copies; the next paint captures them again.
    backdrop = {};
    picture = {};
    pictureValid = false;
}
} // namespace compui
