#include "editor/GrDisplayCurveRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace compui
{
namespace
{
using Piece = GrCurveRaster::Piece;

// Narrower pieces cover no measurable share of a pixel.
constexpr float minPieceWidth = 1.0e-5f;
// The renderer draws the outer side of a curved joint as chords of this angle.
constexpr float jointChordAngle = 0.1f;
const float jointChordCos = std::cos (jointChordAngle);
// Joint arcs may be drawn with longer chords as long as they bulge less than this (pixels).
constexpr float maxChordBulge = 0.01f;

int floorToInt (float v)
{
    const auto i = static_cast<int> (v);
    return i - (v < static_cast<float> (i) ? 1 : 0);
}

float yAt (const Piece& p, float x)
{
    return p.y0 + (x - p.x0) * p.slope;
}

Piece part (const Piece& p, float from, float to)
{
    return { from, yAt (p, from), to, yAt (p, to), p.slope };
}

Piece piece (float x0, float y0, float x1, float y1)
{
    return { x0, y0, x1, y1, x1 > x0 ? (y1 - y0) / (x1 - x0) : 0.0f };
}

Piece between (juce::Point<float> a, juce::Point<float> b)
{
    return a.x <= b.x ? piece (a.x, a.y, b.x, b.y) : piece (b.x, b.y, a.x, a.y);
}

int levelOf (float coverage)
{
    return juce::jlimit (0, 255, static_cast<int> (coverage * 255.0f + 0.5f));
}

// Rows a column's cover can hold beyond the image at either end; lines further out are held at
// this distance, which changes nothing inside the image.
constexpr int coverMargin = 64;
} // namespace
// Adds to a column's cover the parts inside it of sorted pieces (visited left to right through
// 'next'): for each row, the share of the row lying below the pieces, a row wholly below counting
// the part's full width. Partial shares go to 'values' by row; a part's full width goes to 'steps'
// at the first row wholly below it (it holds for every row after). Returns the pieces' width in
// the column.
float GrCurveRaster::ColumnCover::add (const std::vector<Piece>& pieces, size_t& next, int column)
{
    const auto left = static_cast<float> (column);
    const auto right = left + 1.0f;
    // Lines are held within half the margin of the image, so that row + margin is never negative
    // and truncation is the floor.
    constexpr auto shift = static_cast<float> (coverMargin);
    const auto lowest = -0.5f * shift;
    const auto highest = static_cast<float> (height) + 0.5f * shift;
    const auto rowOf = [] (float y) { return static_cast<int> (y + shift) - coverMargin; };
    const auto* data = pieces.data();
    const auto count = pieces.size();
    auto i = next;
    while (i < count && data[i].x1 <= left)
        ++i;
    next = i;
    auto total = 0.0f;
    auto top = first, bottom = last;
    auto* const v = values;
    auto* const st = steps;
    for (; i < count && data[i].x0 < right; ++i)
    {
        const auto& p = data[i];
        const auto from = std::max (p.x0, left);
        const auto to = std::min (p.x1, right);
        const auto width = to - from;
        if (width <= minPieceWidth)
            continue;
        total += width;
        const auto ya = p.y0 + (from - p.x0) * p.slope;
        const auto yb = p.y0 + (to - p.x0) * p.slope;
        const auto lo = std::min (std::max (std::min (ya, yb), lowest), highest);
        const auto hi = std::min (std::max (std::max (ya, yb), lowest), highest);
        const auto rLo = rowOf (lo), rHi = rowOf (hi);
        top = std::min (top, rLo);
        bottom = std::max (bottom, rHi + 1);
        st[rHi + 1] += width;

        if (rLo == rHi)
        {
            // Within one row the share below is one less the line's mean height in it.
            v[rLo] += width * (static_cast<float> (rLo) + 1.0f - 0.5f * (lo + hi));
            continue;
        }
        const auto span = hi - lo;
        if (span < 1.0e-3f)
        {
            // Barely crossing into the next row: as flat at its mean height.
            const auto mean = 0.5f * (lo + hi);
            const auto row = rowOf (mean);
            v[row] += width * (static_cast<float> (row) + 1.0f - mean);
            if (row == rLo)
                v[rHi] += width;
            continue;
        }
        // The share below grows linearly through the rows the line crosses whole; the first and
        // last rows hold a triangle and the rest of a trapezoid.
        const auto perSpan = width / span;
        const auto d = static_cast<float> (rLo) + 1.0f - lo;
        v[rLo] += perSpan * 0.5f * d * d;
        for (auto r = rLo + 1; r < rHi; ++r)
            v[r] += perSpan * (static_cast<float> (r) + 0.5f - lo);
        const auto e = static_cast<float> (rHi) + 1.0f - hi;
        v[rHi] += perSpan * (static_cast<float> (rHi) + 0.5f - lo - 0.5f * e * e);
    }
    first = top;
    last = bottom;
    return total;
}

void GrCurveRaster::ColumnCover::prepare (int rows)
{
    height = rows;
    store.assign (2 * static_cast<size_t> (rows + 2 * coverMargin), 0.0f);
    values = store.data() + coverMargin;
    steps = store.data() + (rows + 2 * coverMargin) + coverMargin;
    reset();
}

void GrCurveRaster::ColumnCover::reset()
{
    first = std::numeric_limits<int>::max();
    last = std::numeric_limits<int>::min();
    running = 0.0f;
}

void GrCurveRaster::ColumnCover::clear()
{
    for (auto r = first; r <= last; ++r)
        values[r] = steps[r] = 0.0f;
}

namespace
{
int mixChannel (int from, int to, int amount)
{
    const auto step = (to - from) * amount;
    return from + (step >= 0 ? step + 127 : step - 127) / 255;
}

// A premultiplied colour and the shadow's colour at the same alpha, to mix by shadow alpha.
struct ShadedPaint
{
    ShadedPaint (juce::PixelARGB premultiplied, juce::Colour shadow) : plain (premultiplied)
    {
        const auto a = static_cast<int> (plain.getAlpha());
        shadowRed = (a * shadow.getRed() + 127) / 255;
        shadowGreen = (a * shadow.getGreen() + 127) / 255;
        shadowBlue = (a * shadow.getBlue() + 127) / 255;
    }

    juce::PixelARGB at (int shadowAlpha) const
    {
        if (shadowAlpha == 0)
            return plain;
        return { plain.getAlpha(), static_cast<juce::uint8> (mixChannel (plain.getRed(), shadowRed, shadowAlpha)),
                 static_cast<juce::uint8> (mixChannel (plain.getGreen(), shadowGreen, shadowAlpha)),
                 static_cast<juce::uint8> (mixChannel (plain.getBlue(), shadowBlue, shadowAlpha)) };
    }

    juce::PixelARGB plain;
    int shadowRed, shadowGreen, shadowBlue;
};

// Blends a premultiplied colour into one RGB pixel at a coverage level with the renderer's own
// arithmetic, channel by channel: the colour scaled by the level, the pixel by 256 less the scaled
// alpha (a whole pixel takes the colour unscaled).
inline void blendAt (juce::uint8* pixel, juce::PixelARGB colour, int level)
{
    if (level <= 0)
        return;
    unsigned r = colour.getRed(), g = colour.getGreen(), b = colour.getBlue(), a = colour.getAlpha();
    if (level < 255)
    {
        const auto l = static_cast<unsigned> (level);
        r = (l * r) >> 8;
        g = (l * g) >> 8;
        b = (l * b) >> 8;
        a = (l * a) >> 8;
    }
    const auto keep = 256u - a;
    auto* p = pixel;
    p[juce::PixelRGB::indexR] = static_cast<juce::uint8> (std::min (255u, r + ((p[juce::PixelRGB::indexR] * keep) >> 8)));
    p[juce::PixelRGB::indexG] = static_cast<juce::uint8> (std::min (255u, g + ((p[juce::PixelRGB::indexG] * keep) >> 8)));
    p[juce::PixelRGB::indexB] = static_cast<juce::uint8> (std::min (255u, b + ((p[juce::PixelRGB::indexB] * keep) >> 8)));
}

// The renderer's blend of a premultiplied colour over 'count' whole pixels, one byte at a time so
// that it runs in vector registers: each channel becomes colour + channel × (256 - alpha) / 256.
void blendRun (juce::uint8* pixels, int count, juce::PixelARGB colour)
{
    if (colour.getAlpha() == 0 || count <= 0)
        return;
    constexpr int period = 48; // 16 pixels
    std::array<juce::uint8, period> pattern;
    for (int i = 0; i < period; i += 3)
    {
        pattern[static_cast<size_t> (i + juce::PixelRGB::indexR)] = colour.getRed();
        pattern[static_cast<size_t> (i + juce::PixelRGB::indexG)] = colour.getGreen();
        pattern[static_cast<size_t> (i + juce::PixelRGB::indexB)] = colour.getBlue();
    }
    const auto inverse = 256u - colour.getAlpha();
    const auto bytes = count * 3;
    auto i = 0;
    for (; i + period <= bytes; i += period)
    {
        auto* p = pixels + i;
        for (int j = 0; j < period; ++j)
            p[j] = static_cast<juce::uint8> (std::min (255u, pattern[static_cast<size_t> (j)] + ((p[j] * inverse) >> 8)));
    }
    for (; i < bytes; ++i)
        pixels[i] = static_cast<juce::uint8> (
            std::min (255u, pattern[static_cast<size_t> (i % 3)] + ((pixels[i] * inverse) >> 8)));
}

} // namespace

//==============================================================================
void GrCurveRaster::flatten (const juce::Path& path, const juce::AffineTransform& toPixels, Polyline& out)
{
    out.clear();
    juce::PathFlatteningIterator it (path, toPixels);
    while (it.next())
    {
        if (out.empty())
            out.emplace_back (it.x1, it.y1);
        out.emplace_back (it.x2, it.y2);
    }
}

//==============================================================================
void GrCurveRaster::Envelope::add (Piece p)
{
    if (! (p.x1 - p.x0 > minPieceWidth))
        return;
    if (pieces.empty() || p.x0 >= pieces.back().x1)
    {
        append (p);
        return;
    }

    // Pieces arrive roughly from left to right, so only the last few can overlap the new one.
    auto first = pieces.size();
    while (first > 0 && pieces[first - 1].x1 > p.x0)
        --first;

    merged.clear();
    auto placed = p.x0; // the new piece is settled up to here
    for (auto i = first; i < pieces.size(); ++i)
    {
        const auto q = pieces[i];
        if (q.x0 < p.x0)
        {
            merged.push_back (part (q, q.x0, p.x0));
        }
        else if (placed < q.x0 && placed < p.x1)
        {
            const auto to = std::min (q.x0, p.x1);
            merged.push_back (part (p, placed, to));
            placed = to;
        }

        const auto from = std::max (q.x0, p.x0);
        const auto to = std::min (q.x1, p.x1);
        if (from < to)
        {
            addOverlap (q, p, from, to);
            placed = to;
        }
        if (q.x1 > p.x1)
            merged.push_back (part (q, std::max (q.x0, p.x1), q.x1));
    }
    if (placed < p.x1)
        merged.push_back (part (p, placed, p.x1));

    pieces.resize (first);
    for (const auto& m : merged)
        if (m.x1 - m.x0 > minPieceWidth)
            pieces.push_back (m);
    // Only the last piece may grow by joining, and only with what runs straight on from it.
    straightFrom = pieces.empty() ? 0 : pieces.size() - 1;
    slopeLow = slopeHigh = pieces.empty() ? 0.0f : pieces.back().slope;
}

// Appends a piece after the last one, extending the last instead where the two continue one
// straight line to within a hundredth of a pixel.
void GrCurveRaster::Envelope::append (Piece p)
{
    if (pieces.size() > straightFrom)
    {
        auto& last = pieces.back();
        const auto low = std::min (slopeLow, p.slope), high = std::max (slopeHigh, p.slope);
        // A chain whose slopes differ by at most d over a length L stays within L × d / 4 of its chord.
        if (p.x0 == last.x1 && std::abs (p.y0 - last.y1) < 1.0e-4f
            && (p.x1 - last.x0) * (high - low) < joinTolerance * 4.0f)
        {
            last = piece (last.x0, last.y0, p.x1, p.y1);
            slopeLow = low;
            slopeHigh = high;
            return;
        }
    }
    pieces.push_back (p);
    straightFrom = pieces.size() - 1;
    slopeLow = slopeHigh = p.slope;
}

// Where two pieces overlap the outer one wins (smaller y on the top side), split where they cross.
void GrCurveRaster::Envelope::addOverlap (const Piece& kept, const Piece& added, float from, float to)
{
    const auto ka = yAt (kept, from), kb = yAt (kept, to);
    const auto aa = yAt (added, from), ab = yAt (added, to);
    // Negative where the added piece lies further out.
    const auto da = top ? aa - ka : ka - aa;
    const auto db = top ? ab - kb : kb - ab;
    if (da >= 0.0f && db >= 0.0f)
    {
        merged.push_back ({ from, ka, to, kb, kept.slope });
    }
    else if (da <= 0.0f && db <= 0.0f)
    {
        merged.push_back ({ from, aa, to, ab, added.slope });
    }
    else
    {
        const auto t = da / (da - db);
        const auto x = from + (to - from) * t;
        const auto y = ka + (kb - ka) * t;
        if (da < 0.0f)
        {
            merged.push_back ({ from, aa, x, y, added.slope });
            merged.push_back ({ x, y, to, kb, kept.slope });
        }
        else
        {
            merged.push_back ({ from, ka, x, y, kept.slope });
            merged.push_back ({ x, y, to, ab, added.slope });
        }
    }
}

//==============================================================================
void GrCurveRaster::segmentsOf (const Polyline& curve)
{
    areaEdge.clear();
    segments.clear();
    for (size_t i = 1; i < curve.size(); ++i)
    {
        const auto a = curve[i - 1], b = curve[i];
        areaEdge.add (between (a, b));
        const auto length = std::sqrt ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        if (length >= 1.0e-6f)
            segments.push_back ({ a, b, { (b.y - a.y) / length, (a.x - b.x) / length } });
    }
}

// The outline of a stroke with curved joints and butt ends: each segment's two offset edges, the
// outer arc of every joint and the two end caps; each side keeps only its outermost boundary. At a
// joint turning less than the chord angle the renderer draws no arc, and the two offset edges meet
// at the miter point instead (within halfWidth × angle² / 8 of the arc): one vertex on each side.
void GrCurveRaster::buildOutline (StrokeState& state, float halfWidth, float yOffset)
{
    auto& top = state.top;
    auto& bottom = state.bottom;
    top.clear();
    bottom.clear();
    if (segments.empty())
        return;

    const juce::Point<float> shift (0.0f, yOffset);
    const auto cap = [&] (juce::Point<float> at, juce::Point<float> normal)
    {
        const auto piece = between (at + normal * halfWidth, at - normal * halfWidth);
        top.add (piece);
        bottom.add (piece);
    };

    const auto chordAngle = std::max (jointChordAngle,
                                      2.0f * std::acos (std::max (0.0f, 1.0f - maxChordBulge / halfWidth)));
    const auto chordCos = std::cos (chordAngle), chordSin = std::sin (chordAngle);

    cap (segments.front().a + shift, segments.front().normal);
    // Where the current segment's offset edges start on each side.
    auto topFrom = segments.front().a + shift + segments.front().normal * halfWidth;
    auto bottomFrom = segments.front().a + shift - segments.front().normal * halfWidth;
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const auto& s = segments[i];
        const auto b = s.b + shift;
        if (i + 1 == segments.size())
        {
            top.add (between (topFrom, b + s.normal * halfWidth));
            bottom.add (between (bottomFrom, b - s.normal * halfWidth));
            break;
        }

        const auto& n0 = s.normal;
        const auto& n1 = segments[i + 1].normal;
        const auto dot = n0.x * n1.x + n0.y * n1.y;
        if (dot >= jointChordCos)
        {
            const auto miter = (n0 + n1) * (halfWidth / (1.0f + dot));
            top.add (between (topFrom, b + miter));
            bottom.add (between (bottomFrom, b - miter));
            topFrom = b + miter;
            bottomFrom = b - miter;
            continue;
        }

        top.add (between (topFrom, b + n0 * halfWidth));
        bottom.add (between (bottomFrom, b - n0 * halfWidth));
        topFrom = b + n1 * halfWidth;
        bottomFrom = b - n1 * halfWidth;

        // The joint's outer side follows an arc around the joint, in chords from the first edge's
        // normal to the second's; on its inner side the offset edges cross and the outermost parts
        // survive. The renderer's chords of 0.1 radians lie within halfWidth / 800 of the arc;
        // chords bulging less than a hundredth of a pixel are as good and, on thin strokes, fewer.
        const auto cross = n0.x * n1.y - n0.y * n1.x;
        auto& side = cross > 0.0f ? top : bottom;
        const auto sign = cross > 0.0f ? 1.0f : -1.0f;
        const auto sn = chordSin * sign;
        const auto end = n1 * sign;
        auto u = n0 * sign;
        auto from = b + u * halfWidth;
        for (;;)
        {
            const juce::Point<float> v (u.x * chordCos - u.y * sn, u.x * sn + u.y * chordCos);
            if ((v.x * end.y - v.y * end.x) * sign <= 0.0f)
                break;
            const auto to = b + v * halfWidth;
            side.add (between (from, to));
            from = to;
            u = v;
        }
        side.add (between (from, b + end * halfWidth));
    }
    cap (segments.back().b + shift, segments.back().normal);
}

