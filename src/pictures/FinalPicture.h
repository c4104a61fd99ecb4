#pragma once

#include "document/Document.h"
#include "pictures/JpegEncoder.h"
#include "pictures/SaveOptions.h"
#include "render/Composition.h"

#include <QIODevice>
#include <QImage>
#include <QString>

#include <functional>

namespace lupora::pictures {

// The final picture is the work (render::drawWork: the scene without the markers of a callout
// being entered) composed at ratio 1 over the whole background with the work's outline, on a
// fresh canvas (default pen and brush). A band of it: `band` receives the rows from `firstRow`
// on, exactly as they are in the whole composition.
void composeFinalBand(const document::Work& work, int firstRow, QImage& band,
                      const render::RenderOptions& options = {});

// The whole final picture at once.
QImage composeFinalPicture(const document::Work& work, const render::RenderOptions& options = {});

// Writes the final picture at `path`, completely or not at all (see writeFileAtomically), in
// the format, quality, rendering and metadata of `options`: by default the exact rendering as a
// JPEG of quality 90, or the format the name's extension asks for, carrying the metadata of the
// photo the background was opened from (the work's metadata). A JPEG is composed band by band as
// the encoder asks, so that neither a second picture-sized buffer nor its first-touch cost is
// needed; the other formats are composed whole, then encoded. Throws a PictureError for a quality
// outside 1 to 100, a picture the format cannot hold, and any failure to write.
//
// A background still being decoded from the top by `decoding` is waited for, part by part, as
// far down as the next part to compose reads; the decoding's failure ends the writing.
class UprightJpegReading;
void writeFinalPicture(const document::Work& work, const QString& path,
                       const SaveOptions& options = {},
                       const UprightJpegReading* decoding = nullptr);

// A picture encoded as `format` (any but JPEG) to `out`, carrying `metadata` where the format
// can. `quality` is lossy WebP's. A PNG gets what `pngChunks` writes just before its end chunk.
void encodePicture(const QImage& picture, SaveFormat format, int quality,
                   const MetadataBlocks& metadata, QIODevice& out,
                   const std::function<void(QIODevice&)>& pngChunks = {});

// Writes a file in place of any file at `path`, completely or not at all: `write` fills a
// temporary file in the same folder, which replaces the target only once it is complete and on
// disk. When `write` throws, or the file cannot be made or committed, the temporary file is
// removed, a file already at `path` keeps its content, and the failure goes on (a PictureError
// naming the file for the last two).
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);

// Writes a JPEG file in place of any file at `path`, completely or not at all: the data go
// to a temporary file in the same folder, which replaces the target only once it is complete
// and on disk. On failure the temporary file is removed, a file already at `path` keeps its
// content, and a PictureError is thrown.
void writeJpegFile(const QString& path, QSize size, const BandPainter& paint);
void writeJpegFile(const QString& path, const QImage& picture);

}  // namespace lupora::pictures
