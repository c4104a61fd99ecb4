#include "pictures/Orientation.h"

#include "pictures/PictureLimits.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lupora::pictures {
namespace {

// Each row of the table as: does x run backwards, does y run backwards, are the axes swapped.
struct Turn {
    bool mirrorX;
    bool mirrorY;
    bool transpose;
};

Turn turnFor(std::uint8_t orientation) {
    switch (orientation) {
        case 2:
            return {true, false, false};
        case 3:
            return {true, true, false};
        case 4:
            return {false, true, false};
        case 5:
            return {false, false, true};
        case 6:
            return {false, true, true};
        case 7:
            return {true, true, true};
        case 8:
            return {true, false, true};
        default:
            return {false, false, false};
    }
}

QRgb* rowOf(uchar* base, qsizetype stride, int y) {
    return reinterpret_cast<QRgb*>(base + stride * y);
}

// Rows stay rows: each is copied, reversed for a left-right mirror, to its upright row.
void placeRows(const QRgb* const* rows, int firstRow, int count, QSize stored, Turn turn,
               uchar* base, qsizetype stride) {
    const int w = stored.width();
    for (int i = 0; i < count; ++i) {
        const int y = firstRow + i;
        QRgb* to = rowOf(base, stride, turn.mirrorY ? stored.height() - 1 - y : y);
        if (turn.mirrorX) {
            std::reverse_copy(rows[i], rows[i] + w, to);
        } else {
            std::memcpy(to, rows[i], static_cast<std::size_t>(w) * sizeof(QRgb));
        }
    }
}

// Rows become columns: stored column x is upright row x (or W-1-x), and the band's rows fill a
// run of adjacent pixels of that row. Going column by column keeps every write to one short
// run per upright row and every read streaming along the band's rows.
void placeColumns(const QRgb* const* rows, int firstRow, int count, QSize stored, Turn turn,
                  uchar* base, qsizetype stride) {
    constexpr int kGroup = 8;
    const int w = stored.width();
    const int h = stored.height();
    for (int i0 = 0; i0 < count; i0 += kGroup) {
        const int n = std::min(kGroup, count - i0);
        std::array<const QRgb*, kGroup> from{};
        for (int i = 0; i < n; ++i) {
            from[i] = rows[i0 + i];
        }
        const int y0 = firstRow + i0;
        for (int x = 0; x < w; ++x) {
            QRgb* to = rowOf(base, stride, turn.mirrorX ? w - 1 - x : x);
            if (turn.mirrorY) {
                QRgb* run = to + (h - 1 - y0);
                for (int i = 0; i < n; ++i) {
                    run[-i] = from[i][x];
                }
            } else {
                QRgb* run = to + y0;
                for (int i = 0; i < n; ++i) {
                    run[i] = from[i][x];
                }
            }
        }
    }
}

}  // namespace

bool isUpright(std::uint8_t orientation) {
    return orientation < 2 || orientation > 8;
}

QSize uprightSize(QSize stored, std::uint8_t orientation) {
    return turnFor(orientation).transpose ? stored.transposed() : stored;
}

void placeStoredRows(const QRgb* const* rows, int firstRow, int count, QSize stored,
                     std::uint8_t orientation, QImage& upright) {
    const Turn turn = turnFor(orientation);
    uchar* base = upright.bits();
    const qsizetype stride = upright.bytesPerLine();
    if (turn.transpose) {
        placeColumns(rows, firstRow, count, stored, turn, base, stride);
    } else {
        placeRows(rows, firstRow, count, stored, turn, base, stride);
    }
}

QImage toUpright(const QImage& stored, std::uint8_t orientation) {
    QImage source = stored.convertToFormat(QImage::Format_RGB32);
    if (isUpright(orientation) || source.isNull()) {
        return source;
    }
    const QSize size = uprightSize(source.size(), orientation);
    QImage upright = allocatePicture(size.width(), size.height());
    constexpr int kBand = 64;
    std::array<const QRgb*, kBand> rows{};
    for (int y0 = 0; y0 < source.height(); y0 += kBand) {
        const int n = std::min(kBand, source.height() - y0);
        for (int i = 0; i < n; ++i) {
            rows[i] = reinterpret_cast<const QRgb*>(source.constScanLine(y0 + i));
        }
        placeStoredRows(rows.data(), y0, n, source.size(), orientation, upright);
    }
    return upright;
}

}  // namespace lupora::pictures
