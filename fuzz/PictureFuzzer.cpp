// Opening a picture: the input is the file the user picks, read by readUpright (format by
// content, orientation, decoding by our JPEG decoder, Qt's readers or libheif, turning, laying on
// white). Every picture opened is opaque and 32-bit; a JPEG turned while it is decoded must match
// the same file decoded as stored and turned afterwards.

#include "FuzzSupport.h"

#include "pictures/ExifJpegRotate.h"
#include "pictures/HeifDecoder.h"
#include "pictures/JpegDecoder.h"
#include "pictures/Orientation.h"
#include "pictures/OrientationTag.h"
#include "pictures/PictureError.h"
#include "pictures/PictureFormat.h"

#include <QImageReader>

namespace {

using namespace lupora;

// The fuzzer's own ceiling, far below the program's: a few bytes can declare a picture of
// hundreds of megapixels, which the program rightly decodes, but one such input would take
// seconds where a small one takes a millisecond.
constexpr qint64 kFuzzMaxPixels = qint64{1} << 20;

bool tooLargeForFuzzing(const QString& path) {
    QSize size;
    if (pictures::isHeifFamily(pictures::pictureFormatOf(path))) {
        size = pictures::heifAnnouncedSize(path);
    } else {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        size = reader.size();
    }
    return size.isValid() && qint64{size.width()} * size.height() > kFuzzMaxPixels;
}

bool opaque(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(row[x]) != 255) {
                return false;
            }
        }
    }
    return true;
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
    QImage picture;
    try {
        pictures::readUpright(path, picture);
    } catch (const pictures::PictureError&) {
        return 0;
    }
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) {
        fuzz::broken("an opened picture is not a 32-bit picture");
    }
    if (!opaque(picture)) {
        fuzz::broken("an opened picture is not opaque");
    }
    if (pictures::looksLikeJpeg(path)) {
        checkTurnedWhileDecoding(path, picture);
    }
    return 0;
}
