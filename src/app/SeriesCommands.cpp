/*
 * Applies the callouts of the window's document to other photos, and writes the result as final
 * images, as one comparison sheet or as crops. Each command goes the same way: ask gets the
 * choice, run works through the photos, and a Tally of the outcomes makes the final report. A
 * photo that fails is an outcome among others and does not stop the command, whereas a failure of
 * the run as a whole is thrown to the caller. The checks that can refuse a command come before
 * run, so that a refusal leaves the photos untouched.
 */
#include "app/SeriesCommands.h"

#include "app/FileCommands.h"
#include "app/LongWork.h"
#include "app/PictureOptions.h"
#include "app/WindowDialogs.h"
#include "messages/Messages.h"
#include "pictures/FileChecks.h"
#include "platform/Cancellation.h"
#include "platform/ErrorTexts.h"
#include "series/Sheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>

namespace lupora::app {
namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The photos done, those that failed with their reasons, those a cancel left out.
struct Tally {
    int done = 0;
    // Counted within `done`, not beside it: these photos succeeded too.
    int placed = 0;
    int left = 0;
    QStringList failures;

    // Each outcome is counted once, as done, left out by a cancel or failed. Of five outcomes with
    // three successes, one cancelled and one unreadable photo, `done` is 3, `left` is 1 and
    // `failures` holds one line. The cancel is tested before the failures because it also arrives
    // as an exception.
    explicit Tally(const std::vector<series::PhotoOutcome>& outcomes) {
        for (const series::PhotoOutcome& outcome : outcomes) {
            if (!outcome.failure) {
                ++done;
                placed += outcome.placed ? 1 : 0;
            } else if (platform::isCancelled(outcome.failure)) {
                ++left;
            } else {
                // The target is named only when writing it failed; otherwise the photo itself is
                // enough to place the error.
                failures << (outcome.failedWriting && !outcome.target.isEmpty()
                                 ? QCoreApplication::translate("SeriesCommands",
                                                               "« %1 », image "
                                                               "« %2 » : %3")
                                       .arg(QFileInfo(outcome.photo).fileName(),
                                            QDir::toNativeSeparators(outcome.target),
                                            messages::errorText(outcome.failure))
                                 : QCoreApplication::translate("SeriesCommands", "« %1 » : %2")
                                       .arg(QFileInfo(outcome.photo).fileName(),
                                            messages::errorText(outcome.failure)));
            }
        }
    }

    // What follows the first line of the report.
    QString rest() const {
        // Each part brings its own leading line break, so the result can be appended straight to
        // the first line, and is empty when all went plainly well.
        QString text;
        if (placed > 0) {
            text += QLatin1Char('\n') +
                    QCoreApplication::translate(
                        "SeriesCommands",
                        "%1 photo(s) d'une autre taille : loupes placées aux mêmes endroits "
                        "relatifs (x selon la largeur, y selon la hauteur, rayons selon le plus "
                        "petit rapport).")
                        .arg(placed);
        }
        if (left > 0) {
            text += QLatin1Char('\n') +
                    QCoreApplication::translate("SeriesCommands",
                                                "Interrompu : %1 photo(s) laissée(s) de côté ; ce "
                                                "qui est écrit est complet.")
                        .arg(left);
        }
        if (!failures.isEmpty()) {
            text += QStringLiteral("\n\n") +
                    QCoreApplication::translate("SeriesCommands", "Échec de %1 photo(s) :")
                        .arg(failures.size()) +
                    QLatin1Char('\n') + failures.join(QLatin1Char('\n'));
        }
        return text;
    }
};

}  // namespace

