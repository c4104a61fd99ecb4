#pragma once

#include "pictures/SourceMetadata.h"

#include <QIODevice>
#include <QImage>
#include <QSize>

#include <functional>

namespace lupora::pictures {

// Fills `band` (32-bit, the picture's width, some rows high) with the picture's rows from
// `firstRow` on; rows below the picture's last are not used.
using BandPainter = std::function<void(int firstRow, QImage& band)>;

// How a JPEG is written: its quality on the libjpeg scale (1 to 100), and the metadata it
// carries after its JFIF header (EXIF and XMP in APP1 segments, the ICC profile in APP2).
struct JpegSettings {
    int quality = 90;
    MetadataBlocks metadata;
};

// Writes a picture of `size` to `out` as a baseline JFIF JPEG, quality 90 on the libjpeg
// scale unless told otherwise, chroma subsampled 4:2:0, with no metadata unless given some.
// The picture is asked for band by band from the top, so it never has to exist whole. Throws a
// PictureError when the picture is larger than JPEG allows, on a codec error, and when `out`
// refuses the data.
void encodeJpeg(QSize size, const BandPainter& paint, QIODevice& out,
                const JpegSettings& settings = {});

// The same for a picture in memory; 32-bit pictures go to the codec as they are.
void encodeJpeg(const QImage& picture, QIODevice& out, const JpegSettings& settings = {});

}  // namespace lupora::pictures
