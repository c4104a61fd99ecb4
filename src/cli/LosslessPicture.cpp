/*
 * Composes the document's final picture once, then encodes it inside the callback of
 * writeFileAtomically, as BMP through the platform writer and otherwise as PNG through
 * QImageWriter.
 */
#include "cli/LosslessPicture.h"

#include "messages/Messages.h"
#include "pictures/FileChecks.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/PictureError.h"
#include "platform/Bmp.h"
#include "platform/ErrorTexts.h"

#include <QImageWriter>

namespace lupora::cli {

void writeLosslessPicture(const document::Document& doc, const render::OutlineStyle& style,
                          PictureFormat format, const QString& path) {
    if (!pictures::hasPicture(doc)) {
        throw platform::Failure(messages::nothingToSave());
    }
    const QImage picture = pictures::composeFinalPicture(doc, style);
    pictures::writeFileAtomically(path, [&](QIODevice& file) {
        if (format == PictureFormat::Bmp) {
            platform::writeBmp(picture, file);
            return;
        }
        // Naming the format keeps the encoding independent of the suffix in path.
        QImageWriter writer(&file, "png");
        // write() reports failure only by its result; throwing keeps the callback from returning
        // as if the file were complete.
        if (!writer.write(picture)) {
            throw pictures::PictureError(
                QStringLiteral("Impossible d'enregistrer le fichier « %1 ».")
                    .arg(pictures::displayPath(path)));
        }
    });
}

}  // namespace lupora::cli
