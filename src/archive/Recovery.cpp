#include "archive/Recovery.h"

#include "archive/CalloutStyles.h"
#include "archive/CircleText.h"
#include "archive/TextFile.h"
#include "platform/Bmp.h"
#include "platform/ColourText.h"
#include "platform/ErrorTexts.h"
#include "platform/Files.h"
#include "platform/Strings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace lupora::archive {
namespace {

namespace texts = platform::texts;

const QString kPointer = QStringLiteral("current");
const QString kBlobs = QStringLiteral("blobs");
const QString kBackground = QStringLiteral("fond.bmp");
const QString kPairLines = QStringLiteral("cercles.txt");
const QString kParameters = QStringLiteral("params.txt");
const QString kPictures = QStringLiteral("images");

// What names may be: the copies below the base, the states inside a copy, the pictures inside a
// state. Anything else found there is not ours and is never read.
const QRegularExpression kCopyName(QStringLiteral("^copy-[a-z0-9]{8}$"));
const QRegularExpression kCopyLockName(QStringLiteral("^copy-[a-z0-9]{8}\\.lock$"));
const QRegularExpression kGenerationName(QStringLiteral("^g[1-9][0-9]{0,17}$"));
const QRegularExpression kPictureName(QStringLiteral("^(0|[1-9][0-9]{0,8})\\.bmp$"));

// The longest `current` read: "g" and 18 digits, a line break, room for a CR.
constexpr qint64 kMaxPointerBytes = 32;

std::atomic<void (*)(RecoveryStep)> stepObserver{nullptr};

void reached(RecoveryStep step) {
    if (auto* observer = stepObserver.load()) {
        observer(step);
    }
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString noCompleteState(const QString& folder) {
    return QCoreApplication::translate("Recovery",
                                       "La copie de secours \"%1\" ne contient aucun état complet.")
        .arg(native(folder));
}

QString badPointer(const QString& folder) {
    return QCoreApplication::translate(
               "Recovery",
               "La copie de secours \"%1\" est endommagée : son état courant est mal désigné.")
        .arg(native(folder));
}

QString notAPlainFile(const QString& path) {
    return QCoreApplication::translate(
               "Recovery",
               "La copie de secours est endommagée : \"%1\" n'est pas un fichier ordinaire.")
        .arg(native(path));
}

QString missingFile(const QString& path) {
    return QCoreApplication::translate(
               "Recovery", "La copie de secours est endommagée : \"%1\" est introuvable.")
        .arg(native(path));
}

QString tooLarge(const QString& path) {
    return QCoreApplication::translate(
               "Recovery", "La copie de secours est endommagée : \"%1\" est trop grand.")
        .arg(native(path));
}

QString notAFolder(const QString& path) {
    return QCoreApplication::translate(
               "Recovery",
               "La copie de secours est endommagée : \"%1\" n'est pas un dossier ordinaire.")
        .arg(native(path));
}

[[noreturn]] void failCreating(const QString& path, int error) {
    throw platform::Failure(texts::cannotCreateFile(native(path), texts::systemError(error)));
}

[[noreturn]] void failWriting(const QString& path, int error) {
    throw platform::Failure(texts::cannotWriteFile(native(path), texts::systemError(error)));
}

// The kind of what is at `path`, links not followed; 0 when nothing is there.
mode_t kindAt(const QString& path) {
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0) {
        return 0;
    }
    return st.st_mode & S_IFMT;
}

// Puts the file or folder's content on the disk, so that a power cut after a rename cannot
// leave the new name over missing data.
void sync(const QString& path, bool folder) {
    const platform::UniqueFd fd(
        ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
    if (fd.get() < 0 || !platform::syncDescriptor(fd.get())) {
        failWriting(path, errno);
    }
}

void renameOrFail(const QString& from, const QString& to) {
    if (!platform::renameEntry(from, to)) {
        const int error = errno;
        ::unlink(encoded(from).constData());
        failCreating(to, error);
    }
}

// ---- Claims: which lock files this process holds ----------------------------------------

// The lock files held in this process. A lock file naming this process's own number that is in
// none of them was left by an earlier run that had the same number.
std::mutex heldMutex;
std::set<QString> heldLocks;

std::unique_ptr<QLockFile> tryClaim(const QString& lockPath) {
    const std::lock_guard guard(heldMutex);
    if (heldLocks.count(lockPath) != 0) {
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Held for the whole run, however long: only a holder that no longer runs makes it stale.
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock->getLockInfo(&pid, &host, &application) &&
            pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName()) {
            // Our number, but not our lock: the run before had it. The removal still refuses a
            // file another process holds.
            locked = lock->removeStaleLockFile() && lock->tryLock(0);
        }
    }
    if (!locked) {
        return nullptr;
    }
    // It names this program, its process and the machine: the user's business only.
    QFile::setPermissions(lockPath, QFile::ReadOwner | QFile::WriteOwner);
    heldLocks.insert(lockPath);
    return lock;
}

void releaseClaim(std::unique_ptr<QLockFile>& lock) {
    if (!lock) {
        return;
    }
    const std::lock_guard guard(heldMutex);
    heldLocks.erase(lock->fileName());
    lock->unlock();
    lock.reset();
}

// ---- Reading ------------------------------------------------------------------------------

// The photo's metadata in a state, each block in a file of its own; a block the photo did not
// have has no file.
struct MetadataEntry {
    qint64 key;  // in the writer's blob map
    QByteArray document::PhotoMetadata::*block;
    QString name;
};
const MetadataEntry kMetadataEntries[] = {
    {-1, &document::PhotoMetadata::exif, QStringLiteral("metadata.exif")},
    {-2, &document::PhotoMetadata::xmp, QStringLiteral("metadata.xmp")},
    {-3, &document::PhotoMetadata::icc, QStringLiteral("metadata.icc")},
};

// The largest block of metadata read back: far beyond any photo's, and a bound on what a
// damaged copy makes the program read.
constexpr qint64 kMaxMetadataBytes = qint64{64} << 20;

// The content of the plain file at `path`, read without following a link; nothing when it holds
// more than `limit` bytes. Throws when it cannot be opened or read.
std::optional<QByteArray> readAtMost(const QString& path, qint64 limit) {
    const platform::UniqueFd fd(
        ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        throw platform::Failure(texts::cannotOpenFile(native(path), texts::systemError(errno)));
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw platform::Failure(texts::cannotOpenFile(native(path), texts::systemError(errno)));
        }
        if (n == 0) {
            return bytes;
        }
        if (bytes.size() + n > limit) {
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
}

// The name of the current state, checked: "g" and digits, naming a plain folder of `folder`.
// Throws when there is none or it is not right.
QString currentGeneration(const QString& folder) {
    const QString pointer = QDir(folder).filePath(kPointer);
    const mode_t kind = kindAt(pointer);
    if (kind == 0) {
        throw platform::Failure(noCompleteState(folder));
    }
    if (kind != S_IFREG) {
        throw platform::Failure(notAPlainFile(pointer));
    }
    const std::optional<QByteArray> bytes = readAtMost(pointer, kMaxPointerBytes);
    if (!bytes) {
        throw platform::Failure(badPointer(folder));
    }
    QString name = QString::fromLatin1(*bytes);
    if (name.endsWith(QLatin1Char('\n'))) {
        name.chop(1);
    }
    if (!kGenerationName.match(name).hasMatch()) {
        throw platform::Failure(badPointer(folder));
    }
    const QString generation = QDir(folder).filePath(name);
    if (kindAt(generation) != S_IFDIR) {
        throw platform::Failure(badPointer(folder));
    }
    return name;
}

void requirePlainFile(const QString& path) {
    const mode_t kind = kindAt(path);
    if (kind == 0) {
        throw platform::Failure(missingFile(path));
    }
    if (kind != S_IFREG) {
        throw platform::Failure(notAPlainFile(path));
    }
}

// The pairs' pictures a state holds, as readScratch names them ("images/3.bmp"): plain files
// with a picture's name only.
QSet<QString> pictureFiles(const QString& generation) {
    const QString folder = QDir(generation).filePath(kPictures);
    const mode_t kind = kindAt(folder);
    if (kind == 0) {
        return {};
    }
    if (kind != S_IFDIR) {
        throw platform::Failure(notAFolder(folder));
    }
    QSet<QString> files;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (kPictureName.match(name).hasMatch() && kindAt(QDir(folder).filePath(name)) == S_IFREG) {
            files.insert(kPictures + QLatin1Char('/') + name);
        }
    }
    return files;
}

// Whether a copy has work to give back: a state whose background or pair lines are not empty.
// A state that cannot be read counts as work, so that the reader tells what is wrong with it.
enum class Content { None, Empty, Work };

Content contentOf(const QString& folder) {
    if (kindAt(QDir(folder).filePath(kPointer)) == 0) {
        return Content::None;
    }
    try {
        const QDir generation(QDir(folder).filePath(currentGeneration(folder)));
        const QFileInfo background(generation.filePath(kBackground));
        const QFileInfo lines(generation.filePath(kPairLines));
        if (!background.isSymLink() && !lines.isSymLink() && background.isFile() &&
            lines.isFile() && background.size() == 0 && lines.size() == 0) {
            return Content::Empty;
        }
    } catch (const platform::Failure&) {
    }
    return Content::Work;
}

// What a run killed part-way through a write left in its copy besides the current state: the
// state it was making, temporary files, and pictures that only that state had (a picture in no
// state has one name only). Nothing is removed from a copy whose current state is not known.
void tidyAbandoned(const QString& folder) {
    QString current;
    try {
        current = currentGeneration(folder);
    } catch (const platform::Failure&) {
        return;
    }
    const QDir dir(folder);
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : dir.entryList(all)) {
        if (name != kPointer && name != kBlobs && name != current) {
            platform::removeTree(dir.filePath(name));
        }
    }
    const QDir blobs(dir.filePath(kBlobs));
    if (kindAt(blobs.path()) != S_IFDIR) {
        return;
    }
    for (const QString& name : blobs.entryList(all)) {
        struct stat st {};
        const QByteArray path = encoded(blobs.filePath(name));
        if (::lstat(path.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink < 2)) {
            platform::removeTree(blobs.filePath(name));
        }
    }
}

