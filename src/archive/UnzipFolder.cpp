/*
 * Extracts a zip archive with libzip in two passes. The first reads the directory of the archive
 * and refuses it on a bad name, a link, a clash or too many entries, before anything is written.
 * The second creates each folder and file through descriptors held below the destination, and
 * counts the bytes as they are decompressed against the declared size and a total shared by the
 * entries. Errors leave as Failure with a text for the user; a failure in the second pass leaves
 * the files already extracted in place.
 */
#include "archive/Zip.h"

#include "archive/EntryPath.h"
#include "archive/ZipSupport.h"
#include "platform/Cancellation.h"
#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace lupora::archive {
namespace {

using namespace detail;
using platform::Failure;
using platform::UniqueFd;
namespace texts = platform::texts;

constexpr std::uint64_t kMaxExtractedBytes = std::uint64_t{8} << 30;
// Size of one zip_fread request, and so the most that is decompressed between two checks for
// cancellation.
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

// Picks the user's message from libzip's code. systemError counts only for the open, read and seek
// codes; an empty `entry` means that the failure concerns the archive as a whole.
[[noreturn]] void failReading(int zipError, int systemError, const QString& zipFile,
                              const QString& entry) {
    switch (zipError) {
        case ZIP_ER_NOZIP:
            throw Failure(texts::zipReadError());
        case ZIP_ER_INCONS:
            throw Failure(texts::zipCentralHeaderInvalid());
        case ZIP_ER_MEMORY:
            throw Failure(texts::outOfMemory());
        case ZIP_ER_CRC:
            throw Failure(texts::entryCrcError(entry));
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            throw Failure(texts::cannotOpenFile(native(zipFile), texts::systemError(systemError)));
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA:
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_EOF:
            // Without an entry to name, these codes end in the general message for an unreadable
            // archive.
            if (!entry.isEmpty()) {
                throw Failure(texts::entryUnreadable(entry));
            }
            [[fallthrough]];
        default:
            throw Failure(texts::zipReadError());
    }
}

[[noreturn]] void failReading(zip_error_t* error, const QString& zipFile, const QString& entry) {
    failReading(zip_error_code_zip(error), systemErrorOf(error), zipFile, entry);
}

// The stat comes first so that a missing file, a folder and an empty file each get their own
// message instead of depending on what libzip reports for them.
ZipPtr openForReading(const QString& zipFile) {
    struct stat st {};
    if (::stat(encoded(zipFile).constData(), &st) != 0) {
        throw Failure(texts::cannotOpenFile(native(zipFile), texts::systemError(errno)));
    }
    if (S_ISDIR(st.st_mode)) {
        throw Failure(texts::cannotOpenFile(native(zipFile), texts::systemError(EISDIR)));
    }
    if (st.st_size == 0) {
        throw Failure(texts::streamReadError());
    }
    int error = 0;
    zip_t* za = zip_open(encoded(zipFile).constData(), ZIP_RDONLY, &error);
    if (za == nullptr) {
        failReading(error, errno, zipFile, QString());
    }
    return ZipPtr(za);
}

// One entry to extract, checked.
struct Entry {
    zip_uint64_t index;
    QString name;            // as written in the archive, for the messages
    EntryPath path;          // where it is extracted: letters A to Z in lower case
    std::uint64_t declared;  // uncompressed size the archive claims
    std::optional<time_t> mtime;
};

std::vector<Entry> checkedEntries(zip_t* za, const QString& zipFile, const ExtractLimits& limits) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) {
        throw Failure(texts::zipReadError());
    }
    // Checked before the reserve below, so a huge count in the archive cannot ask for that much
    // memory. A count equal to the limit passes.
    if (count > limits.entries) {
        throw Failure(texts::tooManyEntries(limits.entries));
    }
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    // Both by the path an entry takes, letters in lower case: names that differ only in case
    // clash as they would on Windows, while folder entries may repeat in any case.
    QSet<QString> files;
    QSet<QString> folders;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, i, 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) {
            failReading(zip_get_error(za), zipFile, QString());
        }
        const QString name = QString::fromUtf8(st.name);
        std::optional<EntryPath> path = entryPath(name);
        if (!path) {
            throw Failure(texts::entryNameRefused(name));
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // For entries marked as made on Unix, the upper 16 bits of the external attributes hold
        // the file mode, which is where a symbolic link shows.
        if (zip_file_get_external_attributes(za, i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16)) {
            throw Failure(texts::entryIsLink(name));
        }
        const QString key = asciiLower(path->relative());
        if (path->folder) {
            // A file clashes with an earlier file or folder entry: "A.txt" after "a.txt" is
            // refused. A file followed by a folder entry of the same name passes here and stops in
            // ConfinedFolder::folder, where O_DIRECTORY refuses to open a file.
            folders.insert(key);
        } else if (files.contains(key) || folders.contains(key)) {
            throw Failure(texts::entryTwice(name));
        } else {
            files.insert(key);
        }
        for (QString& part : path->parts) {
            part = asciiLower(part);
        }
        // An entry without a recorded size counts as 0 bytes, so copy refuses it at its first
        // byte.
        const std::uint64_t declared = (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0;
        std::optional<time_t> mtime;
        if ((st.valid & ZIP_STAT_MTIME) != 0) {
            mtime = st.mtime;
        }
        entries.push_back(Entry{i, name, std::move(*path), declared, mtime});
    }
    return entries;
}

