#include "platform/Files.h"

#include "platform/Cancellation.h"
#include "platform/ErrorTexts.h"
#include "platform/KillPoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace lupora::platform {
namespace {

// Declared ahead because emptyFolder and removeEntry call each other, one level of folders at a
// time.
bool removeEntry(int parentFd, const char* name);

// Calls `visit(dirFd, entry)` for each entry of the folder open at `dirFd` (which it closes) but
// "." and "..", until one returns false; false then, or when the folder cannot be read.
template <typename Visit>
bool forEachEntry(int dirFd, const Visit& visit) {
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            !visit(::dirfd(dir), *entry)) {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

// Empties the folder open at `dirFd`; entries are reached relative to it, so renaming a folder
// above it while we work cannot send us elsewhere.
bool emptyFolder(int dirFd) {
    bool ok = true;
    forEachEntry(dirFd, [&](int fd, const dirent& entry) {
        ok = removeEntry(fd, entry.d_name) && ok;
        return true;
    });
    return ok;
}

bool removeEntry(int parentFd, const char* name) {
    killpoints::beforeAt(killpoints::Call::Remove, parentFd, name);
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
        // Asked before each block of at most 1 MiB, so a cancelled copy stops after the block in
        // progress. ECANCELED is the mark by which copyFileAtomically tells this from a real
        // error.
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

// The journal of this run's temporary files (keepTemporariesJournal): one line per temporary
// file made, emptied whenever none is left, so that it stays small however long the run.
struct TemporariesJournal {
    std::mutex mutex;
    int fd = -1;
    QByteArray path;
    std::set<QByteArray> open;
};

TemporariesJournal& journal() {
    static TemporariesJournal instance;
    return instance;
}

// A line "F PATH" for a file, "D PATH" for a folder.
void noteTemporary(const QByteArray& name, char kind = 'F') {
    TemporariesJournal& j = journal();
    const std::lock_guard guard(j.mutex);
    if (j.fd < 0) {
        return;
    }
    j.open.insert(name);
    const QByteArray line = kind + (' ' + name) + '\n';
    [[maybe_unused]] const ssize_t n = ::write(j.fd, line.constData(), line.size());
}

// ".NAME.XXXX.tmp": how our temporary files are named, beside any file.
bool namedAsTemporary(const QByteArray& path) {
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    return name.size() > 6 && name.startsWith('.') && name.endsWith(".tmp") && !name.contains('\n');
}

// Removes what the journal open at `fd` names, where it is still one of our temporary files.
void removeNamedIn(int fd) {
    QByteArray content;
    std::array<char, 65536> buffer;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        content.append(buffer.data(), static_cast<qsizetype>(n));
    }
    for (const QByteArray& line : content.split('\n')) {
        const bool folder = line.startsWith("D /");
        if (!folder && !line.startsWith("F /")) {
            continue;
        }
        const QByteArray path = line.mid(2);
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::geteuid()) {
            continue;
        }
        if (folder && S_ISDIR(st.st_mode) &&
            (name.startsWith(".lupora-") || name.contains(".old."))) {
            removeTree(QFile::decodeName(path));
        } else if (!folder && S_ISREG(st.st_mode) && namedAsTemporary(path)) {
            ::unlink(path.constData());
        }
    }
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
    forgetTemporary(probe);
    return true;
}

}  // namespace

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