// `sheetDialog` lives as long as this object, so a name chosen for one sheet is proposed for the
// next. The document, the dialogs, the commands and the options are held by reference: they must
// outlive this object, and each run reads their state at that moment.
SeriesCommands::SeriesCommands(const document::Document& doc, WindowDialogs& dialogs,
                               FileCommands& commands, const PictureOptions& options,
                               QWidget* window)
    : sheetDialog{QCoreApplication::translate(
                      "SeriesCommands", "Image PNG|*.png|Image JPEG|*.jpg|Document SVG|*.svg"),
                  QStringLiteral("png"),
                  QStringLiteral("planche.png"),
                  {}},
      doc_(doc),
      dialogs_(dialogs),
      commands_(commands),
      options_(options),
      window_(window) {}

// Returns nullopt both when the document has nothing to apply and when the dialog is cancelled;
// the first case has already been told to the user, so callers just return.
std::optional<SeriesChoice> SeriesCommands::ask(SeriesPurpose purpose, const QStringList& given) {
    if (!doc_.work.hasPicture() || doc_.work.callouts.empty()) {
        dialogs_.showMessage(QCoreApplication::translate(
            "SeriesCommands",
            "Ouvrez une photo et placez-y des loupes : ce sont elles, avec "
            "le trait et les options de l'image, qui vont sur les autres "
            "photos."));
        return std::nullopt;
    }
    QSettings settings = FileCommands::settings();
    SeriesChoice proposed = SeriesChoice::load(settings);
    // The photos come from the caller, replacing whatever the loaded settings hold; the other
    // fields keep what was loaded.
    proposed.photos = given;
    // The sheet and the crops show the photo in the window too.
    const auto& metadata = doc_.work.metadata;
    // Applying leaves this photo out, since it already carries the callouts. A document without a
    // known source path adds nothing.
    if (purpose != SeriesPurpose::Apply && metadata && !metadata->sourcePath.isEmpty()) {
        proposed.photos.prepend(metadata->sourcePath);
    }
    // Beside the photos, until a folder has been chosen.
    if (proposed.folder.isEmpty() && !proposed.photos.isEmpty()) {
        // Must come after the photos are settled, as it reads the first of them: /photos/a.jpg
        // proposes /photos.
        proposed.folder = QFileInfo(proposed.photos.front()).absolutePath();
    }
    std::optional<SeriesChoice> choice = dialogs_.chooseSeries(window_, purpose, proposed);
    // Saved only when accepted, so a cancelled dialog leaves the remembered choice as it was.
    if (choice) {
        choice->save(settings);
    }
    return choice;
}

// Makes sure that `folder` exists and takes new files, telling the user why if not. Called before
// the run, it gives one message instead of the same failure for each photo.
bool SeriesCommands::prepareFolder(const QString& folder) {
    const QFileInfo info(folder);
    // A file bearing the folder's name is refused without trying mkpath. A missing folder is made
    // with its missing parents, and one already there goes on to the test of its rights.
    if ((info.exists() && !info.isDir()) || (!info.exists() && !QDir().mkpath(folder))) {
        dialogs_.showMessage(
            QCoreApplication::translate("SeriesCommands", "Impossible de créer le dossier « %1 ».")
                .arg(shown(folder)));
        return false;
    }
    // Creating a file in a folder takes the right to search it as well as the right to write,
    // hence both flags.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        // Read at once: the calls that build the message could change errno.
        const int error = errno;
        dialogs_.showMessage(
            QCoreApplication::translate("SeriesCommands",
                                        "Le dossier « %1 » n'accepte pas de nouveau fichier. %2")
                .arg(shown(folder), platform::texts::systemError(error)));
        return false;
    }
    return true;
}

