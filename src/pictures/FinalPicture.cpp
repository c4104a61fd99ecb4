/*
 * Composes a work over its background and writes the result to a file in the format the options
 * and path call for. JPEG bands are composed as the encoder asks for them, SVG and PDF go to the
 * vector writer, and the other formats are composed whole and then encoded. Both raster routes
 * draw through composeFinalBand, and the files go out through writeFileAtomically, so an exception
 * while writing leaves the target untouched. If the background is still being decoded, the rows a
 * step reads must be waited for before that step draws.
 */
#include "pictures/FinalPicture.h"

#include "pictures/ExifJpegRotate.h"
#include "pictures/FileChecks.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"
#include "pictures/VectorPicture.h"
#include "platform/Bmp.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>

#include <algorithm>
#include <optional>

namespace lupora::pictures {

// Only failures to create or commit the file are reworded here; what `write` throws reaches the
// caller unchanged. A normal return from `write` leads straight to the commit, so it must throw to
// report an incomplete file.
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write) {
    // Optional, so that the file can be made inside the try block and still outlive it.
    std::optional<platform::AtomicFile> file;
    try {
        file.emplace(path);
    } catch (const platform::Failure&) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "Impossible de créer le fichier « %1 ».")
                .arg(displayPath(path)));
    }
    // An exception from here on leaves the file uncommitted: its temporary file goes and the
    // target keeps its old content.
    write(file->device());
    try {
        file->commit();
    } catch (const platform::Failure&) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "Impossible d'enregistrer le fichier « %1 ».")
                .arg(displayPath(path)));
    }
}

void composeFinalBand(const document::Work& work, int firstRow, QImage& band,
                      const render::RenderOptions& options) {
    // The canvas starts at picture row `firstRow`: with `firstRow` 64, picture row 70 lands on row
    // 6 of the band.
    platform::Canvas canvas(band, 0, firstRow);
    render::drawWork(work, canvas, 1.0, work.outline, options);
}

QImage composeFinalPicture(const document::Work& work, const render::RenderOptions& options) {
    QImage picture = allocatePicture(work.background.width(), work.background.height());
    composeFinalBand(work, 0, picture, options);
    return picture;
}

