/*
 * Runs one requested work over many photos. The photo names are gathered first, then the work is
 * built, the target names are checked and the folders are made, all before any photo is handed to
 * applyToPhotos. Its jobs call back into renderSeries, which writes the crops and fills one sheet
 * slot for each photo. Once the jobs are over, the outcomes are told one after the other, then the
 * summary, and the comparison sheet comes last. A failure met before the jobs start leaves as an
 * exception, while a photo's own failure comes back inside its outcome.
 */
#include "cli/Series.h"

#include "cli/StandardStreams.h"
#include "messages/Messages.h"
#include "pictures/FileChecks.h"
#include "series/Series.h"
#include "series/Sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace lupora::cli {
namespace {

// The list of --photos-from: one photo a line, blank lines left out, names relative to the
// working folder. Standard input is read as it comes.
QStringList listedPhotos(const QString& from) {
    QFile file;
    // A terminal is refused before the open, since reading from it would wait for typed lines
    // until the user ends the input.
    if (isStandardStream(from)) {
        if (standardInputIsTerminal()) {
            throw CommandLineError(QString::fromUtf8(
                "L'entrée standard est un terminal : « --photos-from - » lit la liste d'un "
                "fichier ou d'un tube donné avec « < » ou « | »."));
        }
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            throw platform::Failure(
                QString::fromUtf8("--photos-from - : %1").arg(platform::texts::streamReadError()));
        }
    } else {
        pictures::requireRegularFile(from);
        file.setFileName(from);
        if (!file.open(QIODevice::ReadOnly)) {
            throw platform::Failure(
                platform::texts::cannotOpenFile(pictures::displayPath(from), file.errorString()));
        }
    }
    QStringList photos;
    // The whole list is read at once and cut at each line feed. From "a.jpg\r\n\r\nb.jpg\n" come
    // "a.jpg\r", "\r", "b.jpg" and an empty piece, which leaves the two photos a.jpg and b.jpg.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).remove(QLatin1Char('\r'));
        // The trim serves only the blank test: the name is kept with its own spaces, which a file
        // name may have at either end.
        if (!name.trimmed().isEmpty()) {
            photos << name;
        }
    }
    return photos;
}

// The output folder, made when it is not there yet; the first photo's file would otherwise be
// the first to say that it cannot be written, and then every other one.
void prepareFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        throw platform::Failure(
            QString::fromUtf8("Le dossier des images finales « %1 » est un fichier.")
                .arg(pictures::displayPath(folder)));
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        // Copied first, because the calls that build the message may change errno.
        const int error = errno;
        throw platform::Failure(
            QString::fromUtf8("Impossible de créer le dossier des images finales « %1 ». %2")
                .arg(pictures::displayPath(folder), platform::texts::systemError(error)));
    }
    // A new entry in a folder needs both the right to write in it and the right to search it, so
    // both are asked, also of a folder that mkpath has just made.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        const int error = errno;
        throw platform::Failure(
            QString::fromUtf8("Le dossier des images finales « %1 » n'accepte pas de nouveau "
                              "fichier. %2")
                .arg(pictures::displayPath(folder), platform::texts::systemError(error)));
    }
}

// A failed photo counts neither as written nor as placed. With 5 outcomes, 1 failed and 2 of the
// others placed, the text says 4 out of 5, then 1 in failure, then 2 of another size. An empty
// folder picks the wording that names no final picture.
QString summaryOf(const std::vector<series::PhotoOutcome>& outcomes, const QString& folder) {
    int written = 0;
    int placed = 0;
    for (const series::PhotoOutcome& outcome : outcomes) {
        written += outcome.failure ? 0 : 1;
        placed += !outcome.failure && outcome.placed ? 1 : 0;
    }
    const int total = static_cast<int>(outcomes.size());
    QString text =
        folder.isEmpty()
            ? QString::fromUtf8("série : %1 photo(s) sur %2 traitée(s)").arg(written).arg(total)
            : QString::fromUtf8(
                  "série : %1 image(s) finale(s) sur %2 écrite(s) dans "
                  "« %3 »")
                  .arg(written)
                  .arg(total)
                  .arg(pictures::displayPath(folder));
    if (written < total) {
        text += QString::fromUtf8(", %1 photo(s) en échec").arg(total - written);
    }
    if (placed > 0) {
        text += QString::fromUtf8(
                    " ; %1 photo(s) d'une autre taille : loupes placées aux mêmes "
                    "endroits relatifs (x selon la largeur, y selon la hauteur, "
                    "rayons selon le plus petit des deux rapports)")
                    .arg(placed);
    }
    return text + QLatin1Char('.');
}

}  // namespace