// The content of a plain file of at most kMaxMetadataBytes; empty when there is no file.
QByteArray readMetadataBlock(const QString& path) {
    const mode_t kind = kindAt(path);
    if (kind == 0) {
        return {};
    }
    if (kind != S_IFREG) {
        throw platform::Failure(notAPlainFile(path));
    }
    std::optional<QByteArray> bytes = readAtMost(path, kMaxMetadataBytes);
    if (!bytes) {
        throw platform::Failure(tooLarge(path));
    }
    return std::move(*bytes);
}

// The photo's metadata a state holds; null when it holds none.
std::shared_ptr<const document::PhotoMetadata> readMetadata(const QDir& generation) {
    auto metadata = std::make_shared<document::PhotoMetadata>();
    for (const MetadataEntry& entry : kMetadataEntries) {
        (*metadata).*entry.block = readMetadataBlock(generation.filePath(entry.name));
    }
    if (*metadata == document::PhotoMetadata{}) {
        return nullptr;
    }
    return metadata;
}

// ---- Writing ------------------------------------------------------------------------------

bool hasPixels(const QImage& picture) {
    return !picture.isNull() && picture.width() > 0 && picture.height() > 0;
}

// A new file's name beside `path`, starting with a dot so that it is never taken for ours.
QString temporaryBeside(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1String(".tmp");
}

