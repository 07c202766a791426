#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace compui
{
// Draws an image at whole pixels as Graphics::drawImageAt does at full opacity, writing the rows
// straight into the software renderer's target: a copy where the image is opaque, otherwise the
// renderer's own blend of premultiplied pixels, done a row at a time instead of pixel by pixel
// through an edge table. The pixels come out exactly as the renderer makes them.
//
// Returns false, having drawn nothing, where that does not apply: another kind of context, a
// transform other than a shift by whole pixels, a clip that is not made of whole-pixel rectangles,
// an opacity below 1, pixel formats other than RGB and ARGB, or RGB padded to 4 bytes a pixel.
bool drawImageDirect (juce::Graphics& g, const juce::Image& image, juce::Point<int> position);

// Where drawImageDirect applies, calls 'row' for every visible piece of every row of 'area' (in the
// context's coordinates) with the target's pixel there, the target's format, and the piece's x, y
// and width in the context's coordinates, then returns true; otherwise returns false at once.
using TargetRow = std::function<void (juce::uint8* pixels, juce::Image::PixelFormat format, int x, int y, int width)>;
bool visitTargetRows (juce::Graphics& g, juce::Rectangle<int> area, const TargetRow& row);

// drawImageDirect where it applies, drawImageAt otherwise.
void drawImageAtFast (juce::Graphics& g, const juce::Image& image, juce::Point<int> position);

// The renderer's blend of one row of premultiplied source pixels over a row of the target, for
// each pairing of RGB and ARGB rows (a source without alpha is copied).
void blendRow (juce::uint8* target, juce::Image::PixelFormat targetFormat, const juce::uint8* source,
               juce::Image::PixelFormat sourceFormat, int pixels);
} // namespace compui
