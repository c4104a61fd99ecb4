/*
 * Builds the texts shown to the user, with French as the source language and "Messages" as the
 * translation context. No text is cached, so a new call follows a change of language. Most
 * functions translate at once, but those whose names end in Step return the French source, which
 * undoCaption and redoCaption translate through stepName when a caption is built. Failures take
 * another path: errorText turns an exception into a reason, and headed joins a reason to its
 * heading.
 */
#include "messages/Messages.h"

#include "platform/ErrorTexts.h"

#include <QCoreApplication>

#include <new>

namespace lupora::messages {
namespace {

// A box's heading and its detail are separated by a carriage return, which the boxes show as a
// line break and lupora-render as a space.
QString headed(const QString& heading, const QString& detail) {
    // The result is one string, so a caller that needs a single line must replace the carriage
    // return itself.
    return heading + QChar(13) + detail;
}

QString otherBadLines(qsizetype count) {
    // Singular and plural are two separate source sentences, each needing its own translation; a
    // count of 4 reads "… et 4 autres lignes incorrectes".
    return count == 1 ? QCoreApplication::translate(
                            "Messages", "… et 1 autre ligne incorrecte dans \"cercles.txt\".")
                      : QCoreApplication::translate(
                            "Messages", "… et %1 autres lignes incorrectes dans \"cercles.txt\".")
                            .arg(count);
}

// A step's name as the history keeps it, its French source, in the language spoken now.
QString stepName(const QString& what) {
    // The French text itself is the lookup key, so it must match the marked literal exactly.
    // Without a translation, translate returns the key and the French shows. The temporary UTF-8
    // bytes live until the call has returned.
    return QCoreApplication::translate("Messages", what.toUtf8().constData());
}

}  // namespace

// The pointer must hold an exception, since rethrowing a null one is undefined. Rethrowing is what
// lets the handlers below sort the failure by type.
QString errorText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const platform::Failure& e) {
        // Failure carries text that is ready to show, so it is passed on unchanged.
        return e.text();
    } catch (const std::bad_alloc&) {
        // Must stay ahead of std::exception, its base class, which would otherwise catch it and
        // show the library's own wording.
        return platform::texts::outOfMemory();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Reached by thrown values that are not standard exceptions, which have no text to read.
        return QCoreApplication::translate("Messages", "Erreur inattendue");
    }
}

// The cap counts messages, one per reason, while the closing summary counts lines. With a cap of 3
// and three lines of 2, 2 and 1 reasons, the first gives two messages, the second gives one and
// loses one, and the third is untold: three messages, then "… et 1 autre ligne incorrecte". The
// list can thus exceed the cap by the summary and by the whole-entry messages.
QStringList pairLineMessages(const std::vector<archive::PairLineFault>& faults) {
    QStringList shown;
    // An entry ignored whole is no bad line: it is always told, after the lines, and never
    // counted among them.
    QStringList entries;
    qsizetype untold = 0;
    for (const archive::PairLineFault& fault : faults) {
        // Tested before the cap, so a whole-entry fault met late in the list is still told.
        if (fault.line == archive::kWholeEntry) {
            for (const QString& reason : fault.reasons) {
                entries << headed(QCoreApplication::translate("Messages", "Erreur à l'import :"),
                                  reason);
            }
            continue;
        }
        // Checked once per line: a line that finds the cap already reached adds one to the count,
        // however many reasons it has.
        if (shown.size() >= kMaxPairLineMessages) {
            ++untold;
            continue;
        }
        // A line whose reasons straddle the cap is told by its first ones; the rest are dropped.
        for (const QString& reason : fault.reasons) {
            // Checked again for each reason, because one line can fill the last places partway
            // through.
            if (shown.size() < kMaxPairLineMessages) {
                shown << headed(QCoreApplication::translate("Messages", "Erreur à l'import :"),
                                reason);
            }
        }
    }
    if (untold > 0) {
        shown << headed(QCoreApplication::translate("Messages", "Erreur à l'import :"),
                        otherBadLines(untold));
    }
    // The summary was added to shown first, so it stands directly after the lines it counts and
    // before the entries.
    return shown + entries;
}

QString exported() {
    return QCoreApplication::translate("Messages", "Exporté !");
}

QString exportFailed(const QString& reason) {
    return headed(QCoreApplication::translate("Messages", "Erreur à l'export !"), reason);
}

