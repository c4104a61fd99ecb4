#include "archive/Deflate.h"

#include "ArchiveFixtures.h"
#include "platform/ErrorTexts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <random>
#include <string>

namespace lupora::archive {
namespace {

// A stream that fails comes back as a marker text, so the comparison in the caller fails with
// something readable.
QByteArray inflateRaw(const DeflatedFile& file) {
    QByteArray joined;
    for (const std::vector<unsigned char>& piece : file.pieces) {
        joined.append(reinterpret_cast<const char*>(piece.data()),
                      static_cast<qsizetype>(piece.size()));
    }
    z_stream stream{};
    // Negative window bits select raw deflate, with no zlib header or checksum around it.
    inflateInit2(&stream, -MAX_WBITS);
    // The spare byte lets a stream that yields too much show up as a longer result.
    QByteArray out(static_cast<qsizetype>(file.size) + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(joined.data());
    stream.avail_in = static_cast<uInt>(joined.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    // Input left after the end means that a piece before the last one closed the stream.
    const bool complete = result == Z_STREAM_END && stream.avail_in == 0;
    out.resize(static_cast<qsizetype>(stream.total_out));
    inflateEnd(&stream);
    return complete ? out : QByteArray("<incomplete stream>");
}

// Sizes around the block boundaries, with data that repeats across them (so the primed
// dictionary matters) and noise.
class ParallelDeflate : public ::testing::TestWithParam<qsizetype> {};

TEST_P(ParallelDeflate, JoinsIntoOneStreamOfTheSameBytes) {
    // The fixed seed gives the same data on every run.
    std::mt19937 random(7);
    QByteArray data;
    while (data.size() < GetParam()) {
        data += (random() % 3 == 0) ? QByteArray(300, static_cast<char>(random()))
                                    : QByteArray::number(static_cast<qulonglong>(random()));
    }
    data.truncate(GetParam());
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a"), data);
    testing::writeBytes(dir.filePath("b"), data.left(GetParam() / 3));

    const std::vector<DeflatedFile> files = deflateFiles({dir.filePath("a"), dir.filePath("b")}, 1);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].size, static_cast<std::uint64_t>(data.size()));
    EXPECT_EQ(inflateRaw(files[0]), data);
    EXPECT_EQ(inflateRaw(files[1]), data.left(GetParam() / 3));
    EXPECT_EQ(files[0].crc, crc32(0, reinterpret_cast<const Bytef*>(data.constData()),
                                  static_cast<uInt>(data.size())));
    std::uint64_t compressed = 0;
    for (const auto& piece : files[0].pieces) {
        compressed += piece.size();
    }
    EXPECT_EQ(files[0].compressedSize, compressed);
}

// Bytes just written are taken from memory: the same stream as from the file, whichever of the
// two ways each file of one call comes.
TEST_P(ParallelDeflate, BytesInMemoryGiveTheStreamTheirFileGives) {
    std::mt19937 random(11);
    QByteArray data(GetParam(), '\0');
    for (qsizetype i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i % 500 < 250 ? i / 7 : random());
    }
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("a"), data);
    testing::writeBytes(dir.filePath("b"), data.left(GetParam() / 2));
    const QByteArray half = data.left(GetParam() / 2);

    const std::vector<DeflatedFile> fromFiles =
        deflateFiles({dir.filePath("a"), dir.filePath("b")}, 1);
    const std::vector<DeflatedFile> mixed =
        deflateFiles(std::vector<FileToDeflate>{{dir.filePath("a"), &data, {}},
                                                {dir.filePath("b"), nullptr, {}}},
                     1);
    // Written by the compressors as they go, when told where.
    const QString written = dir.filePath("written");
    const std::vector<DeflatedFile> fromMemory =
        deflateFiles(std::vector<FileToDeflate>{{dir.filePath("gone"), &data, {}},
                                                {written, &half, QFile::encodeName(written)}},
                     1);
    EXPECT_EQ(testing::readBytes(written), half);
    for (const std::vector<DeflatedFile>* files : {&mixed, &fromMemory}) {
        ASSERT_EQ(files->size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ((*files)[i].pieces, fromFiles[i].pieces) << i;
            EXPECT_EQ((*files)[i].crc, fromFiles[i].crc) << i;
            EXPECT_EQ((*files)[i].size, fromFiles[i].size) << i;
            EXPECT_EQ((*files)[i].compressedSize, fromFiles[i].compressedSize) << i;
        }
    }
    EXPECT_EQ(inflateRaw(fromMemory[1]), half);
}

