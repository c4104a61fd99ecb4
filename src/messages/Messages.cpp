#include "messages/Messages.h"

#include "platform/ErrorTexts.h"

#include <new>

namespace lupora::messages {
namespace {

// A box's heading and its detail are separated by a carriage return, which the boxes show as a
// line break and lupora-render as a space.
QString headed(const char* heading, const QString& detail) {
    return QString::fromUtf8(heading) + QChar(13) + detail;
}

QString otherBadLines(qsizetype count) {
    return count == 1 ? QString::fromUtf8("… et 1 autre ligne incorrecte dans \"cercles.txt\".")
                      : QString::fromUtf8("… et %1 autres lignes incorrectes dans \"cercles.txt\".")
                            .arg(count);
}

}  // namespace

QString errorText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const platform::Failure& e) {
        return e.text();
    } catch (const std::bad_alloc&) {
        return platform::texts::outOfMemory();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur inattendue");
    }
}

QStringList pairLineMessages(const std::vector<archive::PairLineFault>& faults) {
    QStringList shown;
    qsizetype untold = 0;
    for (const archive::PairLineFault& fault : faults) {
        if (shown.size() >= kMaxPairLineMessages) {
            ++untold;
            continue;
        }
        // A line whose reasons straddle the cap is told by its first ones; the rest are dropped.
        for (const QString& reason : fault.reasons) {
            if (shown.size() < kMaxPairLineMessages) {
                shown << headed("Erreur à l'import :", reason);
            }
        }
    }
    if (untold > 0) {
        shown << headed("Erreur à l'import :", otherBadLines(untold));
    }
    return shown;
}

QString exported() {
    return QString::fromUtf8("Exporté !");
}

QString exportFailed(const QString& reason) {
    return headed("Erreur à l'export !", reason);
}

QString imported() {
    return QString::fromUtf8("Importé !");
}

QString importFailed(const QString& reason) {
    return headed("Erreur à l'import !", reason);
}

QString saved() {
    return QStringLiteral("Enregistré !");
}

QString nothingToSave() {
    return QString::fromUtf8("Erreur ! Pas d'image à enregistrer !");
}

QString nothingToAssign() {
    return QString::fromUtf8("Erreur ! Pas d'image à assigner !");
}

QString deletePairQuestion() {
    return QStringLiteral("Supprimer ces cercles ?");
}

QString exportBeforeQuitting() {
    return QString::fromUtf8("Le travail n'a pas été exporté. Exporter avant de quitter ?");
}

QString exportChoice() {
    return QStringLiteral("Exporter");
}

QString quitWithoutExporting() {
    return QStringLiteral("Quitter sans exporter");
}

QString cancelChoice() {
    return QStringLiteral("Annuler");
}

QString replaceQuestion(const QString& path) {
    return QStringLiteral("Le fichier \"%1\" existe déjà.").arg(path) + QChar(13) +
           QStringLiteral("Voulez-vous le remplacer ?");
}

QString undoCaption(const QString& what) {
    return what.isEmpty() ? QStringLiteral("Annuler") : QStringLiteral("Annuler : ") + what;
}

QString redoCaption(const QString& what) {
    return what.isEmpty() ? QStringLiteral("Rétablir") : QStringLiteral("Rétablir : ") + what;
}

QString addPairStep() {
    return QStringLiteral("ajout de cercles");
}

QString deletePairStep() {
    return QStringLiteral("suppression de cercles");
}

QString pairPictureStep() {
    return QStringLiteral("image du grand cercle");
}

QString openPictureStep() {
    return QStringLiteral("ouverture d'une image");
}

QString importStep() {
    return QStringLiteral("import");
}

QString colourStep() {
    return QStringLiteral("couleur");
}

QString penWidthStep() {
    return QStringLiteral("épaisseur");
}

QString moveSmallStep() {
    return QStringLiteral("déplacement du petit cercle");
}

QString moveBigStep() {
    return QStringLiteral("déplacement du grand cercle");
}

QString resizeSmallStep() {
    return QStringLiteral("rayon du petit cercle");
}

QString resizeBigStep() {
    return QStringLiteral("rayon du grand cercle");
}

QString movePairStep() {
    return QStringLiteral("déplacement des cercles");
}

QString resumeQuestion() {
    return QStringLiteral("Reprendre le travail interrompu ?");
}

QString yesChoice() {
    return QStringLiteral("Oui");
}

QString noChoice() {
    return QStringLiteral("Non");
}

QString laterChoice() {
    return QStringLiteral("Plus tard");
}

QString resumeStep() {
    return QStringLiteral("reprise du travail");
}

QString resumeFailed(const QString& reason) {
    return headed("Le travail interrompu n'a pas pu être repris :", reason);
}

QString recoveryFailed(const QString& reason) {
    return headed("La copie de secours du travail n'a pas pu être écrite :", reason);
}

QString openingPicture() {
    return QStringLiteral("Ouverture de l'image...");
}

QString savingPicture() {
    return QStringLiteral("Enregistrement de l'image finale...");
}

QString exportingArchive() {
    return QStringLiteral("Exportation du fichier modifiable...");
}

QString importingArchive() {
    return QStringLiteral("Importation du fichier modifiable...");
}

QString stopping() {
    return QStringLiteral("Arrêt en cours...");
}

}  // namespace lupora::messages
