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
// The picture is asked for band by band, so it never has to exist whole; a large one is
// painted on several threads at once (see encodeJpegInStrips). Throws a
// PictureError when the picture is larger than JPEG allows, on a codec error, and when `out`
// refuses the data.
//
// A picture whose pixels come in from the top while it is encoded (a photo being decoded) says
// how: the bands that can be painted first are then asked for first, and a core is left to
// whatever brings the rows while they come.
struct IncomingRows {
    // How many rows from the top the bands [firstRow, lastRow) read.
    std::function<int(int firstRow, int lastRow)> read;
    // How many rows from the top are in now.
    std::function<int()> in;
};
void encodeJpeg(QSize size, const BandPainter& paint, QIODevice& out,
                const JpegSettings& settings = {}, const IncomingRows& incoming = {});

// The same written as strips of `stripRows` rows (a multiple of 16) encoded at once on the
// program's workers, each painted band by band, then joined: the bytes are those of one encoder
// going from top to bottom. Bands are asked for on several threads at once, each once; a paint
// that throws ends the encoding with its failure, after the strips being painted are done.
// encodeJpeg() takes this way for large pictures when there are cores to share them.
void encodeJpegInStrips(QSize size, const BandPainter& paint, QIODevice& out,
                        const JpegSettings& settings, int stripRows,
                        const IncomingRows& incoming = {});

// The strips' height encodeJpeg() takes for a picture of `size` on this machine, or 0 when it
// encodes it on one thread.
int jpegStripRows(QSize size);

// The same for a picture in memory; 32-bit pictures go to the codec as they are.
void encodeJpeg(const QImage& picture, QIODevice& out, const JpegSettings& settings = {});

}  // namespace lupora::pictures
