#include "pictures/ExifJpegRotate.h"

#include "pictures/FileChecks.h"
#include "pictures/HeifDecoder.h"
#include "pictures/JpegDecoder.h"
#include "pictures/Orientation.h"
#include "pictures/OrientationTag.h"
#include "pictures/PictureError.h"
#include "pictures/PictureFormat.h"
#include "pictures/PictureLimits.h"
#include "pictures/QtPictureReader.h"
#include "platform/Bmp.h"
#include "platform/ErrorTexts.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <tuple>

namespace lupora::pictures {
namespace {

// What the user is told of a JPEG whose pixels the codec read past damage; empty when whole.
QString damageWarning(const QString& path, const JpegDamage& damage) {
    if (damage.rows == 0) {
        return {};
    }
    const QString text =
        damage.truncated
            ? QCoreApplication::translate(
                  "Pictures",
                  "La photo « %1 » est incomplète : le fichier s'arrête avant la fin de l'image. "
                  "%2 ligne(s) sur %3 manquent ou sont abîmées, à partir de la ligne %4.")
            : QCoreApplication::translate(
                  "Pictures",
                  "La photo « %1 » est abîmée : des données du fichier JPEG sont corrompues. "
                  "%2 ligne(s) sur %3 peuvent être abîmées, à partir de la ligne %4.");
    return text.arg(displayPath(path)).arg(damage.rows).arg(damage.height).arg(damage.firstRow + 1);
}

// What the decoder refuses is said to be no picture the program reads, before the codec's own
// number.
template <typename Read>
auto translatingCodecErrors(Read&& read) {
    try {
        return read();
    } catch (const JpegCodecError& e) {
        throw PictureError(platform::texts::unknownPictureFormat() + QLatin1Char(' ') +
                           QString::fromUtf8(e.what()));
    }
}

// Our decoder, turned while it decodes.
QImage readJpeg(const QString& path, QString& warning) {
    return translatingCodecErrors([&] {
        JpegDamage damage;
        QImage picture = decodeJpeg(path, readOrientationTag(path).value_or(1), &damage);
        warning = damageWarning(path, damage);
        return picture;
    });
}

// Qt's reader calls any BMP above 16384 x 16384 pixels damaged. Ours reads the 24- and 32-bit
// forms that such pictures are saved in (the program's own saves among them) once the size has
// passed the checks of every picture. A null picture leaves the file to Qt's reader.
QImage readLargeBmp(const QString& path) {
    constexpr qint64 kQtMostPixels = qint64{16384} * 16384;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    qint64 width = 0;
    qint64 height = 0;
    try {
        std::tie(width, height) = platform::bmpSize(file);
    } catch (const platform::Failure&) {
        return {};
    }
    if (width * height <= kQtMostPixels) {
        return {};
    }
    checkPictureSize(width, height);
    try {
        return platform::readBmp(file);
    } catch (const platform::Failure& failure) {
        if (failure.text() == platform::texts::outOfMemory()) {
            refuseForMemory(width, height);
        }
        throw PictureError(platform::texts::damagedPicture(formatName(PictureFormat::Bmp)));
    }
}

QImage readUpright(const QString& path, QString& warning) {
    requireRegularFile(path);
    const PictureFormat format = pictureFormatOf(path);
    switch (format) {
        case PictureFormat::Unknown:
            throw PictureError(platform::texts::unknownPictureFormat());
        case PictureFormat::Jpeg:
            return readJpeg(path, warning);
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
    if (format == PictureFormat::Bmp) {
        if (QImage large = readLargeBmp(path); !large.isNull()) {
            return toUpright(large, orientation);
        }
    }
    return toUpright(readWithQt(path, format), orientation);
}

}  // namespace

UprightJpegReading::UprightJpegReading(const QString& path) : path_(path) {
    requireRegularFile(path);
    decoding_ = translatingCodecErrors(
        [&] { return std::make_unique<JpegDecoding>(path, readOrientationTag(path).value_or(1)); });
}

UprightJpegReading::~UprightJpegReading() = default;

const QImage& UprightJpegReading::picture() const {
    return decoding_->picture();
}

int UprightJpegReading::rowsDecoded() const {
    return decoding_->rowsDecoded();
}

void UprightJpegReading::waitForRows(int rows) const {
    translatingCodecErrors([&] { decoding_->waitForRows(rows); });
}

QString UprightJpegReading::finish() {
    return damageWarning(path_, translatingCodecErrors([&] { return decoding_->finish(); }));
}

QString readUpright(const QString& image, QImage& upright) {
    QString warning;
    upright = readUpright(image, warning);
    return warning;
}

}  // namespace lupora::pictures
