#pragma once

#include "document/Document.h"
#include "pictures/SaveOptions.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace lupora::pictures {

// The metadata of the file at `path`, read by its content whatever its name; null when it has
// none or cannot be read (a damaged block of metadata is no reason to refuse a photo). The work
// carries them with the background opened from that file.
std::shared_ptr<const document::PhotoMetadata> readSourceMetadata(const QString& path);

// The blocks a saved picture of `size` carries, made from the photo's metadata by `choice`:
// `exif` a TIFF-structured EXIF block (what follows "Exif\0\0" in a JPEG), `xmp` an XMP packet,
// `icc` an ICC profile; each empty when there is nothing to carry.
struct MetadataBlocks {
    QByteArray exif;
    QByteArray xmp;
    QByteArray icc;

    bool empty() const { return exif.isEmpty() && xmp.isEmpty() && icc.isEmpty(); }
};
MetadataBlocks metadataBlocks(const document::PhotoMetadata* source, QSize size,
                              MetadataChoice choice);

// Puts the blocks into an encoded PNG, WebP or TIFF file of a picture of `size`, held in memory.
// Throws a PictureError when the file cannot be rewritten.
void embedMetadata(QByteArray& file, const MetadataBlocks& blocks, QSize size);

}  // namespace lupora::pictures
