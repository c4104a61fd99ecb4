#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace lupora::pictures {

// What the codec warned of while it decoded the pixels: the data ends before the picture does,
// or some of it is corrupt. Rows are the file's own rows, counted before the picture is turned.
struct JpegDamage {
    bool truncated = false;  // the file stops early (otherwise its data is corrupt)
    int firstRow = 0;        // the first row that may be missing or damaged
    int rows = 0;            // rows from firstRow to the end: missing or damaged
    int height = 0;          // rows in the file's picture
};

// Decodes the JPEG file at `path` and turns it upright by `orientation` (see Orientation.h)
// while decoding, straight into a 32-bit picture. Colour, greyscale and CMYK files give a
// colour picture; a damaged file gives what the codec can read of it, and `damage`, when given,
// says what the codec warned of (rows 0 when it warned of nothing). Throws a PictureError when
// the file cannot be read, is no JPEG ("Erreur JPEG #n"), or is too large.
QImage decodeJpeg(const QString& path, std::uint8_t orientation, JpegDamage* damage = nullptr);

// Whether a file's content starts like a JPEG stream, whatever its name.
bool looksLikeJpeg(const QString& path);

}  // namespace lupora::pictures