void GrCurveRaster::prepareStrokes (const std::vector<Stroke>& strokes, const Shadow* shadow, int height)
{
    strokeStates.resize (strokes.size());
    for (size_t k = 0; k < strokes.size(); ++k)
    {
        auto& state = strokeStates[k];
        const auto& stroke = strokes[k];
        state.top.clear();
        state.bottom.clear();
        if (stroke.width > 0.0f && stroke.colour.getAlpha() != 0)
        {
            // Joining pieces that run straight to within a tolerance moves an edge by at most that
            // much: at this stroke's opacity, less than one step of the 8-bit colour.
            const auto tolerance = 1.0f / (255.0f * stroke.colour.getFloatAlpha());
            state.top.setJoinTolerance (tolerance);
            state.bottom.setJoinTolerance (tolerance);
            buildOutline (state, 0.5f * stroke.width, stroke.yOffset);
        }
        state.shaded[0] = stroke.colour.getPixelARGB();
        if (shadow != nullptr)
        {
            const ShadedPaint paint (state.shaded[0], shadow->shadowColour);
            for (int shadowAlpha = 1; shadowAlpha < 256; ++shadowAlpha)
                state.shaded[static_cast<size_t> (shadowAlpha)] = paint.at (shadowAlpha);
        }
        state.nextTop = state.nextBottom = 0;
        // Kept zeroed between columns: each column clears the rows it wrote.
        state.above.prepare (height);
        state.below.prepare (height);
    }
    area.prepare (height);
}

