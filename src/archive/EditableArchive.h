#pragma once

#include "document/Document.h"
#include "platform/Colour.h"
#include "platform/Files.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

namespace lupora::archive {

// The most pair lines an import takes; far beyond any real picture, and still fast to read.
inline constexpr qsizetype kMaxPairLines = 1'000'000;

// The settings an archive carries besides the document.
struct OutlineSettings {
    int penWidth = document::kMinPenWidth;      // within kMinPenWidth..kMaxPenWidth
    platform::TColor colour = platform::clRed;  // kept exactly, named or not
};

// A pair line that could not be read as it stands, and still gave a pair (see string2lupora):
// its index in "cercles.txt" from 0, and the reasons, in the order they were met.
struct PairLineFault {
    qsizetype line = 0;
    QStringList reasons;
};

// Everything an import brings, read and checked before the document is touched.
struct EditableState {
    document::Bitmap background;
    std::vector<document::lupora> pairs;  // each with a picture of its own
    OutlineSettings settings;
};

// Fills the (emptied) scratch folder: "fond.bmp", "cercles.txt", images/N.bmp for every pair
// and "params.txt".
void writeScratch(const document::Document& doc, const OutlineSettings& settings,
                  const QString& folder);

// Reads the scratch folder back. `files` holds the relative paths that are there, in lower case
// as unZipFolder extracts them: the names below are found whatever case the archive gave them.
// Malformed pair lines are added to `faults` as they are met and still add a pair, so `faults`
// holds the lines read before a failure too; any other fault throws.
EditableState readScratch(const QString& folder, const QSet<QString>& files,
                          std::vector<PairLineFault>& faults);

// The first half of an export: the emptied scratch folder filled with the work and zipped into
// the archive's first copy, `place.firstCopy`. Throws on any failure. The second half is the
// copy of the first copy to the name the user gives (platform::copyFileAtomically).
void exportEditable(const document::Document& doc, const OutlineSettings& settings,
                    const platform::ScratchPlace& place);

// What an import gave: the state to put in place of the work, or the failure that stopped it.
// The faults of pair lines read before a failure are kept, so that they can be told first.
struct ImportResult {
    EditableState state;  // meaningful only without a failure
    std::vector<PairLineFault> faults;
    std::exception_ptr failure;
};

// Extracts the archive at `path` into the emptied scratch folder and reads everything. Never
// throws: any failure, out of memory included, is in the result. No document is involved, so
// the work stays as it was until the caller adopts the state.
ImportResult importEditable(const QString& path, const platform::ScratchPlace& place);

// Puts an imported state in place of the work: background and size, pairs, the entry started
// again.
void adoptImport(document::Document& doc, EditableState&& state);

}  // namespace lupora::archive