QString imported() {
    return QCoreApplication::translate("Messages", "Importé !");
}

QString importFailed(const QString& reason) {
    return headed(QCoreApplication::translate("Messages", "Erreur à l'import !"), reason);
}

QString saved() {
    return QCoreApplication::translate("Messages", "Enregistré !");
}

// The name goes into the sentence as given, without LaTeX escaping. The doubled backslash in the
// literal shows as a single one.
QString snippetCopied(const QString& photoName) {
    return QCoreApplication::translate(
               "Messages",
               "Copié pour LaTeX ! Le fragment TikZ inclut la photo « %1 » : placez-la dans le "
               "dossier du document, qui charge \\usepackage{tikz}.")
        .arg(photoName);
}

QString nothingToSave() {
    return QCoreApplication::translate("Messages", "Erreur ! Pas d'image à enregistrer !");
}

QString nothingToAssign() {
    return QCoreApplication::translate("Messages", "Erreur ! Pas d'image à assigner !");
}

QString deletePairQuestion() {
    return QCoreApplication::translate("Messages", "Supprimer ces cercles ?");
}

// Differs from exportBeforeReplacing in its last words only; each is a whole sentence so that a
// translation is free to order its words.
QString exportBeforeQuitting() {
    return QCoreApplication::translate(
        "Messages", "Le travail n'a pas été exporté. Exporter avant de quitter ?");
}

QString exportChoice() {
    return QCoreApplication::translate("Messages", "Exporter");
}

// The label names its consequence, so it can be understood without rereading the question.
QString quitWithoutExporting() {
    return QCoreApplication::translate("Messages", "Quitter sans exporter");
}

QString exportBeforeReplacing() {
    return QCoreApplication::translate(
        "Messages", "Le travail n'a pas été exporté. Exporter avant de le remplacer ?");
}

QString goOnWithoutExporting() {
    return QCoreApplication::translate("Messages", "Continuer sans exporter");
}

// The same French word as the bare undo caption, but looked up without a disambiguation, so the
// two can be translated differently.
QString cancelChoice() {
    return QCoreApplication::translate("Messages", "Annuler");
}

// The two sentences are translated apart and joined by a carriage return. The path is filled in
// before the joining, and no later arg call can mistake a "%1" inside it for a marker.
QString replaceQuestion(const QString& path) {
    return QCoreApplication::translate("Messages", "Le fichier \"%1\" existe déjà.").arg(path) +
           QChar(13) + QCoreApplication::translate("Messages", "Voulez-vous le remplacer ?");
}

QString undoCaption(const QString& what) {
    // An empty name gives the bare caption. The "undo" disambiguation separates this "Annuler"
    // from the one that means cancel. With the name "import", the French caption is "Annuler :
    // import".
    return what.isEmpty()
               ? QCoreApplication::translate("Messages", "Annuler", "undo")
               : QCoreApplication::translate("Messages", "Annuler : %1").arg(stepName(what));
}

// Needs no disambiguation, as "Rétablir" has a single meaning among these texts.
QString redoCaption(const QString& what) {
    return what.isEmpty()
               ? QCoreApplication::translate("Messages", "Rétablir")
               : QCoreApplication::translate("Messages", "Rétablir : %1").arg(stepName(what));
}

// QT_TRANSLATE_NOOP marks the literal for the translation tools and leaves it unchanged at run
// time. Returning a translation here would fix the language in the history and leave stepName with
// a key it cannot find. The same holds for the other step names.
QString addPairStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "ajout de cercles"));
}

QString deletePairStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "suppression de cercles"));
}

QString pairPictureStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "image du grand cercle"));
}

QString openPictureStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "ouverture d'une image"));
}

// Step names start in lower case because they follow a colon in the captions.
QString importStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "import"));
}

QString colourStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "couleur"));
}

QString penWidthStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "épaisseur"));
}

QString moveSmallStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "déplacement du petit cercle"));
}

QString moveBigStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "déplacement du grand cercle"));
}

QString resizeSmallStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "rayon du petit cercle"));
}

QString resizeBigStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "rayon du grand cercle"));
}

// Moving both circles together has its own name, distinct from moving the small or the big one.
QString movePairStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "déplacement des cercles"));
}

QString calloutNumbersStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "saisie des cercles"));
}

QString shapeStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "changement de forme"));
}