// The encoded bytes are held in memory, since the metadata is inserted into a finished file. A
// format without a branch here comes out as PNG, so callers must handle JPEG, SVG and PDF
// themselves.
void encodePicture(const QImage& picture, SaveFormat format, int quality,
                   const MetadataBlocks& metadata, QIODevice& out,
                   const std::function<void(QIODevice&)>& pngChunks) {
    const auto refused = [](const char* name) {
        return PictureError(
            QCoreApplication::translate("Pictures", "Impossible d'écrire l'image au format %1.")
                .arg(QLatin1String(name)));
    };
    // BMP goes straight to `out`, so `metadata` and `pngChunks` have no effect on it.
    if (format == SaveFormat::Bmp) {
        platform::writeBmp(picture, out);
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const char* name = "PNG";
    const char* writerName = "png";
    if (format == SaveFormat::Webp || format == SaveFormat::WebpLossless) {
        // The WebP format holds at most 16383 pixels a side.
        constexpr int kMaxWebpSide = 16383;
        name = "WebP";
        writerName = "webp";
        // A side of 16383 passes and 16384 is refused, before any encoding, so that the user is
        // told the size and the limit.
        if (picture.width() > kMaxWebpSide || picture.height() > kMaxWebpSide) {
            throw PictureError(
                QCoreApplication::translate("Pictures",
                                            "L'image est trop grande pour le format WebP : "
                                            "%1 × %2 pixels, au plus %3 de côté.")
                    .arg(picture.width())
                    .arg(picture.height())
                    .arg(kMaxWebpSide));
        }
    } else if (format == SaveFormat::Tiff) {
        name = "TIFF";
        writerName = "tiff";
    }
    QImageWriter writer(&buffer, writerName);
    if (format == SaveFormat::Webp) {
        // Lossy WebP stops at 99 because 100 would switch the writer to lossless: a requested 100
        // is written at 99.
        writer.setQuality(std::clamp(quality, 1, 99));
    } else if (format == SaveFormat::WebpLossless) {
        // Qt's WebP writer writes losslessly at quality 100.
        writer.setQuality(100);
    } else if (format == SaveFormat::Tiff) {
        writer.setCompression(1);  // LZW
    }
    // Every pixel of the final picture is opaque: no alpha channel is written.
    const QImage opaque = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    if (!writer.canWrite() || !writer.write(opaque)) {
        throw refused(name);
    }
    // The buffer writes into `bytes`, so it is closed before embedMetadata changes them.
    buffer.close();
    embedMetadata(bytes, metadata, picture.size());
    const auto writeOut = [&](const QByteArray& part) {
        // A short write counts as a failure too: 4096 bytes taken out of 5000 throws.
        if (out.write(part) != part.size()) {
            throw PictureError(
                QCoreApplication::translate("Pictures",
                                            "Erreur d'écriture du fichier %1 : disque plein ou "
                                            "support inaccessible ?")
                    .arg(QLatin1String(name)));
        }
    };
    // Every PNG ends with the same 12 bytes: the empty end chunk.
    constexpr qsizetype kPngEndChunk = 12;
    if (format != SaveFormat::Png || !pngChunks) {
        writeOut(bytes);
        return;
    }
    // The split below is right only if the end chunk is really last; this is checked before
    // anything reaches `out`.
    if (!bytes.endsWith(QByteArrayLiteral("\0\0\0\0IEND\xAE\x42\x60\x82"))) {
        throw refused(name);
    }
    // For a PNG of 1000 bytes, 988 go out first, then the extra chunks, then the last 12.
    // `pngChunks` writes to `out` directly and must report its own failures.
    writeOut(bytes.left(bytes.size() - kPngEndChunk));
    pngChunks(out);
    writeOut(bytes.right(kPngEndChunk));
}

void writeFinalPicture(const document::Work& work, const QString& path, const SaveOptions& options,
                       const UprightJpegReading* decoding) {
    // The quality is checked for every format, even those that don't use it.
    checkQuality(options.quality);
    const SaveFormat format = saveFormatFor(options, path);
    const QSize size = work.background.size();
    MetadataBlocks metadata;
    if (carriesMetadata(format)) {
        metadata = metadataBlocks(work.metadata.get(), size, options.metadata);
    }
    if (format == SaveFormat::Svg || format == SaveFormat::Pdf) {
        // Waiting here, before the temporary file is made, lets a decoding error end the save
        // without touching the disk.
        if (decoding != nullptr) {
            decoding->waitForRows(work.background.height());
        }
        writeFileAtomically(
            path, [&](QIODevice& file) { writeVectorPicture(work, format, options, file); });
        return;
    }
    if (format == SaveFormat::Jpeg) {
        const JpegSettings settings{options.quality, metadata};
        writeFileAtomically(path, [&](QIODevice& file) {
            encodeJpeg(
                size,
                [&](int firstRow, QImage& band) {
                    // The rows waited for are those that drawing the band reads, which can lie
                    // below the band itself. A decoding error thrown here abandons the temporary
                    // file.
                    if (decoding != nullptr) {
                        decoding->waitForRows(render::backgroundRowsRead(
                            work, firstRow, firstRow + band.height(), options.render));
                    }
                    composeFinalBand(work, firstRow, band, options.render);
                },
                file, settings,
                decoding != nullptr ? IncomingRows{[&](int firstRow, int lastRow) {
                                                       return render::backgroundRowsRead(
                                                           work, firstRow, lastRow, options.render);
                                                   },
                                                   [&] { return decoding->rowsDecoded(); }}
                                    : IncomingRows{});
        });
        return;
    }
    if (decoding != nullptr) {
        decoding->waitForRows(work.background.height());
    }
    // Composed before the file is opened, so running out of memory here creates no temporary file.
    const QImage picture = composeFinalPicture(work, options.render);
    writeFileAtomically(path, [&](QIODevice& file) {
        encodePicture(picture, format, options.quality, metadata, file, options.pngChunks);
    });
}

void writeJpegFile(const QString& path, QSize size, const BandPainter& paint) {
    writeFileAtomically(path, [&](QIODevice& file) { encodeJpeg(size, paint, file); });
}

void writeJpegFile(const QString& path, const QImage& picture) {
    writeFileAtomically(path, [&](QIODevice& file) { encodeJpeg(picture, file); });
}

}  // namespace lupora::pictures
