#include "cli/LosslessPicture.h"

#include "pictures/FileChecks.h"
#include "pictures/FinalPicture.h"
#include "platform/Bmp.h"
#include "platform/ErrorTexts.h"

#include <QImageWriter>
#include <QSaveFile>

namespace lupora::cli {

void writeLosslessPicture(const document::Document& doc, const render::OutlineStyle& style,
                          PictureFormat format, const QString& path) {
    if (doc.bb.isNull() || doc.width_ <= 0 || doc.height_ <= 0) {
        throw platform::Failure(QStringLiteral("Erreur ! Pas d'image à enregistrer !"));
    }
    const QImage picture = pictures::composeFinalPicture(doc, style);
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && format == PictureFormat::Bmp) {
        platform::writeBmp(picture, file);
    } else if (written) {
        QImageWriter writer(&file, "png");
        written = writer.write(picture);
    }
    if (!written || !file.commit()) {
        throw platform::Failure(QStringLiteral("Impossible d'enregistrer le fichier « %1 ».")
                                    .arg(pictures::displayPath(path)));
    }
}

}  // namespace lupora::cli