void writeSmallFile(const QString& path, const QByteArray& bytes) {
    const platform::UniqueFd fd(::open(encoded(path).constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        failCreating(path, errno);
    }
    if (!platform::writeAll(fd.get(), bytes.constData(), static_cast<std::size_t>(bytes.size())) ||
        !platform::syncDescriptor(fd.get())) {
        failWriting(path, errno);
    }
}

// Gives `target` the content of `blob`: a hard link, or a copy where the disk takes no links.
void linkOrCopy(const QString& blob, const QString& target) {
    if (platform::linkEntry(blob, target)) {
        return;
    }
    const int error = errno;
    if (error == EPERM || error == EXDEV || error == EMLINK || error == EOPNOTSUPP) {
        platform::copyFileAtomically(blob, target, platform::FileAccess::Private);
        return;
    }
    failCreating(target, error);
}

}  // namespace

void setRecoveryStepObserver(void (*observer)(RecoveryStep)) {
    stepObserver.store(observer);
}

class RecoveryCopy::Writer {
  public:
    Writer(QString base, std::function<void()> failed)
        : base_(std::move(base)), failed_(std::move(failed)) {
        try {
            claim();
        } catch (...) {
            if (noteResult(std::current_exception()) && failed_) {
                failed_();
            }
        }
        thread_ = std::thread([this] { run(); });
    }

