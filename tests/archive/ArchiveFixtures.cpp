/*
 * Builds the archives that tests feed to the importer and reads back what the exporter wrote.
 * writeZip and storedEntries go through libzip, so a result is checked by something other than the
 * program's own archive code, while localHeader, centralHeader and putLe32 work on the raw bytes
 * for edits that libzip would not make. sampleDocument and documentDifference serve round trips:
 * one supplies a document, the other names the first thing that changed. Creation errors are
 * thrown as std::runtime_error, but the readers return an empty value for a file they cannot open.
 */
#include "ArchiveFixtures.h"

#include "messages/Messages.h"

#include "platform/Bmp.h"
#include "platform/ErrorTexts.h"

#include "support/Pixels.h"
#include "support/Works.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <zip.h>

#include <stdexcept>

namespace lupora::testing {

void writeZip(const QString& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (za == nullptr) {
        throw std::runtime_error("zip_open");
    }
    for (const ZipEntry& entry : entries) {
        // The final 0 leaves the buffer with the caller. libzip reads it only when zip_close
        // writes the archive, so `entries` must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(za, entry.data.constData(),
                                                 static_cast<zip_uint64_t>(entry.data.size()), 0);
        const zip_int64_t index =
            zip_file_add(za, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // A successful zip_file_add takes over the source. After a failed one it is still ours and
        // must be freed here, before the archive is discarded.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(za);
            throw std::runtime_error("zip_file_add");
        }
        const auto i = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(za, i, entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        // Unix keeps the file mode in the upper 16 bits of the external attributes: S_IFLNK | 0777
        // is 0xA1FF, stored as 0xA1FF0000. Without the type bits the entry would read as a plain
        // file holding the target's path.
        if (entry.symlink) {
            zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded before throwing.
    if (zip_close(za) != 0) {
        zip_discard(za);
        throw std::runtime_error("zip_close");
    }
}

QByteArray bmpBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    platform::writeBmp(picture, buffer);
    return bytes;
}

// The pair line gives the detail circle before the lens, each as its first number and then its
// centre: detail 2 at (3, 4), lens 5 at (15, 6).
std::vector<ZipEntry> exportedEntries() {
    return {{QStringLiteral("fond.bmp"), bmpBytes(positionCoded(20, 10))},
            {QStringLiteral("cercles.txt"), "2/3/4|5/15/6\r\n"},
            {QStringLiteral("images/0.bmp"), bmpBytes(positionCoded(4, 4))},
            {QStringLiteral("params.txt"), "3\r\nclBlue\r\n"}};
}

std::map<QString, StoredEntry> storedEntries(const QString& path) {
    std::map<QString, StoredEntry> contents;
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (za == nullptr) {
        return contents;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        // st.size is the uncompressed size, and zip_fread inflates, so the buffer holds the
        // entry's content whatever its method. The map sorts by name: archive order is lost, and
        // of two entries with one name the later is kept.
        QByteArray data(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        contents[QString::fromUtf8(st.name)] = StoredEntry{data, st.comp_method};
    }
    zip_discard(za);
    return contents;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("writeBytes");
    }
}

namespace {

qsizetype headerOf(const QByteArray& archive, const QByteArray& signature, int nameLengthAt,
                   int nameAt, const QByteArray& name) {
    // The signature's four bytes can also turn up inside compressed data, so a hit counts only if
    // the name stored there matches; otherwise the search resumes one byte further on.
    for (qsizetype at = archive.indexOf(signature); at >= 0;
         at = archive.indexOf(signature, at + 1)) {
        // The name length is 16 bits, low byte first: 0A 00 is 10, the length of "loupes.txt". The
        // uchar casts keep bytes from 0x80 up from turning negative.
        const auto length = static_cast<uchar>(archive[at + nameLengthAt]) |
                            static_cast<uchar>(archive[at + nameLengthAt + 1]) << 8;
        if (archive.mid(at + nameAt, length) == name) {
            return at;
        }
    }
    return -1;
}

}  // namespace

qsizetype localHeader(const QByteArray& archive, const QByteArray& name) {
    return headerOf(archive, QByteArray("PK\x03\x04", 4), 26, 30, name);
}

qsizetype centralHeader(const QByteArray& archive, const QByteArray& name) {
    return headerOf(archive, QByteArray("PK\x01\x02", 4), 28, 46, name);
}

// Overwrites four existing bytes, lowest first, without growing the array: 0x01020304 becomes 04
// 03 02 01.
void putLe32(QByteArray& bytes, qsizetype offset, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

QString failureText(const std::exception_ptr& failure) {
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const platform::Failure& e) {
        return e.text();
    } catch (const std::exception& e) {
        // The prefix keeps an exception of another type from passing for a Failure with the same
        // text. One that is not a std::exception either leaves this function.
        return QStringLiteral("not a Failure: ") + QString::fromUtf8(e.what());
    }
}

QStringList treeBelow(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths << dir.relativeFilePath(it.next());
    }
    // QDirIterator promises no order, so sorting is what lets a test compare the list with a fixed
    // one.
    paths.sort();
    return paths;
}

document::Document sampleDocument() {
    document::Document doc;
    doc.replaceBackground(positionCoded(120, 80));
    for (int i = 0; i < 12; ++i) {
        // Each pair gets numbers of its own, so swapped or shifted pairs show up. For i = 10 the
        // detail is {11, {30, -10}} and the lens {110, {40, 60}}; pairs 0 and 10 alone have
        // pictures, of 16 and 26 pixels a side.
        document::Callout pair{{i + 1, {i * 3, -i}}, {100 + i, {50 - i, 40 + 2 * i}}, {}};
        if (i == 0 || i == 10) {
            pair.picture = positionCoded(16 + i, 16 + i);
        }
        doc.work.callouts.push_back(pair);
    }
    doc.entry.step = 3;
    doc.entry.detail = {7, {8, 9}};
    doc.entry.lens = {0, {11, 12}};
    return doc;
}

QString documentDifference(const document::Document& a, const document::Document& b) {
    if (const QString d = firstDifference(a.work.background, b.work.background); !d.isEmpty()) {
        return QStringLiteral("background ") + d;
    }
    if (a.work.background.width() != b.work.background.width() ||
        a.work.background.height() != b.work.background.height()) {
        return QStringLiteral("size");
    }
    // The counts must agree before the loop, which indexes both lists with the bounds of the
    // first.
    if (a.work.callouts.size() != b.work.callouts.size()) {
        return QStringLiteral("%1 pairs vs %2")
            .arg(a.work.callouts.size())
            .arg(b.work.callouts.size());
    }
    for (std::size_t i = 0; i < a.work.callouts.size(); ++i) {
        const document::Callout& p = a.work.callouts[i];
        const document::Callout& q = b.work.callouts[i];
        if (p.detail != q.detail || p.lens != q.lens) {
            return QStringLiteral("circles of pair %1").arg(i);
        }
        if (!testing::sameStyle(p, q)) {
            return QStringLiteral("style of pair %1").arg(i);
        }
        if (const QString d = firstDifference(p.picture, q.picture); !d.isEmpty()) {
            return QStringLiteral("picture of pair %1: ").arg(i) + d;
        }
    }
    if (a.entry.step != b.entry.step || a.entry.detail != b.entry.detail ||
        a.entry.lens != b.entry.lens) {
        return QStringLiteral("entry state");
    }
    return {};
}

bool run(const QString& program, const QStringList& arguments, const QString& folder) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        return false;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(path, arguments);
    // A timeout after 60 seconds, a failed start, a crash and a non-zero exit code all give false.
    // The exit code means something only after a normal exit, hence the order.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

ImportWithMessages importWithMessages(const QString& archive, const platform::ScratchPlace& place) {
    // A failed import does not throw here: it comes back in result.failure, which decides whether
    // the last message is the error or the success. The pair line messages come first in both
    // cases.
    ImportWithMessages import{archive::importEditable(archive, place), {}};
    import.messages = messages::pairLineMessages(import.result.faults);
    import.messages << (import.result.failure
                            ? messages::importFailed(messages::errorText(import.result.failure))
                            : messages::imported());
    return import;
}

}  // namespace lupora::testing
