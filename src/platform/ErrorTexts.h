#pragma once

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace lupora::platform {

// A failure whose text is meant for the user: French, or its translation when the program
// speaks another language (the window's "Langue"), carried as UTF-8 in what(), so that a window can
// show QString::fromUtf8(e.what()) as it is.
class Failure : public std::runtime_error {
  public:
    explicit Failure(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// The toolkit's own failure texts, which users of the program already know from its messages.
namespace texts {

inline QString listIndexOutOfBounds(qsizetype index) {
    return QCoreApplication::translate("ErrorTexts", "Index de liste hors limites (%1)").arg(index);
}

inline QString notAnInteger(const QString& text) {
    return QCoreApplication::translate("ErrorTexts", "'%1' n'est pas une valeur entière correcte")
        .arg(text);
}

inline QString cannotCreateFile(const QString& path, const QString& reason) {
    return QCoreApplication::translate("ErrorTexts", "Impossible de créer le fichier \"%1\". %2")
        .arg(path, reason);
}

inline QString cannotOpenFile(const QString& path, const QString& reason) {
    return QCoreApplication::translate("ErrorTexts", "Impossible d'ouvrir le fichier \"%1\". %2")
        .arg(path, reason);
}

inline QString streamReadError() {
    return QCoreApplication::translate("ErrorTexts", "Erreur de lecture du flux");
}

inline QString streamWriteError() {
    return QCoreApplication::translate("ErrorTexts", "Erreur d'écriture du flux");
}

inline QString cannotWriteFile(const QString& path, const QString& reason) {
    return QCoreApplication::translate("ErrorTexts",
                                       "Impossible d'écrire dans le fichier \"%1\". %2")
        .arg(path, reason);
}

inline QString zipReadError() {
    return QCoreApplication::translate("ErrorTexts", "Erreur de lecture du fichier zip");
}

inline QString zipCentralHeaderInvalid() {
    return QCoreApplication::translate("ErrorTexts",
                                       "Signature de l'en-tête central Zip non valide");
}

inline QString invalidBitmap() {
    return QCoreApplication::translate("ErrorTexts", "Image de bitmap non valide");
}

inline QString outOfMemory() {
    return QCoreApplication::translate("ErrorTexts", "Mémoire insuffisante");
}

inline QString pictureTooLarge(qint64 width, qint64 height) {
    return QCoreApplication::translate("ErrorTexts", "Image trop grande (%1 × %2 pixels)")
        .arg(width)
        .arg(height);
}

// The program's own texts for what the toolkit never had to refuse.

inline QString fileTooLarge(const QString& path, qint64 limit) {
    return QCoreApplication::translate("ErrorTexts",
                                       "Le fichier \"%1\" est trop grand (%2 octets au plus).")
        .arg(path)
        .arg(limit);
}

inline QString cannotDeleteFolder(const QString& path) {
    return QCoreApplication::translate("ErrorTexts", "Impossible de supprimer le dossier \"%1\".")
        .arg(path);
}

inline QString entryNameRefused(const QString& name) {
    return QCoreApplication::translate(
               "ErrorTexts",
               "Nom d'entrée refusé dans l'archive : \"%1\" (chemin absolu, \"..\" "
               "ou trop long).")
        .arg(name);
}

inline QString entryIsLink(const QString& name) {
    return QCoreApplication::translate("ErrorTexts",
                                       "Lien symbolique refusé dans l'archive : \"%1\".")
        .arg(name);
}

inline QString entryTwice(const QString& name) {
    return QCoreApplication::translate("ErrorTexts", "Entrée en double dans l'archive : \"%1\".")
        .arg(name);
}

inline QString entryLargerThanDeclared(const QString& name) {
    return QCoreApplication::translate("ErrorTexts",
                                       "L'entrée \"%1\" de l'archive est plus grande qu'annoncé.")
        .arg(name);
}

inline QString archiveTooLarge(quint64 limit) {
    return QCoreApplication::translate(
               "ErrorTexts", "L'archive décompressée dépasse %1 octets (place disponible).")
        .arg(limit);
}

inline QString tooManyEntries(qint64 limit) {
    return QCoreApplication::translate("ErrorTexts",
                                       "L'archive contient trop d'entrées (%1 au plus).")
        .arg(limit);
}

inline QString entryCrcError(const QString& name) {
    return QCoreApplication::translate("ErrorTexts",
                                       "Erreur de CRC dans l'entrée \"%1\" de l'archive.")
        .arg(name);
}

inline QString entryUnreadable(const QString& name) {
    return QCoreApplication::translate(
               "ErrorTexts",
               "L'entrée \"%1\" de l'archive est illisible (données compressées "
               "endommagées, chiffrées ou méthode inconnue).")
        .arg(name);
}

inline QString tooManyPairLines(qint64 limit) {
    return QCoreApplication::translate("ErrorTexts",
                                       "Trop de lignes dans \"cercles.txt\" (%1 au plus).")
        .arg(limit);
}

// A picture file that is none of the kinds the program opens, whatever its name.
inline QString unknownPictureFormat() {
    return QCoreApplication::translate(
        "ErrorTexts",
        "Ce fichier n'est pas une image que Lupora sait lire (JPEG, PNG, TIFF, WebP, BMP, HEIC, "
        "HEIF ou AVIF).");
}

// A picture file of a kind the program opens (`format`: "PNG", "HEIC" ...) that its reader
// cannot decode: cut short, damaged, or coded in a way the reader does not know.
inline QString damagedPicture(const QString& format) {
    return QCoreApplication::translate(
               "ErrorTexts",
               "Ce fichier %1 est endommagé ou incomplet : Lupora ne peut pas le lire.")
        .arg(format);
}

// The system's description of an errno value, in the words the program's users get from their
// desktop for the usual causes, and the C library's own text otherwise.
inline QString systemError(int error) {
    switch (error) {
        case 0:
            return QCoreApplication::translate("ErrorTexts", "Cause inconnue.");
        case ENOENT:
            return QCoreApplication::translate("ErrorTexts",
                                               "Le fichier spécifié est introuvable.");
        case ENOTDIR:
            return QCoreApplication::translate("ErrorTexts",
                                               "Le chemin d'accès spécifié est introuvable.");
        case EACCES:
        case EPERM:
            return QCoreApplication::translate("ErrorTexts", "Accès refusé.");
        case ENOSPC:
        case EDQUOT:
            return QCoreApplication::translate("ErrorTexts",
                                               "Il n'y a pas assez d'espace sur le disque.");
        case EFBIG:
            return QCoreApplication::translate("ErrorTexts", "Le fichier est trop volumineux.");
        case EROFS:
            return QCoreApplication::translate("ErrorTexts", "Le support est protégé en écriture.");
        case EEXIST:
            return QCoreApplication::translate("ErrorTexts", "Le fichier existe.");
        case EISDIR:
            return QCoreApplication::translate("ErrorTexts", "Le chemin désigne un dossier.");
        case ENAMETOOLONG:
            return QCoreApplication::translate("ErrorTexts", "Le nom de fichier est trop long.");
        case ELOOP:
            return QCoreApplication::translate("ErrorTexts",
                                               "Le chemin passe par un lien symbolique.");
        case ENOMEM:
            return QCoreApplication::translate("ErrorTexts", "Mémoire insuffisante.");
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace texts
}  // namespace lupora::platform