QString samplingStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "changement d'échantillonnage"));
}

QString calloutStyleStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "changement de style de la loupe"));
}

QString spotlightStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "changement de pénombre"));
}

QString presetStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "application d'un préréglage"));
}

QString labelStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "changement d'étiquette"));
}

QString resumeQuestion() {
    return QCoreApplication::translate("Messages", "Reprendre le travail interrompu ?");
}

QString yesChoice() {
    return QCoreApplication::translate("Messages", "Oui");
}

QString noChoice() {
    return QCoreApplication::translate("Messages", "Non");
}

// A third answer beside yes and no, which puts the decision off instead of refusing it.
QString laterChoice() {
    return QCoreApplication::translate("Messages", "Plus tard");
}

QString resumeStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "reprise du travail"));
}

// The heading ends in a colon because the reason follows on the next line.
QString resumeFailed(const QString& reason) {
    return headed(
        QCoreApplication::translate("Messages", "Le travail interrompu n'a pas pu être repris :"),
        reason);
}

QString recoveryFailed(const QString& reason) {
    return headed(QCoreApplication::translate(
                      "Messages", "La copie de secours du travail n'a pas pu être écrite :"),
                  reason);
}

QString settingsReset(const QString& path) {
    return QCoreApplication::translate("Messages",
                                       "Le fichier des réglages « %1 » est abîmé : tous les "
                                       "réglages reprennent leur valeur par défaut.")
        .arg(path);
}

QString openingPicture() {
    return QCoreApplication::translate("Messages", "Ouverture de l'image...");
}

QString savingPicture() {
    return QCoreApplication::translate("Messages", "Enregistrement de l'image finale...");
}

QString exportingArchive() {
    return QCoreApplication::translate("Messages", "Exportation du fichier modifiable...");
}

QString importingArchive() {
    return QCoreApplication::translate("Messages", "Importation du fichier modifiable...");
}

// Names no task, so it fits whichever of the long operations is being stopped.
QString stopping() {
    return QCoreApplication::translate("Messages", "Arrêt en cours...");
}

// Tells both the failure and its outcome, the picture being opened as a plain photo, so it suits a
// caller that carries on after the failed read.
QString workInPictureUnread(const QString& reason) {
    return headed(QCoreApplication::translate(
                      "Messages",
                      "Le travail modifiable gardé dans cette image n'a pas pu être lu : l'image "
                      "est ouverte comme une photo."),
                  reason);
}

QString nothingToCopy() {
    return QCoreApplication::translate("Messages", "Erreur ! Pas d'image à copier !");
}

QString copyingPicture() {
    return QCoreApplication::translate("Messages", "Copie de l'image finale...");
}

QString pastingPicture() {
    return QCoreApplication::translate("Messages", "Collage de l'image...");
}

// The limit is in pixels and shown in whole millions: the division drops the remainder, so
// 67,500,000 reads as 67. Each arg call fills the lowest marker left, so the order must stay
// width, height, limit.
QString tooLargeToCopy(qint64 width, qint64 height, qint64 limit) {
    return QCoreApplication::translate(
               "Messages",
               "L'image finale est trop grande pour le presse-papiers : %1 × %2 pixels, au plus "
               "%3 millions de pixels. Enregistrez-la plutôt avec « Enregistrer l'image finale ».")
        .arg(width)
        .arg(height)
        .arg(limit / 1'000'000);
}

QString nothingToPaste() {
    return QCoreApplication::translate(
        "Messages",
        "Rien à coller : le presse-papiers ne contient ni image, ni photo ou fichier modifiable "
        "(.lup) copié depuis le gestionnaire de fichiers.");
}

// The sentence has only a plural form, so it is meant for a count of 2 or more.
QString severalFilesToPaste(qsizetype count) {
    return QCoreApplication::translate(
               "Messages",
               "Le presse-papiers contient %1 fichiers : copiez-en un seul pour le coller.")
        .arg(count);
}

// The text promises that Ctrl+Z brings the work back, so the paste it announces must be recorded
// as an undoable step.
QString pasteOverCalloutsQuestion() {
    return QCoreApplication::translate(
        "Messages",
        "Coller remplace le travail en cours et ses loupes (Ctrl+Z revient en arrière). "
        "Continuer ?");
}

QString pastePictureStep() {
    return QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "collage d'une image"));
}

}  // namespace lupora::messages
