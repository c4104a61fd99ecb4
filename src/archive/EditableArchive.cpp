#include "archive/EditableArchive.h"

#include "archive/CalloutStyles.h"
#include "archive/CircleText.h"
#include "archive/TextFile.h"
#include "archive/Zip.h"
#include "platform/Bmp.h"
#include "platform/Cancellation.h"
#include "platform/ColourText.h"
#include "platform/ErrorTexts.h"
#include "platform/Strings.h"

#include <QDir>

#include <QFile>

#include <algorithm>
#include <new>
#include <optional>

namespace lupora::archive {
namespace {

// Entries an archive may hold besides one picture per pair line.
constexpr qint64 kOtherEntries = 64;

// All in lower case: unzipFolder extracts "FOND.BMP" or "Images/0.BMP" under these very names,
// which is how archives made where case is ignored still find their files here.
const QString kBackground = QStringLiteral("fond.bmp");
const QString kPairLines = QStringLiteral("cercles.txt");
const QString kParameters = QStringLiteral("params.txt");
const QString kPictures = QStringLiteral("images");

// The callouts' pictures kept in memory after they are written, for the archive to compress
// without reading their files back: the small ones, where opening and reading each file again
// cost more than compressing it, up to a total that stays small beside the work itself.
constexpr qsizetype kKeptPicture = qsizetype{256} << 10;
constexpr qsizetype kKeptPictures = qsizetype{64} << 20;

QString pictureEntry(qsizetype index) {
    return kPictures + QLatin1Char('/') + platform::decimalText(index) + QLatin1String(".bmp");
}

// Starts the scratch folder afresh. One that cannot be emptied is an error: its old files would
// otherwise be taken for the new ones. The old files go on a thread of their own: a work of
// thousands of callouts left as many files, which took longer to delete than zip took to read.
void emptyScratch(const QString& folder) {
    if (!platform::removeTreeSoon(folder)) {
        throw platform::Failure(
            platform::texts::cannotDeleteFolder(QDir::toNativeSeparators(folder)));
    }
    platform::createFolder(folder);
}

// Reads a picture into what is left of the memory budget of one import; `held`, when the file
// holds its very pixels, is shared and takes nothing of it.
QImage readPicture(const QString& path, std::uint64_t& budget, const QImage& held = {}) {
    QImage picture = platform::readBmpFile(path, budget, held);
    if (held.isNull() || picture.cacheKey() != held.cacheKey()) {
        budget -=
            std::min<std::uint64_t>(budget, static_cast<std::uint64_t>(picture.sizeInBytes()));
    }
    return picture;
}

document::Outline readOutline(const QString& path) {
    const QStringList lines = readTextLines(path);
    document::Outline settings;
    settings.penWidth = std::clamp(platform::parseInteger(platform::stringAt(lines, 0)),
                                   document::kMinPenWidth, document::kMaxPenWidth);
    settings.colour = platform::parseColour(platform::stringAt(lines, 1));
    return settings;
}

// Fills the (emptied) scratch folder with the work: "fond.bmp", "cercles.txt", images/N.bmp
// for every callout (empty when it shows its magnified detail), "params.txt" (pen width and
// colour) and, when some callout is not a plain circle, "loupes.txt" (see CalloutStyles.h); the
// photo's metadata stay out, an archive has no place for them. All but the files of the
// callouts' small pictures, whose bytes it returns by their entry names ("images/0.bmp") for
// zipFolder to write and compress.
QHash<QString, QByteArray> writeScratchExceptKept(const document::Work& work,
                                                  const QString& folder) {
    const QDir dir(folder);
    platform::writeBmpFile(work.background, dir.filePath(kBackground));
    platform::createFolder(dir.filePath(kPictures));
    QHash<QString, QByteArray> kept;
    kept.reserve(static_cast<qsizetype>(work.callouts.size()));
    qsizetype keptBytes = 0;
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        platform::throwIfCancelled();
        const QString entry = pictureEntry(static_cast<qsizetype>(i));
        QByteArray bytes = platform::bmpBytes(work.callouts[i].picture);
        if (bytes.size() <= kKeptPicture && keptBytes + bytes.size() <= kKeptPictures) {
            keptBytes += bytes.size();
            kept.insert(entry, std::move(bytes));
        } else {
            platform::writeWholeFile(dir.filePath(entry), bytes);
        }
    }
    writeWorkTexts(work, folder);
    return kept;
}

// The names of the files writeScratchExceptKept and zipFolder write.
QSet<QString> scratchFiles(const document::Work& work) {
    QSet<QString> files{kBackground, kPairLines, kParameters};
    if (needsCalloutStyles(work)) {
        files.insert(kCalloutStylesEntry);
    }
    files.reserve(static_cast<qsizetype>(work.callouts.size()) + files.size());
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        files.insert(pictureEntry(static_cast<qsizetype>(i)));
    }
    return files;
}

}  // namespace

