#include "pictures/PictureFormat.h"

#include "pictures/HeifLibrary.h"

#include <QFile>

#include <cstring>

namespace lupora::pictures {
namespace {

// Enough for every signature below, and for libheif to read the brands of the 'ftyp' box that
// opens a HEIF file.
constexpr qint64 kSignatureBytes = 64;

bool startsWith(const QByteArray& bytes, const char* signature, qsizetype length) {
    return bytes.size() >= length && std::memcmp(bytes.constData(), signature, length) == 0;
}

// HEIC, HEIF or AVIF by the brands of the 'ftyp' box; Unknown for any other ISO media file
// (a video, an MP4) and for brands libheif cannot read.
PictureFormat heifFamilyOf(const QByteArray& start) {
    if (start.size() < 12 || start.mid(4, 4) != "ftyp") {
        return PictureFormat::Unknown;
    }
    const HeifLibrary* heif = heifLibrary();
    if (heif == nullptr) {
        return PictureFormat::Unknown;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(start.constData());
    const int size = static_cast<int>(start.size());
    // The general brand 'mif1' leaves libheif unsure until it reads the file: such a file is
    // given to it, and one it cannot read is then told as a damaged HEIF.
    const heif_filetype_result kind = heif->checkFiletype(data, size);
    if (kind != heif_filetype_yes_supported && kind != heif_filetype_maybe) {
        return PictureFormat::Unknown;
    }
    const QByteArray mime(heif->mimeType(data, size));
    if (mime.startsWith("image/avif")) {
        return PictureFormat::Avif;
    }
    if (mime.startsWith("image/heic")) {
        return PictureFormat::Heic;
    }
    return PictureFormat::Heif;
}

}  // namespace

PictureFormat pictureFormatOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return PictureFormat::Unknown;
    }
    const QByteArray start = file.read(kSignatureBytes);
    if (startsWith(start, "\xFF\xD8", 2)) {
        return PictureFormat::Jpeg;
    }
    if (startsWith(start, "\x89PNG\r\n\x1A\n", 8)) {
        return PictureFormat::Png;
    }
    // Classic and big TIFF, in either byte order.
    if (startsWith(start, "II*\0", 4) || startsWith(start, "MM\0*", 4) ||
        startsWith(start, "II+\0", 4) || startsWith(start, "MM\0+", 4)) {
        return PictureFormat::Tiff;
    }
    if (startsWith(start, "RIFF", 4) && start.mid(8, 4) == "WEBP") {
        return PictureFormat::Webp;
    }
    if (startsWith(start, "BM", 2)) {
        return PictureFormat::Bmp;
    }
    return heifFamilyOf(start);
}

QString formatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Jpeg:
            return QStringLiteral("JPEG");
        case PictureFormat::Png:
            return QStringLiteral("PNG");
        case PictureFormat::Tiff:
            return QStringLiteral("TIFF");
        case PictureFormat::Webp:
            return QStringLiteral("WebP");
        case PictureFormat::Bmp:
            return QStringLiteral("BMP");
        case PictureFormat::Heic:
            return QStringLiteral("HEIC");
        case PictureFormat::Heif:
            return QStringLiteral("HEIF");
        case PictureFormat::Avif:
            return QStringLiteral("AVIF");
        case PictureFormat::Unknown:
            break;
    }
    return QString();
}

bool isHeifFamily(PictureFormat format) {
    return format == PictureFormat::Heic || format == PictureFormat::Heif ||
           format == PictureFormat::Avif;
}

}  // namespace lupora::pictures