    ~Writer() {
        {
            const std::lock_guard guard(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
        releaseClaim(lock_);
    }

    void record(document::Work&& work) {
        {
            const std::lock_guard guard(mutex_);
            if (stopping_) {
                return;
            }
            pending_ = std::move(work);
            ++recorded_;
        }
        changed_.notify_all();
    }

    void flush() {
        std::unique_lock guard(mutex_);
        changed_.wait(guard, [this] { return written_ >= recorded_ || finished_; });
    }

    void discard() {
        {
            const std::lock_guard guard(mutex_);
            stopping_ = true;
            pending_.reset();
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
        if (lock_) {
            removeRecoveryCopy(folder_);
        }
        releaseClaim(lock_);
        const std::lock_guard guard(mutex_);
        shownFolder_.clear();
    }

    QString folder() const {
        const std::lock_guard guard(mutex_);
        return shownFolder_;
    }

    std::exception_ptr lastFailure() const {
        const std::lock_guard guard(mutex_);
        return lastFailure_;
    }

    std::exception_ptr takeFailureToReport() {
        const std::lock_guard guard(mutex_);
        return std::exchange(toReport_, nullptr);
    }

  private:
    void run() {
        for (;;) {
            std::unique_lock guard(mutex_);
            changed_.wait(guard, [this] { return pending_.has_value() || stopping_; });
            if (!pending_) {
                finished_ = true;
                changed_.notify_all();
                return;
            }
            std::optional<document::Work> snapshot = std::exchange(pending_, std::nullopt);
            const std::uint64_t number = recorded_;
            guard.unlock();

            std::exception_ptr failure;
            try {
                write(*snapshot);
            } catch (...) {
                failure = std::current_exception();
            }
            // The pictures are let go before anyone is told: a window that changes one in place
            // then changes its own pixels, without a copy.
            snapshot.reset();
            // Told before the write counts as done, so that whoever waits in flush() finds the
            // failure already told.
            if (noteResult(failure) && failed_) {
                failed_();
            }
            {
                const std::lock_guard relock(mutex_);
                written_ = number;
            }
            changed_.notify_all();
        }
    }

    // Keeps the outcome of a write; true when it is a failure to tell.
    bool noteResult(std::exception_ptr failure) {
        const std::lock_guard guard(mutex_);
        const bool tell = failure && !lastFailure_;
        lastFailure_ = failure;
        if (tell) {
            toReport_ = failure;
        }
        return tell;
    }

    // Takes a folder of this run's own below the base.
    void claim() {
        QDir().mkpath(base_);
        platform::createFolder(base_);
        const QDir base(base_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name = QStringLiteral("copy-");
            for (int i = 0; i < 8; ++i) {
                name += QLatin1Char(
                    "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(
                        36)]);
            }
            const QString folder = base.filePath(name);
            const QString lockPath = folder + QLatin1String(".lock");
            if (kindAt(folder) != 0 || kindAt(lockPath) != 0) {
                continue;
            }
            std::unique_ptr<QLockFile> lock = tryClaim(lockPath);
            if (!lock) {
                continue;
            }
            if (::mkdir(encoded(folder).constData(), 0700) != 0) {
                const int error = errno;
                releaseClaim(lock);
                if (error == EEXIST) {
                    continue;
                }
                failCreating(folder, error);
            }
            folder_ = folder;
            lock_ = std::move(lock);
            const std::lock_guard guard(mutex_);
            shownFolder_ = folder_;
            return;
        }
        failCreating(base.filePath(QStringLiteral("copy-")), EEXIST);
    }

    // The blob holding `picture`, written now unless an earlier state wrote it. A picture is
    // known by its cache key, which any change of its pixels renews (QImage detaches before
    // giving write access), so an unchanged key means unchanged pixels.
    QString blobOf(const QImage& picture, std::map<qint64, QString>& used) {
        const QDir blobs(QDir(folder_).filePath(kBlobs));
        const qint64 key = picture.cacheKey();
        if (const auto known = blobs_.find(key); known != blobs_.end()) {
            const QString path = blobs.filePath(known->second);
            if (kindAt(path) == S_IFREG) {
                used.insert(*known);
                return path;
            }
        }
        const QString name =
            QLatin1Char('b') + QString::number(nextBlob_++) + QLatin1String(".bmp");
        const QString path = blobs.filePath(name);
        const QString temporary = temporaryBeside(path);
        try {
            platform::writeBmpFile(picture, temporary);
            sync(temporary, false);
        } catch (...) {
            ::unlink(encoded(temporary).constData());
            throw;
        }
        reached(RecoveryStep::PictureTemporary);
        renameOrFail(temporary, path);
        reached(RecoveryStep::PictureWritten);
        blobs_[key] = name;
        used[key] = name;
        return path;
    }

    // The blobs of the photo's metadata and the names the state gives them, written now unless
    // an earlier state wrote them for the same metadata. They are kept under keys of their own
    // (pictures' keys are never negative).
    std::vector<std::pair<QString, QString>> metadataBlobs(const document::Work& work,
                                                           std::map<qint64, QString>& used) {
        std::vector<std::pair<QString, QString>> blobs;
        if (!work.metadata) {
            return blobs;
        }
        if (work.metadata != metadataOnDisk_) {
            for (const MetadataEntry& entry : kMetadataEntries) {
                blobs_.erase(entry.key);
            }
            metadataOnDisk_ = work.metadata;
        }
        const QDir dir(QDir(folder_).filePath(kBlobs));
        for (const MetadataEntry& entry : kMetadataEntries) {
            const QByteArray& bytes = (*work.metadata).*entry.block;
            if (bytes.isEmpty()) {
                continue;
            }
            const auto known = blobs_.find(entry.key);
            if (known != blobs_.end() && kindAt(dir.filePath(known->second)) == S_IFREG) {
                used.insert(*known);
                blobs.emplace_back(dir.filePath(known->second), entry.name);
                continue;
            }
            const QString name =
                QLatin1Char('m') + QString::number(nextBlob_++) + QLatin1String(".bin");
            const QString path = dir.filePath(name);
            const QString temporary = temporaryBeside(path);
            try {
                writeSmallFile(temporary, bytes);
            } catch (...) {
                ::unlink(encoded(temporary).constData());
                throw;
            }
            renameOrFail(temporary, path);
            blobs_[entry.key] = name;
            used[entry.key] = name;
            blobs.emplace_back(path, entry.name);
        }
        return blobs;
    }

    void write(const document::Work& work) {
        if (!lock_) {
            claim();
        }
        const QDir folder(folder_);
        std::map<qint64, QString> used;
        try {
            platform::createFolder(folder.filePath(kBlobs));
            const QString background =
                hasPixels(work.background) ? blobOf(work.background, used) : QString();
            std::vector<QString> pictures(work.callouts.size());
            for (std::size_t i = 0; i < work.callouts.size(); ++i) {
                if (hasPixels(work.callouts[i].picture)) {
                    pictures[i] = blobOf(work.callouts[i].picture, used);
                }
            }
            const std::vector<std::pair<QString, QString>> metadata = metadataBlobs(work, used);
            if (!pictures.empty() || !background.isEmpty() || !metadata.empty()) {
                sync(folder.filePath(kBlobs), true);
            }

            const QString name = QLatin1Char('g') + QString::number(++generation_);
            const QDir generation(folder.filePath(name));
            platform::removeTree(generation.path());
            platform::createFolder(generation.path());
            platform::createFolder(generation.filePath(kPictures));
            if (background.isEmpty()) {
                writeSmallFile(generation.filePath(kBackground), {});
            } else {
                linkOrCopy(background, generation.filePath(kBackground));
            }
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                if (!pictures[i].isEmpty()) {
                    linkOrCopy(pictures[i],
                               generation.filePath(kPictures + QLatin1Char('/') +
                                                   platform::decimalText(static_cast<qint64>(i)) +
                                                   QLatin1String(".bmp")));
                }
            }
            for (const auto& [blob, entry] : metadata) {
                linkOrCopy(blob, generation.filePath(entry));
            }
            writeWorkTexts(work, generation.path());
            sync(generation.filePath(kPairLines), false);
            sync(generation.filePath(kParameters), false);
            if (needsCalloutStyles(work)) {
                sync(generation.filePath(kCalloutStylesEntry), false);
            }
            sync(generation.filePath(kPictures), true);
            sync(generation.path(), true);
            reached(RecoveryStep::GenerationWritten);

            const QString pointer = folder.filePath(kPointer);
            const QString temporary = temporaryBeside(pointer);
            try {
                writeSmallFile(temporary, name.toLatin1() + '\n');
            } catch (...) {
                ::unlink(encoded(temporary).constData());
                throw;
            }
            reached(RecoveryStep::PointerTemporary);
            renameOrFail(temporary, pointer);
            // Current from here on, even if the folder's sync below fails.
            current_ = name;
            currentBlobs_ = std::move(used);
            sync(folder_, true);
            reached(RecoveryStep::PointerSwitched);
        } catch (...) {
            cleanUp();
            throw;
        }
        cleanUp();
        reached(RecoveryStep::CleanedUp);
    }

