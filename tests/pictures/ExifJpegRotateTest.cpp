/*
 * Checks how picture files open: the pixels come out upright in 32-bit colour, damaged JPEG data
 * brings a warning, and files that cannot be read bring an error. The tests write their files into
 * a fixture's temporary folder, change the bytes or the orientation tag where needed, and open the
 * result with readUpright, often through opened. Where JPEG loss would blur a comparison, the
 * expected pixels come from opening an untagged twin and turning it with toUpright, so the match
 * can be exact. Comparisons with the source picture of a JPEG use tolerances instead.
 */
#include "pictures/ExifJpegRotate.h"
#include "pictures/JpegDecoder.h"
#include "pictures/Orientation.h"
#include "pictures/PictureError.h"

#include "FormatFixtures.h"
#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

// The colour of each block's centre is close to that of the expected picture.
void expectBlockColours(const QImage& actual, const QImage& expected) {
    // On a size mismatch this returns from the helper alone, before pixel() is asked for a place
    // outside the smaller picture; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    // Steps from centre to centre of 16-pixel blocks: 8, 24, 40 and so on. Eight pixels from a
    // block's border, the colour is hardly touched by what JPEG smears across the edges.
    for (int y = 8; y < actual.height(); y += 16) {
        for (int x = 8; x < actual.width(); x += 16) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            EXPECT_NEAR(qRed(a), qRed(e), 8) << x << ", " << y;
            EXPECT_NEAR(qGreen(a), qGreen(e), 8) << x << ", " << y;
            EXPECT_NEAR(qBlue(a), qBlue(e), 8) << x << ", " << y;
        }
    }
}

// Gives each test a folder of its own, so that the tests can reuse names such as plain.jpg without
// meeting each other's files.
class PictureFile : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Drops the warning that readUpright returns, so a damaged file can be opened here without
    // failing the test. Tests that need the warning or the error text call readUpright themselves.
    QImage opened(const QString& file) {
        QImage upright;
        readUpright(file, upright);
        // A null picture has an invalid format, so this check also catches an opening that left
        // nothing in `upright`.
        EXPECT_EQ(upright.format(), QImage::Format_RGB32);
        return upright;
    }

    // A JPEG of `picture` with the orientation tag set to `tag`.
    QString taggedJpeg(const QImage& picture, std::uint16_t tag, const QString& name) {
        // The file must exist before it is tagged: the JPEG is written first and the tag is then
        // set in it, which leaves the compressed picture the same as in an untagged twin.
        const QString file = path(name);
        writeJpeg(file, picture);
        setOrientationTag(file, tag);
        return file;
    }

    // Deletes the folder and its files when the fixture is destroyed at the end of the test.
    QTemporaryDir dir_;
};

struct Turn {
    const char* name;
    // The EXIF orientation, 1 to 8, used both as the tag written to the file and as the turn
    // expected of toUpright.
    std::uint8_t orientation;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Turn& row, std::ostream* os) {
    *os << row.name;
}

class TaggedJpeg : public PictureFile, public ::testing::WithParamInterface<Turn> {};

TEST_P(TaggedJpeg, OpensTurnedAsTheTagSays) {
    const std::uint8_t orientation = GetParam().orientation;
    const QString plain = path(QStringLiteral("plain.jpg"));
    writeJpeg(plain, sixBlocks());
    // Opened without a tag, this holds the stored pixels with their JPEG loss included. Turning it
    // gives an exact expectation for the tagged file, which was encoded from the same blocks.
    const QImage stored = opened(plain);

    const QImage upright =
        opened(taggedJpeg(sixBlocks(), orientation, QStringLiteral("tagged.jpg")));

    // The same decoded pixels, each moved to its upright place.
    EXPECT_EQ(firstDifference(upright, toUpright(stored, orientation)), QString());
    // The comparison above would also pass if both openings gave the same wrong colours; this one
    // ties the result to the source blocks, within the tolerance for JPEG loss.
    expectBlockColours(upright, toUpright(sixBlocks(), orientation));
}

