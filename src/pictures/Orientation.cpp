#include "pictures/Orientation.h"

#include "pictures/PictureLimits.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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

// Stored pixel (x, firstRow + i) of a band goes to upright row x (or W-1-x), column firstRow + i
// (or H-1-firstRow-i). One pixel at a time, for the edges of the band that the 4 x 4 blocks
// below do not cover.
void placeColumnsOneByOne(const QRgb* const* rows, int firstRow, int i0, int i1, int x0, int x1,
                          QSize stored, Turn turn, uchar* base, qsizetype stride) {
    const int w = stored.width();
    const int h = stored.height();
    for (int x = x0; x < x1; ++x) {
        QRgb* to = rowOf(base, stride, turn.mirrorX ? w - 1 - x : x);
        for (int i = i0; i < i1; ++i) {
            const int y = firstRow + i;
            to[turn.mirrorY ? h - 1 - y : y] = rows[i][x];
        }
    }
}

#if defined(__SSE2__)
// Rows become columns, 4 x 4 pixels at a time: four stored rows are read four pixels each,
// turned in registers, and written as four runs of four pixels into four upright rows. Going
// through the band column block by column block writes each upright row once per band, in one
// run as long as the band is high, while the band's rows are read in order.
void placeColumns(const QRgb* const* rows, int firstRow, int count, QSize stored, Turn turn,
                  uchar* base, qsizetype stride) {
    const int w = stored.width();
    const int h = stored.height();
    const int fullRows = count / 4 * 4;
    const int fullColumns = w / 4 * 4;
    for (int x = 0; x < fullColumns; x += 4) {
        QRgb* to[4];
        for (int j = 0; j < 4; ++j) {
            to[j] = rowOf(base, stride, turn.mirrorX ? w - 1 - (x + j) : x + j);
        }
        // Upright runs are filled left to right: a band that lands mirrored goes last row first.
        for (int k = 0; k < fullRows; k += 4) {
            const int i = turn.mirrorY ? fullRows - 4 - k : k;
            __m128 r0 = _mm_loadu_ps(reinterpret_cast<const float*>(rows[i] + x));
            __m128 r1 = _mm_loadu_ps(reinterpret_cast<const float*>(rows[i + 1] + x));
            __m128 r2 = _mm_loadu_ps(reinterpret_cast<const float*>(rows[i + 2] + x));
            __m128 r3 = _mm_loadu_ps(reinterpret_cast<const float*>(rows[i + 3] + x));
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            const int y = firstRow + i;
            int column = y;
            if (turn.mirrorY) {
                // The run goes right to left: reverse each column of four.
                constexpr int kReverse = _MM_SHUFFLE(0, 1, 2, 3);
                r0 = _mm_shuffle_ps(r0, r0, kReverse);
                r1 = _mm_shuffle_ps(r1, r1, kReverse);
                r2 = _mm_shuffle_ps(r2, r2, kReverse);
                r3 = _mm_shuffle_ps(r3, r3, kReverse);
                column = h - 1 - (y + 3);
            }
            _mm_storeu_ps(reinterpret_cast<float*>(to[0] + column), r0);
            _mm_storeu_ps(reinterpret_cast<float*>(to[1] + column), r1);
            _mm_storeu_ps(reinterpret_cast<float*>(to[2] + column), r2);
            _mm_storeu_ps(reinterpret_cast<float*>(to[3] + column), r3);
        }
    }
    placeColumnsOneByOne(rows, firstRow, fullRows, count, 0, fullColumns, stored, turn, base,
                         stride);
    placeColumnsOneByOne(rows, firstRow, 0, count, fullColumns, w, stored, turn, base, stride);
}
#else
void placeColumns(const QRgb* const* rows, int firstRow, int count, QSize stored, Turn turn,
                  uchar* base, qsizetype stride) {
    placeColumnsOneByOne(rows, firstRow, 0, count, 0, stored.width(), stored, turn, base, stride);
}
#endif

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
