#pragma once

#include "archive/EditableArchive.h"
#include "document/Document.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QLockFile;

namespace lupora::archive {

// The recovery copy: the work as it stands, kept on disk at every change so that a run that ends
// badly (a crash, a kill, a power cut) loses nothing. Each running copy of the program keeps its
// own in a folder below `base` (the window passes AppLocalDataLocation + "/recovery"):
//
//   base/copy-XXXXXXXX.lock    the QLockFile that marks the folder as this run's
//   base/copy-XXXXXXXX/
//     current                  the name of the complete state, "g<N>" and a line break
//     g<N>/                    that state, laid out as the archive's scratch folder (fond.bmp,
//                              cercles.txt, params.txt, images/<i>.bmp, loupes.txt when some
//                              callout is no plain circle), read by readScratch,
//                              and the photo's metadata (metadata.exif, .xmp, .icc) when the
//                              work has any
//     blobs/b<K>.bmp           each picture written once; the state's BMP files are hard links
//     blobs/m<K>.bin           each block of metadata written once, linked the same way
//
// A new state is written beside the current one and becomes current when `current` is
// replaced (a new file renamed over it), so that a crash at any moment leaves either the
// previous state or the new one, whole.
class RecoveryCopy {
  public:
    // Claims a folder of this run's own below `base` (created if needed), held by its lock for
    // the object's life. Never throws: when no folder can be made, the failure is reported as a
    // write's would be (lastFailure), and each later write tries again. `failed` is called whenever
    // a write fails after a success or as the first one (on the writer thread, or here when the
    // folder cannot be claimed): a window posts it to its own thread and shows
    // takeFailureToReport() there. A flush() returns only once the failure has been told.
    explicit RecoveryCopy(const QString& base, std::function<void()> failed = {});
    // Finishes the pending write, stops the writer and releases the folder, leaving the copy on
    // disk: only discard() removes it. A copy left this way is offered by the next run.
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // Records the work as it is now and returns at once: it is taken as a value (pictures share
    // their pixels until either side changes them), and the writer thread writes the latest
    // work recorded, the photo's metadata included. Works recorded while a write runs may be
    // skipped. The callout being entered is no work and has no place in the copy. Ignored after
    // discard().
    void record(const document::Work& work);

    // Waits until the last state recorded is on disk, or its write has failed.
    void flush();

    // For a clean exit: pending work dropped, the copy and its folder removed, the lock released.
    void discard();

    // This run's copy folder; empty while none could be made.
    QString folder() const;

    // The failure of the last write, null when it succeeded (or none was made yet). A failed
    // write leaves the previous state on disk and the work untouched.
    std::exception_ptr lastFailure() const;

    // The failure to tell the user, once: given once after a write fails, then null until a
    // write has succeeded and another one failed.
    std::exception_ptr takeFailureToReport();

  private:
    class Writer;
    std::unique_ptr<Writer> writer_;
};

// A copy left by a run that did not end normally, claimed by this run: no other program takes
// it while the object lives. Going without remove() releases it, with the copy left as it was.
class AbandonedCopy {
  public:
    AbandonedCopy(QString folder, std::unique_ptr<QLockFile> lock);
    AbandonedCopy(AbandonedCopy&&) noexcept;
    AbandonedCopy& operator=(AbandonedCopy&&) noexcept;
    ~AbandonedCopy();

    const QString& folder() const { return folder_; }
    // readRecoveryCopy(folder()).
    ImportResult read() const;
    // Removes the copy (once restored, or declined) and releases it.
    void remove();

  private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
};

// The copies below `base` whose run ended without removing them (their lock is free or its
// holder gone) and that hold a state with work in it (a background or a pair), claimed for this
// run, oldest state first. Copies of runs still going are never listed. A copy with no state,
// or an empty one, is removed on the way. Never throws: an unreadable `base` lists nothing.
std::vector<AbandonedCopy> abandonedCopies(const QString& base);

// Reads the current state of a recovery copy folder. Never throws: the state, its pair lines'
// faults or the failure are in the result, as for an import. The folder's content is not
// trusted: `current` must name a generation folder inside it ("g" and digits), and only plain
// files are read (no links, no devices).
ImportResult readRecoveryCopy(const QString& folder);

// Removes a recovery copy folder: its state stops being current first, then the files go. True
// when nothing is left of it.
bool removeRecoveryCopy(const QString& folder);

// The points of one write, in order, where a crash leaves something on disk.
enum class RecoveryStep {
    PictureTemporary,   // a picture's temporary file written, not yet renamed
    PictureWritten,     // that picture renamed to its blob
    GenerationWritten,  // the new state's folder complete, not yet current
    PointerTemporary,   // the new `current` written beside the old one
    PointerSwitched,    // the new state current, the old one still there
    CleanedUp,          // the old state and unused pictures removed
};

// For tests that crash the program part-way through a write: called on the writer thread at
// each step of every write. Null (the default) calls nothing.
void setRecoveryStepObserver(void (*observer)(RecoveryStep));

}  // namespace lupora::archive
