/*
 * Carries a work through a PNG picture in both directions: an archive file is cut into checksummed
 * chunks, and the chunks of a picture are joined again into an archive that the ordinary import
 * reads. For an export, exportForPng makes the archive and writeWorkChunks then writes it to the
 * caller's device. For an import, importFromPng has gatherWork walk the picture with a
 * ChunkReader, hands the joined file to importEditable and removes it. Both directions use the one
 * path from embeddedArchivePath, so an import also removes an archive that an export left there:
 * its chunks must be written first.
 */
#include "archive/PngWork.h"

#include "archive/Zip.h"
#include "platform/Cancellation.h"
#include "platform/ErrorTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <array>
#include <cstring>
#include <optional>

namespace lupora::archive {
namespace {

constexpr std::array<char, 8> kPngSignature{'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
// A chunk's length is a 31-bit number.
constexpr quint32 kMaxChunkLength = 0x7FFF'FFFFu;

QString damaged() {
    return QCoreApplication::translate(
        "PngWork",
        "Le travail modifiable contenu dans l'image est endommagé (erreur de CRC dans un bloc "
        "« loUP »).");
}

QString cutShort() {
    return QCoreApplication::translate(
        "PngWork",
        "Le travail modifiable contenu dans l'image est incomplet : le fichier PNG est "
        "tronqué ou endommagé.");
}

QString tooLarge(quint64 limit) {
    return QCoreApplication::translate(
               "PngWork",
               "Le travail modifiable contenu dans l'image dépasse %1 octets (place disponible).")
        .arg(limit);
}

QString noWork(const QString& path) {
    return QCoreApplication::translate("PngWork",
                                       "L'image « %1 » ne contient pas de travail modifiable.")
        .arg(QDir::toNativeSeparators(path));
}

// The bytes are read as unsigned so that one of 0x80 or more is not sign-extended into the higher
// bits. For example 00 10 00 00 gives 1,048,576.
quint32 bigEndian(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (quint32{b[0]} << 24) | (quint32{b[1]} << 16) | (quint32{b[2]} << 8) | quint32{b[3]};
}

void putBigEndian(char* bytes, quint32 value) {
    bytes[0] = static_cast<char>(value >> 24);
    bytes[1] = static_cast<char>(value >> 16);
    bytes[2] = static_cast<char>(value >> 8);
    bytes[3] = static_cast<char>(value);
}

// A short read counts as a failure, so reaching the end of the file and a read error look the same
// to the callers.
bool readExactly(QFile& file, char* data, qint64 size) {
    return file.read(data, size) == size;
}

// The chunks of a PNG file one by one, from just after its signature to its end chunk.
class ChunkReader {
  public:
    // A file that cannot be opened or is shorter than the signature is simply no PNG. Otherwise
    // the file is left at byte 8, where next() expects the first header.
    explicit ChunkReader(const QString& path) : file_(path) {
        std::array<char, 8> signature{};
        png_ = file_.open(QIODevice::ReadOnly) &&
               readExactly(file_, signature.data(), signature.size()) && signature == kPngSignature;
    }

    bool isPng() const { return png_; }

    // The next chunk's header; nothing once the end chunk is passed, or when the file ends or
    // gives a length beyond the format's before it (`cut` then tells).
    bool next() {
        // Four bytes of length, then four of type. Afterwards the file stands at the chunk's data,
        // and the caller must consume the data and CRC, or call skip(), before the next call.
        std::array<char, 8> header{};
        if (!readExactly(file_, header.data(), header.size())) {
            cut = true;
            return false;
        }
        length = bigEndian(header.data());
        std::memcpy(type.data(), header.data() + 4, 4);
        if (length > kMaxChunkLength) {
            cut = true;
            return false;
        }
        return true;
    }

    bool isEnd() const { return std::memcmp(type.data(), "IEND", 4) == 0; }
    bool isWork() const { return std::memcmp(type.data(), kWorkChunkType, 4) == 0; }

    // Past the chunk's data and CRC without reading them.
    bool skip() {
        // The end is compared with the file's size because a seek past the end can succeed, which
        // would hide a cut file. With 13 bytes of data starting at 16, the next header is at 16 +
        // 13 + 4 = 33.
        const qint64 end = file_.pos() + qint64{length} + 4;
        if (end > file_.size() || !file_.seek(end)) {
            cut = true;
            return false;
        }
        return true;
    }

    QFile& file() { return file_; }

    // Length and type describe a chunk only after next() has returned true.
    quint32 length = 0;
    std::array<char, 4> type{};
    bool cut = false;

  private:
    QFile file_;
    bool png_ = false;
};

// The data of every "loUP" chunk into `to`, each chunk's CRC checked, at most `limit` bytes in
// all; the reason it could not be, if any.
std::optional<QString> gatherWork(const QString& path, const QString& to, quint64 limit) {
    ChunkReader chunks(path);
    if (!chunks.isPng()) {
        return noWork(path);
    }
    QFile out(to);
    // Opened only once the signature has matched, so a file that is no PNG does not touch what is
    // at `to`.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return platform::texts::cannotCreateFile(QDir::toNativeSeparators(to), out.errorString());
    }
    quint64 gathered = 0;
    bool found = false;
    QByteArray block;
    while (chunks.next()) {
        platform::throwIfCancelled();
        // Leaving here keeps `cut` false; whatever follows the end chunk's header is not looked
        // at.
        if (chunks.isEnd()) {
            break;
        }
        if (!chunks.isWork()) {
            if (!chunks.skip()) {
                break;
            }
            continue;
        }
        // Set before the length is considered: a work chunk without data still counts as a work,
        // and the import then judges the empty archive.
        found = true;
        // The announced length is counted before its data is read, so a chunk that would pass the
        // limit writes nothing. A total equal to the limit is accepted.
        gathered += chunks.length;
        if (gathered > limit) {
            return tooLarge(limit);
        }
        // The CRC covers the type and the data but not the length, so it starts from the type and
        // is carried on over each piece.
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunks.type.data()), 4);
        quint32 left = chunks.length;
        while (left > 0) {
            // Chunks longer than ours are taken in pieces, to bound the memory used: 2,500,000
            // bytes are read as 1,048,576, 1,048,576 and 402,848.
            const qint64 size = std::min<qint64>(left, kWorkChunkBytes);
            block.resize(size);
            if (!readExactly(chunks.file(), block.data(), size)) {
                return cutShort();
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(block.constData()),
                        static_cast<uInt>(size));
            if (out.write(block) != size) {
                return platform::texts::cannotWriteFile(QDir::toNativeSeparators(to),
                                                        out.errorString());
            }
            left -= static_cast<quint32>(size);
        }
        std::array<char, 4> stored{};
        if (!readExactly(chunks.file(), stored.data(), stored.size())) {
            return cutShort();
        }
        // The data is already in `to` by now, so that file is of use only when no fault is
        // returned.
        if (bigEndian(stored.data()) != static_cast<quint32>(crc)) {
            return damaged();
        }
    }
    // A file cut short may have held a work past the cut: it is told as damaged.
    if (chunks.cut) {
        return cutShort();
    }
    if (!found) {
        return noWork(path);
    }
    // Writes may still sit in the buffer; flushing here lets a late failure, such as a full disk,
    // be reported instead of lost when `out` closes.
    if (!out.flush()) {
        return platform::texts::cannotWriteFile(QDir::toNativeSeparators(to), out.errorString());
    }
    return std::nullopt;
}

}  // namespace