namespace {

// Writes at the file's position, or at `at` when given.
bool writeWhole(int fd, const char* data, std::size_t size, const std::uint64_t* at) {
    const std::size_t allowed = killpoints::beforeWrite(fd, size);
    std::size_t left = allowed;
    std::uint64_t offset = at != nullptr ? *at : 0;
    while (left > 0) {
        const ssize_t n = at != nullptr ? ::pwrite(fd, data, left, static_cast<off_t>(offset))
                                        : ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    killpoints::dieIfCut(allowed, size);
    return true;
}

}  // namespace

bool writeAll(int fd, const char* data, std::size_t size) {
    return writeWhole(fd, data, size, nullptr);
}

bool writeAllAt(int fd, const char* data, std::size_t size, std::uint64_t at) {
    return writeWhole(fd, data, size, &at);
}

bool syncDescriptor(int fd) {
    killpoints::beforeAt(killpoints::Call::Sync, fd);
    return ::fsync(fd) == 0;
}

bool syncFolder(const QString& folder) {
    const UniqueFd fd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && syncDescriptor(fd.get());
}

bool renameEntry(const QString& from, const QString& to) {
    const QByteArray target = QFile::encodeName(to);
    killpoints::before(killpoints::Call::Rename, target.constData());
    return ::rename(QFile::encodeName(from).constData(), target.constData()) == 0;
}

bool truncateDescriptor(int fd, std::uint64_t size) {
    killpoints::beforeAt(killpoints::Call::Truncate, fd);
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool linkEntry(const QString& from, const QString& to) {
    const QByteArray target = QFile::encodeName(to);
    killpoints::before(killpoints::Call::Link, target.constData());
    return ::link(QFile::encodeName(from).constData(), target.constData()) == 0;
}

int createTemporaryBeside(const QString& target, QByteArray& name, mode_t mode) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(
            info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
            QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1String(".tmp"));
        // Noted before it exists: a kill between the two would otherwise leave a file that no
        // journal names.
        noteTemporary(name);
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            return fd;
        }
        const int error = errno;
        forgetTemporary(name);
        if (error != EEXIST) {
            errno = error;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

QString temporariesJournalFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Lupora/temporaries");
}

QString createTemporaryFolder(const QString& parent, const QString& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = QFile::encodeName(QDir(parent).absoluteFilePath(
            QLatin1String(".lupora-") + name + QLatin1Char('-') +
            QString::number(QRandomGenerator::global()->generate(), 36)));
        noteTemporary(path, 'D');
        if (::mkdir(path.constData(), 0700) == 0) {
            return QFile::decodeName(path);
        }
        const int error = errno;
        forgetTemporary(path);
        if (error != EEXIST) {
            errno = error;
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

void forgetTemporary(const QByteArray& name) {
    TemporariesJournal& j = journal();
    const std::lock_guard guard(j.mutex);
    if (j.fd < 0 || j.open.erase(name) == 0 || !j.open.empty()) {
        return;
    }
    // None open: the journal starts again empty (its writes append).
    [[maybe_unused]] const int truncated = ::ftruncate(j.fd, 0);
}

void removeAbandonedTemporaries(const QString& folder) {
    const QDir dir(folder);
    // Journals of runs gone: their lock is free.
    for (const QString& name : dir.entryList({QStringLiteral("*.journal")}, QDir::Files)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const UniqueFd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        removeNamedIn(fd.get());
        ::unlink(path.constData());
    }
}

void keepTemporariesJournal(const QString& folder) {
    TemporariesJournal& j = journal();
    const std::lock_guard guard(j.mutex);
    if (j.fd >= 0 || !QDir().mkpath(folder)) {
        return;
    }
    removeAbandonedTemporaries(folder);
    const QDir dir(folder);
    // This run's own, locked before it takes its name, so that no start takes it for a journal
    // of a run gone.
    const QString base = QString::number(::getpid()) + QLatin1Char('-') +
                         QString::number(QRandomGenerator::global()->generate(), 36);
    const QByteArray unnamed = QFile::encodeName(dir.filePath(QLatin1Char('.') + base));
    UniqueFd fd(::open(unnamed.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        return;
    }
    const QByteArray named = QFile::encodeName(dir.filePath(base + QLatin1String(".journal")));
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::rename(unnamed.constData(), named.constData()) != 0) {
        ::unlink(unnamed.constData());
        return;
    }
    j.fd = fd.release();
    j.path = named;
    // A run that ends normally leaves no journal, unless something of it is still to remove.
    std::atexit([] {
        TemporariesJournal& ending = journal();
        const std::lock_guard guard(ending.mutex);
        if (ending.fd >= 0 && ending.open.empty()) {
            ::unlink(ending.path.constData());
        }
    });
}

namespace {

// Writes to a descriptor it does not own, through writeAll.
class DescriptorDevice : public QIODevice {
  public:
    explicit DescriptorDevice(int fd) : fd_(fd) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        return writeAll(fd_, data, static_cast<std::size_t>(size)) ? size : -1;
    }

  private:
    int fd_;
};

// Where writing `path` lands: past every link (as many as the system would follow).
QString pastLinks(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

}  // namespace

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
            forgetTemporary(QFile::encodeName(current_));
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

AtomicFile::AtomicFile(const QString& target, FileAccess access)
    : target_(access == FileAccess::Private ? target : pastLinks(target)) {
    // One of the program's own files is never written through a link planted at its name: the
    // new file takes the link's place.
    if (QFileInfo(target_).isDir() && !QFileInfo(target_).isSymLink()) {
        failCreating(target_, EISDIR);
    }
    fd_ = UniqueFd(
        createTemporaryBeside(target_, temporary_, access == FileAccess::Private ? 0600 : 0666));
    if (fd_.get() < 0) {
        failCreating(target_, errno);
    }
    // A file of the user's replaced keeps its permissions; a new one has the user's usual ones.
    struct stat st {};
    if (access == FileAccess::Shared && ::stat(QFile::encodeName(target_).constData(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
        ::fchmod(fd_.get(), st.st_mode & 07777);
    }
}

AtomicFile::~AtomicFile() {
    device_.reset();
    if (fd_.get() >= 0) {
        ::close(fd_.release());
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        forgetTemporary(temporary_);
    }
}

std::unique_ptr<QIODevice> descriptorDevice(int fd) {
    return std::make_unique<DescriptorDevice>(fd);
}

QIODevice& AtomicFile::device() {
    if (!device_) {
        device_ = descriptorDevice(fd_.get());
    }
    return *device_;
}

void AtomicFile::commit() {
    device_.reset();
    bool ok = syncDescriptor(fd_.get());
    int error = errno;
    if (::close(fd_.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !renameEntry(QFile::decodeName(temporary_), target_)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary_.constData());
        forgetTemporary(std::exchange(temporary_, QByteArray()));
        failCreating(target_, error);
    }
    forgetTemporary(std::exchange(temporary_, QByteArray()));
    // In place whatever follows; only a power cut could still lose the new entry.
    if (!syncFolder(QFileInfo(target_).absolutePath())) {
        failCreating(target_, errno);
    }
}

namespace {

// Where removeTreeSoon sets `folder` aside, beside it: "NAME.old." and a random part.
QString asidePrefix(const QFileInfo& folder) {
    return folder.fileName() + QLatin1String(".old.");
}

// Starts deleting what earlier calls for `folder` set aside and a run killed while it deleted
// left.
void removeLeftoversOf(const QFileInfo& folder) {
    const QDir parent = folder.absoluteDir();
    for (const QString& left : parent.entryList({asidePrefix(folder) + QLatin1Char('*')},
                                                QDir::AllEntries | QDir::System | QDir::Hidden)) {
        backgroundRemovals().start(parent.filePath(left));
    }
}

}  // namespace

bool removeTreeSoon(const QString& folder) {
    const QFileInfo info(QDir::cleanPath(folder));
    const QDir parent = info.absoluteDir();
    const QString prefix = asidePrefix(info);
    removeLeftoversOf(info);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    const QString aside =
        parent.filePath(prefix + QString::number(QRandomGenerator::global()->generate(), 36));
    // Noted before the rename, so that a run killed before the deletion ends has it removed at
    // the next start.
    noteTemporary(QFile::encodeName(aside), 'D');
    if (!renameEntry(info.absoluteFilePath(), aside)) {
        forgetTemporary(QFile::encodeName(aside));
        return removeTree(folder);
    }
    backgroundRemovals().start(aside);
    return true;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    writeWholeFile(QFile::encodeName(path), bytes);
}

UniqueFd openToWriteOver(const QByteArray& encodedPath, std::uint64_t& length) {
    // Into one of the program's own folders: private, and never through a link. The file is not
    // emptied when it is opened: a file emptied gives its blocks back, to take new ones at once,
    // which took longer than making a new file; written over, it keeps them.
    const char* const name = encodedPath.constData();
    const auto failed = [&](int error) { failCreating(QFile::decodeName(encodedPath), error); };
    // Without waiting for a reader, should a pipe be found there (ENXIO when it has none).
    UniqueFd fd(::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st {};
    if ((fd.get() < 0 && errno != ENXIO) || (fd.get() >= 0 && ::fstat(fd.get(), &st) != 0)) {
        failed(errno);
    }
    if (fd.get() < 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        // Not a file of ours alone: written over, its other names would change too.
        fd = UniqueFd();
        killpoints::before(killpoints::Call::Remove, name);
        if (::unlink(name) != 0 && errno != ENOENT) {
            failed(errno);
        }
        fd = UniqueFd(::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            failed(errno);
        }
        st.st_size = 0;
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0) {
        // Left by an earlier version, open to others.
        failed(errno);
    }
    length = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

void writeWholeFile(const QByteArray& encodedPath, const QByteArray& bytes) {
    std::uint64_t length = 0;
    const UniqueFd fd = openToWriteOver(encodedPath, length);
    const auto size = static_cast<std::size_t>(bytes.size());
    if (!writeAllAt(fd.get(), bytes.constData(), size, 0) ||
        (length > size && !truncateDescriptor(fd.get(), size))) {
        const int error = errno;
        throw Failure(texts::cannotWriteFile(
            QDir::toNativeSeparators(QFile::decodeName(encodedPath)), texts::systemError(error)));
    }
}

namespace {

// What keepOnlyFiles finds below a folder: the entries to delete, by the folder below the top
// one that holds them ("" for the top one, else "images/") and their names, and how many of
// the files to keep are there.
struct FolderSurvey {
    std::vector<std::pair<QByteArray, QByteArray>> toDelete;
    std::size_t kept = 0;
};

// Surveys the folder open at `dirFd` (which it closes), `below` being its path below the top
// one with a "/" after it. `folders` holds every folder that leads to a file to keep.
bool survey(int dirFd, const QByteArray& below, const QSet<QByteArray>& files,
            const QSet<QByteArray>& folders, FolderSurvey& found) {
    return forEachEntry(dirFd, [&](int fd, const dirent& entry) {
        const QByteArray name(entry.d_name);
        const QByteArray path = below + name;
        unsigned char type = entry.d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                return false;
            }
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG && files.contains(path)) {
            ++found.kept;
            return true;
        }
        if (type == DT_DIR && folders.contains(path)) {
            const int child =
                ::openat(fd, entry.d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            return child >= 0 && survey(child, path + '/', files, folders, found);
        }
        if (type == DT_DIR) {
            return false;  // a whole folder to delete: not worth doing here
        }
        found.toDelete.emplace_back(below, name);
        return true;
    });
}

// Deletes what the survey of the folder open at `top` found to delete.
bool deleteSurveyed(int top, const FolderSurvey& found) {
    for (const auto& [below, name] : found.toDelete) {
        if (below.isEmpty()) {
            if (!removeEntry(top, name.constData())) {
                return false;
            }
            continue;
        }
        const UniqueFd dir(
            ::openat(top, below.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (dir.get() < 0 || !removeEntry(dir.get(), name.constData())) {
            return false;
        }
    }
    return true;
}

}  // namespace

void keepOnlyFiles(const QString& folder, const QSet<QString>& files) {
    const QByteArray encoded = QFile::encodeName(folder);
    const UniqueFd top(
        ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    bool kept = false;
    if (top.get() >= 0 && ::fstat(top.get(), &st) == 0 && st.st_uid == ::geteuid()) {
        QSet<QByteArray> names;
        QSet<QByteArray> folders;
        names.reserve(files.size());
        for (const QString& file : files) {
            const QByteArray name = QFile::encodeName(file);
            names.insert(name);
            for (qsizetype slash = name.indexOf('/'); slash > 0;
                 slash = name.indexOf('/', slash + 1)) {
                folders.insert(name.left(slash));
            }
        }
        FolderSurvey found;
        const int surveyed = ::dup(top.get());
        kept = surveyed >= 0 && survey(surveyed, {}, names, folders, found) &&
               found.toDelete.size() <= found.kept && deleteSurveyed(top.get(), found);
    }
    if (kept) {
        removeLeftoversOf(QFileInfo(QDir::cleanPath(folder)));
    } else if (!removeTreeSoon(folder)) {
        throw Failure(texts::cannotDeleteFolder(QDir::toNativeSeparators(folder)));
    }
    createFolder(folder);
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
    killpoints::before(killpoints::Call::MakeFolder, name.constData());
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
    AtomicFile out(to, access);
    if (!copyContents(in.get(), out.descriptor())) {
        if (errno == ECANCELED) {
            throw Cancelled();
        }
        failCreating(to, errno);
    }
    out.commit();
}

// Climbs to the nearest existing folder, so the target need not exist yet: for "/data/a/b" with
// only "/data" present, "/data" is measured. A failed query gives 0, the same as a full disk.
std::uint64_t freeSpace(const QString& folder) {
    QFileInfo info(folder);
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath()) {
        info = QFileInfo(info.absolutePath());
    }
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(info.absoluteFilePath()).constData(), &fs) != 0) {
        return 0;
    }
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000.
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

// Takes no lock: the paths are the usual ones even while a ScratchClaim holds them.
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

// Destroying the members releases the lock if it was obtained, or removes the temporary folder
// with its contents. Files in the usual place are left there.
ScratchClaim::~ScratchClaim() = default;

}  // namespace lupora::platform