// Works through the chosen photos behind the long work's label and returns their outcomes.
// `options` is a copy, completed here with what the commands share; the caller sets only what is
// its own, such as the format or the `written` callback. `targets` goes along with the photos, one
// entry for each.
std::vector<series::PhotoOutcome> SeriesCommands::run(const QString& label,
                                                      const SeriesChoice& choice,
                                                      const QStringList& targets,
                                                      series::SeriesOptions options) {
    // The work as it stands: the series' threads do not read the window's document.
    const document::Work work = doc_.work;
    options.placement = choice.placement;
    options.jobs = jobs;
    options.save.quality = options_.quality;
    options.save.render = options_.render;
    options.save.metadata = options_.metadata;
    std::vector<series::PhotoOutcome> outcomes;
    // An exception cannot simply cross the long work, so it comes back as a pointer and is thrown
    // again below. The failures of single photos do not take this path: they are in the outcomes.
    const std::exception_ptr failure = commands_.runLong(label, true, [&] {
        // Asked for inside the work, and possibly empty, hence the test before each use. The
        // progress callback refers to this local, which lasts as long as the applyToPhotos call
        // that uses it.
        const auto relabel = longWorkLabel();
        options.progress = [&](const series::SeriesProgress& progress) {
            if (relabel) {
                relabel(label + QLatin1Char('\n') +
                        QCoreApplication::translate("SeriesCommands", "%1 sur %2 : %3")
                            .arg(progress.ended)
                            .arg(progress.total)
                            .arg(QFileInfo(progress.photo).fileName()));
            }
        };
        outcomes =
            series::applyToPhotos(work, work.background.size(), choice.photos, targets, options);
    });
    if (failure) {
        std::rethrow_exception(failure);
    }
    return outcomes;
}

// The order of the steps matters: names are compared first, then the user is asked about files
// already there, and only then is the folder made. Stopping at any of the first questions leaves
// the disk as it was.
void SeriesCommands::applyToOtherPhotos(const QStringList& given) {
    const std::optional<SeriesChoice> choice = ask(SeriesPurpose::Apply, given);
    if (!choice) {
        return;
    }
    const QStringList targets =
        series::seriesTargets(choice->photos, choice->folder, choice->format);
    const series::TargetClashes clashes = series::targetClashes(choice->photos, targets);
    // A single clash stops the whole series, not just the photos concerned: two photos with one
    // target would overwrite each other, and a target that is itself a chosen photo would destroy
    // it.
    if (!clashes.shared.isEmpty() || !clashes.replacingPhotos.isEmpty()) {
        dialogs_.showMessage((clashes.replacingPhotos + clashes.shared).join(QLatin1Char('\n')) +
                             QLatin1Char('\n') +
                             QCoreApplication::translate("SeriesCommands", "Rien n'est écrit."));
        return;
    }
    // One question covers all the files already there: with 3 of 10 targets existing it is asked
    // once, with the number 3, and a refusal writes none of the ten.
    const auto existing = std::count_if(targets.begin(), targets.end(),
                                        [](const QString& t) { return QFileInfo::exists(t); });
    if (existing > 0 &&
        !dialogs_.confirm(QCoreApplication::translate(
                              "SeriesCommands",
                              "%1 image(s) finale(s) de ces photos existe(nt) déjà dans « %2 ». "
                              "Les remplacer ?")
                              .arg(existing)
                              .arg(shown(choice->folder)))) {
        return;
    }
    if (!prepareFolder(choice->folder)) {
        return;
    }
    series::SeriesOptions options;
    options.save.format = choice->format;
    const Tally tally(
        run(QCoreApplication::translate("SeriesCommands", "Application aux autres photos..."),
            *choice, targets, options));
    dialogs_.showMessage(
        QCoreApplication::translate("SeriesCommands",
                                    "%1 image(s) finale(s) sur %2 écrite(s) dans « %3 ».")
            .arg(tally.done)
            .arg(choice->photos.size())
            .arg(shown(choice->folder)) +
        tally.rest());
}