    // Leaves the folder with the current state and its pictures only: older states, states
    // that failed half-way, unused pictures and temporary files go. What cannot be removed now
    // goes at a later write.
    void cleanUp() {
        const QDir folder(folder_);
        const QStringList names =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            if (name != kPointer && name != kBlobs && name != current_) {
                platform::removeTree(folder.filePath(name));
            }
        }
        QSet<QString> keep;
        for (const auto& [key, name] : currentBlobs_) {
            keep.insert(name);
        }
        const QDir blobs(folder.filePath(kBlobs));
        for (const QString& name : blobs.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot)) {
            if (!keep.contains(name)) {
                platform::removeTree(blobs.filePath(name));
            }
        }
        blobs_ = currentBlobs_;
    }

    // Shared with the window's thread, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<document::Work> pending_;
    std::uint64_t recorded_ = 0;
    std::uint64_t written_ = 0;
    bool stopping_ = false;
    bool finished_ = false;
    std::exception_ptr lastFailure_;
    std::exception_ptr toReport_;
    QString shownFolder_;

    // The writer's own (the constructor's before the thread starts, the destructor's after).
    const QString base_;
    const std::function<void()> failed_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    std::map<qint64, QString> blobs_;  // pictures on disk, by cache key
    std::shared_ptr<const document::PhotoMetadata> metadataOnDisk_;  // what the "m" blobs hold
    std::map<qint64, QString> currentBlobs_;                         // those the current state uses
    QString current_;  // the current state's folder name
    std::uint64_t nextBlob_ = 1;
    std::uint64_t generation_ = 0;
    std::thread thread_;
};

