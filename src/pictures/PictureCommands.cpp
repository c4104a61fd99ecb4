#include "pictures/PictureCommands.h"

#include "pictures/ExifJpegRotate.h"

namespace lupora::pictures {

QString openPictureFilter() {
    return QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg");
}

QString savePictureFilter() {
    return QStringLiteral("Image JPEG|*.jpg");
}

bool hasPicture(const document::Document& doc) {
    return !doc.bb.isNull() && doc.width_ > 0 && doc.height_ > 0;
}

void openPicture(document::Document& doc, const QString& path) {
    document::Bitmap jj;
    exifJPEGRotate(path, jj);
    doc.replaceBackground(std::move(jj));
}

}  // namespace lupora::pictures
