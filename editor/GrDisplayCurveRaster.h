#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace compui
{
// Draws the display's history curves straight into an RGB frame image. Both curves are graphs over
// the time axis, so every pixel column meets a stroke or an area in one run of rows between a top
// and a bottom boundary, and the exact share of each pixel inside follows from those two boundary
// lines alone. That replaces general path filling (outline paths, scan-line tables sorted by x)
// with one pass over the columns per curve, visiting each pixel once for all of its strokes.
//
// The frame is kept between frames: only the rows a curve touched last time or touches now are
// rebuilt. The dial shadow lies over everything: below the middle the curves are drawn over the
// shadowed background in colours mixed towards the shadow by its alpha at each pixel; in the band
// of the reduction curve, where the area covers much of the width, the band is drawn plain and the
// shadow is laid over it afterwards, as in drawing from scratch.
class GrCurveRaster
{
public:
    using Polyline = std::vector<juce::Point<float>>;

    // The dial shadow as it lies over the picture, pixel by pixel.
    class Shadow
    {
    public:
        // From the shadow drawn alone into a transparent image; the laid-over form is kept for the
        // rows above 'bandRows'.
        void build (const juce::Image& shadowAlone, int bandRows);
        juce::uint8 alphaAt (int x, int y) const { return alpha[static_cast<size_t> (y * width + x)]; }
        // Lays the shadow over rows from..to-1 (within the band).
        void layOver (juce::Image::BitmapData& pixels, int from, int to) const;

        int width = 0, height = 0;
        std::vector<juce::uint8> alpha;           // every row
        std::vector<juce::uint8> colour, inverse; // band rows, per byte: premultiplied colour, 255 - alpha
        std::vector<int> spanStart, spanEnd;      // band rows: the columns where alpha is not 0
        juce::Colour shadowColour;
    };

    struct Target
    {
        juce::Image::BitmapData& pixels;                 // RGB: the kept frame
        const juce::Image::BitmapData& shadedBackground; // RGB, background with the shadow
        const juce::Image::BitmapData& plainBackground;  // RGB, background without it
        const Shadow& shadow;
    };

    struct Stroke
    {
        float width = 1.0f;   // pixels
        float yOffset = 0.0f; // moved down by this many pixels
        juce::Colour colour;
    };

    // The straight pieces a path is drawn with: the renderer's own flattening, so the curves keep
    // exactly the renderer's shape.
    static void flatten (const juce::Path& path, const juce::AffineTransform& toPixels, Polyline& out);

    // The frame no longer matches the backgrounds: the next frame rebuilds it whole.
    void invalidate() { frameIsCurrent = false; }
    // Call before drawing the curves of a frame.
    void beginFrame (Target& target);

    // The input curve: the area below it down to the bottom edge, taken from 'area' (the shadowed
    // background with the area drawn in, holding the rows from areaTop down), the strokes in
    // order, then a plain band (the threshold line) when not empty.
    void drawBelow (Target& target, const Polyline& curve, const juce::Image::BitmapData& area, int areaTop,
                    const std::vector<Stroke>& strokes, juce::Rectangle<float> band, juce::Colour bandColour);

    // The reduction curve: the area between the top edge and the curve, each row in its own
    // premultiplied colour, then the strokes in order, then the shadow over them. Reaches no lower
    // than the shadow's band rows.
    void drawAbove (Target& target, const Polyline& curve, const std::vector<juce::PixelARGB>& rowColours,
                    const std::vector<Stroke>& strokes);

    // A straight piece of a boundary, x0 < x1.
    struct Piece
    {
        float x0, y0, x1, y1, slope;
    };

private:
    // One side of a stroke as a function of x: the pieces of its outline merged so that only the
    // outermost survives wherever several overlap (joints, steep stretches).
    class Envelope
    {
    public:
        explicit Envelope (bool keepsTop) : top (keepsTop) { }
        void clear()
        {
            pieces.clear();
            straightFrom = 0;
        }
        void add (Piece p);
        // Pieces are joined where they run straight to within this many pixels.
        void setJoinTolerance (float pixels) { joinTolerance = pixels; }
        float getJoinTolerance() const { return joinTolerance; }
        std::vector<Piece> pieces; // sorted by x, not overlapping

    private:
        void append (Piece p);
        void addOverlap (const Piece& kept, const Piece& added, float from, float to);
        bool top;
        std::vector<Piece> merged;
        size_t straightFrom = 0;                 // the last piece may grow only when at least this index
        float slopeLow = 0.0f, slopeHigh = 0.0f; // slopes of what the last piece joined
        float joinTolerance = 0.01f;
    };

    // One side's coverage of one column, by row (rows may lie a little beyond the image): for rows
    // first..last - 1 the share lying below the side, as partial shares and steps of whole widths
    // that hold from a row on; from 'last' on the row lies wholly below. Read once, in order, with
    // take, which leaves the rows cleared for the next column.
    struct ColumnCover
    {
        int first = 0, last = -1;
        float running = 0.0f;
        int height = 0;
        float* values = nullptr; // indexed by row
        float* steps = nullptr;
        std::vector<float> store;

        void prepare (int rows);
        void reset();
        float add (const std::vector<Piece>& pieces, size_t& next, int column);
        float take (int row)
        {
            running += steps[row];
            steps[row] = 0.0f;
            const auto v = values[row] + running;
            values[row] = 0.0f;
            return v;
        }
        void clear();
    };

    struct StrokeState
    {
        Envelope top { true }, bottom { false };
        std::array<juce::PixelARGB, 256> shaded; // the colour under each shadow alpha
        size_t nextTop = 0, nextBottom = 0;
        ColumnCover above, below; // what lies below the top side, and below the bottom side
    };

    struct Segment
    {
        juce::Point<float> a, b, normal; // normal: unit, towards the top side
    };

    // Runs of columns that only grow, row by row.
    class RunSet
    {
    public:
        void reset (int columns);
        void add (int column);
        template<typename Fn>
        void forEachRun (Fn&& fn) const
        {
            for (const auto start : starts)
                fn (start, endOf[static_cast<size_t> (start)] + 1);
        }
        bool empty() const { return starts.empty(); }

    private:
        int width = 0;
        std::vector<juce::uint8> inside;
        std::vector<int> endOf, startOf, starts;
    };

    void segmentsOf (const Polyline& curve);
    void prepareStrokes (const std::vector<Stroke>& strokes, const Shadow* shadow, int height);
    void buildOutline (StrokeState& state, float halfWidth, float yOffset);
    float coverArea (int x, size_t& next);
    void sortColumnsByRow (const std::vector<int>& rowOf, int height);

    // The share of row y lying below a straight line that crosses the whole column from height lo
    // to height hi: the row's part below the line, averaged across the column.
    static float shareBelow (int y, float lo, float hi);
    // Where a side runs straight across the whole column, its heights at the column's two edges;
    // false otherwise. Pieces joined end to end count as straight while they keep within the
    // tolerance of the line between those heights.
    static bool straightAcross (const std::vector<Piece>& pieces, size_t& next, int column, float tolerance, float& y0,
                                float& y1);
    // Calls blend (row, level) for every row of the image in one column that a stroke covers, top
    // down: the rows its top side crosses, the solid rows between the sides, the rows its bottom
    // side crosses.
    template<typename Blend>
    static void forEachStrokeRow (StrokeState& state, int x, int height, Blend&& blend);

    Envelope areaEdge { true }; // the curve itself, as the boundary of an area
    std::vector<Segment> segments;
    std::vector<StrokeState> strokeStates;
    ColumnCover area;

    // Per column: the area's first partly covered row, the row from which it covers wholly (or the
    // last whole row, above the reduction curve), the level of a whole pixel, and where its partial
    // levels start in areaLevels.
    std::vector<int> areaStart, areaEnd, areaLevel, areaOffset;
    std::vector<juce::uint8> areaLevels;
    std::vector<int> columnsByRow, rowFirstColumn, fillAt, columnsWhole;
    RunSet runs;

    bool frameIsCurrent = false;
    bool freshBelow = true; // the rows below the input curve are not composed yet
    // Per column, the curve's rows, and the rows its drawing touches (this frame, the last).
    std::vector<int> curveLow, curveHigh, touchedFrom, touchedTo, previousFrom, previousTo;
    int previousBandFirst = 0, previousBandEnd = 0; // the band's rows last time
    int aboveBottom = 0; // row after the last one the reduction curve's drawing touched last time
};
} // namespace compui