// The caller must have set request.series, which is read at once.
bool renderSeries(const RenderRequest& request, const SeriesReport& report) {
    const SeriesRequest& asked = *request.series;
    QStringList photos = asked.photos;
    if (!asked.photosFrom.isEmpty()) {
        photos << listedPhotos(asked.photosFrom);
    }
    if (photos.isEmpty()) {
        throw CommandLineError(
            QString::fromUtf8("La liste de --photos-from ne nomme aucune photo."));
    }
    // Built before prepareFolder is called, so a bad pair or archive stops the run with no output
    // folder created.
    document::Work work = requestedWork(request, report.report);
    // The callouts of --pair lines alone are placed on the first photo that opens.
    QSize reference = work.hasPicture() ? work.background.size() : QSize();
    // Each photo takes the place of the archive's: its pixels are not needed any more.
    work.background = document::Picture();
    work.metadata.reset();
    // Stops at the first photo whose size can be read. If there is none, reference stays invalid
    // and the series still runs, so that the photos get their own outcomes.
    for (qsizetype i = 0; !reference.isValid() && i < photos.size(); ++i) {
        try {
            reference = series::photoSize(photos[i]);
        } catch (...) {
            // Told with the photo's own failure.
        }
    }
    // Without an output folder each photo still gets an entry, an empty one, so that targets
    // matches photos index for index.
    const QStringList targets =
        asked.outDir.isEmpty()
            ? QStringList(photos.size(), QString())
            : series::seriesTargets(photos, asked.outDir, request.saveOptions.format);
    if (!asked.outDir.isEmpty()) {
        const series::TargetClashes clashes = series::targetClashes(photos, targets);
        // A target that would replace one of the photos is refused even with --overwrite, while
        // photos sharing a target are refused only without it. Both tests come before
        // prepareFolder, so a refusal leaves no new folder.
        if (!clashes.replacingPhotos.isEmpty()) {
            throw platform::Failure(clashes.replacingPhotos.join(QLatin1Char(' ')) +
                                    QString::fromUtf8(" Rien n'est écrit."));
        }
        if (!clashes.shared.isEmpty() && !asked.overwrite) {
            throw platform::Failure(clashes.shared.join(QLatin1Char(' ')) +
                                    QString::fromUtf8(" Rien n'est écrit ; avec --overwrite, "
                                                      "l'image d'une seule d'entre elles reste."));
        }
        prepareFolder(asked.outDir);
    }

    series::SeriesOptions options;
    options.save = request.saveOptions;
    options.placement = asked.absolute ? series::Placement::Absolute : series::Placement::Relative;
    options.jobs = asked.jobs;
    options.strict = request.strict;
    // Left unset when the caller wants no progress. The lambda holds report by reference, which is
    // enough because options does not outlive this call.
    if (report.progress) {
        options.progress = [&](const series::SeriesProgress& progress) {
            report.progress(QString::fromUtf8("%1/%2 %3")
                                .arg(progress.ended)
                                .arg(progress.total)
                                .arg(QFileInfo(progress.photo).fileName()));
        };
    }
    if (!asked.crops.isEmpty()) {
        prepareFolder(asked.crops);
    }
    // Sized before the jobs start: a call of options.written fills only the slot of its own index,
    // so the vector never grows under a running job. When no sheet is asked the size is 0, and
    // sheet.empty() stands for that below.
    std::vector<series::SheetPhoto> sheet(asked.sheet.isEmpty() ? 0 : photos.size());
    const render::RenderOptions& rendering = request.saveOptions.render;
    options.written = [&](std::size_t index, const document::Work& done) {
        // at(): the jobs share the list, which operator[] could detach under them.
        const QString& photo = photos.at(static_cast<qsizetype>(index));
        if (!asked.crops.isEmpty()) {
            series::writeCrops(done, photo, asked.crops, rendering);
        }
        if (!sheet.empty()) {
            sheet[index] = series::sheetPhotoOf(done, photo, rendering, asked.sheetOverview);
        }
    };
    const std::vector<series::PhotoOutcome> outcomes =
        series::applyToPhotos(work, reference, photos, targets, options);

    bool whole = true;
    for (const series::PhotoOutcome& outcome : outcomes) {
        if (outcome.failure) {
            // The result turns false even when there is no failed callback to tell the photo to.
            whole = false;
            if (report.failed) {
                const QString photo = pictures::displayPath(outcome.photo);
                const QString text = messages::errorText(outcome.failure);
                // The target is named only when the failure came while writing it; any other
                // failure is told with the photo's name alone.
                report.failed(outcome.failedWriting && !outcome.target.isEmpty()
                                  ? QString::fromUtf8("photo « %1 », image « %2 » : %3")
                                        .arg(photo, pictures::displayPath(outcome.target), text)
                                  : QString::fromUtf8("photo « %1 » : %2").arg(photo, text));
            }
        } else if (!outcome.damage.isEmpty() && report.report.warn) {
            // Damage is only a warning here: the photo was done, so whole keeps its value.
            report.report.warn(outcome.damage);
        }
    }
    if (report.summary) {
        report.summary(summaryOf(outcomes, asked.outDir));
    }
    // The sheet of the photos done, once each photo is told: a failure to write it ends the run.
    std::vector<series::SheetPhoto> shown;
    // The outcomes and the sheet share the photos' indices. Leaving out the failed photos keeps
    // the order of the others: when photo 1 of 0, 1 and 2 fails, shown holds 0, then 2.
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        if (!outcomes[i].failure) {
            shown.push_back(std::move(sheet[i]));
        }
    }
    // Nothing is written when no sheet was asked, or when every photo failed.
    if (!shown.empty()) {
        series::writeSheet(shown, asked.sheetByPhoto, asked.sheet);
        if (report.summary) {
            report.summary(QString::fromUtf8("planche de comparaison écrite : « %1 », %2 photo(s).")
                               .arg(pictures::displayPath(asked.sheet))
                               .arg(shown.size()));
        }
    }
    return whole;
}

}  // namespace lupora::cli
