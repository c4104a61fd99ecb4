#include "pictures/QtPictureReader.h"

#include "pictures/OnWhite.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"
#include "platform/ErrorTexts.h"

#include <QImageReader>

#include <algorithm>

namespace lupora::pictures {
namespace {

QByteArray qtFormat(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return "png";
        case PictureFormat::Tiff:
            return "tiff";
        case PictureFormat::Webp:
            return "webp";
        case PictureFormat::Bmp:
            return "bmp";
        default:
            return {};
    }
}

// Qt's readers refuse pictures above 128 MB by default, far below the photos we open; our own
// size check stands in for that limit, and the reader's is set to what memory holds now. A
// 16-bit PNG or TIFF is read at 8 bytes a pixel.
void allowLargePictures() {
    constexpr std::int64_t kMiB = 1024 * 1024;
    const std::int64_t most = std::min(kMaxPicturePixels * 8, platform::availableMemory());
    QImageReader::setAllocationLimit(static_cast<int>(std::max<std::int64_t>(most / kMiB, 1)));
}

}  // namespace

QSize qtAnnouncedSize(const QString& path, PictureFormat format) {
    QImageReader reader(path, qtFormat(format));
    return reader.size();
}

QImage readWithQt(const QString& path, PictureFormat format) {
    allowLargePictures();
    QImageReader reader(path, qtFormat(format));
    // The orientation is the metadata's, applied once by the caller as for every format; Qt
    // would otherwise turn a TIFF by its tag on top of that.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid()) {
        throw PictureError(platform::texts::damagedPicture(formatName(format)));
    }
    checkPictureSize(size.width(), size.height());
    QImage picture;
    if (!reader.read(&picture)) {
        // The reader says no more than that it failed: memory that cannot be had is told as such,
        // anything else is the file's fault.
        allocatePicture(size.width(), size.height());
        throw PictureError(platform::texts::damagedPicture(formatName(format)));
    }
    checkPictureSize(picture.width(), picture.height());
    return onWhite(picture);
}

}  // namespace lupora::pictures
