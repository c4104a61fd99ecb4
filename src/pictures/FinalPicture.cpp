#include "pictures/FinalPicture.h"

#include "pictures/FileChecks.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"
#include "platform/Canvas.h"

#include <QSaveFile>

namespace lupora::pictures {

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw PictureError(
            QStringLiteral("Impossible de créer le fichier « %1 ».").arg(displayPath(path)));
    }
    // An exception from here on leaves the QSaveFile uncommitted: it removes its temporary
    // file and the target keeps its old content.
    write(file);
    if (!file.commit()) {
        throw PictureError(
            QStringLiteral("Impossible d'enregistrer le fichier « %1 ».").arg(displayPath(path)));
    }
}

void composeFinalBand(const document::Document& doc, const render::OutlineStyle& style,
                      int firstRow, QImage& band) {
    platform::Canvas canvas(band, 0, firstRow);
    render::drawCircles(doc, canvas, 1.0, style);
}

QImage composeFinalPicture(const document::Document& doc, const render::OutlineStyle& style) {
    QImage picture = allocatePicture(doc.width_, doc.height_);
    composeFinalBand(doc, style, 0, picture);
    return picture;
}

void writeFinalPicture(const document::Document& doc, const render::OutlineStyle& style,
                       const QString& path) {
    writeJpegFile(path, QSize(doc.width_, doc.height_), [&](int firstRow, QImage& band) {
        composeFinalBand(doc, style, firstRow, band);
    });
}

void writeJpegFile(const QString& path, QSize size, const BandPainter& paint) {
    writeFileAtomically(path, [&](QIODevice& file) { encodeJpeg(size, paint, file); });
}

void writeJpegFile(const QString& path, const QImage& picture) {
    writeFileAtomically(path, [&](QIODevice& file) { encodeJpeg(picture, file); });
}

}  // namespace lupora::pictures
