/*
 * Turns a picture into an opaque one by writing row after row into a newly allocated result. The
 * two 32-bit formats with straight or no alpha are read in place, while other formats go through
 * small converted bands. An empty picture is refused by allocatePicture before a row is touched.
 */
#include "pictures/OnWhite.h"

#include "pictures/PictureLimits.h"

#include <algorithm>

namespace lupora::pictures {
namespace {

// Rows converted at a time from formats other than 32 bits: the picture is not converted whole,
// which would hold a third copy of it.
constexpr int kBand = 64;

// Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127, a mid grey; at alpha 0 any colour
// gives 255. qRgb sets the alpha byte to 255.
void layRow(const QRgb* from, QRgb* to, int width) {
    for (int x = 0; x < width; ++x) {
        const QRgb p = from[x];
        const int a = qAlpha(p);
        to[x] = a == 255
                    ? p
                    : qRgb(overWhite(qRed(p), a), overWhite(qGreen(p), a), overWhite(qBlue(p), a));
    }
}

// Format_RGB32 does not guarantee its top byte, so it is forced to 255 here.
void opaqueRow(const QRgb* from, QRgb* to, int width) {
    for (int x = 0; x < width; ++x) {
        to[x] = from[x] | 0xFF000000u;
    }
}

}  // namespace

QImage onWhite(const QImage& picture) {
    const int width = picture.width();
    QImage result = allocatePicture(width, picture.height());
    const auto target = [&](int y) { return reinterpret_cast<QRgb*>(result.scanLine(y)); };
    if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32) {
        const bool alpha = picture.format() == QImage::Format_ARGB32;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            alpha ? layRow(from, target(y), width) : opaqueRow(from, target(y), width);
        }
        return result;
    }
    for (int y0 = 0; y0 < picture.height(); y0 += kBand) {
        const int rows = std::min(kBand, picture.height() - y0);
        // ARGB32 has straight alpha, which overWhite needs; premultiplied levels would come out
        // too light.
        const QImage band = picture.copy(0, y0, width, rows).convertToFormat(QImage::Format_ARGB32);
        if (band.isNull()) {
            refuseForMemory(width, picture.height());
        }
        for (int i = 0; i < rows; ++i) {
            layRow(reinterpret_cast<const QRgb*>(band.constScanLine(i)), target(y0 + i), width);
        }
    }
    return result;
}

}  // namespace lupora::pictures