INSTANTIATE_TEST_SUITE_P(EveryTurn, TaggedJpeg,
                         ::testing::Values(Turn{"o1_as_stored", 1}, Turn{"o2_mirror_left_right", 2},
                                           Turn{"o3_turn_180", 3}, Turn{"o4_mirror_top_bottom", 4},
                                           Turn{"o5_transpose", 5}, Turn{"o6_turn_90_clockwise", 6},
                                           Turn{"o7_turn_270_then_mirror", 7},
                                           Turn{"o8_turn_90_counter_clockwise", 8}),
                         RowName());

struct TagNumber {
    const char* name;
    std::uint16_t tag;
    // The orientation from 1 to 8 whose turn the opened picture must show for this tag.
    std::uint8_t actsAs;
};

void PrintTo(const TagNumber& row, std::ostream* os) {
    *os << row.name;
}

class TagNumbers : public PictureFile, public ::testing::WithParamInterface<TagNumber> {};

// The tag is a 16-bit number of which the low byte decides. 262 is 256 + 6, so it turns like 6,
// and 264 turns like 8. 256 leaves a low byte of 0, which like 9 is outside 1 to 8 and means
// upright.
TEST_P(TagNumbers, OnlyTheLowByteCounts) {
    const QString plain = path(QStringLiteral("plain.jpg"));
    writeJpeg(plain, sixBlocks());
    const QImage upright = opened(taggedJpeg(sixBlocks(), GetParam().tag, QStringLiteral("t.jpg")));
    EXPECT_EQ(firstDifference(upright, toUpright(opened(plain), GetParam().actsAs)), QString());
}

INSTANTIATE_TEST_SUITE_P(Numbers, TagNumbers,
                         ::testing::Values(TagNumber{"zero_is_upright", 0, 1},
                                           TagNumber{"nine_is_upright", 9, 1},
                                           TagNumber{"n256_is_upright", 256, 1},
                                           TagNumber{"n262_acts_as_6", 262, 6},
                                           TagNumber{"n264_acts_as_8", 264, 8}),
                         RowName());

// A JPEG with a single grey channel must still open as RGB32, with three equal colour channels and
// full opacity.
TEST_F(PictureFile, GreyJpegOpensAsColourPicture) {
    QImage ramp(64, 16, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 16; ++y) {
            // Runs from 0 at the left to 252 at x = 63, so the grey levels stay within a byte.
            ramp.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
        }
    }
    writeJpeg(path(QStringLiteral("grey.jpg")), ramp, JpegStorage::Grey);
    const QImage picture = opened(path(QStringLiteral("grey.jpg")));
    for (int x = 0; x < 64; ++x) {
        const QRgb p = picture.pixel(x, 8);
        EXPECT_EQ(qRed(p), qGreen(p));
        EXPECT_EQ(qGreen(p), qBlue(p));
        EXPECT_EQ(qAlpha(p), 255);
    }
    // Equal channels alone would also hold for a flat grey picture; the small mean difference
    // shows that the ramp itself survived.
    EXPECT_LT(meanDifference(picture, ramp), 2.0);
}

struct InkCase {
    const char* name;
    InkSpace space;
    // Decides two things together: whether the file carries the Adobe marker, and whether the test
    // stores its inks inverted.
    bool adobeMarker;
};

void PrintTo(const InkCase& row, std::ostream* os) {
    *os << row.name;
}

class InkJpeg : public PictureFile, public ::testing::WithParamInterface<InkCase> {};

