#include "platform/Files.h"

#include "platform/Cancellation.h"
#include "platform/ErrorTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
int createTemporaryBeside(const QString& target, QByteArray& name) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(
            info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
            QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1String(".tmp"));
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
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

namespace {

// The deletions removeTreeSoon started, one after the other on one thread that lives as long as
// the program, which waits for them before it ends.
class BackgroundRemovals {
  public:
    ~BackgroundRemovals() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        queued_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // Starts deleting `folder`, unless it is already to be deleted.
    void start(const QString& folder) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (folder == current_ || waiting_.contains(folder)) {
                return;
            }
            waiting_.append(folder);
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { run(); });
            }
        }
        queued_.notify_all();
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            queued_.wait(lock, [&] { return ending_ || !waiting_.isEmpty(); });
            if (waiting_.isEmpty()) {
                return;  // ending, with nothing left to delete
            }
            current_ = waiting_.takeFirst();
            lock.unlock();
            removeTree(current_);
            lock.lock();
            current_.clear();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    QStringList waiting_;
    QString current_;
    bool ending_ = false;
    std::thread thread_;
};

BackgroundRemovals& backgroundRemovals() {
    static BackgroundRemovals removals;
    return removals;
}

}  // namespace

bool removeTreeSoon(const QString& folder) {
    const QFileInfo info(QDir::cleanPath(folder));
    const QDir parent = info.absoluteDir();
    const QString prefix = info.fileName() + QLatin1String(".old.");
    // Leftovers of a run killed while it deleted.
    for (const QString& left : parent.entryList({prefix + QLatin1Char('*')},
                                                QDir::AllEntries | QDir::System | QDir::Hidden)) {
        backgroundRemovals().start(parent.filePath(left));
    }
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    const QString aside =
        parent.filePath(prefix + QString::number(QRandomGenerator::global()->generate(), 36));
    if (::rename(QFile::encodeName(info.absoluteFilePath()).constData(),
                 QFile::encodeName(aside).constData()) != 0) {
        return removeTree(folder);
    }
    backgroundRemovals().start(aside);
    return true;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    writeWholeFile(QFile::encodeName(path), bytes);
}

void writeWholeFile(const QByteArray& encodedPath, const QByteArray& bytes) {
    const UniqueFd fd(
        ::open(encodedPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        const int error = errno;
        failCreating(QFile::decodeName(encodedPath), error);
    }
    if (!writeAll(fd.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        const int error = errno;
        throw Failure(texts::cannotWriteFile(
            QDir::toNativeSeparators(QFile::decodeName(encodedPath)), texts::systemError(error)));
    }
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
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) {
        return;
    }
    const int error = errno;
    if (error == EEXIST && QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        return;
    }
    failCreating(path, error);
}

void copyFileAtomically(const QString& from, const QString& to) {
    const UniqueFd in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        throw Failure(
            texts::cannotOpenFile(QDir::toNativeSeparators(from), texts::systemError(errno)));
    }
    QByteArray temporary;
    UniqueFd out(createTemporaryBeside(to, temporary));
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

QString scratchBase(const QString& executableDir) {
    if (canWriteIn(executableDir)) {
        return executableDir;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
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
