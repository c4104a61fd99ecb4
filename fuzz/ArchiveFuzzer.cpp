// The whole import of a ".lup" file, as the window's import command runs it once a file is
// chosen: the input is the archive the user picks, the scratch folder lives in the run's work
// folder, and the messages are made but shown nowhere. A refused archive must leave the document
// as it was; an accepted one must become the document's work whole, every pair showing its
// magnified detail or a picture of its own read whole; every message must say something; and
// nothing may appear outside the scratch folder.

#include "FuzzSupport.h"
#include "ZipMutator.h"

#include "archive/EditableArchive.h"
#include "document/Document.h"
#include "messages/Messages.h"
#include "platform/Files.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using namespace lupora;

// A document with something to lose: a 2 x 2 background and one pair.
document::Document startingDocument() {
    document::Document doc;
    doc.replaceBackground(QImage(2, 2, QImage::Format_RGB32));
    doc.work.callouts.push_back(document::Callout{{1, {1, 1}}, {2, {0, 0}}, {}});
    doc.entry.step = document::kBigCentre;
    return doc;
}

void checkFolderUntouchedOutsideScratch() {
    const QStringList names =
        QDir(fuzz::workFolder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        if (name != QLatin1String("input.lup") && name != QLatin1String("export")) {
            fuzz::broken("the import wrote beside the scratch folder");
        }
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    return fuzz::mutateZip(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString archive = fuzz::writeInput(QStringLiteral("input.lup"), data, size);
    const platform::ScratchPlace place{fuzz::workFolder() + QStringLiteral("/export"),
                                       fuzz::workFolder() + QStringLiteral("/export.lup")};
    document::Document doc = startingDocument();
    bool shown = false;
    document::Work read;  // the work the archive gave, without its pixels
    // From here on, the window's own steps: the bad lines told first, then the state adopted
    // and its settings taken into the fields, then one last message.
    archive::ImportResult result = archive::importEditable(archive, place);
    QStringList told = messages::pairLineMessages(result.faults);
    // Besides the bad lines and their count, one message for "loupes.txt" ignored whole.
    const auto wholeEntries = std::count_if(
        result.faults.begin(), result.faults.end(),
        [](const archive::PairLineFault& fault) { return fault.line == archive::kWholeEntry; });
    if (wholeEntries > 1) {
        fuzz::broken("an optional entry ignored more than once");
    }
    if (told.size() > messages::kMaxPairLineMessages + 1 + wholeEntries) {
        fuzz::broken("more bad line messages than one import may show");
    }
    std::optional<QString> failure =
        result.failure ? std::optional(messages::errorText(result.failure)) : std::nullopt;
    if (!failure) {
        failure = messages::failureOf([&] {
            const document::Outline settings = result.work.outline;
            read = result.work.withoutPixels();
            doc.replaceWork(std::move(result.work));
            shown = true;
            if (settings.penWidth < document::kMinPenWidth ||
                settings.penWidth > document::kMaxPenWidth) {
                fuzz::broken("pen width out of range");
            }
        });
    }
    if (failure && failure->trimmed().isEmpty()) {
        fuzz::broken("a refused archive without a reason");
    }
    told << (failure ? messages::importFailed(*failure) : messages::imported());
    for (const QString& text : told) {
        if (text.isEmpty()) {
            fuzz::broken("an empty message box");
        }
    }
    if (!failure) {
        if (!shown || doc.entry.step != document::kSmallCentre || !(doc.work == read)) {
            fuzz::broken("an accepted archive left the document half replaced");
        }
        for (const document::Callout& pair : doc.work.callouts) {
            if (pair.hasOwnPicture() && pair.picture.format() != QImage::Format_RGB32) {
                fuzz::broken("a pair's picture not read whole");
            }
        }
    } else if (shown || doc.work.callouts.size() != 1 || doc.work.background.width() != 2 ||
               doc.entry.step != document::kBigCentre) {
        fuzz::broken("a refused archive changed the document");
    }
    checkFolderUntouchedOutsideScratch();
    return 0;
}
