// Opening a picture: the input is the file the user picks, read by exifJPEGRotate (orientation
// tag, decoding, turning). A JPEG turned while it is decoded must match the same file decoded
// as stored and turned afterwards.

#include "FuzzSupport.h"

#include "pictures/ExifJpegRotate.h"
#include "pictures/JpegDecoder.h"
#include "pictures/Orientation.h"
#include "pictures/OrientationTag.h"
#include "pictures/PictureError.h"

#include <QImageReader>

namespace {

using namespace lupora;

// The fuzzer's own ceiling, far below the program's: a few bytes can declare a picture of
// hundreds of megapixels, which the program rightly decodes, but one such input would take
// seconds where a small one takes a millisecond.
constexpr qint64 kFuzzMaxPixels = qint64{1} << 20;

bool tooLargeForFuzzing(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    return size.isValid() && qint64{size.width()} * size.height() > kFuzzMaxPixels;
}

void checkTurnedWhileDecoding(const QString& path, const QImage& upright) {
    const std::optional<std::uint8_t> orientation = pictures::readOrientationTag(path);
    if (!orientation || pictures::isUpright(*orientation)) {
        return;
    }
    const QImage stored = pictures::decodeJpeg(path, 1);
    if (pictures::toUpright(stored, *orientation) != upright) {
        fuzz::broken("turning while decoding differs from turning afterwards");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::writeInput(QStringLiteral("input.jpg"), data, size);
    if (tooLargeForFuzzing(path)) {
        return -1;  // not added to the corpus
    }
    document::Bitmap picture;
    try {
        pictures::exifJPEGRotate(path, picture);
    } catch (const pictures::PictureError&) {
        return 0;
    }
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) {
        fuzz::broken("an opened picture is not a 32-bit picture");
    }
    if (pictures::looksLikeJpeg(path)) {
        checkTurnedWhileDecoding(path, picture);
    }
    return 0;
}
