#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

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

// Writes all of `data` to `fd`, going on after interruptions; errno tells why when false.
bool writeAll(int fd, const char* data, std::size_t size);

// Deletes the folder `folder` with everything inside it, for good and without asking. A link met
// on the way is deleted itself, never followed, so nothing outside the folder can go; a `folder`
// that is itself a link loses the link only. True when nothing is left of `folder` (also when it
// did not exist).
bool removeTree(const QString& folder);

// Creates one of the program's own folders (scratch, recovery), private to the user (0700); an
// existing folder is fine, and is made private when it is ours. A link is refused. Fails with the
// system's reason otherwise.
void createFolder(const QString& path);

// Creates or empties one of the program's own files (scratch, recovery) for writing, private to
// the user (0600), without following a link: a link planted at `path` is refused ("Le chemin
// passe par un lien symbolique.") and what it leads to is left alone. Fails with a Failure that
// names the file and the reason.
UniqueFd createPrivateFile(const QString& path);

// Who may read a file the program writes: anyone the user's settings let (the user's own
// files: pictures, archives), or the user alone (the program's scratch and recovery files).
enum class FileAccess { Shared, Private };

// Copies `from` onto `to` without ever leaving `to` half-written: the bytes go to a new file
// beside `to`, which replaces it only once complete. On failure `to` is as it was, the
// temporary file is gone, and the Failure names the file and the reason.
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
