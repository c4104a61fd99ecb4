#include "pictures/ExifJpegRotate.h"

#include "pictures/FileChecks.h"
#include "pictures/HeifDecoder.h"
#include "pictures/JpegDecoder.h"
#include "pictures/Orientation.h"
#include "pictures/OrientationTag.h"
#include "pictures/PictureError.h"
#include "pictures/PictureFormat.h"
#include "pictures/QtPictureReader.h"
#include "platform/ErrorTexts.h"

#include <QCoreApplication>

namespace lupora::pictures {
namespace {

// Our decoder, turned while it decodes. What it refuses is said to be no picture the program
// reads, before the codec's own number.
QImage readJpeg(const QString& path) {
    try {
        return decodeJpeg(path, readOrientationTag(path).value_or(1));
    } catch (const JpegCodecError& e) {
        throw PictureError(platform::texts::unknownPictureFormat() + QLatin1Char(' ') +
                           QString::fromUtf8(e.what()));
    }
}

QImage readUpright(const QString& path) {
    requireRegularFile(path);
    const PictureFormat format = pictureFormatOf(path);
    switch (format) {
        case PictureFormat::Unknown:
            throw PictureError(platform::texts::unknownPictureFormat());
        case PictureFormat::Jpeg:
            return readJpeg(path);
        case PictureFormat::Heic:
        case PictureFormat::Heif:
        case PictureFormat::Avif:
            return decodeHeif(path, format);
        case PictureFormat::Png:
        case PictureFormat::Tiff:
        case PictureFormat::Webp:
        case PictureFormat::Bmp:
            break;
    }
    // The orientation is read before the pixels, so that a picture turned a quarter is allocated
    // once more at most.
    const std::uint8_t orientation = readOrientationTag(path).value_or(1);
    return toUpright(readWithQt(path, format), orientation);
}

}  // namespace

void exifJPEGRotate(const QString& image, document::Bitmap& jj) {
    jj = readUpright(image);
}

}  // namespace lupora::pictures