//==============================================================================
forcedinline float GrCurveRaster::shareBelow (int y, float lo, float hi)
{
    const auto row = static_cast<float> (y);
    if (hi - lo < 1.0e-3f || floorToInt (lo) == floorToInt (hi))
        return juce::jlimit (0.0f, 1.0f, row + 1.0f - 0.5f * (lo + hi));
    const auto span = hi - lo;
    if (row + 1.0f <= lo)
        return 0.0f;
    if (row >= hi)
        return 1.0f;
    if (row < lo)
    {
        const auto d = row + 1.0f - lo;
        return 0.5f * d * d / span;
    }
    if (row + 1.0f > hi)
    {
        const auto e = row + 1.0f - hi;
        return (row + 0.5f - lo - 0.5f * e * e) / span;
    }
    return (row + 0.5f - lo) / span;
}

bool GrCurveRaster::straightAcross (const std::vector<Piece>& pieces, size_t& next, int column, float tolerance,
                                    float& y0, float& y1)
{
    const auto left = static_cast<float> (column);
    const auto right = left + 1.0f;
    const auto count = pieces.size();
    while (next < count && pieces[next].x1 <= left)
        ++next;
    if (next >= count)
        return false;
    const auto* p = pieces.data() + next;
    if (p->x0 > left)
        return false;
    y0 = p->y0 + (left - p->x0) * p->slope;
    if (p->x1 >= right)
    {
        y1 = y0 + p->slope;
        return true;
    }

    // Several pieces: joined end to end, and never further from the chord than the tolerance.
    constexpr int mostJoints = 8;
    std::array<juce::Point<float>, mostJoints> joints;
    auto n = 0;
    const auto* const end = pieces.data() + count;
    for (; p->x1 < right; ++p)
    {
        const auto* following = p + 1;
        if (n == mostJoints || following == end || following->x0 != p->x1 || std::abs (following->y0 - p->y1) > tolerance)
            return false;
        joints[static_cast<size_t> (n++)] = { p->x1, p->y1 };
    }
    y1 = p->y0 + (right - p->x0) * p->slope;
    const auto slope = y1 - y0;
    for (int k = 0; k < n; ++k)
    {
        const auto& joint = joints[static_cast<size_t> (k)];
        if (std::abs (y0 + (joint.x - left) * slope - joint.y) > tolerance)
            return false;
    }
    return true;
}

