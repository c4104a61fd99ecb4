#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>

#include <functional>

namespace lupora::pictures {

// Fills `band` (32-bit, the picture's width, some rows high) with the picture's rows from
// `firstRow` on; rows below the picture's last are not used.
using BandPainter = std::function<void(int firstRow, QImage& band)>;

// Writes a picture of `size` to `out` as a baseline JFIF JPEG, quality 90 on the libjpeg
// scale, chroma subsampled 4:2:0, with no metadata. The picture is asked for band by band
// from the top, so it never has to exist whole. Throws a PictureError when the picture is
// larger than JPEG allows, on a codec error, and when `out` refuses the data.
void encodeJpeg(QSize size, const BandPainter& paint, QIODevice& out);

// The same for a picture in memory; 32-bit pictures go to the codec as they are.
void encodeJpeg(const QImage& picture, QIODevice& out);

}  // namespace lupora::pictures
