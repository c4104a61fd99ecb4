#include "archive/Zip.h"

#include "archive/Deflate.h"
#include "archive/ZipSupport.h"
#include "platform/ErrorTexts.h"

#include <QDirIterator>

#include <algorithm>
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

// Hands libzip a file's Deflate stream made beforehand: an entry whose data says it is already
// compressed with Deflate (with its sizes and CRC) is written as it is, not compressed again.
struct StoredStream {
    const DeflatedFile* file;
    std::size_t piece = 0;
    std::size_t offset = 0;

    explicit StoredStream(const DeflatedFile& deflated) : file(&deflated) {}

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* self = static_cast<StoredStream*>(state);
        switch (command) {
            case ZIP_SOURCE_OPEN:
                self->piece = 0;
                self->offset = 0;
                return 0;
            case ZIP_SOURCE_READ:
                return self->read(static_cast<unsigned char*>(data), length);
            case ZIP_SOURCE_STAT:
                return self->stat(data, length);
            case ZIP_SOURCE_CLOSE:
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_ERROR:
                return 2 * sizeof(int);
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
        while (done < length && piece < file->pieces.size()) {
            const std::vector<unsigned char>& bytes = file->pieces[piece];
            const std::size_t n = std::min<std::size_t>(length - done, bytes.size() - offset);
            std::copy_n(bytes.data() + offset, n, out + done);
            done += n;
            offset += n;
            if (offset == bytes.size()) {
                ++piece;
                offset = 0;
            }
        }
        return static_cast<zip_int64_t>(done);
    }

    zip_int64_t stat(void* data, zip_uint64_t length) const {
        if (length < sizeof(zip_stat_t)) {
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        st->size = file->size;
        st->comp_size = file->compressedSize;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = file->crc;
        st->mtime = static_cast<time_t>(file->mtime);
        return sizeof(zip_stat_t);
    }
};

// libzip writes no file for an archive without entries; an empty archive is its end record.
void writeEmptyArchive(const QString& zipFile) {
    QFile file(zipFile);
    const QByteArray endRecord = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(endRecord) != endRecord.size()) {
        throw Failure(texts::cannotCreateFile(native(zipFile), texts::systemError(errno)));
    }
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

void ZipFolder(const QString& sourceFolder, const QString& zipFile) {
    const QStringList files = filesBelow(sourceFolder);
    QFile::remove(zipFile);
    if (files.isEmpty()) {
        writeEmptyArchive(zipFile);
        return;
    }
    const QDir source(sourceFolder);
    QStringList paths;
    for (const QString& relative : files) {
        paths << source.filePath(relative);
    }
    const std::vector<DeflatedFile> deflated = deflateFiles(paths, kDeflateLevel);
    int error = 0;
    ZipPtr za(zip_open(encoded(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!za) {
        throw Failure(texts::cannotCreateFile(native(zipFile), texts::systemError(errno)));
    }
    std::vector<StoredStream> streams(deflated.begin(), deflated.end());
    for (qsizetype i = 0; i < files.size(); ++i) {
        zip_source_t* data = zip_source_function(za.get(), &StoredStream::callback,
                                                 &streams[static_cast<std::size_t>(i)]);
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
        failWriting(zip_get_error(za.get()), zipFile);
    }
    za.release();  // closed: nothing left to discard
}

}  // namespace lupora::archive
