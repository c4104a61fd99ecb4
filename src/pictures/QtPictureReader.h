#pragma once

#include "pictures/PictureFormat.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace lupora::pictures {

// Reads a PNG, TIFF, WebP or BMP file with Qt's image readers, as stored (not turned by any
// orientation: the caller turns it once, by the metadata), into an opaque 32-bit picture with
// transparency laid on white. The size the file announces is checked before any pixel is
// decoded. Throws a PictureError: the size limit's text, a French text naming the format for a
// file the reader cannot decode, or the text for memory that cannot be had.
QImage readWithQt(const QString& path, PictureFormat format);

// The size a PNG, TIFF, WebP or BMP file announces in its header; invalid when the header
// cannot be read.
QSize qtAnnouncedSize(const QString& path, PictureFormat format);

}  // namespace lupora::pictures
