#include "pictures/ExifJpegRotate.h"

#include "pictures/FileChecks.h"
#include "pictures/JpegDecoder.h"
#include "pictures/Orientation.h"
#include "pictures/OrientationTag.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"

#include <QCoreApplication>
#include <QImageReader>

#include <optional>

namespace lupora::pictures {
namespace {

// Qt's readers refuse pictures above 128 MB by default, far below the photos we open; our own
// size check stands in for that limit.
void allowLargePictures() {
    constexpr int kMiB = 1024 * 1024;
    const int needed = static_cast<int>(kMaxPicturePixels * 4 / kMiB) + 1;
    const int current = QImageReader::allocationLimit();
    if (current != 0 && current < needed) {
        QImageReader::setAllocationLimit(needed);
    }
}

// A picture of another format than JPEG, read by Qt's image readers.
QImage readOtherFormat(const QString& path) {
    allowLargePictures();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid()) {
        checkPictureSize(size.width(), size.height());
    }
    QImage picture;
    if (!reader.read(&picture)) {
        throw PictureError(
            QCoreApplication::translate("Pictures",
                                        "Impossible de lire l'image « %1 » : format inconnu "
                                        "ou fichier endommagé.")
                .arg(displayPath(path)));
    }
    return picture;
}

QImage readUpright(const QString& path) {
    requireRegularFile(path);
    const std::optional<std::uint8_t> orientation = readOrientationTag(path);
    if (!orientation) {
        return decodeJpeg(path, 1);
    }
    if (looksLikeJpeg(path)) {
        return decodeJpeg(path, *orientation);
    }
    return toUpright(readOtherFormat(path), *orientation);
}

}  // namespace

void exifJPEGRotate(const QString& image, document::Bitmap& jj) {
    jj = readUpright(image);
}

}  // namespace lupora::pictures
