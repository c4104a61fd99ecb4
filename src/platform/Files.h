#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

class QIODevice;
class QLockFile;
class QTemporaryDir;

namespace lupora::platform {

// An open file descriptor, closed when it goes.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~UniqueFd();
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// The calls below that change the disk are the only ones our files are written with; in a
// build with the tests, each is a point where a crash test may kill the program (KillPoints.h).

// Writes all of `data` to `fd`, going on after interruptions; errno tells why when false.
bool writeAll(int fd, const char* data, std::size_t size);
// The same at offset `at` of the file (pwrite), the file's own position left alone.
bool writeAllAt(int fd, const char* data, std::size_t size, std::uint64_t at);
// Puts the file or folder open at `fd` on the disk (fsync); errno tells why when false.
bool syncDescriptor(int fd);
// Opens the folder `folder` and puts its entries on the disk, so that a file renamed or linked
// into it stays there after a power cut; errno tells why when false.
bool syncFolder(const QString& folder);
// rename(2): `to` replaced at once by `from`; errno tells why when false.
bool renameEntry(const QString& from, const QString& to);
// link(2): `to` made a second name of `from`; errno tells why when false.
bool linkEntry(const QString& from, const QString& to);
// ftruncate(2): the file open at `fd` cut (or lengthened) to `size` bytes; errno tells why when
// false.
bool truncateDescriptor(int fd, std::uint64_t size);

// A device that writes to `fd` through writeAll, for writers that take a QIODevice; `fd` stays
// open when it goes.
std::unique_ptr<QIODevice> descriptorDevice(int fd);

// Who may read a file the program writes: anyone the user's settings let (the user's own
// files: pictures, archives), or the user alone (the program's scratch and recovery files).
enum class FileAccess { Shared, Private };

// A file written under a temporary name beside `target` (".NAME.XXXX.tmp" in the same folder),
// which takes the target's place only on commit(): its data is put on the disk, it is renamed
// over the target, and the folder's new entry is put on the disk too, so that neither a kill nor
// a power cut at any moment leaves anything at `target` but its old content or the whole new
// one. A target that is a link is written where the link leads; a file already there keeps its
// permissions. Going without commit() removes the temporary file. The temporary file is noted in
// the journal of temporaries (keepTemporariesJournal), which lets the next start remove it when
// the program is killed meanwhile.
class AtomicFile {
  public:
    // Creates the temporary file; fails with a Failure naming `target` and the reason. A
    // private file (the program's own) is the user's alone, and a link at `target` is replaced
    // rather than followed.
    explicit AtomicFile(const QString& target, FileAccess access = FileAccess::Shared);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    int descriptor() const { return fd_.get(); }
    // A device that writes to the temporary file (writeAll), for writers that take a QIODevice.
    QIODevice& device();
    // What was written is put in place, as above. Fails with a Failure naming the target; the
    // temporary file then goes and the target is as it was.
    void commit();

