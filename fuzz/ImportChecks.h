#pragma once

// What the targets over an import share: a document with something to lose, and the check that
// nothing was written beside the scratch folder.

#include "FuzzSupport.h"

#include "document/Document.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace lupora::fuzz {

// A 2 x 2 background and one pair, half-way through entering the next.
inline document::Document startingDocument() {
    document::Document doc;
    doc.replaceBackground(QImage(2, 2, QImage::Format_RGB32));
    doc.work.callouts.push_back(document::Callout{{1, {1, 1}}, {2, {0, 0}}, {}});
    doc.entry.step = document::kBigCentre;
    return doc;
}

// Stops the run when the work folder holds anything but the input file `input`, the scratch
// folder "export" and the earlier scratch folders set aside to be deleted in the background
// ("export.old.X"), which a slow machine may not have finished deleting yet.
inline void checkFolderUntouchedOutsideScratch(const QString& input) {
    const QStringList names =
        QDir(workFolder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        if (name != input && name != QLatin1String("export") &&
            !name.startsWith(QLatin1String("export.old."))) {
            broken("the import wrote beside the scratch folder");
        }
    }
}

}  // namespace lupora::fuzz
