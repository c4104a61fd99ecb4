#include "pictures/PictureCommands.h"

#include "pictures/ExifJpegRotate.h"
#include "pictures/SourceMetadata.h"

#include <QCoreApplication>

namespace lupora::pictures {

QString openPictureFilter() {
    return QCoreApplication::translate(
        "Pictures",
        "Image JPEG|*.jpg|Image JPEG|*.jpeg|"
        "Toutes les images|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.webp;*.bmp;*.heic;*.heif;*.avif|"
        "Image PNG|*.png|Image TIFF|*.tif;*.tiff|Image WebP|*.webp|Image BMP|*.bmp|"
        "Image HEIC|*.heic|Image HEIF|*.heif|Image AVIF|*.avif");
}

QString savePictureFilter() {
    return QCoreApplication::translate(
        "Pictures",
        "Image JPEG|*.jpg|Image PNG|*.png|Image WebP|*.webp|Image WebP sans perte|*.webp|"
        "Image TIFF|*.tif");
}

QString openPicture(document::Document& doc, const QString& path) {
    QImage upright;
    const QString warning = readUpright(path, upright);
    doc.replaceBackground(std::move(upright), readSourceMetadata(path));
    return warning;
}

}  // namespace lupora::pictures