QString embeddedArchivePath(const platform::ScratchPlace& place) {
    return QFileInfo(place.firstCopy).dir().filePath(QStringLiteral("travail-png.lup"));
}

void exportForPng(const document::Work& work, const platform::ScratchPlace& place) {
    exportEditable(work, {place.folder, embeddedArchivePath(place)});
}

void writeWorkChunks(const QString& archive, QIODevice& out) {
    QFile in(archive);
    if (!in.open(QIODevice::ReadOnly)) {
        throw platform::Failure(
            platform::texts::cannotOpenFile(QDir::toNativeSeparators(archive), in.errorString()));
    }
    QByteArray chunk;
    do {
        // Grown again on each turn. The first 8 bytes are kept for the length and type, which are
        // filled in once the size read is known.
        chunk.resize(8 + kWorkChunkBytes);
        const qint64 size = in.read(chunk.data() + 8, kWorkChunkBytes);
        if (size < 0) {
            throw platform::Failure(platform::texts::streamReadError());
        }
        // A read of nothing after some data ends the loop without an empty chunk. An empty
        // archive, still at position 0, goes on and gives one chunk of length 0, which gatherWork
        // accepts as a work.
        if (size == 0 && in.pos() > 0) {
            break;
        }
        chunk.resize(8 + size + 4);
        putBigEndian(chunk.data(), static_cast<quint32>(size));
        std::memcpy(chunk.data() + 4, kWorkChunkType, 4);
        // Starts at offset 4 to leave the length out, as gatherWork does when it checks.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.constData() + 4),
                                static_cast<uInt>(4 + size));
        putBigEndian(chunk.data() + 8 + size, static_cast<quint32>(crc));
        if (out.write(chunk) != chunk.size()) {
            throw platform::Failure(platform::texts::streamWriteError());
        }
    } while (!in.atEnd());
}

bool isPngFile(const QString& path) {
    return ChunkReader(path).isPng();
}

// Stops at the first work chunk without checking its CRC, so true does not promise that the import
// succeeds.
bool carriesWork(const QString& path) {
    ChunkReader chunks(path);
    if (!chunks.isPng()) {
        return false;
    }
    while (chunks.next() && !chunks.isEnd()) {
        if (chunks.isWork()) {
            return true;
        }
        if (!chunks.skip()) {
            return false;
        }
    }
    return false;
}

ImportResult importFromPng(const QString& path, const platform::ScratchPlace& place,
                           std::optional<std::uint64_t> limit, const QImage& held) {
    ImportResult result;
    const QString gathered = embeddedArchivePath(place);
    try {
        // The archive's own bound on what an import may write, for the gathered file too.
        const std::uint64_t bound =
            limit.value_or(defaultExtractLimits(QFileInfo(gathered).absolutePath(), 0).totalBytes);
        if (const std::optional<QString> fault = gatherWork(path, gathered, bound)) {
            throw platform::Failure(*fault);
        }
        // Failures of the archive itself arrive inside this result, together with the pair line
        // faults read before them.
        result = importEditable(gathered, place, held);
    } catch (...) {
        result.failure = std::current_exception();
    }
    // Outside the try, so that the file goes after a failure too, half-gathered or not.
    QFile::remove(gathered);
    return result;
}

ImportResult importWorkFile(const QString& path, const platform::ScratchPlace& place,
                            const QImage& held) {
    // The signature alone decides: a PNG without a work fails as such and is not tried as an
    // archive.
    return isPngFile(path) ? importFromPng(path, place, std::nullopt, held)
                           : importEditable(path, place, held);
}

}  // namespace lupora::archive