TEST_P(InkJpeg, OpensInTheRightColours) {
    // Left half pure red (no cyan, full magenta and yellow), right half black ink at 50 %.
    const uchar red[4] = {0, 255, 255, 0};
    // Black ink at 128 of 255 leaves 255 - 128 = 127 of light in each channel, the grey expected
    // below.
    const uchar grey[4] = {0, 0, 0, 128};
    // Photoshop's convention: with the Adobe marker, the stored inks are inverted.
    const bool inverted = GetParam().adobeMarker;
    // Interleaved samples, four inks a pixel and row after row: 32 x 16 x 4 = 2048 bytes. The
    // colours meet at x = 16, on the border of JPEG's 8-pixel blocks, so no such block mixes red
    // and grey.
    std::vector<uchar> inks;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            for (int c = 0; c < 4; ++c) {
                const uchar ink = x < 16 ? red[c] : grey[c];
                // With the marker, full magenta is stored as 0 and the black of 128 as 127. Both
                // ways of storing must open in the same colours.
                inks.push_back(inverted ? 255 - ink : ink);
            }
        }
    }
    writeInkJpeg(path(QStringLiteral("inks.jpg")), 32, 16, inks, GetParam().space,
                 GetParam().adobeMarker);
    const QImage picture = opened(path(QStringLiteral("inks.jpg")));
    ASSERT_EQ(picture.size(), QSize(32, 16));
    QImage expected(32, 16, QImage::Format_RGB32);
    expected.fill(qRgb(127, 127, 127));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            expected.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    // Compares the points (8, 8) and (24, 8), one in each half.
    expectBlockColours(picture, expected);
}

INSTANTIATE_TEST_SUITE_P(Inks, InkJpeg,
                         ::testing::Values(InkCase{"cmyk_adobe_inverted", InkSpace::Cmyk, true},
                                           InkCase{"cmyk_plain_without_marker", InkSpace::Cmyk,
                                                   false},
                                           InkCase{"ycck_adobe_inverted", InkSpace::Ycck, true}),
                         RowName());

TEST_F(PictureFile, ProgressiveJpegOpensLikeItsBaselineTwin) {
    const QImage picture = positionCoded(90, 70);
    writeJpeg(path(QStringLiteral("base.jpg")), picture);
    writeJpeg(path(QStringLiteral("prog.jpg")), picture, JpegStorage::Progressive);
    // Makes sure the file really is progressive; otherwise the test would compare two baseline
    // files and prove nothing.
    EXPECT_TRUE(readJpegHeader(path(QStringLiteral("prog.jpg"))).progressive);
    const QImage progressive = opened(path(QStringLiteral("prog.jpg")));
    EXPECT_LT(meanDifference(progressive, opened(path(QStringLiteral("base.jpg")))), 1.0);

    // The tag is set only after the file has been opened as stored. Set earlier, `progressive`
    // would already be turned and could not serve as the expectation.
    setOrientationTag(path(QStringLiteral("prog.jpg")), 6);
    EXPECT_EQ(firstDifference(opened(path(QStringLiteral("prog.jpg"))), toUpright(progressive, 6)),
              QString());
}

// A damaged JPEG: made from the whole file's bytes.
struct DamageRow {
    const char* name;
    JpegStorage storage;
    // Takes the bytes of an intact file and returns a changed copy, leaving the original for
    // comparison.
    QByteArray (*damage)(const QByteArray& whole);
    // Whether the decoder must report that the data ended early. The stray marker removes nothing,
    // so its row expects false and the other wording of the warning.
    bool truncated;
    int wholeRowsAtLeast;  // a progressive file is read whole before its first row is given out
};

void PrintTo(const DamageRow& row, std::ostream* os) {
    *os << row.name;
}

QByteArray cutAtSixTenths(const QByteArray& whole) {
    // Multiplies before dividing, as 6 / 10 alone would be 0 in integers. A file of 10,000 bytes
    // keeps its first 6,000.
    return whole.left(whole.size() * 6 / 10);
}

// A progressive file cut inside the header of its second scan: the codec would read its end of
// data as the rest of that header and refuse the file; the first scan is in hand.
QByteArray cutInsideTheSecondScanHeader(const QByteArray& whole) {
    // FF DA starts a scan. Compressed data cannot contain this pair by chance, because JPEG writes
    // a zero byte after an FF that belongs to the data.
    const qsizetype first = whole.indexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype second = whole.indexOf(QByteArray("\xFF\xDA", 2), first + 2);
    // Keeps the two marker bytes, the two length bytes and one byte of the header, so the cut
    // falls inside it. This needs a file with at least two scans.
    return whole.left(second + 5);
}

