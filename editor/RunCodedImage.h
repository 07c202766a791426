#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace compui
{
// The runs of transparent, opaque and partly covered pixels in each row of an ARGB image, to put
// it over a picture at whole pixels by its runs: transparent pixels are skipped, opaque ones
// copied, only the others blended. Blending a transparent pixel leaves the target as it was and
// blending an opaque one replaces it, so the picture is the one drawImageDirect makes, byte for
// byte; a knob's image, mostly empty around its dial, costs its own pixels.
class RunCodedImage
{
public:
    // Notes the runs of 'image' (ARGB; any other format is taken as opaque). Call again whenever
    // the image's pixels change.
    void scan (const juce::Image& image);

    // Draws the scanned image with its top left at 'position', as drawImageDirect would; false,
    // having drawn nothing, where drawImageDirect would be false.
    bool drawDirect (juce::Graphics& g, const juce::Image& image, juce::Point<int> position) const;

private:
    enum class Kind : juce::uint8
    {
        partial,
        opaque
    };
    struct Run
    {
        int from, to; // columns; transparent pixels lie outside every run
        Kind kind;
    };

    std::vector<Run> runs;        // by row, then by column
    std::vector<size_t> rowStart; // a row's first run; one entry more than rows
    juce::Rectangle<int> scanned; // the image's bounds when scanned
    bool opaqueFormat = false;    // no alpha: one opaque run per row
};
} // namespace compui