RecoveryCopy::RecoveryCopy(const QString& base, std::function<void()> failed)
    : writer_(std::make_unique<Writer>(base, std::move(failed))) {}

RecoveryCopy::~RecoveryCopy() = default;

void RecoveryCopy::record(const document::Work& work) {
    writer_->record(document::Work(work));
}

void RecoveryCopy::flush() {
    writer_->flush();
}

void RecoveryCopy::discard() {
    writer_->discard();
}

QString RecoveryCopy::folder() const {
    return writer_->folder();
}

std::exception_ptr RecoveryCopy::lastFailure() const {
    return writer_->lastFailure();
}

std::exception_ptr RecoveryCopy::takeFailureToReport() {
    return writer_->takeFailureToReport();
}

AbandonedCopy::AbandonedCopy(QString folder, std::unique_ptr<QLockFile> lock)
    : folder_(std::move(folder)), lock_(std::move(lock)) {}

AbandonedCopy::AbandonedCopy(AbandonedCopy&&) noexcept = default;

AbandonedCopy& AbandonedCopy::operator=(AbandonedCopy&& other) noexcept {
    if (this != &other) {
        releaseClaim(lock_);
        folder_ = std::move(other.folder_);
        lock_ = std::move(other.lock_);
    }
    return *this;
}