// The share of each row of one column lying below the curve, left in 'area' for rows
// area.first..last - 1 (rows after lie wholly below). Returns the curve's width in the column.
float GrCurveRaster::coverArea (int x, size_t& next)
{
    area.reset();
    // Mostly the curve runs straight across the column: the shares follow from its two heights.
    float y0, y1;
    auto straightNext = next;
    if (straightAcross (areaEdge.pieces, straightNext, x, areaEdge.getJoinTolerance(), y0, y1))
    {
        const auto lo = std::min (y0, y1), hi = std::max (y0, y1);
        const auto first = floorToInt (lo), last = floorToInt (hi);
        if (first >= 0 && last < area.height)
        {
            next = straightNext;
            for (auto y = first; y <= last; ++y)
                area.values[y] = shareBelow (y, lo, hi);
            area.first = first;
            area.last = last + 1;
            return 1.0f;
        }
    }
    return area.add (areaEdge.pieces, next, x);
}

template<typename Blend>
void GrCurveRaster::forEachStrokeRow (StrokeState& state, int x, int height, Blend&& blend)
{
    auto& above = state.above;
    auto& below = state.below;
    {
        // The common case: each side runs straight across the column (its pieces there keep so
        // close to one line that no pixel would show the difference). A row's share of the stroke
        // is then its share below the top side less its share below the bottom side; the rows
        // between the two sides are covered wholly.
        float t0, t1, b0, b1;
        auto topNext = state.nextTop, bottomNext = state.nextBottom;
        if (straightAcross (state.top.pieces, topNext, x, state.top.getJoinTolerance(), t0, t1)
            && straightAcross (state.bottom.pieces, bottomNext, x, state.bottom.getJoinTolerance(), b0, b1))
        {
            const auto topLo = std::min (t0, t1), topHi = std::max (t0, t1);
            const auto bottomLo = std::min (b0, b1), bottomHi = std::max (b0, b1);
            const auto topFirst = floorToInt (topLo), topLast = floorToInt (topHi);
            const auto bottomFirst = floorToInt (bottomLo), bottomLast = floorToInt (bottomHi);
            if (topFirst >= 0 && bottomLast < height && t0 <= b0 && t1 <= b1)
            {
                state.nextTop = topNext;
                state.nextBottom = bottomNext;
                const auto solidFrom = topLast + 1;
                const auto solidTo = std::max (bottomFirst, solidFrom);
                for (auto y = topFirst; y < solidFrom; ++y)
                {
                    const auto underBottom = y < bottomFirst ? 0.0f : shareBelow (y, bottomLo, bottomHi);
                    blend (y, levelOf (shareBelow (y, topLo, topHi) - underBottom));
                }
                for (auto y = solidFrom; y < solidTo; ++y)
                    blend (y, 255);
                for (auto y = solidTo; y <= bottomLast; ++y)
                    blend (y, levelOf (1.0f - shareBelow (y, bottomLo, bottomHi)));
                return;
            }
        }
    }
    above.reset();
    below.reset();
    const auto width = above.add (state.top.pieces, state.nextTop, x);
    const auto bottomWidth = below.add (state.bottom.pieces, state.nextBottom, x);
    if (width <= 0.0f || bottomWidth <= 0.0f)
    {
        above.clear();
        below.clear();
        return;
    }
    const auto level = levelOf;
    const auto topEnd = above.last; // rows from here lie wholly below the top side
    const auto bottomStart = below.first, bottomEnd = below.last;
    // Rows above the image only carry their shares on; rows below it are cleared unread.
    auto y = above.first;
    for (; y < 0; ++y)
    {
        if (y < topEnd)
            above.take (y);
        if (y >= bottomStart && y < bottomEnd)
            below.take (y);
    }
    const auto topRows = std::min (topEnd, height);
    const auto bothFrom = std::min (topRows, bottomStart);
    for (; y < bothFrom; ++y)
        blend (y, level (above.take (y)));
    for (; y < topRows; ++y)
    {
        const auto v = above.take (y);
        blend (y, level (v - below.take (y)));
    }
    const auto solid = level (width);
    const auto solidEnd = std::min (bottomStart, height);
    for (; y < solidEnd; ++y)
        blend (y, solid);
    y = std::max (y, bottomStart);
    const auto bottomRows = std::min (bottomEnd, height);
    for (; y < bottomRows; ++y)
        blend (y, level (width - below.take (y)));
    if (topEnd > height || bottomEnd > height)
    {
        above.clear();
        below.clear();
    }
    // The steps that fell just after each side's rows.
    above.steps[topEnd] = 0.0f;
    below.steps[bottomEnd] = 0.0f;
}

