#include "pictures/PictureCommands.h"

#include "pictures/ExifJpegRotate.h"
#include "pictures/FileChecks.h"
#include "pictures/JpegEncoder.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"
#include "platform/Canvas.h"

#include <QSaveFile>

namespace lupora::pictures {

platform::FileDialog openPictureDialog() {
    platform::FileDialog dialog;
    dialog.filter = QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg");
    return dialog;
}

platform::FileDialog savePictureDialog() {
    platform::FileDialog dialog;
    dialog.filter = QStringLiteral("Image JPEG|*.jpg");
    dialog.defaultExt = QStringLiteral(".jpg");
    dialog.fileName = QStringLiteral("resultat.jpg");
    return dialog;
}

bool openPicture(document::Document& doc, platform::Dialogs& dialogs,
                 platform::FileDialog& dialog) {
    if (!dialogs.executeOpen(dialog)) {
        return false;
    }
    document::Bitmap jj;
    exifJPEGRotate(dialog.fileName, jj);
    doc.replaceBackground(std::move(jj));
    return true;
}

QImage composeFinalPicture(const document::Document& doc, const render::OutlineStyle& style) {
    QImage picture = allocatePicture(doc.width_, doc.height_);
    // A fresh canvas, with the default pen, as every save starts from.
    platform::Canvas canvas(picture);
    render::drawCircles(doc, canvas, 1.0, style);
    return picture;
}

void writeFinalPicture(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw PictureError(
            QStringLiteral("Impossible de créer le fichier « %1 ».").arg(displayPath(path)));
    }
    // An exception from here on leaves the QSaveFile uncommitted: it removes its temporary
    // file and the target keeps its old content.
    encodeJpeg(picture, file);
    if (!file.commit()) {
        throw PictureError(
            QStringLiteral("Impossible d'enregistrer le fichier « %1 ».").arg(displayPath(path)));
    }
}

bool savePicture(const document::Document& doc, platform::Dialogs& dialogs,
                 platform::FileDialog& dialog, const render::OutlineStyle& style,
                 const std::function<void()>& written) {
    if (doc.bb.isNull() || doc.width_ <= 0 || doc.height_ <= 0) {
        dialogs.showMessage(QStringLiteral("Erreur ! Pas d'image à enregistrer !"));
        return false;
    }
    if (!dialogs.executeSave(dialog)) {
        return false;
    }
    writeFinalPicture(composeFinalPicture(doc, style), dialog.fileName);
    if (written) {
        written();
    }
    dialogs.showMessage(QStringLiteral("Enregistré !"));
    return true;
}

}  // namespace lupora::pictures