// A restart marker where none is expected, half way through the picture's data: the codec
// stops that segment there and reads on past the marker.
QByteArray strayMarkerInside(const QByteArray& whole) {
    QByteArray damaged = whole;
    // Inserted rather than written over, so the file grows by two bytes and loses none. The middle
    // of the file lies in the picture data because the test's noise makes that data much larger
    // than the headers.
    damaged.insert(whole.size() / 2, QByteArray("\xFF\xD3", 2));
    return damaged;
}

// The test calls decodeJpeg and readUpright directly, since it compares the reported damage with
// the warning text, and opened would drop that text.
class DamagedJpeg : public ::testing::TestWithParam<DamageRow> {
  protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_P(DamagedJpeg, OpensAsFarAsItGoesAndSaysWhichRowsAreMissingOrDamaged) {
    // Noise, so that the picture data far outweighs the headers.
    const QString wholeFile = path(QStringLiteral("whole.jpg"));
    const QString damagedFile = path(QStringLiteral("damaged.jpg"));
    writeJpeg(wholeFile, noise(128, 128), GetParam().storage);
    writeAll(damagedFile, GetParam().damage(readAll(wholeFile)));

    // First the intact file: no damaged rows, an empty warning, and the same pixels from
    // readUpright as from the decoder. Without this, a decoder that reported damage everywhere
    // could pass the checks below.
    JpegDamage none;
    const QImage whole = decodeJpeg(wholeFile, 1, &none);
    EXPECT_EQ(none.rows, 0);
    QImage intact;
    EXPECT_EQ(readUpright(wholeFile, intact), QString());
    EXPECT_EQ(firstDifference(intact, whole), QString());

    JpegDamage damage;
    const QImage damaged = decodeJpeg(damagedFile, 1, &damage);
    ASSERT_EQ(damaged.size(), QSize(128, 128));
    EXPECT_EQ(damage.truncated, GetParam().truncated);
    EXPECT_EQ(damage.height, 128);
    EXPECT_GT(damage.rows, 0);
    // The damage is reported as one run down to the last row: with a first row of 48, 80 rows are
    // counted.
    EXPECT_EQ(damage.firstRow + damage.rows, 128);
    EXPECT_GE(damage.firstRow, GetParam().wholeRowsAtLeast) << damage.firstRow;
    // The rows read before the damage are those of the whole file.
    EXPECT_EQ(firstDifference(damaged.copy(0, 0, 128, damage.firstRow),
                              whole.copy(0, 0, 128, damage.firstRow)),
              QString());
    // Shows that the damage really changed pixels and the reported rows are not a false alarm.
    EXPECT_NE(firstDifference(damaged, whole), QString());

    QImage upright;
    // The file has no orientation tag set, so readUpright must give the decoder's pixels as they
    // are, along with the warning built from the same damage.
    const QString warning = readUpright(damagedFile, upright);
    EXPECT_EQ(firstDifference(upright, damaged), QString());
    const QString told =
        GetParam().truncated
            ? QString::fromUtf8(
                  "La photo « %1 » est incomplète : le fichier s'arrête avant la fin "
                  "de l'image. %2 ligne(s) sur 128 manquent ou sont abîmées, à "
                  "partir de la ligne %3.")
            : QString::fromUtf8(
                  "La photo « %1 » est abîmée : des données du fichier JPEG sont "
                  "corrompues. %2 ligne(s) sur 128 peuvent être abîmées, à partir "
                  "de la ligne %3.");
    EXPECT_EQ(
        warning,
        told.arg(QDir::toNativeSeparators(damagedFile)).arg(damage.rows).arg(damage.firstRow + 1));
}

// Noise spreads the data about evenly over the rows, so a cut at six tenths falls near row 76 and
// a marker half way near row 64. The lowest accepted first rows, 48 and 32, leave room below that.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedJpeg,
    ::testing::Values(
        DamageRow{"cut_short", JpegStorage::Baseline, cutAtSixTenths, true, 48},
        DamageRow{"progressive_cut_short", JpegStorage::Progressive, cutAtSixTenths, true, 0},
        DamageRow{"progressive_cut_inside_a_scan_header", JpegStorage::Progressive,
                  cutInsideTheSecondScanHeader, true, 0},
        DamageRow{"stray_marker_in_the_data", JpegStorage::Baseline, strayMarkerInside, false, 32}),
    [](const ::testing::TestParamInfo<DamageRow>& info) { return std::string(info.param.name); });

