#include "archive/Zip.h"

#include "archive/Deflate.h"
#include "archive/ZipSupport.h"
#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include <QDirIterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lupora::archive {
namespace {

using namespace detail;
using platform::Failure;
namespace texts = platform::texts;

QStringList filesBelow(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(dir.relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}

// A libzip error, let go of however the export ends: what stopped an archive from being
// started, or why an entry's stream could not be read.
struct OpenError {
    zip_error_t error;
    OpenError() { zip_error_init(&error); }
    OpenError(const OpenError&) = delete;
    OpenError& operator=(const OpenError&) = delete;
    ~OpenError() { zip_error_fini(&error); }
};

// Hands libzip a file's Deflate stream as DeflateStreams makes it: an entry whose data says it
// is already compressed with Deflate is written as it is, not compressed again. The CRC and
// compressed size of a large file are known once its last piece is read, which is when libzip
// asks for them again to write the entry's header once more. A failure of the compression (a
// file that cannot be read, a cancellation) is kept, to be thrown once libzip has given up.
struct StoredStream {
    DeflateStreams* streams;
    std::size_t file;
    std::exception_ptr* failure;
    std::vector<unsigned char> piece;
    std::size_t offset = 0;

    StoredStream(DeflateStreams& all, std::size_t index, std::exception_ptr& kept)
        : streams(&all), file(index), failure(&kept) {}

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<StoredStream*>(state);
        switch (command) {
            case ZIP_SOURCE_OPEN:
                return 0;
            case ZIP_SOURCE_READ:
                return self->read(static_cast<unsigned char*>(data), length);
            case ZIP_SOURCE_STAT:
                return self->stat(data, length);
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->error.error, data, length);
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                return -1;
        }
    }

    zip_int64_t read(unsigned char* out, zip_uint64_t length) {
        zip_uint64_t done = 0;
        try {
            while (done < length) {
                if (offset == piece.size()) {
                    offset = 0;
                    piece.clear();
                    if (!streams->nextPiece(file, piece)) {
                        break;
                    }
                    continue;
                }
                const std::size_t n = std::min<std::size_t>(length - done, piece.size() - offset);
                std::copy_n(piece.data() + offset, n, out + done);
                done += n;
                offset += n;
            }
        } catch (...) {
            if (!*failure) {
                *failure = std::current_exception();
            }
            zip_error_set(&error.error, ZIP_ER_READ, EIO);
            return -1;
        }
        return static_cast<zip_int64_t>(done);
    }