// Works in two stages: run prepares a cell for each photo in memory, then the sheet is composed
// and written in one go. Nothing reaches the chosen path before the second stage, so giving up
// during the first leaves an existing sheet as it was.
void SeriesCommands::comparisonSheet() {
    const std::optional<SeriesChoice> choice = ask(SeriesPurpose::Sheet, {});
    if (!choice || !dialogs_.executeSave(sheetDialog)) {
        return;
    }
    const QString path = sheetDialog.fileName;
    // The question is asked here because the file dialog is set not to ask it.
    if (QFileInfo(path).isFile() && !dialogs_.confirm(messages::replaceQuestion(path))) {
        return;
    }
    // Given its full size beforehand: each call of `written` fills only the cell of its own index,
    // and the vector never grows while the series runs.
    std::vector<series::SheetPhoto> cells(static_cast<std::size_t>(choice->photos.size()));
    series::SeriesOptions options;
    const render::RenderOptions rendering = options_.render;
    options.written = [&](std::size_t index, const document::Work& done) {
        cells[index] = series::sheetPhotoOf(done, choice->photos.at(static_cast<qsizetype>(index)),
                                            rendering, choice->overview);
    };
    const std::vector<series::PhotoOutcome> outcomes =
        run(QCoreApplication::translate("SeriesCommands",
                                        "Préparation de la planche de comparaison..."),
            *choice, QStringList(choice->photos.size(), QString()), options);
    const Tally tally(outcomes);
    // A cancel gives up the whole sheet, even if some cells are ready, whereas a photo that failed
    // is merely left out of it.
    if (tally.left > 0) {
        dialogs_.showMessage(QCoreApplication::translate(
            "SeriesCommands", "Planche de comparaison interrompue : rien n'est écrit."));
        return;
    }
    // Cells and outcomes share the photos' indexes, so the sheet keeps the chosen order. With the
    // second of three photos failed, cells 0 and 2 are kept and the report says 2 photos, followed
    // by the reason for the missing one.
    std::vector<series::SheetPhoto> kept;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (!outcomes[i].failure) {
            kept.push_back(std::move(cells[i]));
        }
    }
    // Composing needs at least one cell; without any, the reasons for the failures are shown
    // instead.
    if (kept.empty()) {
        dialogs_.showMessage(
            QCoreApplication::translate("SeriesCommands",
                                        "Aucune photo n'a pu être lue : rien n'est écrit.") +
            tally.rest());
        return;
    }
    const std::exception_ptr failure = commands_.runLong(
        QCoreApplication::translate("SeriesCommands",
                                    "Préparation de la planche de comparaison..."),
        false,
        [&] { series::writePicture(series::composeSheet(kept, choice->byPhoto).picture, path); });
    if (failure) {
        std::rethrow_exception(failure);
    }
    dialogs_.showMessage(
        QCoreApplication::translate("SeriesCommands",
                                    "Planche de comparaison écrite : « %1 », %2 photo(s).")
            .arg(QDir::toNativeSeparators(path))
            .arg(kept.size()) +
        tally.rest());
}

// Unlike the sheet, crops are written as the series goes, from the `written` callback. After a
// cancel, those of the photos already done stay in the folder, and the report gives their number
// beside the photos left out.
void SeriesCommands::writeCrops() {
    const std::optional<SeriesChoice> choice = ask(SeriesPurpose::Crops, {});
    if (!choice || !prepareFolder(choice->folder)) {
        return;
    }
    series::SeriesOptions options;
    // A copy of the rendering options, which the callback refers to; it stays in place until run
    // has returned.
    const render::RenderOptions rendering = options_.render;
    options.written = [&](std::size_t index, const document::Work& done) {
        series::writeCrops(done, choice->photos.at(static_cast<qsizetype>(index)), choice->folder,
                           rendering);
    };
    const Tally tally(
        run(QCoreApplication::translate("SeriesCommands", "Écriture des loupes en fichiers..."),
            *choice, QStringList(choice->photos.size(), QString()), options));
    dialogs_.showMessage(QCoreApplication::translate(
                             "SeriesCommands", "Loupes de %1 photo(s) sur %2 écrites dans « %3 ».")
                             .arg(tally.done)
                             .arg(choice->photos.size())
                             .arg(shown(choice->folder)) +
                         tally.rest());
}

}  // namespace lupora::app
