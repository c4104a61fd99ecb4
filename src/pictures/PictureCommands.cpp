#include "pictures/PictureCommands.h"

#include "pictures/ExifJpegRotate.h"
#include "pictures/FinalPicture.h"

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
    writeFinalPicture(doc, style, dialog.fileName);
    if (written) {
        written();
    }
    dialogs.showMessage(QStringLiteral("Enregistré !"));
    return true;
}

}  // namespace lupora::pictures