AbandonedCopy::~AbandonedCopy() {
    releaseClaim(lock_);
}

ImportResult AbandonedCopy::read() const {
    return readRecoveryCopy(folder_);
}

void AbandonedCopy::remove() {
    removeRecoveryCopy(folder_);
    releaseClaim(lock_);
}

std::vector<AbandonedCopy> abandonedCopies(const QString& base) {
    const QDir dir(base);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::vector<std::pair<QDateTime, AbandonedCopy>> found;
    for (const QString& name : names) {
        const QString folder = dir.filePath(name);
        if (kCopyLockName.match(name).hasMatch()) {
            // A lock without its folder: a run that stopped between the two. Taking it and
            // letting it go removes it.
            if (kindAt(folder.chopped(5)) == 0) {
                std::unique_ptr<QLockFile> lock = tryClaim(folder);
                releaseClaim(lock);
            }
            continue;
        }
        if (!kCopyName.match(name).hasMatch() || kindAt(folder) != S_IFDIR) {
            continue;
        }
        std::unique_ptr<QLockFile> lock = tryClaim(folder + QLatin1String(".lock"));
        if (!lock) {
            continue;
        }
        if (contentOf(folder) != Content::Work) {
            removeRecoveryCopy(folder);
            releaseClaim(lock);
            continue;
        }
        tidyAbandoned(folder);
        const QDateTime changed =
            QFileInfo(QDir(folder).filePath(kPointer)).fileTime(QFileDevice::FileModificationTime);
        found.emplace_back(changed, AbandonedCopy(folder, std::move(lock)));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<AbandonedCopy> copies;
    copies.reserve(found.size());
    for (auto& [changed, copy] : found) {
        copies.push_back(std::move(copy));
    }
    return copies;
}

ImportResult readRecoveryCopy(const QString& folder) {
    ImportResult result;
    try {
        const QDir generation(QDir(folder).filePath(currentGeneration(folder)));
        for (const QString& name : {kBackground, kPairLines, kParameters}) {
            requirePlainFile(generation.filePath(name));
        }
        QSet<QString> files = pictureFiles(generation.path());
        // Optional, and read only as a plain file like the others.
        const QString styles = generation.filePath(kCalloutStylesEntry);
        if (kindAt(styles) != 0) {
            requirePlainFile(styles);
            files.insert(kCalloutStylesEntry);
        }
        result.work = readScratch(generation.path(), files, result.faults);
        result.work.metadata = readMetadata(generation);
    } catch (...) {
        result.failure = std::current_exception();
    }
    return result;
}

bool removeRecoveryCopy(const QString& folder) {
    ::unlink(encoded(QDir(folder).filePath(kPointer)).constData());
    return platform::removeTree(folder);
}

}  // namespace lupora::archive
