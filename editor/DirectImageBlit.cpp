#include "editor/DirectImageBlit.h"

#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

// The software renderer's saved state and clip regions are the framework's insides, read here as
// JUCE 7.0.5 has them. Another version must be read again before this file is built with it.
static_assert (JUCE_VERSION == 0x070005, "written for the software renderer of JUCE 7.0.5");

namespace compui
{
namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleRegion = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;

// The renderer keeps its current state where only its own class family may look. A pointer to
// that member, formed inside a class of the family, reads it from any software renderer.
struct RendererState : juce::LowLevelGraphicsSoftwareRenderer
{
    static SavedState& of (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        const auto stackMember = &RendererState::stack;
        return *(renderer.*stackMember);
    }
};

// The renderer's blend of a premultiplied pixel over another, both in its 32-bit ARGB form: each
// channel becomes source + target × (256 - source alpha) / 256, clamped at 255.
forcedinline juce::uint32 over (juce::uint32 source, juce::uint32 target)
{
    const auto keep = 256u - (source >> 24);
    auto rb = (source & 0x00ff00ffu) + ((((target & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
    auto ag = ((source >> 8) & 0x00ff00ffu) + (((((target >> 8) & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return rb | (ag << 8);
}

// The row loops, written so that the compiler turns them into vector code; built twice below, for
// the basic instruction set and for processors with AVX2, and chosen once at run time.
#define COMPUI_ROW_LOOPS(suffix, attributes)                                                                        \
    attributes void argbOverArgb##suffix (juce::uint8* target, const juce::uint8* source, int pixels)               \
    {                                                                                                               \
        auto* __restrict t = reinterpret_cast<juce::uint32*> (target);                                              \
        const auto* __restrict s = reinterpret_cast<const juce::uint32*> (source);                                  \
        for (int i = 0; i < pixels; ++i)                                                                            \
            t[i] = over (s[i], t[i]);                                                                               \
    }                                                                                                               \
    [[maybe_unused]] attributes void rgbToArgb##suffix (juce::uint8* target, const juce::uint8* source, int pixels) \
    {                                                                                                               \
        auto* __restrict t = reinterpret_cast<juce::uint32*> (target);                                              \
        const auto* __restrict s = source;                                                                          \
        for (int i = 0; i < pixels; ++i, s += 3)                                                                    \
            t[i] = 0xff000000u | static_cast<juce::uint32> (s[juce::PixelRGB::indexR]) << 16                        \
                   | static_cast<juce::uint32> (s[juce::PixelRGB::indexG]) << 8                                     \
                   | static_cast<juce::uint32> (s[juce::PixelRGB::indexB]);                                         \
    }

COMPUI_ROW_LOOPS (Basic, )
#if defined(__GNUC__) && defined(__x86_64__)
COMPUI_ROW_LOOPS (Avx2, __attribute__ ((target ("avx2"))))
const bool hasAvx2 = __builtin_cpu_supports ("avx2") != 0;
#endif
#undef COMPUI_ROW_LOOPS

#if defined(__GNUC__) && defined(__x86_64__)
// Four RGB pixels at a time into four ARGB ones by one byte shuffle: the bytes of both forms lie
// in the same order here (blue, green, red), ARGB adds alpha on top.
static_assert (juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexG == 1 && juce::PixelRGB::indexR == 2);
static_assert (juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexG == 1 && juce::PixelARGB::indexR == 2
               && juce::PixelARGB::indexA == 3);
__attribute__ ((target ("ssse3"))) void rgbToArgbShuffled (juce::uint8* target, const juce::uint8* source, int pixels)
{
    const auto spread = _mm_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const auto alpha = _mm_set1_epi32 (static_cast<int> (0xff000000u));
    int i = 0;
    // Each load takes 16 bytes of which 12 are used: the last 4 pixels of the row are done below.
    for (; i + 6 <= pixels; i += 4)
    {
        const auto rgb = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + i * 3));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (target + i * 4),
                          _mm_or_si128 (_mm_shuffle_epi8 (rgb, spread), alpha));
    }
    rgbToArgbBasic (target + i * 4, source + i * 3, pixels - i);
}
const bool hasSsse3 = __builtin_cpu_supports ("ssse3") != 0;
#endif

void argbOverArgb (juce::uint8* target, const juce::uint8* source, int pixels)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (hasAvx2)
        return argbOverArgbAvx2 (target, source, pixels);
#endif
    argbOverArgbBasic (target, source, pixels);
}

void rgbToArgb (juce::uint8* target, const juce::uint8* source, int pixels)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (hasSsse3)
        return rgbToArgbShuffled (target, source, pixels);
#endif
    rgbToArgbBasic (target, source, pixels);
}

void argbOverRgb (juce::uint8* target, const juce::uint8* source, int pixels)
{
    auto* __restrict t = target;
    const auto* __restrict s = reinterpret_cast<const juce::uint32*> (source);
    for (int i = 0; i < pixels; ++i, t += 3)
    {
        const auto rgb = static_cast<juce::uint32> (t[juce::PixelRGB::indexR]) << 16
                         | static_cast<juce::uint32> (t[juce::PixelRGB::indexG]) << 8
                         | static_cast<juce::uint32> (t[juce::PixelRGB::indexB]);
        const auto mixed = over (s[i], rgb);
        t[juce::PixelRGB::indexR] = static_cast<juce::uint8> (mixed >> 16);
        t[juce::PixelRGB::indexG] = static_cast<juce::uint8> (mixed >> 8);
        t[juce::PixelRGB::indexB] = static_cast<juce::uint8> (mixed);
    }
}

bool isRgbOrArgb (juce::Image::PixelFormat format)
{
    return format == juce::Image::RGB || format == juce::Image::ARGB;
}

// The rows are copied as packed pixels: 3 bytes for RGB, 4 for ARGB. A bitmap that pads RGB to
// 4 bytes (a Windows window's) is left to the framework's own drawing.
bool isPacked (const juce::Image::BitmapData& bitmap)
{
    return bitmap.pixelStride == (bitmap.pixelFormat == juce::Image::RGB ? 3 : 4);
}
} // namespace

void blendRow (juce::uint8* target, juce::Image::PixelFormat targetFormat, const juce::uint8* source,
               juce::Image::PixelFormat sourceFormat, int pixels)
{
    if (pixels <= 0)
        return;
    const bool targetHasAlpha = targetFormat == juce::Image::ARGB;
    if (sourceFormat == juce::Image::RGB)
    {
        if (targetHasAlpha)
            rgbToArgb (target, source, pixels);
        else
            std::memcpy (target, source, static_cast<size_t> (pixels) * 3);
        return;
    }
    if (targetHasAlpha)
        argbOverArgb (target, source, pixels);
    else
        argbOverRgb (target, source, pixels);
}

bool visitTargetRows (juce::Graphics& g, juce::Rectangle<int> area, const TargetRow& row)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return false;

    auto& state = RendererState::of (*renderer);
    if (state.clip == nullptr)
        return true; // nothing is visible
    const auto* rectangles = dynamic_cast<const RectangleRegion*> (state.clip.get());
    if (rectangles == nullptr || ! state.transform.isOnlyTranslated || state.fillType.colour.getAlpha() != 255
        || ! isRgbOrArgb (state.image.getFormat()))
        return false;

    const auto offset = state.transform.offset;
    const auto placed = (area + offset).getIntersection (state.image.getBounds());
    if (placed.isEmpty())
        return true;

    const juce::Image::BitmapData target (state.image, juce::Image::BitmapData::readWrite);
    if (! isPacked (target))
        return false;
    for (const auto& clipRectangle : rectangles->clip)
    {
        const auto part = clipRectangle.getIntersection (placed);
        for (auto y = part.getY(); y < part.getBottom(); ++y)
            row (target.getPixelPointer (part.getX(), y), target.pixelFormat, part.getX() - offset.x, y - offset.y,
                 part.getWidth());
    }
    return true;
}

bool drawImageDirect (juce::Graphics& g, const juce::Image& image, juce::Point<int> position)
{
    if (! image.isValid() || ! isRgbOrArgb (image.getFormat()))
        return false;
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    if (! isPacked (source))
        return false;
    return visitTargetRows (g, image.getBounds() + position,
                            [&] (juce::uint8* pixels, juce::Image::PixelFormat format, int x, int y, int width) {
                                blendRow (pixels, format, source.getPixelPointer (x - position.x, y - position.y),
                                          source.pixelFormat, width);
                            });
}

void drawImageAtFast (juce::Graphics& g, const juce::Image& image, juce::Point<int> position)
{
    if (! drawImageDirect (g, image, position))
        g.drawImageAt (image, position.x, position.y);
}
} // namespace compui
