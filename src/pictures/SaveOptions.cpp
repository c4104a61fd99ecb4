/*
 * Decides which format a save writes and checks the quality that goes with it. A format given in
 * the options wins; failing that the path's extension decides, and JPEG stands in for a name that
 * settles nothing. The functions share no state, so the order of calls is free.
 */
#include "pictures/SaveOptions.h"

#include "pictures/PictureError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace lupora::pictures {

std::optional<SaveFormat> saveFormatOfName(const QString& path) {
    // suffix() is what follows the last dot, so "photo.old.PNG" is read as "png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
        suffix == QLatin1String("jpe")) {
        return SaveFormat::Jpeg;
    }
    if (suffix == QLatin1String("png")) {
        return SaveFormat::Png;
    }
    // Lossless WebP shares this extension, so it has to be asked for through the options or the
    // dialog's filter.
    if (suffix == QLatin1String("webp")) {
        return SaveFormat::Webp;
    }
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) {
        return SaveFormat::Tiff;
    }
    if (suffix == QLatin1String("bmp")) {
        return SaveFormat::Bmp;
    }
    if (suffix == QLatin1String("svg")) {
        return SaveFormat::Svg;
    }
    if (suffix == QLatin1String("pdf")) {
        return SaveFormat::Pdf;
    }
    return std::nullopt;
}

SaveFormat saveFormatOfFilter(int index) {
    switch (index) {
        case 1:
            return SaveFormat::Png;
        case 2:
            return SaveFormat::Webp;
        case 3:
            return SaveFormat::WebpLossless;
        case 4:
            return SaveFormat::Tiff;
        case 5:
            return SaveFormat::Svg;
        case 6:
            return SaveFormat::Pdf;
        default:
            return SaveFormat::Jpeg;
    }
}

SaveFormat saveFormatFor(const SaveOptions& options, const QString& path) {
    // The extension is not consulted here: with Jpeg chosen, "photo.png" still gives Jpeg.
    if (options.format) {
        return *options.format;
    }
    return saveFormatOfName(path).value_or(SaveFormat::Jpeg);
}

bool carriesMetadata(SaveFormat format) {
    return format != SaveFormat::Bmp && format != SaveFormat::Svg && format != SaveFormat::Pdf;
}

void checkQuality(int quality) {
    // Both ends are accepted: 1 and 100 pass, 0 and 101 throw.
    if (quality < 1 || quality > 100) {
        throw PictureError(QCoreApplication::translate(
                               "Pictures", "La qualité d'enregistrement va de 1 à 100 : %1.")
                               .arg(quality));
    }
}

}  // namespace lupora::pictures
