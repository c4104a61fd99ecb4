#include "platform/Files.h"

#include "platform/Cancellation.h"
#include "platform/ErrorTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <string>
#include <utility>

namespace lupora::platform {
namespace {

bool removeEntry(int parentFd, const char* name);

// Empties the folder open at `dirFd`; entries are reached relative to it, so renaming a folder
// above it while we work cannot send us elsewhere.
bool emptyFolder(int dirFd) {
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        ok = removeEntry(::dirfd(dir), name.c_str()) && ok;
    }
    ::closedir(dir);
    return ok;
}

bool removeEntry(int parentFd, const char* name) {
    if (::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT) {
        return true;
    }
    if (errno != EISDIR && errno != EPERM) {
        return false;
    }
    const int dirFd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        return false;
    }
    const bool emptied = emptyFolder(dirFd);
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && emptied;
}

[[noreturn]] void failCreating(const QString& path, int error) {
    throw Failure(
        texts::cannotCreateFile(QDir::toNativeSeparators(path), texts::systemError(error)));
}

// Copies everything from `in` to `out`; errno tells why when it returns false.
bool copyContents(int in, int out) {
    std::array<char, 1 << 20> buffer;
    for (;;) {
        if (const std::atomic<bool>* asked = currentCancellation(); asked != nullptr && *asked) {
            errno = ECANCELED;
            return false;
        }
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) {
            return true;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n))) {
            return false;
        }
    }
}

// A new file beside `target`, named so that no existing file is taken over.
int createTemporaryBeside(const QString& target, QByteArray& name, mode_t mode = 0666) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(
            info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
            QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1String(".tmp"));
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool isLink(const QByteArray& name) {
    struct stat info {};
    return ::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool canWriteIn(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    QByteArray probe;
    const int fd = createTemporaryBeside(folder + QLatin1String("/probe"), probe);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

}  // namespace

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool removeTree(const QString& folder) {
    const QFileInfo info(QDir::cleanPath(folder));
    const QByteArray parent = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty() || name == "." || name == "..") {
        return false;
    }
    const UniqueFd parentFd(::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parentFd.get() < 0) {
        return errno == ENOENT;
    }
    return removeEntry(parentFd.get(), name.constData());
}

void createFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0) {
        return;
    }
    if (errno != EEXIST) {
        failCreating(path, errno);
    }
    // Already there: it must be a folder of the user's own, reached without a link. It is
    // checked and closed through one descriptor, so that nothing put in its place between the
    // two is changed instead.
    const UniqueFd folder(
        ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        const int error = errno;
        failCreating(path, error != ENOTDIR ? error : isLink(name) ? ELOOP : EEXIST);
    }
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) {
        failCreating(path, errno);
    }
    if (info.st_uid != ::geteuid()) {
        failCreating(path, EACCES);
    }
    // A folder left by an earlier version may be open to others.
    if ((info.st_mode & 077) != 0 && ::fchmod(folder.get(), info.st_mode & 0700) != 0) {
        failCreating(path, errno);
    }
}

UniqueFd createPrivateFile(const QString& path) {
    UniqueFd fd(::open(QFile::encodeName(path).constData(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    // A file left by an earlier version keeps its mode when it is emptied.
    if (fd.get() < 0 || ::fchmod(fd.get(), 0600) != 0) {
        failCreating(path, errno);
    }
    return fd;
}

void copyFileAtomically(const QString& from, const QString& to, FileAccess access) {
    const UniqueFd in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        throw Failure(
            texts::cannotOpenFile(QDir::toNativeSeparators(from), texts::systemError(errno)));
    }
    QByteArray temporary;
    UniqueFd out(createTemporaryBeside(to, temporary, access == FileAccess::Private ? 0600 : 0666));
    if (out.get() < 0) {
        failCreating(to, errno);
    }
    bool ok = copyContents(in.get(), out.get());
    int error = errno;
    if (::close(out.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.constData(), QFile::encodeName(to).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        if (error == ECANCELED) {
            throw Cancelled();
        }
        failCreating(to, error);
    }
}

std::uint64_t freeSpace(const QString& folder) {
    QFileInfo info(folder);
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath()) {
        info = QFileInfo(info.absolutePath());
    }
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(info.absoluteFilePath()).constData(), &fs) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

namespace {

// A folder that the user owns and that nobody else may write to; a link is not one.
bool isOwnAndClosed(const QString& folder) {
    struct stat info {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString scratchBase(const QString& executableDir) {
    if (isOwnAndClosed(executableDir) && canWriteIn(executableDir)) {
        return executableDir;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    try {
        createFolder(data);
    } catch (const Failure&) {
        // Told by the first file that cannot be written there.
    }
    return data;
}

ScratchPlace placeIn(const QString& base) {
    const QDir dir(base);
    return {dir.filePath(QStringLiteral("export")), dir.filePath(QStringLiteral("export.lup"))};
}

}  // namespace

ScratchPlace scratchPlace(const QString& executableDir) {
    return placeIn(scratchBase(executableDir));
}

ScratchClaim::ScratchClaim(const QString& executableDir) {
    const QString base = scratchBase(executableDir);
    lock_ = std::make_unique<QLockFile>(QDir(base).filePath(QStringLiteral("export.lock")));
    // The place is held for the whole run, however long: only a holder that no longer runs
    // makes the lock stale, never its age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        QFile::setPermissions(lock_->fileName(), QFile::ReadOwner | QFile::WriteOwner);
        place_ = placeIn(base);
        return;
    }
    lock_.reset();
    own_ = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("export-XXXXXX")));
    if (!own_->isValid()) {
        // Nowhere of our own: the usual place is better than none, as it was before claims.
        own_.reset();
        place_ = placeIn(base);
        return;
    }
    place_ = placeIn(own_->path());
}

ScratchClaim::~ScratchClaim() = default;

}  // namespace lupora::platform