// The extraction's folder, reached only through descriptors opened without following links:
// whatever appears in it, nothing is written anywhere else.
class ConfinedFolder {
  public:
    // The folder must already exist and must not itself be a link. Its descriptor stays open as
    // the starting point of each later path.
    explicit ConfinedFolder(const QString& path) : path_(path) {
        root_ = UniqueFd(
            ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (root_.get() < 0) {
            throw Failure(texts::cannotOpenFile(native(path), texts::systemError(errno)));
        }
    }

    // The folder of `parts` minus its last `skipLast` parts, made as needed.
    UniqueFd folder(const QStringList& parts, qsizetype skipLast) const {
        // The walk starts on a duplicate because `current` is replaced at each step, while root_
        // must stay open for the next entry.
        UniqueFd current(::dup(root_.get()));
        for (qsizetype i = 0; i + skipLast < parts.size(); ++i) {
            const QByteArray part = QFile::encodeName(parts[i]);
            // EEXIST is no failure, as an earlier entry may have made the folder. The openat below
            // then decides: a link or a plain file under that name is refused.
            if (::mkdirat(current.get(), part.constData(), 0700) != 0 && errno != EEXIST) {
                fail(parts, errno);
            }
            UniqueFd next(::openat(current.get(), part.constData(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.get() < 0) {
                fail(parts, errno);
            }
            current = std::move(next);
        }
        return current;
    }

    // Creates the file's parent folders, then the file. O_EXCL makes an existing name an error, so
    // nothing is overwritten; this is why the destination has to start empty.
    UniqueFd newFile(const QStringList& parts) const {
        const UniqueFd parent = folder(parts, 1);
        UniqueFd file(::openat(parent.get(), QFile::encodeName(parts.last()).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            fail(parts, errno);
        }
        return file;
    }

    // Takes the error number as an argument because building the path's text could change errno.
    [[noreturn]] void fail(const QStringList& parts, int error, bool writing = false) const {
        const QString full = native(path_ + QLatin1Char('/') + parts.join(QLatin1Char('/')));
        throw Failure(writing ? texts::cannotWriteFile(full, texts::systemError(error))
                              : texts::cannotCreateFile(full, texts::systemError(error)));
    }

  private:
    QString path_;
    UniqueFd root_;
};

// Holds what the entries share: the read buffer and the running total checked against the limit.
// One object therefore serves one whole archive, and the zip handle must outlive it.
class Extraction {
  public:
    Extraction(zip_t* za, const QString& zipFile, const QString& destFolder,
               const ExtractLimits& limits)
        : za_(za), zipFile_(zipFile), dest_(destFolder), limits_(limits), buffer_(kReadChunk) {}

    void extract(const Entry& entry) {
        if (entry.path.folder) {
            // Skipping no part creates the whole path; the descriptor returned is not needed.
            dest_.folder(entry.path.parts, 0);
            return;
        }
        const UniqueFd out = dest_.newFile(entry.path.parts);
        zip_file_t* in = zip_fopen_index(za_, entry.index, 0);
        if (in == nullptr) {
            failReading(zip_get_error(za_), zipFile_, entry.name);
        }
        // The libzip file handle has no owning object here, so it is closed by hand when copy
        // throws. The message was already built from its error by then.
        try {
            copy(in, out.get(), entry);
        } catch (...) {
            zip_fclose(in);
            throw;
        }
        // zip_fclose returns the error code itself, so no error object is consulted and there is
        // no system error to pass on.
        const int closed = zip_fclose(in);
        if (closed != 0) {
            failReading(closed, 0, zipFile_, entry.name);
        }
        // Set after the last write, which would otherwise move the time again. The access time is
        // left alone, and a time that cannot be set does not fail the extraction.
        if (entry.mtime) {
            const timespec times[2] = {{0, UTIME_OMIT}, {*entry.mtime, 0}};
            ::futimens(out.get(), times);
        }
    }

  private:
    // Copies the entry's bytes as they really come, whatever size the archive declared.
    void copy(zip_file_t* in, int out, const Entry& entry) {
        std::uint64_t received = 0;
        for (;;) {
            platform::throwIfCancelled();
            const zip_int64_t n = zip_fread(in, buffer_.data(), buffer_.size());
            if (n < 0) {
                failReading(zip_file_get_error(in), zipFile_, entry.name);
            }
            // Reading continues until libzip returns 0, even once the declared size is reached,
            // because libzip compares the CRC at the end of the data.
            if (n == 0) {
                break;
            }
            // Both counts grow before the chunk is written, so a chunk that passes a limit never
            // reaches the disk. With 100 bytes allowed in total, entries of 60 and 50 bytes stop
            // at 110, before the second is written.
            received += static_cast<std::uint64_t>(n);
            total_ += static_cast<std::uint64_t>(n);
            if (received > entry.declared) {
                throw Failure(texts::entryLargerThanDeclared(entry.name));
            }
            if (total_ > limits_.totalBytes) {
                throw Failure(texts::archiveTooLarge(limits_.totalBytes));
            }
            if (!platform::writeAll(out, buffer_.data(), static_cast<std::size_t>(n))) {
                dest_.fail(entry.path.parts, errno, true);
            }
        }
        // Larger entries were stopped in the loop, so a difference here means that the data ended
        // early.
        if (received != entry.declared) {
            throw Failure(texts::entryUnreadable(entry.name));
        }
    }

    zip_t* za_;
    QString zipFile_;
    ConfinedFolder dest_;
    ExtractLimits limits_;
    std::vector<char> buffer_;
    std::uint64_t total_ = 0;
};

}  // namespace

ExtractLimits defaultExtractLimits(const QString& destFolder, qint64 entries) {
    const std::uint64_t space = platform::freeSpace(destFolder);
    // With 3 GiB free the limit is 3 GiB, with 20 GiB free it is 8 GiB; a reported free space of 0
    // also gives 8 GiB.
    return ExtractLimits{space == 0 ? kMaxExtractedBytes : std::min(space, kMaxExtractedBytes),
                         entries};
}

QSet<QString> unzipFolder(const QString& destFolder, const QString& zipFile,
                          const ExtractLimits& limits) {
    // Declared before `extraction`, which keeps only the raw handle, and so destroyed after it.
    const ZipPtr za = openForReading(zipFile);
    const std::vector<Entry> entries = checkedEntries(za.get(), zipFile, limits);
    Extraction extraction(za.get(), zipFile, destFolder, limits);
    QSet<QString> written;
    for (const Entry& entry : entries) {
        extraction.extract(entry);
        // Folder entries are created but not reported; the set holds files only.
        if (!entry.path.folder) {
            written.insert(entry.path.relative());
        }
    }
    return written;
}

}  // namespace lupora::archive
