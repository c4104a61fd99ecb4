#pragma once

#include "platform/Colour.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

namespace lupora::platform {

// A rectangle of canvas pixels: left and top inclusive, right and bottom exclusive.
// Coordinates are 64-bit: positions scaled from stored 32-bit values can exceed 32 bits.
struct Rect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    std::int64_t width() const { return right - left; }
    std::int64_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    Rect intersected(const Rect& other) const;
    bool operator==(const Rect&) const = default;
};

// A run of pixels of one canvas row, both ends inclusive.
struct RowRun {
    std::int64_t y = 0;
    std::int64_t left = 0;
    std::int64_t right = 0;
};

enum class BrushStyle { Solid, Clear };

struct PenState {
    Colour colour = clBlack;
    int width = 1;
};

struct BrushState {
    BrushStyle style = BrushStyle::Solid;
    Colour colour = clWhite;
};

// A drawing surface over a 32-bit QImage with a pen, a brush and a current position, and the
// drawing operations the composition needs, each with exact pixel semantics:
//
// - ellipse(x1, y1, x2, y2) covers the pixels whose centres lie in the closed ellipse inscribed
//   in the pixels x1..x2-1, y1..y2-1 (the right and bottom edges are not part of the figure).
//   With a 1-pixel pen the outline is the border of that set (its pixels with a 4-neighbour
//   outside it); a pen of width w is centred on it: the set for the box grown by (w-1)/2 on
//   every side, less the inside of the set for the box shrunk by as much. A solid brush fills
//   the set under the outline. A reversed rectangle is normalised; an empty one draws nothing.
// - moveTo/lineTo: a 1-pixel line is the classic digital line from the current position
//   towards (x, y), the end point itself not painted. A wider pen paints every pixel whose
//   centre lies within w/2 of the segment (round ends).
// - stretchDraw scales without smoothing: each destination pixel takes the source pixel under
//   its centre (see NearestScaling).
//
// Canvas pixel (x, y) is pixel (x - originX, y - originY) of the target image, so a small image
// can stand for one region of a large canvas; every operation is clipped to the target and to
// the clip rectangle, and costs in proportion to what it paints there, however far its figure
// extends.
class Canvas {
  public:
    explicit Canvas(QImage& target, std::int64_t originX = 0, std::int64_t originY = 0);

    PenState pen;
    BrushState brush;

    // Restricts painting to a part of the canvas (in canvas coordinates).
    void setClip(const Rect& clip);
    const Rect& clip() const { return clip_; }

    void ellipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void moveTo(std::int64_t x, std::int64_t y);
    void lineTo(std::int64_t x, std::int64_t y);
    void stretchDraw(const Rect& dest, const QImage& graphic);
    // The same, leaving out the given runs (sorted by row, then column, not overlapping): a
    // caller that will paint them over opaquely saves their cost.
    void stretchDraw(const Rect& dest, const QImage& graphic, std::span<const RowRun> leaveOut);
    // The same, each pixel darkened as it is copied (darkenedPixel by `keep`, 256: as it is) but
    // in the runs `asIs` (sorted and apart as `leaveOut` is), copied as they are.
    void stretchDraw(const Rect& dest, const QImage& graphic, std::span<const RowRun> leaveOut,
                     std::uint32_t keep, std::span<const RowRun> asIs = {});

    // Direct access for routines that write pixels themselves: where canvas (0, 0) lies in the
    // image. scanLine(y) is the image row of canvas row y; canvas pixel x of it is at index
    // x - originX(). Only rows and columns inside clip() may be written.
    std::int64_t originX() const { return originX_; }
    std::int64_t originY() const { return originY_; }
    QRgb* scanLine(std::int64_t canvasY);

    // Paints pixels left to right (inclusive) of row y in `pixel`, within the clip.
    void fillRowSpan(std::int64_t y, std::int64_t left, std::int64_t right, QRgb pixel);

  private:
    void drawWideLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width,
                      QRgb pixel);

    QImage& target_;
    std::int64_t originX_;
    std::int64_t originY_;
    Rect bounds_;
    Rect clip_;
    std::int64_t penX_ = 0;
    std::int64_t penY_ = 0;
};

