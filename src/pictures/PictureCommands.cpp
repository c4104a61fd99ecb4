/*
 * Supplies the file dialogs' filters and opens a photo as a document's background. Opening notes
 * the file's state, decodes the pixels, builds the metadata from the same path and that state,
 * then passes both to the document in one call.
 */
#include "pictures/PictureCommands.h"

#include "pictures/ExifJpegRotate.h"
#include "pictures/OrientationTag.h"
#include "pictures/PictureFormat.h"
#include "pictures/SourceMetadata.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace lupora::pictures {

QString openPictureFilter() {
    // Order matters in translations too: counting labels from 0, "Toutes les images" is 2, as
    // kAllPicturesFilter says.
    return QCoreApplication::translate(
        "Pictures",
        "Image JPEG|*.jpg|Image JPEG|*.jpeg|"
        "Toutes les images|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.webp;*.bmp;*.heic;*.heif;*.avif|"
        "Image PNG|*.png|Image TIFF|*.tif;*.tiff|Image WebP|*.webp|Image BMP|*.bmp|"
        "Image HEIC|*.heic|Image HEIF|*.heif|Image AVIF|*.avif");
}

QString savePictureFilter() {
    // Two types share *.webp, so the extension alone can't tell them apart; the type's place in
    // the list does.
    return QCoreApplication::translate(
        "Pictures",
        "Image JPEG|*.jpg|Image PNG|*.png|Image WebP|*.webp|Image WebP sans perte|*.webp|"
        "Image TIFF|*.tif|Document SVG|*.svg|Document PDF|*.pdf");
}

std::shared_ptr<const document::PhotoMetadata> photoMetadata(const QString& path,
                                                             const PhotoFileState& state) {
    const std::shared_ptr<const document::PhotoMetadata> read = readSourceMetadata(path);
    // What was read is const, so the fields below are set on a copy, or on empty metadata when
    // nothing was read.
    auto metadata = read ? std::make_shared<document::PhotoMetadata>(*read)
                         : std::make_shared<document::PhotoMetadata>();
    metadata->sourcePath = QFileInfo(path).absoluteFilePath();
    metadata->sourceSize = state.size;
    metadata->sourceModified = state.modified;
    if (pictureFormatOf(path) == PictureFormat::Jpeg) {
        const std::uint8_t orientation = readOrientationTag(path).value_or(1);
        // A missing tag, 0 or 9 to 255 becomes 1, upright; 6 stays 6.
        metadata->jpegOrientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    }
    return metadata;
}

PhotoFileState PhotoFileState::of(const QString& path) {
    const QFileInfo file(path);
    // Milliseconds since the epoch in UTC, so a change of time zone doesn't alter the value.
    return {file.size(), file.lastModified().toMSecsSinceEpoch()};
}

QString openPicture(document::Document& doc, const QString& path) {
    // The file as it is before it is read: a change while or after it is read shows later.
    const PhotoFileState state = PhotoFileState::of(path);
    QImage upright;
    const QString warning = readUpright(path, upright);
    // The metadata is built as an argument, so an exception there comes before the document
    // changes.
    doc.replaceBackground(std::move(upright), photoMetadata(path, state));
    return warning;
}

}  // namespace lupora::pictures