//==============================================================================
void GrCurveRaster::RunSet::reset (int columns)
{
    width = columns;
    inside.assign (static_cast<size_t> (columns), 0);
    endOf.resize (static_cast<size_t> (columns));
    startOf.resize (static_cast<size_t> (columns));
    starts.clear();
}

void GrCurveRaster::RunSet::add (int x)
{
    const auto column = static_cast<size_t> (x);
    if (inside[column] != 0)
        return;
    const auto left = x > 0 && inside[column - 1] != 0;
    const auto right = x + 1 < width && inside[column + 1] != 0;
    inside[column] = 1;
    const auto start = left ? startOf[column - 1] : x;
    const auto end = right ? endOf[column + 1] : x;
    if (right)
    {
        const auto it = std::lower_bound (starts.begin(), starts.end(), x + 1);
        if (left)
            starts.erase (it);
        else
            *it = x;
    }
    else if (! left)
    {
        starts.insert (std::lower_bound (starts.begin(), starts.end(), x), x);
    }
    endOf[static_cast<size_t> (start)] = end;
    startOf[static_cast<size_t> (end)] = start;
}

// Columns sorted by a row of their own (counting sort); columns with a row outside 0..height-1 are
// left out.
void GrCurveRaster::sortColumnsByRow (const std::vector<int>& rowOf, int height)
{
    rowFirstColumn.assign (static_cast<size_t> (height) + 1, 0);
    for (const auto row : rowOf)
        if (row >= 0 && row < height)
            ++rowFirstColumn[static_cast<size_t> (row) + 1];
    for (size_t y = 1; y < rowFirstColumn.size(); ++y)
        rowFirstColumn[y] += rowFirstColumn[y - 1];
    columnsByRow.resize (static_cast<size_t> (rowFirstColumn.back()));
    fillAt.assign (rowFirstColumn.begin(), rowFirstColumn.end());
    for (size_t x = 0; x < rowOf.size(); ++x)
        if (rowOf[x] >= 0 && rowOf[x] < height)
            columnsByRow[static_cast<size_t> (fillAt[static_cast<size_t> (rowOf[x])]++)] = static_cast<int> (x);
}