    zip_int64_t stat(void* data, zip_uint64_t length) const {
        if (length < sizeof(zip_stat_t)) {
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        st->size = streams->size(file);
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->mtime = static_cast<time_t>(streams->mtime(file));
        if (streams->complete(file)) {
            st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
            st->crc = streams->crc(file);
            st->comp_size = streams->compressedSize(file);
        }
        return sizeof(zip_stat_t);
    }

    OpenError error;
};

// Where libzip writes the archive: straight to the file, through a buffer of ours. libzip writes
// each entry's header, its data, then the header again once the sizes are known; its own file
// output made several system calls of each entry, which with a file per pair took longer than
// compressing them. Here a small entry's header and data meet in the buffer. Only ever a new
// archive: libzip is told there is none yet, so it never reads the file, and the archive is the
// one file open while it is written. It is written as an AtomicFile: an archive already there
// stays whole until the new one is complete and on the disk.
class ArchiveOutput {
  public:
    explicit ArchiveOutput(const QString& zipFile) : path_(zipFile) { zip_error_init(&error_); }
    ArchiveOutput(const ArchiveOutput&) = delete;
    ArchiveOutput& operator=(const ArchiveOutput&) = delete;
    ~ArchiveOutput() {
        rollback();
        zip_error_fini(&error_);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<ArchiveOutput*>(state);
        switch (command) {
            case ZIP_SOURCE_STAT:
                return self->fail(ZIP_ER_READ, ENOENT);
            case ZIP_SOURCE_BEGIN_WRITE:
                return self->begin();
            case ZIP_SOURCE_WRITE:
                return self->write(static_cast<const unsigned char*>(data), length);
            case ZIP_SOURCE_SEEK_WRITE: {
                const zip_int64_t to = zip_source_seek_compute_offset(self->position_, self->end_,
                                                                      data, length, &self->error_);
                if (to < 0) {
                    return -1;
                }
                self->position_ = static_cast<std::uint64_t>(to);
                return 0;
            }
            case ZIP_SOURCE_TELL_WRITE:
                return static_cast<zip_int64_t>(self->position_);
            case ZIP_SOURCE_COMMIT_WRITE:
                return self->commit();
            case ZIP_SOURCE_ROLLBACK_WRITE:
                self->rollback();
                return 0;
            case ZIP_SOURCE_REMOVE:
                self->rollback();
                return ::unlink(encoded(self->path_).constData()) == 0 || errno == ENOENT
                           ? 0
                           : self->fail(ZIP_ER_REMOVE, errno);
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->error_, data, length);
            case ZIP_SOURCE_SUPPORTS:
                return ZIP_SOURCE_SUPPORTS_WRITABLE;
            default:
                return self->fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    // Why the archive could not be made or put in place, when that is what failed.
    std::exception_ptr commitFailure() const { return commitFailure_; }

  private:
    static constexpr std::size_t kBuffer = std::size_t{1} << 20;

    zip_int64_t fail(int zipError, int systemError) {
        zip_error_set(&error_, zipError, systemError);
        return -1;
    }

    zip_int64_t begin() {
        rollback();
        // The first copy lives in the scratch place: private, and never written through a link.
        try {
            file_.emplace(path_, platform::FileAccess::Private);
        } catch (const Failure&) {
            commitFailure_ = std::current_exception();
            return fail(ZIP_ER_OPEN, 0);
        }
        base_ = position_ = end_ = 0;
        pending_.clear();
        pending_.reserve(kBuffer);
        return 0;
    }

    // The bytes meant for [at, at + length) of the file.
    bool writeAt(const unsigned char* data, std::size_t length, std::uint64_t at) {
        return platform::writeAllAt(file_->descriptor(), reinterpret_cast<const char*>(data),
                                    length, at);
    }

    bool flush() {
        const bool written = writeAt(pending_.data(), pending_.size(), base_);
        pending_.clear();
        return written;
    }

    zip_int64_t write(const unsigned char* data, zip_uint64_t length) {
        // The buffer holds the bytes from base_ on; a write it cannot take where it goes sends
        // it to the file first, and starts it again at the write's position.
        if (position_ < base_ || position_ - base_ > pending_.size() ||
            position_ - base_ + length > kBuffer) {
            if (!flush()) {
                return fail(ZIP_ER_WRITE, errno);
            }
            base_ = position_;
        }
        if (length >= kBuffer) {
            if (!writeAt(data, length, position_)) {
                return fail(ZIP_ER_WRITE, errno);
            }
            base_ = position_ + length;
        } else {
            const std::size_t at = position_ - base_;
            pending_.resize(std::max(pending_.size(), at + length));
            std::memcpy(pending_.data() + at, data, length);
        }
        position_ += length;
        end_ = std::max(end_, position_);
        return static_cast<zip_int64_t>(length);
    }

    zip_int64_t commit() {
        if (!flush()) {
            return fail(ZIP_ER_WRITE, errno);
        }
        try {
            file_->commit();
        } catch (const Failure&) {
            commitFailure_ = std::current_exception();
            file_.reset();
            return fail(ZIP_ER_CLOSE, 0);
        }
        file_.reset();
        return 0;
    }

    // Nothing of an archive left unfinished: the temporary file goes.
    void rollback() { file_.reset(); }

    QString path_;
    std::optional<platform::AtomicFile> file_;
    std::exception_ptr commitFailure_;
    std::vector<unsigned char> pending_;
    std::uint64_t base_ = 0;      // where the pending bytes go in the file
    std::uint64_t position_ = 0;  // where the next write goes
    std::uint64_t end_ = 0;       // the archive's length so far
    zip_error_t error_;
};

// libzip writes no file for an archive without entries; an empty archive is its end record.
void writeEmptyArchive(const QString& zipFile) {
    platform::AtomicFile file(zipFile, platform::FileAccess::Private);
    const QByteArray endRecord = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    if (!platform::writeAll(file.descriptor(), endRecord.constData(),
                            static_cast<std::size_t>(endRecord.size()))) {
        throw Failure(texts::cannotWriteFile(native(zipFile), texts::systemError(errno)));
    }
    file.commit();
}

[[noreturn]] void failWriting(zip_error_t* error, const QString& zipFile) {
    if (zip_error_code_zip(error) == ZIP_ER_MEMORY) {
        throw Failure(texts::outOfMemory());
    }
    const int code = systemErrorOf(error);
    throw Failure(texts::cannotCreateFile(
        native(zipFile),
        code != 0 ? texts::systemError(code) : QString::fromUtf8(zip_error_strerror(error))));
}

}  // namespace

void zipFolder(const QString& sourceFolder, const QString& zipFile,
               const QHash<QString, QByteArray>& toWrite) {
    QStringList files = filesBelow(sourceFolder);
    for (auto it = toWrite.cbegin(); it != toWrite.cend(); ++it) {
        files.append(it.key());
    }
    files.sort();
    files.removeDuplicates();
    if (files.isEmpty()) {
        writeEmptyArchive(zipFile);
        return;
    }
    const QDir source(sourceFolder);
    std::vector<FileToDeflate> sources;
    sources.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& relative : files) {
        const QString path = source.filePath(relative);
        const auto written = toWrite.constFind(relative);
        if (written != toWrite.cend()) {
            sources.push_back({path, &*written, QFile::encodeName(path)});
        } else {
            sources.push_back({path, nullptr, {}});
        }
    }
    DeflateStreams deflated(sources, kDeflateLevel);
    std::exception_ptr failure;
    ArchiveOutput output(zipFile);
    OpenError error;
    zip_source_t* target =
        zip_source_function_create(&ArchiveOutput::callback, &output, &error.error);
    ZipPtr za(target != nullptr
                  ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error.error)
                  : nullptr);
    if (!za) {
        zip_source_free(target);
        failWriting(&error.error, zipFile);
    }
    std::vector<std::unique_ptr<StoredStream>> streams;
    streams.reserve(static_cast<std::size_t>(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        streams.push_back(
            std::make_unique<StoredStream>(deflated, static_cast<std::size_t>(i), failure));
        zip_source_t* data =
            zip_source_function(za.get(), &StoredStream::callback, streams.back().get());
        if (data == nullptr) {
            failWriting(zip_get_error(za.get()), zipFile);
        }
        if (zip_file_add(za.get(), files[i].toUtf8().constData(), data,
                         ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(data);
            failWriting(zip_get_error(za.get()), zipFile);
        }
    }
    if (zip_close(za.get()) != 0) {
        if (failure) {
            std::rethrow_exception(failure);
        }
        if (const std::exception_ptr committing = output.commitFailure()) {
            std::rethrow_exception(committing);
        }
        failWriting(zip_get_error(za.get()), zipFile);
    }
    za.release();  // closed: nothing left to discard
}

}  // namespace lupora::archive
