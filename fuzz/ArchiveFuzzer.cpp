// The whole import of a ".lup" file, through the command the window runs: the input is the
// archive the user picks, the scratch folder lives in the run's work folder, and message boxes
// go nowhere. A refused archive must leave the document as it was; an accepted one must give
// every pair a picture; and nothing may appear outside the scratch folder.

#include "FuzzSupport.h"
#include "ZipMutator.h"

#include "archive/EditableArchive.h"
#include "document/Document.h"
#include "platform/Files.h"

#include <QDir>

namespace {

using namespace lupora;

// A document with something to lose: a 2 x 2 background and one pair.
document::Document startingDocument() {
    document::Document doc;
    doc.replaceBackground(QImage(2, 2, QImage::Format_RGB32));
    doc.cercles.push_back(document::lupora{{1, {1, 1}}, {2, {0, 0}}});
    doc.etape = 3;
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
    fuzz::SinkDialogs dialogs(archive);
    platform::FileDialog open;
    document::Document doc = startingDocument();
    bool shown = false;
    const bool imported = archive::importEditable(
        doc, dialogs, open, place, [&](const archive::OutlineSettings& settings) {
            shown = true;
            if (settings.penWidth < archive::kMinPenWidth ||
                settings.penWidth > archive::kMaxPenWidth) {
                fuzz::broken("pen width out of range");
            }
        });
    if (dialogs.messages == 0) {
        fuzz::broken("the import said nothing");
    }
    if (imported) {
        if (!shown || doc.etape != 1 || doc.width_ != doc.bb.width() ||
            doc.height_ != doc.bb.height()) {
            fuzz::broken("an accepted archive left the document half replaced");
        }
        for (const document::lupora& pair : doc.cercles) {
            if (!pair.image) {
                fuzz::broken("a pair without a picture");
            }
        }
    } else if (shown || doc.cercles.size() != 1 || doc.bb.width() != 2 || doc.etape != 3) {
        fuzz::broken("a refused archive changed the document");
    }
    checkFolderUntouchedOutsideScratch();
    return 0;
}