void writeWorkTexts(const document::Work& work, const QString& folder) {
    const QDir dir(folder);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(work.callouts.size()));
    for (const document::Callout& callout : work.callouts) {
        lines.append(calloutText(callout));
    }
    writeTextLines(dir.filePath(kPairLines), lines);
    writeTextLines(dir.filePath(kParameters), {platform::decimalText(work.outline.penWidth),
                                               platform::colourText(work.outline.colour)});
    if (needsCalloutStyles(work)) {
        writeTextLines(dir.filePath(kCalloutStylesEntry), calloutStylesLines(work));
    }
}

document::Work readScratch(const QString& folder, const QSet<QString>& files,
                           std::vector<PairLineFault>& faults, const QImage& held) {
    const QDir dir(folder);
    std::uint64_t budget = platform::defaultPictureBudget();
    document::Work work;
    work.background = readPicture(dir.filePath(kBackground), budget, held);
    platform::throwIfCancelled();

    const QStringList lines = readTextLines(dir.filePath(kPairLines));
    if (lines.size() > kMaxPairLines) {
        throw platform::Failure(platform::texts::tooManyPairLines(kMaxPairLines));
    }
    work.callouts.reserve(static_cast<std::size_t>(lines.size()));
    // One working callout serves every line: a line rejected as a whole repeats the circles of
    // the line before it (zero circles on the first line), and still adds a callout.
    document::Callout working;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList reasons;
        readCalloutText(lines[i], working, reasons);
        if (!reasons.isEmpty()) {
            faults.push_back({i, std::move(reasons)});
        }
        document::Callout callout{working.detail, working.lens, {}};
        const QString picture = pictureEntry(i);
        if (files.contains(picture)) {
            platform::throwIfCancelled();
            callout.picture = readPicture(dir.filePath(picture), budget);
        }
        work.callouts.push_back(std::move(callout));
    }

    work.outline = readOutline(dir.filePath(kParameters));
    if (files.contains(kCalloutStylesEntry)) {
        if (const std::optional<QString> fault =
                readCalloutStylesFile(dir.filePath(kCalloutStylesEntry), work)) {
            faults.push_back({kWholeEntry, {*fault}});
        }
    }
    return work;
}

void exportEditable(const document::Work& work, const platform::ScratchPlace& place) {
    // The last export's files are written over where the new work has the same ones: deleting
    // a work's thousands of files and making them again took longer than zip took to read them.
    platform::keepOnlyFiles(place.folder, scratchFiles(work));
    // The small pictures' files, thousands in a large work, are written by the compressors as
    // they compress the same bytes from memory: making that many files, then reading them back,
    // took longer than zip took for the whole folder.
    const QHash<QString, QByteArray> kept = writeScratchExceptKept(work, place.folder);
    platform::throwIfCancelled();
    zipFolder(place.folder, place.firstCopy, kept);
}

ImportResult importEditable(const QString& path, const platform::ScratchPlace& place,
                            const QImage& held) {
    ImportResult result;
    try {
        emptyScratch(place.folder);
        const QSet<QString> files = unzipFolder(
            place.folder, path, defaultExtractLimits(place.folder, kMaxPairLines + kOtherEntries));
        result.work = readScratch(place.folder, files, result.faults, held);
    } catch (...) {
        result.failure = std::current_exception();
    }
    return result;
}

}  // namespace lupora::archive