// Looks at the last row, which lies well past the cut. Blocks that got no data decode to exact mid
// grey, so no tolerance is needed.
TEST_F(PictureFile, CutShortJpegIsGreyWhereItsDataRanOut) {
    writeJpeg(path(QStringLiteral("whole.jpg")), noise(128, 128));
    const QByteArray whole = readAll(path(QStringLiteral("whole.jpg")));
    writeAll(path(QStringLiteral("cut.jpg")), cutAtSixTenths(whole));
    EXPECT_EQ(opened(path(QStringLiteral("cut.jpg"))).pixel(120, 127), qRgb(128, 128, 128));
}

// The content decides the format, not the file's name: save is told "TIFF" while the name ends in
// .jpg. TIFF stores these pixels without loss, so the source picture itself is the expectation.
TEST_F(PictureFile, TiffWithTagUnderJpegNameIsAcceptedAndTurned) {
    const QImage picture = positionCoded(40, 25);
    ASSERT_TRUE(picture.save(path(QStringLiteral("photo.jpg")), "TIFF"));
    setOrientationTag(path(QStringLiteral("photo.jpg")), 6);
    EXPECT_EQ(firstDifference(opened(path(QStringLiteral("photo.jpg"))), toUpright(picture, 6)),
              QString());
}

TEST_F(PictureFile, PngWithTagIsAcceptedAndTurned) {
    const QImage picture = positionCoded(40, 25);
    ASSERT_TRUE(picture.save(path(QStringLiteral("photo.jpg")), "PNG"));
    setOrientationTag(path(QStringLiteral("photo.jpg")), 8);
    EXPECT_EQ(firstDifference(opened(path(QStringLiteral("photo.jpg"))), toUpright(picture, 8)),
              QString());
}

// Without an orientation tag these used to reach the JPEG decoder and be refused.
TEST_F(PictureFile, PngAndTiffWithoutTagOpenAsStored) {
    const QImage picture = positionCoded(8, 8);
    ASSERT_TRUE(picture.save(path(QStringLiteral("png.jpg")), "PNG"));
    EXPECT_EQ(firstDifference(opened(path(QStringLiteral("png.jpg"))), picture), QString());
    // Passing nullopt leaves the orientation tag out, which is the case tested here.
    writeFlatTiff(path(QStringLiteral("tiff.jpg")), 8, 8, 50, std::nullopt);
    EXPECT_EQ(opened(path(QStringLiteral("tiff.jpg"))).pixel(7, 7), qRgb(50, 50, 50));
}

TEST_F(PictureFile, PictureAboveQtsDefaultLimitOpensThroughQt) {
    // 5800 x 5800 in 32 bits is 134.56 MB, just above the 128 MB Qt refuses by default.
    writeFlatTiff(path(QStringLiteral("big.jpg")), 5800, 5800, 77, 1);
    const QImage big = opened(path(QStringLiteral("big.jpg")));
    EXPECT_EQ(big.size(), QSize(5800, 5800));
    // The far corner shows that the picture was filled down to its last pixel, not merely created
    // at the right size.
    EXPECT_EQ(big.pixel(5799, 5799), qRgb(77, 77, 77));
}