  private:
    QString target_;
    QByteArray temporary_;
    UniqueFd fd_;
    std::unique_ptr<QIODevice> device_;
};

// Notes the temporary files this run makes beside other files (AtomicFile, copyFileAtomically,
// lupora-render's staged outputs and scratch folder, folders set aside by removeTreeSoon) in a
// journal file of its own in `folder`, locked for as long as the program runs, and removed when
// it ends normally. First removes what the journals of runs that are no longer running name: the
// temporary files of a program killed while writing, which nothing else would ever remove. Only
// this user's plain files named as our temporary files, and folders named as ours (".lupora-...",
// "NAME.old.X"), are removed. Without a call, no journal is kept (tests, and the libraries used
// on their own).
void keepTemporariesJournal(const QString& folder);
// That first step alone: what the journals in `folder` of runs no longer running name is
// removed, and those journals with it.
void removeAbandonedTemporaries(const QString& folder);

// Where both programs keep their journals of temporaries: "Lupora/temporaries" in the user's
// data folder.
QString temporariesJournalFolder();

// A new folder ".lupora-NAME-XXXX" in `parent`, private to the user, for this run's scratch
// files, noted in the journal of temporaries: the next start removes it with what it holds when
// this run is killed. Empty with errno on failure. forgetTemporary once it is removed.
QString createTemporaryFolder(const QString& parent, const QString& name);

// A new file beside `target` (".NAME.XXXX.tmp"), created without following a link and without
// taking over any existing file, noted in the journal of temporaries; -1 with errno on failure.
// `mode` is that of a new file (0600: the user's alone).
int createTemporaryBeside(const QString& target, QByteArray& name, mode_t mode = 0666);
// The temporary file `name` is gone or renamed: the journal forgets it.
void forgetTemporary(const QByteArray& name);

// Makes `bytes` the whole content of one of the program's own files (scratch, recovery) at
// `path`, private to the user and never written through a link. A file already there that is
// ours alone is written over in place and cut at the new length; anything else at that name (a
// second name of another file, a device) is deleted and a new file made. Fails with a Failure
// that names the file and the system's reason.
void writeWholeFile(const QString& path, const QByteArray& bytes);
// The same with the path already encoded for the system (QFile::encodeName): takes no memory
// unless it fails.
void writeWholeFile(const QByteArray& encodedPath, const QByteArray& bytes);
// The same file opened to be written over from its start, as writeWholeFile does; `length`
// is what it held, which the caller cuts (truncateDescriptor) once it has written less.
UniqueFd openToWriteOver(const QByteArray& encodedPath, std::uint64_t& length);

// Deletes the folder `folder` with everything inside it, for good and without asking. A link met
// on the way is deleted itself, never followed, so nothing outside the folder can go; a `folder`
// that is itself a link loses the link only. True when nothing is left of `folder` (also when it
// did not exist).
bool removeTree(const QString& folder);

// Takes `folder` out of the way at once and deletes it as removeTree does on a thread of its
// own, so that a folder of thousands of files does not hold up the caller. The folder is first
// renamed beside itself ("NAME.old.XXXX"), as are the leftovers of earlier calls whose deletion
// a kill cut short, which go the same way. When it cannot be renamed it is deleted before the
// call returns. True when `folder` no longer exists on return. The program waits for every such
// deletion before it ends; the folder set aside is noted in the journal of temporaries, so that
// the next start removes it when the program is killed first.
bool removeTreeSoon(const QString& folder);

// Makes `folder`, one of the program's own folders, ready to hold the files `files` names (paths
// below it with "/" between parts, as "images/0.bmp") and nothing else: every other entry below
// it goes, and the files it names that are there stay, to be written over by writeWholeFile.
// Writing a file over costs far less than deleting it and making it anew, which is what an
// export of thousands of files did each time. When more would go than stay, or a folder would
// go, the whole folder goes instead (removeTreeSoon) and is made anew; so it does when it is no
// folder of the user's own (a link, a file). Fails with a Failure when it cannot be emptied or
// made.
void keepOnlyFiles(const QString& folder, const QSet<QString>& files);

// Creates one of the program's own folders (scratch, recovery), private to the user (0700); an
// existing folder is fine, and is made private when it is ours. A link is refused. Fails with the
// system's reason otherwise.
void createFolder(const QString& path);

// Creates or empties one of the program's own files (scratch, recovery) for writing, private to
// the user (0600), without following a link: a link planted at `path` is refused ("Le chemin
// passe par un lien symbolique.") and what it leads to is left alone. Fails with a Failure that
// names the file and the reason.
UniqueFd createPrivateFile(const QString& path);

// Copies `from` onto `to` without ever leaving `to` half-written: the bytes go to a new file
// beside `to`, which replaces it only once complete and on the disk (as AtomicFile does). On
// failure `to` is as it was, the temporary file is gone, and the Failure names the file and the
// reason.
void copyFileAtomically(const QString& from, const QString& to,
                        FileAccess access = FileAccess::Shared);

// Bytes that may still be written on the disk holding `folder` (or its nearest existing
// parent); 0 when unknown.
std::uint64_t freeSpace(const QString& folder);

// Where the archive's scratch folder "export" and its first copy "export.lup" live: beside the
// executable when that folder is the user's own, can be written, and cannot be written by anyone
// else (a portable install, the build tree); else in the user's application data folder, which
// is created if needed and kept private to the user. A portable copy in a folder that others may
// write to would let them plant links named like the scratch files.
struct ScratchPlace {
    QString folder;     // the scratch folder
    QString firstCopy;  // the first copy of the last exported archive
};
ScratchPlace scratchPlace(const QString& executableDir);

// The scratch place of one running copy of the program, held for as long as the object lives.
// The first copy takes the usual place (scratchPlace), marked by the lock file "export.lock"
// beside it. A copy that finds that place held by another running copy works in a folder of
// its own below the same base, removed when the claim goes, so that two copies never empty or
// overwrite each other's scratch files. A lock left by a copy that died is taken over.
class ScratchClaim {
  public:
    explicit ScratchClaim(const QString& executableDir);
    ~ScratchClaim();
    ScratchClaim(const ScratchClaim&) = delete;
    ScratchClaim& operator=(const ScratchClaim&) = delete;

    const ScratchPlace& place() const { return place_; }
    // True for the usual place, false for a folder of this copy's own.
    bool usual() const { return own_ == nullptr; }

  private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QTemporaryDir> own_;
    ScratchPlace place_;
};

}  // namespace lupora::platform
