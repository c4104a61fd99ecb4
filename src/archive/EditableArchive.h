#pragma once

#include "document/Document.h"
#include "platform/Files.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

namespace lupora::archive {

// The most pair lines an import takes; far beyond any real picture, and still fast to read.
inline constexpr qsizetype kMaxPairLines = 1'000'000;

// The line of a fault that is no pair line: an optional entry ignored as a whole ("loupes.txt").
inline constexpr qsizetype kWholeEntry = -1;

// A pair line that could not be read as it stands, and still gave a pair (see readCalloutText):
// its index in "cercles.txt" from 0, and the reasons, in the order they were met. A line of
// kWholeEntry is an optional entry that was ignored, its one reason saying what the work lost.
struct PairLineFault {
    qsizetype line = 0;
    QStringList reasons;
};

// The text entries of the work alone, "cercles.txt", "params.txt" and "loupes.txt" when it is
// needed, into `folder`: the text form that the scratch folder and the recovery copy share.
void writeWorkTexts(const document::Work& work, const QString& folder);

// Reads the scratch folder back. `files` holds the relative paths that are there, in lower case
// as unzipFolder extracts them: the names below are found whatever case the archive gave them.
// Malformed pair lines are added to `faults` as they are met and still add a pair, so `faults`
// holds the lines read before a failure too; a "loupes.txt" in `files` that cannot be read is
// ignored whole and added as a kWholeEntry fault, the callouts left circles; any other fault
// throws. A background with the very pixels of `held` (platform::readBmp) is `held` itself.
document::Work readScratch(const QString& folder, const QSet<QString>& files,
                           std::vector<PairLineFault>& faults, const QImage& held = {});

// The first half of an export: the emptied scratch folder filled with the work and zipped into
// the archive's first copy, `place.firstCopy`. Throws on any failure. The second half is the
// copy of the first copy to the name the user gives (platform::copyFileAtomically).
void exportEditable(const document::Work& work, const platform::ScratchPlace& place);

// What an import gave: the work read, to put in place of the window's (Document::replaceWork),
// or the failure that stopped it. The faults of pair lines read before a failure are kept, so
// that they can be told first.
struct ImportResult {
    document::Work work;  // meaningful only without a failure
    std::vector<PairLineFault> faults;
    std::exception_ptr failure;
};

// Extracts the archive at `path` into the emptied scratch folder and reads everything. Never
// throws: any failure, out of memory included, is in the result. No document is involved, so
// the work stays as it was until the caller puts the work read in its place. `held` is the
// background the caller holds: an archive of the same picture (the work exported, then
// imported again) gives a work that shares it, and the import takes no second frame.
ImportResult importEditable(const QString& path, const platform::ScratchPlace& place,
                            const QImage& held = {});

}  // namespace lupora::archive