// Empty, tiny, one byte either side of 1048576, and 5255225 bytes, which is no whole number of
// mebibytes.
INSTANTIATE_TEST_SUITE_P(Sizes, ParallelDeflate,
                         ::testing::Values(0, 1, 1000, (1 << 20) - 1, 1 << 20, (1 << 20) + 1,
                                           (5 << 20) + 12345),
                         [](const auto& info) { return "bytes_" + std::to_string(info.param); });

// Every block is held until the archive is written: those of a flat picture, a few bytes each,
// must not keep the megabyte they were compressed into (the 2.4 GB BMP of a flat 800-megapixel
// picture held 2.4 GB of them).
TEST(ParallelDeflate, BlocksOfAFlatFileHoldOnlyTheirBytes) {
    QTemporaryDir dir;
    testing::writeBytes(dir.filePath("flat"), QByteArray(8 << 20, '\x7f'));
    const std::vector<DeflatedFile> files = deflateFiles({dir.filePath("flat")}, 1);
    ASSERT_EQ(files.size(), 1u);
    std::size_t held = 0;
    for (const std::vector<unsigned char>& piece : files[0].pieces) {
        // Capacity counts, not size: a vector shrunk by resize alone keeps its whole allocation.
        held += piece.capacity();
    }
    EXPECT_LT(held, std::size_t{64} << 10);
}

// A file larger than what the helpers may compress ahead of the caller: its stream comes piece by
// piece as the same bytes, and a block read only once the caller reaches it fails then, with the
// file's name, when the file got shorter meanwhile.
TEST(DeflateStreams, LargeFilesComeInOrderAndFailWhereTheyCannotBeRead) {
    QTemporaryDir dir;
    QByteArray data(64 << 20, '\0');
    for (qsizetype i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>((i / 4096) * 7 + (i % 97));
    }
    testing::writeBytes(dir.filePath("large"), data);
    testing::writeBytes(dir.filePath("small"), "a few bytes");
    const std::vector<FileToDeflate> sources{{dir.filePath("large"), nullptr, {}},
                                             {dir.filePath("small"), nullptr, {}}};
    {
        DeflateStreams streams(sources, 1);
        DeflatedFile large;
        large.size = streams.size(0);
        EXPECT_FALSE(streams.complete(0));
        for (std::vector<unsigned char> piece; streams.nextPiece(0, piece);) {
            large.pieces.push_back(std::move(piece));
        }
        ASSERT_TRUE(streams.complete(0));
        EXPECT_EQ(inflateRaw(large), data);
        EXPECT_EQ(streams.crc(0), crc32(0, reinterpret_cast<const Bytef*>(data.constData()),
                                        static_cast<uInt>(data.size())));
        DeflatedFile small;
        small.size = streams.size(1);
        for (std::vector<unsigned char> piece; streams.nextPiece(1, piece);) {
            small.pieces.push_back(std::move(piece));
        }
        EXPECT_EQ(inflateRaw(small), "a few bytes");
    }
    DeflateStreams streams(sources, 1);
    std::vector<unsigned char> piece;
    ASSERT_TRUE(streams.nextPiece(0, piece));
    ASSERT_TRUE(QFile::resize(dir.filePath("large"), 1 << 20));
    try {
        while (streams.nextPiece(0, piece)) {
        }
        ADD_FAILURE() << "the whole stream came";
    } catch (const platform::Failure& failure) {
        EXPECT_TRUE(failure.text().contains(QStringLiteral("large"))) << failure.what();
    }
}

TEST(ParallelDeflate, MissingFileFails) {
    QTemporaryDir dir;
    EXPECT_ANY_THROW(deflateFiles({dir.filePath("missing")}, 1));
}

}  // namespace
}  // namespace lupora::archive
