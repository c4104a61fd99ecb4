#pragma once

#include "pictures/PictureFormat.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace lupora::pictures {

// Decodes the primary picture of a HEIC, HEIF or AVIF file with libheif, upright by the file's
// own rotation, mirror and crop (its 'irot', 'imir' and 'clap' properties, applied once while
// decoding), into an opaque 32-bit picture with transparency laid on white. An EXIF orientation
// inside such a file is not applied: HEIF readers ignore it, since the file's properties already
// say how the picture stands. Both the upright size and the size of the coded picture are
// checked before any pixel is decoded. Throws a PictureError: the size limit's text, a French
// text naming the format for a file that cannot be decoded, or the text for memory that cannot
// be had.
QImage decodeHeif(const QString& path, PictureFormat format);

// The upright size of the primary picture that a HEIC, HEIF or AVIF file announces; invalid
// when its header cannot be read.
QSize heifAnnouncedSize(const QString& path);

}  // namespace lupora::pictures
