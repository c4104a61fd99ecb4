// The reading of a recovery copy found at start-up: the copy lives in the user's data folder,
// where any program may have written. The input is a zip of the copy's folder ("current",
// "g1/fond.bmp", "g1/cercles.txt", "blobs/b1.bmp" and so on), extracted into a fresh folder,
// then read as the window reads a copy it offers. A refused copy must say why; an accepted one
// must give every pair a picture and a pen width in range; and the reading must write nothing,
// in the copy's folder or anywhere else.

#include "FuzzSupport.h"
#include "ZipMutator.h"

#include "archive/Recovery.h"
#include "archive/Zip.h"
#include "messages/Messages.h"
#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace {

using namespace lupora;

// Enough for every form of a copy's files, small enough to keep one execution short.
constexpr archive::ExtractLimits kLimits{std::uint64_t{16} << 20, 256};

// Every path below `folder` with its size, links listed and not followed.
QStringList contentsOf(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        paths << dir.relativeFilePath(path) + QLatin1Char(' ') +
                     QString::number(QFileInfo(path).size());
    }
    paths.sort();
    return paths;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    return fuzz::mutateZip(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = fuzz::writeInput(QStringLiteral("input.zip"), data, size);
    const QString folder = fuzz::workFolder() + QStringLiteral("/copy-fuzzfuzz");
    if (!platform::removeTree(folder)) {
        fuzz::broken("cannot empty the copy's folder");
    }
    platform::createFolder(folder);
    try {
        archive::unzipFolder(folder, input, kLimits);
    } catch (const platform::Failure&) {
        // Not a folder any program could have left: what was extracted is read all the same.
    }
    const QStringList before = contentsOf(folder);

    const archive::ImportResult result = archive::readRecoveryCopy(folder);
    if (result.failure) {
        if (messages::errorText(result.failure).trimmed().isEmpty()) {
            fuzz::broken("a refused copy without a reason");
        }
    } else {
        const document::Outline& settings = result.work.outline;
        if (settings.penWidth < document::kMinPenWidth ||
            settings.penWidth > document::kMaxPenWidth) {
            fuzz::broken("pen width out of range");
        }
        for (const document::Callout& pair : result.work.callouts) {
            if (pair.hasOwnPicture() && pair.picture.format() != QImage::Format_RGB32) {
                fuzz::broken("a pair's picture not read whole");
            }
        }
    }
    for (const QString& text : messages::pairLineMessages(result.faults)) {
        if (text.isEmpty()) {
            fuzz::broken("an empty message box");
        }
    }
    if (contentsOf(folder) != before) {
        fuzz::broken("the reading changed the copy's folder");
    }
    const QStringList names =
        QDir(fuzz::workFolder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        if (name != QLatin1String("input.zip") && name != QLatin1String("copy-fuzzfuzz")) {
            fuzz::broken("the reading wrote beside the copy's folder");
        }
    }
    return 0;
}
