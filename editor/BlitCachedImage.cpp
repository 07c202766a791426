/*
 * Keeps a component's drawing in a software image at the context's physical pixel scale and puts
 * it on the screen. invalidate and invalidateAll shrink the valid area; paint redraws only what
 * lies outside it, rescans the runs, then blits.
 */
#include "editor/BlitCachedImage.h"

namespace compui
{
BlitCachedImage::BlitCachedImage (juce::Component& c) : owner (c) { }

void BlitCachedImage::bufferComponent (juce::Component& component)
{
    component.setCachedComponentImage (nullptr);
    component.setCachedComponentImage (new BlitCachedImage (component));
}

void BlitCachedImage::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;

    // A new size or scale rebuilds the image and clears the valid area. For example, 100x40 at
    // scale 2 needs 200x80. jmax keeps an empty component's image at least 1x1.
    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                             juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()),
                             ! owner.isOpaque(), juce::SoftwareImageType());
        validArea.clear();
    }

    if (! validArea.containsRectangle (bounds))
    {
        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));
        // Excluding the still-valid rectangles limits the redraw to the repainted areas.
        for (const auto& valid : validArea)
            context.excludeClipRectangle (valid);
        if (! owner.isOpaque())
        {
            context.setFill (juce::Colours::transparentBlack);
            // Clearing first stops new translucent pixels from blending over stale ones.
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }
        owner.paintEntireComponent (imageGraphics, true);
        runs.scan (image);
    }
    validArea = bounds;

    // The colour's alpha carries the component's alpha into the image draw.
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    // Runs draw directly only at scale 1. Otherwise the transform maps the image back to logical
    // size, e.g. 100/200 = 0.5.
    if (image.getBounds() == bounds && runs.drawDirect (g, image, {}))
        return;
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale (
                                static_cast<float> (bounds.getWidth()) / static_cast<float> (imageBounds.getWidth()),
                                static_cast<float> (bounds.getHeight()) / static_cast<float> (imageBounds.getHeight())),
                            false);
}

bool BlitCachedImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool BlitCachedImage::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void BlitCachedImage::releaseResources()
{
    image = juce::Image();
}
} // namespace compui
