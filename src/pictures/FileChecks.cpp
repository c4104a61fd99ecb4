/*
 * Gives paths the platform's separators for messages and throws a French error when a path names
 * no regular file.
 */
#include "pictures/FileChecks.h"

#include "pictures/PictureError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lupora::pictures {

QString displayPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

void requireRegularFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "Le fichier « %1 » est introuvable.")
                .arg(displayPath(path)));
    }
    // Tested second because isFile is also false for a missing path, which has its own message
    // above.
    if (!info.isFile()) {
        throw PictureError(QCoreApplication::translate("Pictures", "« %1 » n'est pas un fichier.")
                               .arg(displayPath(path)));
    }
}

}  // namespace lupora::pictures