// The size comes to 100.8 million pixels. Only the size in the header is changed, so the file
// stays small while the decoder has to make the whole picture.
TEST_F(PictureFile, HundredMegapixelJpegOpens) {
    // A small JPEG whose frame header says 12000 x 8400; the missing data decodes as grey.
    writeJpeg(path(QStringLiteral("small.jpg")), sixBlocks(), JpegStorage::Grey);
    writeAll(path(QStringLiteral("big.jpg")),
             withFrameSize(readAll(path(QStringLiteral("small.jpg"))), 12000, 8400));
    EXPECT_EQ(opened(path(QStringLiteral("big.jpg"))).size(), QSize(12000, 8400));
}

TEST_F(PictureFile, DamagedExifBlockIsReadSilently) {
    const QString plain = path(QStringLiteral("plain.jpg"));
    writeJpeg(plain, sixBlocks());
    // An EXIF block with the orientation 6, and a camera make whose text lies far beyond the
    // block's end, which the metadata library complains about.
    const uchar tiff[] = {'I',  'I',  42, 0, 8,    0,    0, 0, 2,    0,              // header
                          0x12, 0x01, 3,  0, 1,    0,    0, 0, 6,    0,    0,    0,  // orientation
                          0x0f, 0x01, 2,  0, 0xff, 0xff, 0, 0, 0xf0, 0xff, 0xff, 0x0f,  // make
                          0,    0,    0,  0};
    // The length 6 is given because the text contains zero bytes, at which a plain C string would
    // end.
    const QByteArray body =
        QByteArray("Exif\0\0", 6) + QByteArray(reinterpret_cast<const char*>(tiff), sizeof tiff);
    QByteArray app1("\xFF\xE1", 2);
    // The segment's length counts its own two bytes: 38 bytes of TIFF and 6 of prefix make 44, so
    // 46 is written. The high byte is fixed at 0, so this works only up to a length of 255.
    app1.append('\0').append(static_cast<char>(body.size() + 2));
    QByteArray jpeg = readAll(plain);
    // Goes in right after the two bytes that start a JPEG, ahead of the other segments.
    jpeg.insert(2, app1 + body);
    writeAll(path(QStringLiteral("exif.jpg")), jpeg);

    ::testing::internal::CaptureStderr();
    // Only this opening runs while stderr is captured; the plain twin is opened after the capture
    // has ended.
    const QImage picture = opened(path(QStringLiteral("exif.jpg")));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Silence is not enough: the orientation must still be taken from the block despite its broken
    // neighbour.
    EXPECT_EQ(firstDifference(picture, toUpright(opened(plain), 6)), QString());
}

// The address space a test process may still take, so that a large allocation fails.
class AddressSpaceLimit {
  public:
    // Lowers only the soft limit and keeps the hard one, because a process without privileges
    // could not raise a lowered hard limit again.
    explicit AddressSpaceLimit(rlim_t moreBytes) {
        getrlimit(RLIMIT_AS, &old_);
        rlimit limit = old_;
        limit.rlim_cur = currentSize() + moreBytes;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }

  private:
    static rlim_t currentSize() {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:")) {
                // The line gives kibibytes after a label of seven characters: "VmSize: 12345 kB"
                // becomes 12345 x 1024 = 12,641,280 bytes.
                return line.mid(7).trimmed().split(' ').first().toULongLong() * 1024;
            }
        }
        return 0;
    }
    // The limits found at construction, put back by the destructor.
    rlimit old_{};
};

