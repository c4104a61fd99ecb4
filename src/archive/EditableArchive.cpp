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

QString pictureEntry(qsizetype index) {
    return kPictures + QLatin1Char('/') + platform::decimalText(index) + QLatin1String(".bmp");
}

// Starts the scratch folder afresh. One that cannot be emptied is an error: its old files would
// otherwise be taken for the new ones.
void emptyScratch(const QString& folder) {
    if (!platform::removeTree(folder)) {
        throw platform::Failure(
            platform::texts::cannotDeleteFolder(QDir::toNativeSeparators(folder)));
    }
    platform::createFolder(folder);
}

// Reads a picture into what is left of the memory budget of one import.
QImage readPicture(const QString& path, std::uint64_t& budget) {
    QImage picture = platform::readBmpFile(path, budget);
    budget -= std::min<std::uint64_t>(budget, static_cast<std::uint64_t>(picture.sizeInBytes()));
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

}  // namespace

void writeScratch(const document::Work& work, const QString& folder) {
    const QDir dir(folder);
    platform::writeBmpFile(work.background, dir.filePath(kBackground));
    platform::createFolder(dir.filePath(kPictures));
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        platform::throwIfCancelled();
        platform::writeBmpFile(work.callouts[i].picture,
                               dir.filePath(pictureEntry(static_cast<qsizetype>(i))));
    }
    writeWorkTexts(work, folder);
}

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
    if (needsCalloutStyles(work.callouts)) {
        writeTextLines(dir.filePath(kCalloutStylesEntry), calloutStylesLines(work.callouts));
    }
}

document::Work readScratch(const QString& folder, const QSet<QString>& files,
                           std::vector<PairLineFault>& faults) {
    const QDir dir(folder);
    std::uint64_t budget = platform::defaultPictureBudget();
    document::Work work;
    work.background = readPicture(dir.filePath(kBackground), budget);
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
                readCalloutStylesFile(dir.filePath(kCalloutStylesEntry), work.callouts)) {
            faults.push_back({kWholeEntry, {*fault}});
        }
    }
    return work;
}

void exportEditable(const document::Work& work, const platform::ScratchPlace& place) {
    emptyScratch(place.folder);
    writeScratch(work, place.folder);
    platform::throwIfCancelled();
    zipFolder(place.folder, place.firstCopy);
}

ImportResult importEditable(const QString& path, const platform::ScratchPlace& place) {
    ImportResult result;
    try {
        emptyScratch(place.folder);
        const QSet<QString> files = unzipFolder(
            place.folder, path, defaultExtractLimits(place.folder, kMaxPairLines + kOtherEntries));
        result.work = readScratch(place.folder, files, result.faults);
    } catch (...) {
        result.failure = std::current_exception();
    }
    return result;
}

}  // namespace lupora::archive
