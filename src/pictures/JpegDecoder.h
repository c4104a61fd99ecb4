#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace lupora::pictures {

// Decodes the JPEG file at `path` and turns it upright by `orientation` (see Orientation.h)
// while decoding, straight into a 32-bit picture. Colour, greyscale and CMYK files give a
// colour picture; a damaged file gives what the codec can read of it. Throws a PictureError
// when the file cannot be read, is no JPEG ("Erreur JPEG #n"), or is too large.
QImage decodeJpeg(const QString& path, std::uint8_t orientation);

// Whether a file's content starts like a JPEG stream, whatever its name.
bool looksLikeJpeg(const QString& path);

}  // namespace lupora::pictures