//==============================================================================
void GrCurveRaster::Shadow::build (const juce::Image& shadowAlone, int bandRows)
{
    width = shadowAlone.getWidth();
    height = shadowAlone.getHeight();
    bandRows = juce::jlimit (0, height, bandRows);
    const juce::Image::BitmapData pixels (shadowAlone, juce::Image::BitmapData::readOnly);
    alpha.resize (static_cast<size_t> (width * height));
    colour.assign (static_cast<size_t> (width * bandRows * 3), 0);
    inverse.assign (static_cast<size_t> (width * bandRows * 3), 255);
    spanStart.assign (static_cast<size_t> (bandRows), 0);
    spanEnd.assign (static_cast<size_t> (bandRows), 0);
    for (int y = 0; y < height; ++y)
    {
        auto start = width, end = 0;
        for (int x = 0; x < width; ++x)
        {
            const auto& p = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            alpha[static_cast<size_t> (y * width + x)] = p.getAlpha();
            if (y >= bandRows || p.getAlpha() == 0)
                continue;
            start = std::min (start, x);
            end = x + 1;
            const auto at = static_cast<size_t> ((y * width + x) * 3);
            colour[at + juce::PixelRGB::indexR] = p.getRed();
            colour[at + juce::PixelRGB::indexG] = p.getGreen();
            colour[at + juce::PixelRGB::indexB] = p.getBlue();
            for (size_t c = 0; c < 3; ++c)
                inverse[at + c] = static_cast<juce::uint8> (255 - p.getAlpha());
        }
        if (y < bandRows)
        {
            spanStart[static_cast<size_t> (y)] = std::min (start, end);
            spanEnd[static_cast<size_t> (y)] = end;
        }
    }
}

// The renderer's blend of each shadow pixel over the picture: channel + shadow colour, the channel
// scaled by 256 - alpha.
void GrCurveRaster::Shadow::layOver (juce::Image::BitmapData& pixels, int from, int to) const
{
    to = std::min (to, static_cast<int> (spanStart.size()));
    for (auto y = std::max (0, from); y < to; ++y)
    {
        const auto start = spanStart[static_cast<size_t> (y)];
        const auto bytes = (spanEnd[static_cast<size_t> (y)] - start) * 3;
        auto* __restrict p = pixels.getLinePointer (y) + start * 3;
        const auto* __restrict c = colour.data() + (y * width + start) * 3;
        const auto* __restrict inv = inverse.data() + (y * width + start) * 3;
        for (int i = 0; i < bytes; ++i)
            p[i] = static_cast<juce::uint8> (std::min (255u, c[i] + ((p[i] * (inv[i] + 1u)) >> 8)));
    }
}

//==============================================================================
void GrCurveRaster::beginFrame (Target& target)
{
    jassert (target.pixels.pixelStride == 3 && target.shadedBackground.pixelStride == 3
             && target.plainBackground.pixelStride == 3);
    if (frameIsCurrent)
        return;
    const auto rowBytes = static_cast<size_t> (target.pixels.width) * 3;
    for (int y = 0; y < target.pixels.height; ++y)
        std::memcpy (target.pixels.getLinePointer (y), target.shadedBackground.getLinePointer (y), rowBytes);
    freshBelow = true;
    aboveBottom = 0;
    frameIsCurrent = true;
}