TEST_F(PictureFile, PictureWhosePixelsCannotBeAllocatedIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs the address space it reserves";
#endif
    writeJpeg(path(QStringLiteral("small.jpg")), sixBlocks(), JpegStorage::Grey);
    writeAll(path(QStringLiteral("big.jpg")),
             withFrameSize(readAll(path(QStringLiteral("small.jpg"))), 12000, 8400));
    // A small known picture, so that the last check can show that a failed opening leaves the
    // caller's picture untouched.
    QImage upright = positionCoded(3, 2);
    QString error;
    {
        // Allows 64 MiB more, while the pixels need 12000 x 8400 x 4 = 403,200,000 bytes. The
        // inner block ends the limit before the checks run, so they can allocate memory normally.
        const AddressSpaceLimit limit(64u << 20);
        error = errorOf([&] { readUpright(path(QStringLiteral("big.jpg")), upright); });
    }
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Mémoire insuffisante pour une image de 12000 × 8400 pixels")))
        << error.toStdString();
    EXPECT_EQ(firstDifference(upright, positionCoded(3, 2)), QString());
}

struct Refusal {
    const char* name;
    // Prepares the case inside the given folder and returns the path to open. The path may lead to
    // nothing, as for the missing file, or to a folder.
    std::function<QString(const QTemporaryDir&)> makeFile;
    QString message;  // what the error text starts with
};

void PrintTo(const Refusal& row, std::ostream* os) {
    *os << row.name;
}

QString fileWith(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    writeAll(dir.filePath(name), bytes);
    return dir.filePath(name);
}

// What the opening says of a file that is no picture it reads; a JPEG the decoder refuses gets
// the decoder's "Erreur JPEG #n" after it.
const QString kNoPicture = QString::fromUtf8(
    "Ce fichier n'est pas une image que Lupora sait lire (JPEG, PNG, TIFF, WebP, BMP, HEIC, HEIF "
    "ou AVIF).");

// Must stay below kNoPicture: objects in one source file are initialised from top to bottom, and
// these rows copy that text.
const Refusal kRefusals[] = {
    {"text_file",
     [](const QTemporaryDir& dir) {
         return fileWith(dir, QStringLiteral("notes.jpg"), "ceci n'est pas une image\n");
     },
     kNoPicture},
    {"empty_file",
     [](const QTemporaryDir& dir) { return fileWith(dir, QStringLiteral("empty.jpg"), {}); },
     kNoPicture},
    {"start_of_jpeg_only",
     [](const QTemporaryDir& dir) {
         // These two bytes are enough to be taken for a JPEG, so the file gets as far as the
         // decoder and the message must carry its error number.
         return fileWith(dir, QStringLiteral("start.jpg"), QByteArray("\xFF\xD8", 2));
     },
     kNoPicture + QStringLiteral(" Erreur JPEG #")},
    {"missing_file",
     [](const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("absent.jpg")); },
     QStringLiteral("Le fichier « ")},
    {"folder",
     [](const QTemporaryDir& dir) {
         QDir(dir.path()).mkdir(QStringLiteral("photos.jpg"));
         return dir.filePath(QStringLiteral("photos.jpg"));
     },
     QStringLiteral("« ")},
    {"frame_larger_than_the_limit",
     [](const QTemporaryDir& dir) {
         // A valid small JPEG is written first, then copied with a changed size in its header. It
         // claims 3.6 billion pixels, and the message must repeat that size.
         writeJpeg(dir.filePath(QStringLiteral("s.jpg")), sixBlocks());
         return fileWith(
             dir, QStringLiteral("huge.jpg"),
             withFrameSize(readAll(dir.filePath(QStringLiteral("s.jpg"))), 60000, 60000));
     },
     QStringLiteral("L'image est trop grande : 60000 × 60000 pixels")},
};

class RefusedFile : public PictureFile, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedFile, GivesAFrenchMessageAndLeavesThePictureAlone) {
    const QString file = GetParam().makeFile(dir_);
    // Filled beforehand, so that an opening that cleared or replaced the picture before failing
    // would be noticed at the end.
    QImage upright = positionCoded(3, 2);
    const QString error = errorOf([&] { readUpright(file, upright); });
    EXPECT_TRUE(error.startsWith(GetParam().message)) << error.toStdString();
    EXPECT_EQ(firstDifference(upright, positionCoded(3, 2)), QString());
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(kRefusals), RowName());

}  // namespace
}  // namespace lupora::pictures
