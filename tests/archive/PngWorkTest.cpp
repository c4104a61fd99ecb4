// The work carried inside a saved PNG: written as private chunks before the end chunk, read back
// whole by the import, refused with a message when damaged, cut or beyond the limit, while
// every PNG reader still shows the final picture.
#include "ArchiveFixtures.h"

#include "archive/PngWork.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"

#include "support/Pixels.h"
#include "support/Works.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

namespace lupora::archive {
namespace {

using lupora::testing::readBytes;
using lupora::testing::writeBytes;

// One chunk of a PNG file: where its length field starts, its type and its data.
struct Chunk {
    // The length field starts here, the type 4 bytes further, the data 8 bytes further, and the
    // CRC right after the data.
    qsizetype offset = 0;
    QByteArray type;
    QByteArray data;
};

// Reads through unsigned char: a plain char may be signed, and a byte such as 0xFF would then
// spread its sign over the higher bits. The bytes 00 00 01 02 give 258. The caller makes sure that
// four bytes are there from `at` on.
quint32 bigEndian(const QByteArray& bytes, qsizetype at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return (quint32{b[0]} << 24) | (quint32{b[1]} << 16) | (quint32{b[2]} << 8) | quint32{b[3]};
}

// Overwrites four bytes in place, highest first (shifts of 24, 16, 8 and 0), so the file keeps its
// size and the offsets already taken stay right.
void putBigEndian(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// The chunks of a whole PNG file, in order.
std::vector<Chunk> chunksOf(const QByteArray& png) {
    std::vector<Chunk> chunks;
    // Skips the 8-byte PNG signature.
    qsizetype at = 8;
    // A chunk takes at least 12 bytes: 4 of length, 4 of type and 4 of CRC. Fewer than that left
    // over end the walk.
    while (at + 12 <= png.size()) {
        const quint32 length = bigEndian(png, at);
        chunks.push_back({at, png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

// The chunk given back lives in `chunks`: the vector must outlast the reference.
const Chunk& firstWorkChunk(const std::vector<Chunk>& chunks) {
    for (const Chunk& chunk : chunks) {
        if (chunk.type == kWorkChunkType) {
            return chunk;
        }
    }
    // Thrown rather than answered with an empty chunk, so that a carrier without a work fails the
    // test here instead of being damaged at a meaningless offset.
    throw std::runtime_error("no work chunk");
}

// A PNG chunk's CRC written again over its type and data.
void mendCrc(QByteArray& png, const Chunk& chunk) {
    // Taken from the file's own length field, which must therefore still be right when this is
    // called.
    const qsizetype length = bigEndian(png, chunk.offset);
    // The CRC of a PNG chunk leaves out the length field: it starts at the type and covers 4 +
    // length bytes. For a chunk at 100 with 1,000 bytes of data, that is bytes 104 to 1,107, and
    // the CRC goes at 1,108.
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(png.constData() + chunk.offset + 4),
                           static_cast<uInt>(4 + length));
    putBigEndian(png, chunk.offset + 8 + length, static_cast<quint32>(crc));
}

class PngWork : public ::testing::Test {
  protected:
    // The final picture of `work` saved as a PNG that carries it, as the window and
    // lupora-render save it.
    QString saveCarrier(const document::Work& work, const QString& name) {
        const QString path = temp.filePath(name);
        pictures::SaveOptions options;
        options.format = pictures::SaveFormat::Png;
        // Called while the picture is being written, with the device it goes to; it copies in the
        // archive that exportForPng has made by then.
        options.pngChunks = [&](QIODevice& out) {
            writeWorkChunks(embeddedArchivePath(place), out);
        };
        // Must come before writeFinalPicture, whose pngChunks callback reads the archive made
        // here.
        exportForPng(work, place);
        pictures::writeFinalPicture(work, path, options);
        // The archive is just a step towards the PNG. With it gone, the import that follows has to
        // take the work from the PNG itself.
        QFile::remove(embeddedArchivePath(place));
        return path;
    }

    // What an import leaves beside the scratch folder: never more than the folder itself.
    void expectNothingBesideTheScratchFolder() {
        QStringList beside = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        beside.removeAll(QStringLiteral("export"));
        // The scratch folder's last contents set aside ("export.old.XXXX") go on a thread of
        // their own, and may still be there.
        beside.removeIf(
            [](const QString& name) { return name.startsWith(QLatin1String("export.old.")); });
        // The pictures the tests save themselves. A test that saves under a new name must add it
        // here, or its own file counts as a leftover.
        for (const QString& kept : {QStringLiteral("plain.png"), QStringLiteral("work.png"),
                                    QStringLiteral("big.png"), QStringLiteral("hostile.png")}) {
            beside.removeAll(kept);
        }
        // Compared as a list rather than by size, so that a failure prints the names of what was
        // left.
        EXPECT_EQ(beside, QStringList());
    }

    // Declared before `place`, which is built from its path: members are initialised in the order
    // of their declaration.
    QTemporaryDir temp;
    const platform::ScratchPlace place = platform::scratchPlace(temp.path());
};

// Sets a shape, an aspect, a sampling and an outline on top of the sample, so that losing one of
// them on the way through the PNG shows. It relies on the sample having at least three pairs.
document::Document shapedSample() {
    document::Document doc = testing::sampleDocument();
    doc.work.callouts[1].shape = document::Shape::Rectangle;
    doc.work.callouts[1].aspect = 2.5;
    doc.work.callouts[2].sampling = document::Sampling::Nearest;
    doc.work.outline = {3, 0x00FF0000};
    return doc;
}

// Saves the same work with and without its archive. The two files must differ by the work chunks
// alone, the picture must read as usual, and both ways of importing must give the work back.
TEST_F(PngWork, TheWorkComesBackWholeWhileQtReadsTheFinalPicture) {
    const document::Document doc = shapedSample();
    const QString carrier = saveCarrier(doc.work, QStringLiteral("work.png"));
    const QString plain = temp.filePath(QStringLiteral("plain.png"));
    pictures::SaveOptions options;
    options.format = pictures::SaveFormat::Png;
    pictures::writeFinalPicture(doc.work, plain, options);

    EXPECT_TRUE(carriesWork(carrier));
    EXPECT_FALSE(carriesWork(plain));
    EXPECT_FALSE(carriesWork(temp.filePath(QStringLiteral("missing.png"))));

    // The chunks go just before the end chunk; the picture's own chunks are those of the plain
    // file, byte for byte.
    const QByteArray carried = readBytes(carrier);
    // The same picture without a work: what the carrier must be once its work chunks are taken
    // out.
    const QByteArray bare = readBytes(plain);
    const std::vector<Chunk> chunks = chunksOf(carried);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_EQ(chunks[chunks.size() - 2].type, kWorkChunkType);
    // The last 12 bytes of a PNG are its end chunk, which has no data. Everything before the first
    // work chunk must be the plain file less those 12 bytes.
    const qsizetype workStart = firstWorkChunk(chunks).offset;
    EXPECT_EQ(carried.left(workStart), bare.left(bare.size() - 12));
    EXPECT_EQ(carried.right(12), bare.right(12));

    // Read by Qt (libpng) without a word: a chunk it does not know is skipped, its CRC right.
    static QStringList warned;
    // Static because the message handler is a plain function pointer, so its lambda cannot capture
    // a local. Cleared because a static keeps its content when the test is repeated in one
    // process.
    warned.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warned << text; });
    QImageReader reader(carrier);
    const QImage shown = reader.read();
    // Put back before the checks, since a failed ASSERT leaves the function and the handler would
    // stay in place for the tests that follow.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warned, QStringList());
    ASSERT_FALSE(shown.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(testing::firstDifference(shown.convertToFormat(QImage::Format_RGB32),
                                       pictures::composeFinalPicture(doc.work)),
              QString());

    // Both entry points are tried on the same carrier. Each pass imports again, since the work of
    // a result is moved out of it below.
    for (const auto& read : {std::function{[&] { return importFromPng(carrier, place); }},
                             std::function{[&] { return importWorkFile(carrier, place); }}}) {
        ImportResult result = read();
        ASSERT_FALSE(result.failure) << messages::errorText(result.failure).toStdString();
        EXPECT_TRUE(result.faults.empty());
        document::Document saved, back;
        // Both works go through replaceWork, so that whatever it does to a work is done to both
        // sides of the comparison.
        saved.replaceWork(doc.work);
        back.replaceWork(std::move(result.work));
        EXPECT_EQ(testing::documentDifference(saved, back), QString());
        // Stops here when the counts differ: the loop uses the same index in both lists.
        ASSERT_EQ(back.work.callouts.size(), saved.work.callouts.size());
        for (std::size_t i = 0; i < back.work.callouts.size(); ++i) {
            EXPECT_TRUE(testing::sameStyle(back.work.callouts[i], saved.work.callouts[i])) << i;
        }
        EXPECT_EQ(back.work.outline, saved.work.outline);
    }
    expectNothingBesideTheScratchFolder();
}

// Checks the upper bound on a chunk's data and that the import joins the pieces again in order:
// pieces missing or swapped would not give the same noise back.
TEST_F(PngWork, ALargeWorkIsSplitIntoChunksOfAtMostTheirSize) {
    // Noise that deflate cannot shrink: an archive of about 3.5 MB.
    QImage noise(1100, 1100, QImage::Format_RGB32);
    // A fixed seed: the noise, and so the size of the archive, is the same at each run.
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits of the state, as the low bits of such a generator repeat after short
            // periods. The highest byte is set to 0xFF, opaque.
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    document::Document doc;
    doc.replaceBackground(noise);
    doc.work.callouts.push_back({{20, {100, 100}}, {200, {600, 500}}, {}});
    const QString carrier = saveCarrier(doc.work, QStringLiteral("big.png"));

    int workChunks = 0;
    for (const Chunk& chunk : chunksOf(readBytes(carrier))) {
        if (chunk.type == kWorkChunkType) {
            ++workChunks;
            EXPECT_LE(chunk.data.size(), kWorkChunkBytes);
        }
    }
    // 1,100 x 1,100 pixels of 3 bytes are 3,630,000 bytes, which need at least 4 chunks as long as
    // one holds less than about 1.2 MB. A larger kWorkChunkBytes needs a larger picture here.
    EXPECT_GE(workChunks, 4);
    ImportResult result = importFromPng(carrier, place);
    ASSERT_FALSE(result.failure) << messages::errorText(result.failure).toStdString();
    EXPECT_EQ(testing::firstDifference(result.work.background, noise), QString());
    EXPECT_EQ(result.work.callouts, doc.work.callouts);
}

// A damaged carrier, and what the import says of it.
struct HostileRow {
    // Printed when a row fails, and turned into the test's name below, so it must stay different
    // from the other rows' names.
    const char* name;
    // Changes the file's bytes in place. The chunks are those of the file before the damage, so
    // their offsets hold until the first change of size.
    std::function<void(QByteArray&, const std::vector<Chunk>&)> damage;
    const char* told;         // part of the failure's text
    std::uint64_t limit = 0;  // the bound on the work's bytes; 0 for the archive's own
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the row as raw
// bytes.
void PrintTo(const HostileRow& row, std::ostream* os) {
    *os << row.name;
}

// The fixture's helpers come from PngWork and the row from WithParamInterface; TEST_P needs both.
class HostilePngWork : public PngWork, public ::testing::WithParamInterface<HostileRow> {};

TEST_P(HostilePngWork, IsRefusedWithAMessageAndNothingWritten) {
    const HostileRow& row = GetParam();
    document::Document doc = shapedSample();
    const QString carrier = saveCarrier(doc.work, QStringLiteral("hostile.png"));
    QByteArray bytes = readBytes(carrier);
    // The chunks are listed from the whole file, before the damage: afterwards its lengths may
    // lead nowhere.
    row.damage(bytes, chunksOf(bytes));
    writeBytes(carrier, bytes);

    // 0 stands for leaving the argument out, so that the other rows go through the default limit
    // that callers get.
    const ImportResult result =
        row.limit == 0 ? importFromPng(carrier, place) : importFromPng(carrier, place, row.limit);
    ASSERT_TRUE(result.failure);
    const QString told = messages::errorText(result.failure);
    EXPECT_TRUE(told.contains(QString::fromUtf8(row.told))) << told.toStdString();
    expectNothingBesideTheScratchFolder();
}

INSTANTIATE_TEST_SUITE_P(
    Damages, HostilePngWork,
    ::testing::Values(HostileRow{"a byte of the work changed",
                                 [](QByteArray& png, const std::vector<Chunk>& chunks) {
                                     // Past the length and the type (8 bytes), 100 bytes into the
                                     // data. One flipped bit leaves the length right and the CRC
                                     // wrong.
                                     png[firstWorkChunk(chunks).offset + 8 + 100] ^= 0x20;
                                 },
                                 "est endommagé (erreur de CRC dans un bloc « loUP »)"},
                      HostileRow{"the file cut inside the work",
                                 [](QByteArray& png, const std::vector<Chunk>& chunks) {
                                     // Leaves the length field announcing more data than the 50
                                     // bytes that remain.
                                     png.truncate(firstWorkChunk(chunks).offset + 8 + 50);
                                 },
                                 "est incomplet : le fichier PNG est tronqué ou endommagé"},
                      HostileRow{"the file cut before its end chunk",
                                 [](QByteArray& png, const std::vector<Chunk>&) { png.chop(12); },
                                 "est incomplet : le fichier PNG est tronqué ou endommagé"},
                      HostileRow{"a work chunk's length beyond the format's",
                                 [](QByteArray& png, const std::vector<Chunk>& chunks) {
                                     // One more than the largest length the PNG format allows,
                                     // 0x7FFFFFFF.
                                     putBigEndian(png, firstWorkChunk(chunks).offset, 0x8000'0000u);
                                 },
                                 "est incomplet : le fichier PNG est tronqué ou endommagé"},
                      HostileRow{"a work that is no archive, its CRC right",
                                 [](QByteArray& png, const std::vector<Chunk>& chunks) {
                                     const Chunk& work = firstWorkChunk(chunks);
                                     // As many bytes as before, so that the length field stays
                                     // true; mendCrc relies on it.
                                     png.replace(work.offset + 8, work.data.size(),
                                                 QByteArray(work.data.size(), 'x'));
                                     // With the CRC right, the refusal has to come from reading
                                     // the archive and not from the check of the chunk.
                                     mendCrc(png, work);
                                 },
                                 "zip"},
                      HostileRow{
                          "a work beyond the limit", [](QByteArray&, const std::vector<Chunk>&) {},
                          "Le travail modifiable contenu dans l'image dépasse 1000 octets", 1000},
                      HostileRow{"a PNG without a work",
                                 [](QByteArray& png, const std::vector<Chunk>& chunks) {
                                     const qsizetype start = firstWorkChunk(chunks).offset;
                                     // Takes out all from the first work chunk up to the end
                                     // chunk. With 5,000 bytes and a start at 4,000, 988 bytes go
                                     // and the last 12 stay.
                                     png.remove(start, png.size() - 12 - start);
                                 },
                                 "ne contient pas de travail modifiable"},
                      HostileRow{"a file that is no PNG",
                                 [](QByteArray& png, const std::vector<Chunk>&) { png[1] = 'J'; },
                                 "ne contient pas de travail modifiable"}),
    [](const ::testing::TestParamInfo<HostileRow>& info) {
        // GoogleTest takes letters, digits and underscores in a test's name: "a PNG without a
        // work" becomes "a_PNG_without_a_work". The cast is needed because isalnum is undefined
        // for negative values, which the bytes of accented letters can be.
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// The carrier as the PNG checker sees it: a private ancillary chunk it lists and skips, no
// warning. Checked when pngcheck is installed (scripts/common.sh installs it for the tests).
TEST_F(PngWork, PngcheckFindsNoFaultInTheCarrier) {
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (pngcheck.isEmpty()) {
        GTEST_SKIP() << "pngcheck is not installed";
    }
    const QString carrier = saveCarrier(shapedSample().work, QStringLiteral("work.png"));
    QProcess check;
    check.start(pngcheck, {QStringLiteral("-v"), carrier});
    ASSERT_TRUE(check.waitForFinished(30000));
    // Both streams are read, so that a warning counts wherever it is printed and a failure shows
    // all that was said.
    const QString said =
        QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("No errors detected"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("chunk loUP"))) << said.toStdString();
    // Asked for besides the exit code and the final verdict, which a mere warning might leave
    // unchanged.
    EXPECT_FALSE(said.contains(QStringLiteral("warning"), Qt::CaseInsensitive))
        << said.toStdString();
}

}  // namespace
}  // namespace lupora::archive