void GrCurveRaster::drawBelow (Target& target, const Polyline& curve, const juce::Image::BitmapData& areaImage,
                               int areaTop, const std::vector<Stroke>& strokes, juce::Rectangle<float> band,
                               juce::Colour bandColour)
{
    jassert (areaImage.pixelStride == 3);
    auto& pixels = target.pixels;
    const auto width = pixels.width;
    const auto height = pixels.height;
    const auto stride = pixels.lineStride;
    segmentsOf (curve);
    prepareStrokes (strokes, &target.shadow, height);

    // The area's coverage of every column, and the rows the curve crosses in it.
    areaStart.assign (static_cast<size_t> (width), height);
    areaEnd.assign (static_cast<size_t> (width), height);
    areaLevel.assign (static_cast<size_t> (width), 0);
    areaOffset.assign (static_cast<size_t> (width), 0);
    curveLow.assign (static_cast<size_t> (width), std::numeric_limits<int>::max());
    curveHigh.assign (static_cast<size_t> (width), std::numeric_limits<int>::min());
    areaLevels.clear();
    size_t next = 0;
    for (int x = 0; x < width; ++x)
    {
        const auto columnWidth = coverArea (x, next);
        if (columnWidth <= 0.0f)
            continue;
        const auto c = static_cast<size_t> (x);
        const auto last = std::min (area.last, height);
        const auto first = juce::jlimit (areaTop, height, area.first);
        areaOffset[c] = static_cast<int> (areaLevels.size());
        for (auto y = area.first; y < last; ++y)
        {
            const auto level = levelOf (area.take (y));
            if (y >= first)
                areaLevels.push_back (static_cast<juce::uint8> (level));
        }
        area.clear();
        const auto whole = levelOf (columnWidth);
        areaStart[c] = first;
        areaEnd[c] = std::max (first, last);
        areaLevel[c] = whole;
        if (whole < 255)
        {
            // Where the curve starts or ends inside a column, its whole rows are partial too.
            for (auto y = areaEnd[c]; y < height; ++y)
                areaLevels.push_back (static_cast<juce::uint8> (whole));
            areaEnd[c] = height;
        }
    }

    // The rows the curve crosses in each column, vertical pieces included.
    for (const auto& segment : segments)
    {
        const auto low = floorToInt (std::min (segment.a.y, segment.b.y));
        const auto high = floorToInt (std::max (segment.a.y, segment.b.y)) + 1;
        const auto from = std::max (0, floorToInt (std::min (segment.a.x, segment.b.x)));
        const auto to = std::min (width - 1, floorToInt (std::max (segment.a.x, segment.b.x)));
        for (auto x = from; x <= to; ++x)
        {
            curveLow[static_cast<size_t> (x)] = std::min (curveLow[static_cast<size_t> (x)], low);
            curveHigh[static_cast<size_t> (x)] = std::max (curveHigh[static_cast<size_t> (x)], high);
        }
    }

    // Per column, the rows the strokes can reach this frame: within their reach of the curve in the
    // columns around. Only these and last frame's change; below them the area stays as it was.
    auto reachX = 0.0f, reachY = 0.0f;
    for (const auto& stroke : strokes)
    {
        reachX = std::max (reachX, 0.5f * stroke.width);
        reachY = std::max (reachY, 0.5f * stroke.width + std::abs (stroke.yOffset));
    }
    const auto columnsAround = static_cast<int> (std::ceil (reachX)) + 1;
    const auto rowsAround = static_cast<int> (std::ceil (reachY)) + 1;
    // The band's rows, this frame's and the last's, are kept apart: across the whole width they
    // are a few rows, where folded into each column's range they would stretch it down to them.
    const auto bandFirst = band.isEmpty() ? height : juce::jlimit (0, height, floorToInt (band.getY()));
    const auto bandEnd = band.isEmpty() ? 0 : juce::jlimit (0, height, floorToInt (band.getBottom()) + 1);
    touchedFrom.resize (static_cast<size_t> (width));
    touchedTo.resize (static_cast<size_t> (width));
    if (freshBelow)
    {
        previousFrom.assign (static_cast<size_t> (width), std::min (areaTop, height));
        previousTo.assign (static_cast<size_t> (width), height);
        previousBandFirst = previousBandEnd = 0;
    }
    const auto rowBytes = 3;
    for (int x = 0; x < width; ++x)
    {
        const auto c = static_cast<size_t> (x);
        auto low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
        for (auto n = std::max (0, x - columnsAround); n <= std::min (width - 1, x + columnsAround); ++n)
        {
            low = std::min (low, curveLow[static_cast<size_t> (n)]);
            high = std::max (high, curveHigh[static_cast<size_t> (n)]);
        }
        auto from = low <= high ? juce::jlimit (0, height, low - rowsAround) : height;
        auto to = low <= high ? juce::jlimit (0, height, high + rowsAround + 1) : 0;
        if (areaLevel[c] != 0 && areaLevel[c] < 255)
            to = height;
        touchedFrom[c] = from;
        touchedTo[c] = std::max (from, to);

        // Rebuilt: the shadowed background above the area, the area where it covers wholly; the
        // rows it covers in part are blended below.
        auto* p = pixels.data + x * 3;
        const auto* outside = target.shadedBackground.data + x * 3;
        const auto* inside = areaImage.data + x * 3;
        const auto restoreFrom = std::min (from, previousFrom[c]);
        const auto restoreTo = std::max (touchedTo[c], previousTo[c]);
        for (auto y = restoreFrom; y < restoreTo; ++y)
        {
            const auto* source = (y >= areaEnd[c] && areaLevel[c] == 255 && y >= areaTop)
                                     ? inside + (y - areaTop) * areaImage.lineStride
                                     : outside + y * target.shadedBackground.lineStride;
            std::memcpy (p + y * stride, source, static_cast<size_t> (rowBytes));
        }
    }
    std::swap (previousFrom, touchedFrom);
    std::swap (previousTo, touchedTo);
    freshBelow = false;

    // The band's rows, row by row: the area where it covers wholly, the shadowed background above.
    for (const auto& [first, end] : { std::pair { previousBandFirst, previousBandEnd }, std::pair { bandFirst, bandEnd } })
        for (auto y = std::max (first, 0); y < std::min (end, height); ++y)
        {
            auto* p = pixels.getLinePointer (y);
            const auto* outside = target.shadedBackground.getLinePointer (y);
            const auto* inside = y >= areaTop ? areaImage.getLinePointer (y - areaTop) : nullptr;
            for (int x = 0; x < width; ++x)
            {
                const auto c = static_cast<size_t> (x);
                const auto* source = (inside != nullptr && y >= areaEnd[c] && areaLevel[c] == 255 ? inside : outside)
                                     + x * 3;
                std::memcpy (p + x * 3, source, 3);
            }
        }
    previousBandFirst = bandFirst;
    previousBandEnd = bandEnd;

    // Column by column: the area where it covers in part, then each stroke over it.
    const auto* shadowAlpha = target.shadow.alpha.data();
    for (int x = 0; x < width; ++x)
    {
        const auto c = static_cast<size_t> (x);
        auto* base = pixels.data + x * 3;
        for (auto y = areaStart[c]; y < areaEnd[c]; ++y)
        {
            const auto level = areaLevels[static_cast<size_t> (areaOffset[c] + y - areaStart[c])];
            if (level == 0)
                continue;
            auto& pixel = *reinterpret_cast<juce::PixelRGB*> (base + y * stride);
            const auto& inside = *reinterpret_cast<const juce::PixelRGB*> (areaImage.getLinePointer (y - areaTop) + x * 3);
            if (level >= 255)
                pixel.set (inside);
            else
                pixel.blend (inside, static_cast<juce::uint32> (level));
        }
        const auto* shadowColumn = shadowAlpha + x;
        for (auto& state : strokeStates)
            forEachStrokeRow (state, x, height,
                              [&] (int y, int level)
                              { blendAt (base + y * stride, state.shaded[shadowColumn[y * width]], level); });
    }

    // A plain band across the columns.
    if (band.isEmpty() || bandColour.getAlpha() == 0)
        return;
    const ShadedPaint paint (bandColour.getPixelARGB(), target.shadow.shadowColour);
    const auto overlap = [] (float start, float end, int cell)
    {
        return std::max (0.0f,
                         std::min (end, static_cast<float> (cell + 1)) - std::max (start, static_cast<float> (cell)));
    };
    const auto firstRow = std::max (0, floorToInt (band.getY()));
    const auto lastRow = std::min (height - 1, floorToInt (band.getBottom() - 1.0e-6f));
    const auto firstColumn = std::max (0, floorToInt (band.getX()));
    const auto lastColumn = std::min (width - 1, floorToInt (band.getRight() - 1.0e-6f));
    for (auto y = firstRow; y <= lastRow; ++y)
    {
        const auto rowShare = overlap (band.getY(), band.getBottom(), y);
        for (auto x = firstColumn; x <= lastColumn; ++x)
        {
            const auto edge = x == firstColumn || x == lastColumn;
            const auto share = edge ? rowShare * overlap (band.getX(), band.getRight(), x) : rowShare;
            blendAt (pixels.data + y * stride + x * 3, paint.at (target.shadow.alphaAt (x, y)), levelOf (share));
        }
    }
}