// An opaque pixel with each channel times keep / 256, rounded; keep within 0..256.
inline QRgb darkenedPixel(QRgb pixel, std::uint32_t keep) {
    const std::uint32_t redBlue = (((pixel & 0x00FF00FFu) * keep + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t green = (((pixel >> 8) & 0x000000FFu) * keep + 0x80u) & 0x0000FF00u;
    return 0xFF000000u | redBlue | green;
}

// darkenedPixel over `count` pixels of `from` into `to` (which may be `from`), several pixels
// at a time.
void darkenRow(const QRgb* from, QRgb* to, std::int64_t count, std::uint32_t keep);

// The picture itself when it has 32-bit pixels, else a 32-bit copy of it kept in `holder`.
const QImage& as32Bit(const QImage& in, QImage& holder);

// floor(a / b) for b > 0, also for negative a.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Which source index a destination index takes when `destSize` pixels show `sourceSize`
// source pixels without smoothing: the one under the destination pixel's centre, counted from
// the source start. Negative source sizes mirror; a source size of 0 gives 0.
inline std::int64_t nearestSourceIndex(std::int64_t destIndex, std::int64_t destSize,
                                       std::int64_t sourceSize) {
    const __int128 num = static_cast<__int128>(2 * destIndex + 1) * sourceSize;
    const __int128 den = static_cast<__int128>(2) * destSize;
    __int128 q = num / den;
    if (num % den != 0 && (num < 0) != (den < 0)) {
        --q;
    }
    return static_cast<std::int64_t>(q);
}

// nearestSourceIndex for the destination indices first .. first + count - 1 in turn, without a
// division per index: calls out(k, index) for k from 0 to count - 1.
template <typename Out>
void forEachNearestSourceIndex(std::int64_t first, std::int64_t count, std::int64_t destSize,
                               std::int64_t sourceSize, Out&& out) {
    if (count <= 0) {
        return;
    }
    // index(i) = floor((2i + 1) S / 2D); each step adds 2S to the numerator.
    const __int128 den = static_cast<__int128>(2) * destSize;
    __int128 num = static_cast<__int128>(2 * first + 1) * sourceSize;
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    const __int128 step = static_cast<__int128>(2) * sourceSize;
    __int128 stepQ = step / den;
    __int128 stepR = step % den;
    if (stepR < 0) {
        stepR += den;
        --stepQ;
    }
    for (std::int64_t k = 0; k < count; ++k) {
        out(k, static_cast<std::int64_t>(q));
        q += stepQ;
        r += stepR;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
}

// A source rectangle of a 32-bit picture shown over a destination rectangle of a canvas without
// smoothing: each destination pixel takes the source pixel under its centre, black where that
// lies beyond the picture, or with `repeatEdges` the picture's nearest edge pixel. A source
// rectangle of size 0 repeats its corner pixel; a negative size mirrors. The source columns of the
// visible destination columns are stepped once, then each row is copied through them.
//
// The canvas's stretchDraw and the composition's discs both scale this way and differ only in
// what becomes of each source pixel (a disc leaves out its transparent colour), so the caller
// says that with `put`; being a template argument, it is inlined into the copy loop.
class NearestScaling {
  public:
    // `visibleLeft` and `visibleRight` (exclusive) bound the destination columns that rows will
    // be copied in; they lie within the destination rectangle.
    NearestScaling(const QImage& source, const Rect& dest, const Rect& sourceRect,
                   std::int64_t visibleLeft, std::int64_t visibleRight, bool repeatEdges = false);

    // The source row that destination row y shows, or null when it lies beyond the picture.
    const QRgb* sourceRow(std::int64_t y) const;
    // sourceRow for the destination rows top to bottom - 1 in turn, stepped without a division
    // per row.
    std::vector<const QRgb*> sourceRows(std::int64_t top, std::int64_t bottom) const;
    // Asks the processor to bring into its cache the pixels of `from` (from sourceRow) that a
    // row of the visible columns reads, ahead of copying it.
    void prefetchRow(const QRgb* from) const;

    // Destination columns left to right - 1 of a row showing `from` (from sourceRow): calls
    // put(to[i], pixel) with the source pixel of column left + i, black beyond the picture.
    template <typename Put>
    void copyRow(const QRgb* from, std::int64_t left, std::int64_t right, QRgb* to,
                 Put&& put) const {
        constexpr QRgb kBeyond = 0xFF000000u;
        const std::int64_t count = right - left;
        if (from == nullptr) {
            for (std::int64_t i = 0; i < count; ++i) {
                put(to[i], kBeyond);
            }
            return;
        }
        const int* column = columns_.data() + (left - visibleLeft_);
        if (allInside_) {
            for (std::int64_t i = 0; i < count; ++i) {
                put(to[i], from[column[i]]);
            }
        } else {
            for (std::int64_t i = 0; i < count; ++i) {
                put(to[i], column[i] >= 0 ? from[column[i]] : kBeyond);
            }
        }
    }

  private:
    const QImage& source_;
    Rect dest_;
    Rect sourceRect_;
    std::int64_t visibleLeft_;
    bool repeatEdges_;
    std::vector<int> columns_;  // source column of each visible column, -1 beyond the picture
    bool allInside_ = true;
};

// Where row `y` meets the capsule of radius `radius` around the segment (x0, y0)-(x1, y1): the
// hull of where the row meets the two end discs and the band between them, in double. False
// when the row misses the capsule.
bool capsuleRowSpan(double x0, double y0, double x1, double y1, double radius, double y, double& lo,
                    double& hi);

}  // namespace lupora::platform