void GrCurveRaster::drawAbove (Target& target, const Polyline& curve, const std::vector<juce::PixelARGB>& rowColours,
                               const std::vector<Stroke>& strokes)
{
    auto& pixels = target.pixels;
    const auto width = pixels.width;
    const auto stride = pixels.lineStride;
    const auto bandRows = static_cast<int> (target.shadow.spanStart.size());
    segmentsOf (curve);
    prepareStrokes (strokes, nullptr, bandRows);

    auto bottom = 0;
    for (const auto& p : areaEdge.pieces)
        bottom = std::max (bottom, floorToInt (std::max (p.y0, p.y1)) + 1);
    for (const auto& state : strokeStates)
        for (const auto& p : state.bottom.pieces)
            bottom = std::max (bottom, floorToInt (std::max (p.y0, p.y1)) + 1);
    bottom = std::min (bottom, bandRows);

    // The band starts plain; rows the last frame touched below it get their shadowed background back.
    const auto rowBytes = static_cast<size_t> (width) * 3;
    for (int y = 0; y < bottom; ++y)
        std::memcpy (pixels.getLinePointer (y), target.plainBackground.getLinePointer (y), rowBytes);
    for (auto y = bottom; y < std::min (aboveBottom, pixels.height); ++y)
        std::memcpy (pixels.getLinePointer (y), target.shadedBackground.getLinePointer (y), rowBytes);
    aboveBottom = bottom;

    // The area per column: whole rows above the curve, partial rows where it crosses them.
    const auto fillRows = std::min (bottom, static_cast<int> (rowColours.size()));
    areaStart.assign (static_cast<size_t> (width), 0);
    areaEnd.assign (static_cast<size_t> (width), 0);
    areaLevel.assign (static_cast<size_t> (width), 0);
    areaOffset.assign (static_cast<size_t> (width), 0);
    areaLevels.clear();
    std::vector<int>& lastWholeRow = columnsWhole;
    lastWholeRow.assign (static_cast<size_t> (width), -1);
    size_t next = 0;
    for (int x = 0; x < width; ++x)
    {
        const auto c = static_cast<size_t> (x);
        const auto columnWidth = coverArea (x, next);
        if (columnWidth <= 0.0f)
            continue;
        const auto whole = levelOf (columnWidth);
        const auto firstPartial = juce::jlimit (0, fillRows, area.first);
        const auto last = std::min (area.last, fillRows);
        areaOffset[c] = static_cast<int> (areaLevels.size());
        areaLevel[c] = whole;
        // Whole pixels of whole columns go in runs below; a part column's rows are all partial.
        const auto start = whole == 255 ? firstPartial : 0;
        if (whole == 255)
            lastWholeRow[c] = firstPartial - 1;
        for (auto y = start; y < firstPartial; ++y)
            areaLevels.push_back (static_cast<juce::uint8> (whole));
        for (auto y = area.first; y < last; ++y)
        {
            const auto level = levelOf (columnWidth - area.take (y));
            if (y >= 0)
                areaLevels.push_back (static_cast<juce::uint8> (level));
        }
        area.clear();
        areaStart[c] = start;
        areaEnd[c] = std::max (firstPartial, last);
    }
    // Bottom row first: the columns wholly covered only grow upwards.
    sortColumnsByRow (lastWholeRow, fillRows);
    runs.reset (width);
    for (auto y = fillRows - 1; y >= 0; --y)
    {
        for (auto i = rowFirstColumn[static_cast<size_t> (y)]; i < rowFirstColumn[static_cast<size_t> (y) + 1]; ++i)
            runs.add (columnsByRow[static_cast<size_t> (i)]);
        auto* row = pixels.getLinePointer (y);
        const auto colour = rowColours[static_cast<size_t> (y)];
        runs.forEachRun ([&] (int start, int end) { blendRun (row + start * 3, end - start, colour); });
    }

    // Column by column: the area where it covers in part, then each stroke over it.
    for (int x = 0; x < width; ++x)
    {
        const auto c = static_cast<size_t> (x);
        auto* base = pixels.data + x * 3;
        for (auto y = areaStart[c]; y < areaEnd[c]; ++y)
            blendAt (base + y * stride, rowColours[static_cast<size_t> (y)],
                     areaLevels[static_cast<size_t> (areaOffset[c] + y - areaStart[c])]);
        for (auto& state : strokeStates)
        {
            const auto plain = state.shaded[0];
            forEachStrokeRow (state, x, bottom, [&] (int y, int level) { blendAt (base + y * stride, plain, level); });
        }
    }

    target.shadow.layOver (pixels, 0, bottom);
}
} // namespace compui
