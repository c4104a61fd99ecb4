// Writes a small seed corpus for every fuzz target: valid files of each kind, made by the
// program's own writers where it has them, and by the test fixtures' writers for the forms
// other programs make (progressive, grey and CMYK JPEG, TIFF with an orientation tag,
// palette BMP, archives with stored entries and folders).
//   fuzz_seeds DIR    writes DIR/<target>/<file>

#include "FuzzSupport.h"

#include "../tests/archive/ArchiveFixtures.h"
#include "../tests/pictures/FormatFixtures.h"
#include "../tests/pictures/JpegFixtures.h"
#include "../tests/support/Pixels.h"
#include "../tests/support/Works.h"

#include "app/Language.h"
#include "app/PictureOptions.h"
#include "archive/CircleText.h"
#include "archive/EditableArchive.h"
#include "archive/PngWork.h"
#include "archive/Recovery.h"
#include "archive/StylePreset.h"
#include "archive/Zip.h"
#include "cli/WorkJson.h"
#include "pictures/FinalPicture.h"
#include "pictures/JpegEncoder.h"
#include "pictures/PictureCommands.h"
#include "platform/Bmp.h"
#include "platform/Colour.h"
#include "platform/DesktopRecent.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>
#include <QSettings>

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <set>

namespace {

using namespace lupora;

// Ties a target's name and a file's name to a place below the root folder given on the command
// line. It holds nothing but that root, so the seed functions share one const object. Bytes
// already in memory go in through add(); writers that open a file themselves get its name from
// path().
class Corpus {
  public:
    explicit Corpus(const QString& root) : root_(root) {}

    // Creates the folder on the way. mkpath also succeeds when the folder is already there, so
    // this can be called again for each file of a target.
    QString folder(const QString& target) const {
        const QString path = root_ + QLatin1Char('/') + target;
        QDir().mkpath(path);
        return path;
    }

    void add(const QString& target, const QString& name, const QByteArray& bytes) const {
        testing::writeBytes(folder(target) + QLatin1Char('/') + name, bytes);
    }

    // Goes through folder(), so the target's folder exists by the time a writer opens the name it
    // gets here.
    QString path(const QString& target, const QString& name) const {
        return folder(target) + QLatin1Char('/') + name;
    }

  private:
    QString root_;
};

// A text as UTF-16, little-endian, after its byte-order mark.
QByteArray utf16(const char* text) {
    const QString string = QString::fromLatin1(text);
    // The code units are copied in the machine's own byte order, which matches the FF FE mark on a
    // little-endian machine. Each unit takes two bytes, hence the doubled size: the 13 characters
    // of "1/2/3|4/5/6\r\n" give 26 bytes, 28 with the mark.
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char*>(string.utf16()), 2 * string.size());
}

// Feeds five targets whose input is text: circle_text, params, callout_styles, style_preset and
// desktop_recent. The first three take tables of file names and contents, and the variants differ
// in line ends (CR LF, LF alone, CR alone), byte-order marks, number forms and malformed lines.
void textSeeds(const Corpus& corpus) {
    // The UTF-8 mark stands in a literal of its own because a hexadecimal escape in C++ takes in
    // all the hex digits that follow it: "\xBF" joined to "1/2/3" would be read as one escape,
    // \xBF1. The exported form also carries both ends of the 32-bit range, 2147483647 and
    // -2147483648.
    const QList<std::pair<const char*, QByteArray>> pairs = {
        {"exported.txt", "12/340/256|48/900/512\r\n0/-3/7|2147483647/-2147483648/0\r\n"},
        {"one-pair.txt", "2/3/4|5/15/6\r\n"},
        {"written-by-hand.txt", " +12/$C/0x1F|48/900/512|7/7/7\n12/340/256/99|\"4\"/5/6\r"},
        {"bad-lines.txt", "abc\r\n\r\n12/340|48\r\n12 /340/256|1/2/3\r\n"},
        {"utf16.txt", utf16("1/2/3|4/5/6\r\n")},
        {"utf8-bom.txt",
         "\xEF\xBB\xBF"
         "1/2/3|4/5/6\r\n"},
    };
    for (const auto& [name, bytes] : pairs) {
        corpus.add(QStringLiteral("circle_text"), QString::fromLatin1(name), bytes);
    }
    // Here the first line is a number and the second a colour, by name or by value. Hexadecimal
    // appears with both prefixes, 0x10 and $00123456, and one file has a third line after the two.
    const QList<std::pair<const char*, QByteArray>> params = {
        {"exported.txt", "3\r\nclBlue\r\n"},
        {"start-up.txt", "1\r\nclRed\r\n"},
        {"system-colour.txt", "100\r\nclBtnFace\r\n"},
        {"hexadecimal.txt", "0x10\r\n$00123456\r\nignored\r\n"},
        {"decimal-colour.txt", "500\n255\n"},
        {"lower-case.txt",
         "\xEF\xBB\xBF"
         " 0\rclred\r"},
    };
    for (const auto& [name, bytes] : params) {
        corpus.add(QStringLiteral("params"), QString::fromLatin1(name), bytes);
    }
    // The ratios go from 0.01 to 100, with a third written to 16 digits and an exponent form,
    // 2.5e1, which is 25. The bad file gives a square the ratio 2 and a rectangle the ratio 0. The
    // last file adds further fields to a line, some filled with "-", and a line of the form
    // key=value.
    const QList<std::pair<const char*, QByteArray>> styles = {
        {"every-style.txt",
         "lupora-loupes 1\r\ncircle|1|design\r\nsquare|1|smooth\r\nrounded|1|nearest\r\n"
         "rect|0.01|design\r\nrect|100|smooth\r\nrect|0.3333333333333333|nearest\r\n"},
        {"later-fields.txt", "lupora-loupes 1\nrect|2.5e1|smooth|later|\xC3\xA9\nsquare|1|design"},
        {"utf8-bom.txt",
         "\xEF\xBB\xBF"
         "lupora-loupes 1\rcircle|1|nearest\r"},
        {"bad-ratio.txt", "lupora-loupes 1\r\nsquare|2|design\r\nrect|0|design\r\n"},
        {"own-styles.txt",
         "lupora-loupes 1\r\ncircle|1|design|#123456|7|dotted|clWhite|shadow\r\n"
         "square|1|smooth|-|0|dashed|-|-\r\nspotlight=40\r\n"},
    };
    for (const auto& [name, bytes] : styles) {
        corpus.add(QStringLiteral("callout_styles"), QString::fromLatin1(name), bytes);
    }
    // The file is named after the preset's pen width, so the built-in presets must differ in width
    // for each to keep a file of its own.
    for (const archive::StylePreset& preset : archive::builtInPresets()) {
        corpus.add(QStringLiteral("style_preset"),
                   QStringLiteral("built-in-%1.txt").arg(preset.look.style.penWidth),
                   archive::presetText(preset).toUtf8());
    }
    // The mark can share a literal with the text here, since the "l" after \xBF is no hex digit.
    corpus.add(QStringLiteral("style_preset"), QStringLiteral("every-key.txt"),
               "\xEF\xBB\xBFlupora-preset 1\r\n# comment\r\nname=Mon style\r\nshape=rect\r\n"
               "aspect=2.5\r\nsampling=nearest\r\ncolor=#FF8000\r\npen=work\r\ndash=dashed\r\n"
               "halo=none\r\nshadow=no\r\nspotlight=70\r\nspotlight-blur=4\r\n");
    // The desktop's list of recent files: ours from nothing, and one as GTK writes it.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // The empty first argument is a desktop list that does not exist yet. The time is a fixed one
    // rather than the clock's, so that it does not change the seed from run to run.
    corpus.add(QStringLiteral("desktop_recent"), QStringLiteral("ours.xbel"),
               *platform::withDesktopRecent({}, QStringLiteral("/home/ann/a.jpg"),
                                            QStringLiteral("image/jpeg"), when));
    // The first bookmark has the full metadata, with a command quoted through &apos; entities. The
    // second is a bare element with a percent-encoded address: %20 is a space and %C3%A9 is the
    // UTF-8 form of é.
    corpus.add(
        QStringLiteral("desktop_recent"), QStringLiteral("gtk.xbel"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
        " xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
        " xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "<bookmark href=\"file:///home/ann/notes.txt\" added=\"2026-12-01T10:00:00.000000Z\">"
        "<info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
        "<bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>"
        "<bookmark:applications><bookmark:application name=\"gedit\" exec=\"&apos;gedit "
        "%u&apos;\" count=\"3\"/></bookmark:applications></metadata></info></bookmark>\n"
        "<bookmark href=\"file:///tmp/lupora%20fuzz/%C3%A9t%C3%A9.jpg\"/>\n</xbel>\n");
}

QByteArray bmp(const QImage& picture) {
    return testing::bmpBytes(picture);
}

// Goes through Qt's writer instead of the fixtures' because Qt keeps indexed and one-bit pictures
// as palette BMPs. The buffer writes straight into the returned array.
QByteArray qtBmp(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

// A 32-bit top-down BMP, as some programs write it.
QByteArray topDown32() {
    const QImage picture = testing::positionCoded(3, 2);
    // The first 54 bytes are the 14-byte file header and the 40-byte information header; the
    // pixels after them are replaced. Byte 28 is the low byte of the bits per pixel, and offset 22
    // holds the height, where a negative value means that the top row comes first. The -2 must
    // match the picture's height above.
    QByteArray bytes = bmp(picture).left(54);
    bytes[28] = 32;
    testing::putLe32(bytes, 22, static_cast<quint32>(-2));
    for (int y = 0; y < picture.height(); ++y) {
        // Rows of four bytes a pixel need no padding, so each scan line goes in as it is in
        // memory. This relies on the fixture's picture being in a 32-bit format.
        bytes.append(reinterpret_cast<const char*>(picture.constScanLine(y)), 4 * picture.width());
    }
    // Offset 2 is the size of the whole file, known only once the rows are in: 54 + 2 rows of 12
    // bytes = 78.
    testing::putLe32(bytes, 2, static_cast<quint32>(bytes.size()));
    return bytes;
}

// An 8-bit run-length BMP: two runs, an end of line, a literal run, the end of the picture.
QByteArray runLength8() {
    QByteArray bytes = bmp(testing::positionCoded(4, 2)).left(54);
    bytes[28] = 8;
    testing::putLe32(bytes, 30, 1);  // BI_RLE8
    testing::putLe32(bytes, 46, 3);  // colours used
    // Offset 10 tells where the pixels start: after the headers and a palette of 3 colours of 4
    // bytes, 54 + 12 = 66. A change to the palette must change this, the count at offset 46 and
    // the length passed to append below.
    testing::putLe32(bytes, 10, 54 + 12);
    // Palette entries are blue, green, red and a zero byte, so these are red, green and blue. The
    // length is given because the data holds zero bytes, at which a plain C string would end.
    bytes.append(
        "\x00\x00\xFF\x00"
        "\x00\xFF\x00\x00"
        "\xFF\x00\x00\x00",
        12);
    // 02 01 and 02 02 are runs of two pixels of colours 1 and 2, which fill the row of four, and
    // 00 00 ends the line. 00 04 announces four literal indices, 0 1 2 0; being an even count,
    // they need no padding byte. 00 01 ends the picture.
    bytes.append(
        "\x02\x01\x02\x02\x00\x00"
        "\x00\x04\x00\x01\x02\x00\x00\x01",
        14);
    testing::putLe32(bytes, 2, static_cast<quint32>(bytes.size()));
    return bytes;
}

void bmpSeeds(const Corpus& corpus) {
    const QString target = QStringLiteral("bmp");
    corpus.add(target, QStringLiteral("ours-1x1.bmp"), bmp(testing::positionCoded(1, 1)));
    corpus.add(target, QStringLiteral("ours-5x3.bmp"), bmp(testing::positionCoded(5, 3)));
    corpus.add(target, QStringLiteral("ours-16x9.bmp"), bmp(testing::positionCoded(16, 9)));
    corpus.add(target, QStringLiteral("top-down-32.bmp"), topDown32());
    corpus.add(target, QStringLiteral("rle8.bmp"), runLength8());
    // A width of 7 at one byte a pixel makes a row padded to 8 bytes. The one-bit picture below is
    // 9 wide, so its last pixel falls in a second byte and the row is padded to 4.
    QImage palette = testing::positionCoded(7, 5).convertToFormat(QImage::Format_Indexed8);
    corpus.add(target, QStringLiteral("palette-8.bmp"), qtBmp(palette));
    corpus.add(target, QStringLiteral("mono-1.bmp"),
               qtBmp(testing::positionCoded(9, 4).convertToFormat(QImage::Format_Mono)));
    // A file of no bytes at all, for the path where even the header is absent.
    corpus.add(target, QStringLiteral("empty.bmp"), QByteArray());
}

// Small files of each other format the opening reads, as Qt and libheif write them: with and
// without transparency, an EXIF orientation, the HEIF family's own rotation and mirror.
void pictureSeedsOfOtherFormats(const Corpus& corpus, const QString& target) {
    const QImage picture = testing::positionCoded(13, 7);
    QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
    // One pixel is fully transparent yet still has a colour, which ARGB32 keeps because it is not
    // premultiplied; the next one is partly transparent, with an alpha of 100 out of 255.
    alpha.setPixel(1, 1, qRgba(10, 20, 30, 0));
    alpha.setPixel(2, 1, qRgba(200, 20, 30, 100));
    const auto write = [&](const char* name, const QImage& image, const char* format,
                           int quality = -1) {
        // The writer lives for one call, so its file is closed on return and setOrientationTag can
        // then change it in place. A quality of -1 leaves the choice to Qt's handler for the
        // format.
        QImageWriter writer(corpus.path(target, QString::fromLatin1(name)), format);
        writer.setQuality(quality);
        writer.write(image);
    };
    write("plain.png", picture, "png");
    write("alpha.png", alpha, "png");
    write("grey.png", picture.convertToFormat(QImage::Format_Grayscale8), "png");
    write("palette.png", picture.convertToFormat(QImage::Format_Indexed8), "png");
    write("plain.tif", picture, "tiff");
    write("tag-6.tif", picture, "tiff");
    testing::setOrientationTag(corpus.path(target, QStringLiteral("tag-6.tif")), 6);
    write("alpha.tif", alpha, "tiff");
    write("lossless.webp", picture, "webp", 100);
    write("lossy.webp", picture, "webp", 50);
    write("alpha.webp", alpha, "webp", 100);
    write("tag-8.webp", picture, "webp", 100);
    testing::setOrientationTag(corpus.path(target, QStringLiteral("tag-8.webp")), 8);
    write("plain.bmp", picture, "bmp");
    write("palette.bmp", picture.convertToFormat(QImage::Format_Indexed8), "bmp");
    const QImage even = testing::positionCoded(16, 8);
    testing::writeHeic(corpus.path(target, QStringLiteral("plain.heic")), even, 1);
    testing::writeHeic(corpus.path(target, QStringLiteral("irot-imir-7.heic")), even, 7);
    // The number stays 1 here and the turn comes in an EXIF block instead, so that the two ways of
    // stating an orientation have seeds apart from each other.
    testing::writeHeic(corpus.path(target, QStringLiteral("exif-6.heic")), even, 1,
                       testing::exifWithOrientation(6));
    testing::writeHeic(corpus.path(target, QStringLiteral("plain.avif")), even, 1, {}, true);
    testing::writeHeic(corpus.path(target, QStringLiteral("irot-3.avif")), even, 3, {}, true);
}

void pictureSeeds(const Corpus& corpus) {
    const QString target = QStringLiteral("picture");
    const QImage picture = testing::positionCoded(13, 7);
    {
        // The inner block closes the file before the loop below copies it; without that, bytes
        // still in the file's buffer could be absent from the copies.
        QFile file(corpus.path(target, QStringLiteral("ours.jpg")));
        file.open(QIODevice::WriteOnly);
        pictures::encodeJpeg(picture, file);
    }
    // Goes through the eight orientations EXIF defines, tagging a copy each time so that ours.jpg
    // itself stays without a tag. QFile::copy does not replace a file that exists, so an empty DIR
    // is the way to get fresh copies.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString name = QStringLiteral("ours-tag-%1.jpg").arg(orientation);
        QFile::copy(corpus.path(target, QStringLiteral("ours.jpg")), corpus.path(target, name));
        testing::setOrientationTag(corpus.path(target, name), static_cast<quint16>(orientation));
    }
    // Replaces the valid 1 set in the loop with a value outside 1 to 8. 262 is 256 + 6, so its low
    // byte alone would look like the valid orientation 6.
    testing::setOrientationTag(corpus.path(target, QStringLiteral("ours-tag-1.jpg")), 262);
    testing::writeJpeg(corpus.path(target, QStringLiteral("progressive-tag-6.jpg")),
                       testing::noise(17, 9), testing::JpegStorage::Progressive);
    testing::setOrientationTag(corpus.path(target, QStringLiteral("progressive-tag-6.jpg")), 6);
    testing::writeJpeg(corpus.path(target, QStringLiteral("grey-tag-5.jpg")), picture,
                       testing::JpegStorage::Grey);
    testing::setOrientationTag(corpus.path(target, QStringLiteral("grey-tag-5.jpg")), 5);
    // Four inks for 6 by 4 pixels make 96 bytes, all 0x40.
    testing::writeInkJpeg(corpus.path(target, QStringLiteral("cmyk-adobe.jpg")), 6, 4,
                          std::vector<uchar>(6 * 4 * 4, 0x40), testing::InkSpace::Ycck, true);
    // This file and the next hold TIFF and PNG data under a .jpg name, so the ending says nothing
    // true about the contents.
    testing::writeFlatTiff(corpus.path(target, QStringLiteral("tiff-tag-7.jpg")), 6, 3, 0x80, 7);
    QImageWriter(corpus.path(target, QStringLiteral("png-without-tag.jpg")), "png").write(picture);
    pictureSeedsOfOtherFormats(corpus, target);
}

void metadataSeeds(const Corpus& corpus) {
    const QString target = QStringLiteral("metadata");
    testing::writeCameraPhoto(corpus.path(target, QStringLiteral("camera.jpg")));
    const QImage picture = testing::positionCoded(13, 7);
    testing::writeJpeg(corpus.path(target, QStringLiteral("bare.jpg")), picture);
    QFile::copy(corpus.path(target, QStringLiteral("bare.jpg")),
                corpus.path(target, QStringLiteral("tag-6.jpg")));
    testing::setOrientationTag(corpus.path(target, QStringLiteral("tag-6.jpg")), 6);
    testing::writeFlatTiff(corpus.path(target, QStringLiteral("tiff-tag-7.jpg")), 6, 3, 0x80, 7);
    // The camera's metadata in each format the final picture is saved as.
    document::Document doc;
    // Reads back the photo written at the top of this function, so that step has to come first.
    // The document then carries the camera's metadata into each of the files saved below.
    pictures::openPicture(doc, corpus.path(target, QStringLiteral("camera.jpg")));
    for (const char* name : {"camera.png", "camera.webp", "camera.tif"}) {
        // The name's ending is the one thing that changes from one turn to the next.
        pictures::writeFinalPicture(testing::withOutline(doc, {1, platform::clRed}),
                                    corpus.path(target, QString::fromLatin1(name)));
    }
}

// The JPEG files a document may carry as they are: the picture target's, whose forms it takes
// or refuses, and a camera's photo with its thumbnail and blocks to leave out.
void jpegPassThroughSeeds(const Corpus& corpus) {
    const QString target = QStringLiteral("jpeg_pass_through");
    // Takes what pictureSeeds() has already written, so that function must run first; otherwise
    // folder() would create an empty folder and the list would be empty. The pattern also picks up
    // the TIFF and PNG files named .jpg.
    for (const QString& name : QDir(corpus.folder(QStringLiteral("picture")))
                                   .entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        QFile::copy(corpus.path(QStringLiteral("picture"), name), corpus.path(target, name));
    }
    testing::writeCameraPhoto(corpus.path(target, QStringLiteral("camera.jpg")));
}

void archiveSeeds(const Corpus& corpus, const QString& work) {
    const QString target = QStringLiteral("archive");
    // One scratch place serves all the exports below. Each export writes its archive to the same
    // firstCopy, so the file has to be copied into the corpus before the next export.
    const platform::ScratchPlace place{work + QStringLiteral("/export"),
                                       work + QStringLiteral("/export.lup")};
    archive::exportEditable(
        testing::withOutline(testing::sampleDocument(),
                             {3, *platform::colourFromName(QStringLiteral("clBlue"))}),
        place);
    QFile::copy(place.firstCopy, corpus.path(target, QStringLiteral("exported.lup")));
    document::Document small;
    small.replaceBackground(testing::positionCoded(6, 4));
    small.work.callouts.push_back({{1, {1, 1}}, {2, {4, 2}}, {}});
    // A callout with a picture of its own, a first number of 0 and points at two opposite corners:
    // (0, 0) and (5, 3), the last pixel of a 6 by 4 background.
    small.work.callouts.push_back({{0, {0, 0}}, {1, {5, 3}}, testing::positionCoded(2, 2)});
    small.work.outline = {7, *platform::colourFromName(QStringLiteral("clMedGray"))};
    archive::exportEditable(small.work, place);
    QFile::copy(place.firstCopy, corpus.path(target, QStringLiteral("small.lup")));
    // Changes the document just exported, so shapes.lup differs from small.lup in these three
    // fields alone.
    small.work.callouts[0].shape = document::Shape::Rectangle;
    small.work.callouts[0].aspect = 2.5;
    small.work.callouts[1].sampling = document::Sampling::Nearest;
    archive::exportEditable(small.work, place);
    QFile::copy(place.firstCopy, corpus.path(target, QStringLiteral("shapes.lup")));
    // A document with no background and no callouts, with nothing but the outline set.
    archive::exportEditable(testing::withOutline(document::Document{}, {1, platform::clRed}),
                            place);
    QFile::copy(place.firstCopy, corpus.path(target, QStringLiteral("start-up.lup")));

    std::vector<testing::ZipEntry> foreign = testing::exportedEntries();
    for (testing::ZipEntry& entry : foreign) {
        // Swaps in the traits of other archivers: fond.bmp is stored, the other entries are
        // deflated, and backslashes separate the folders.
        entry.deflate = entry.name != QLatin1String("fond.bmp");
        entry.name.replace(u'/', u'\\');
    }
    // Added after the loop, so this folder entry keeps its forward slash beside names that now use
    // backslashes.
    foreign.push_back({QStringLiteral("images/"), QByteArray()});
    testing::writeZip(corpus.path(target, QStringLiteral("foreign.lup")), foreign);
}

}  // namespace

// Recovery copies as the program leaves them, zipped: one with work, one small with the photo's
// metadata.
void recoverySeeds(const Corpus& corpus, const QString& work) {
    const QString target = QStringLiteral("recovery");
    // The order matters: zipFolder reads the folder from disk, so the copy must be recorded and
    // flushed before it, and discarded only after it. Discarding also clears the way for the next
    // seed, which uses the same folder.
    const auto seed = [&](const document::Document& doc, const QString& name) {
        archive::RecoveryCopy copy(work + QStringLiteral("/recovery"));
        copy.record(
            testing::withOutline(doc, {3, *platform::colourFromName(QStringLiteral("clBlue"))}));
        copy.flush();
        archive::zipFolder(copy.folder(), corpus.path(target, name));
        copy.discard();
    };
    seed(testing::sampleDocument(), QStringLiteral("copy.zip"));
    document::Document small;
    small.replaceBackground(testing::positionCoded(6, 4));
    small.work.callouts.push_back({{1, {1, 1}}, {2, {4, 2}}, {}});
    // The metadata is held through a shared pointer to const, so works can share one set without
    // changing it. The blocks are tiny: "MM" is just the byte-order mark that opens big-endian
    // EXIF data.
    small.work.metadata = std::make_shared<const document::PhotoMetadata>(
        document::PhotoMetadata{"MM", "<x:xmpmeta/>", "icc"});
    seed(small, QStringLiteral("small.zip"));
    small.work.callouts[0].shape = document::Shape::Rounded;
    small.work.callouts[0].sampling = document::Sampling::Smooth;
    seed(small, QStringLiteral("shapes.zip"));
}

// The JSON of --describe for works of every kind of callout, and documents written by hand:
// the short form, escapes, a byte-order mark, numbers at their bounds.
void workJsonSeeds(const Corpus& corpus) {
    document::Work work;
    work.background = testing::positionCoded(90, 60);
    corpus.add(QStringLiteral("work_json"), QStringLiteral("no-callout.json"),
               cli::describeWork(work));
    work.outline = {3, platform::rgbToColour(0x99, 0x66, 0x33)};
    work.callouts.push_back({{5, {10, 10}}, {12, {50, 30}}, {}});
    work.callouts.back().shape = document::Shape::Rectangle;
    work.callouts.back().aspect = 2.5;
    work.callouts.push_back({{4, {70, 40}}, {9, {25, 42}}, {}});
    work.callouts.back().shape = document::Shape::Rounded;
    work.callouts.back().sampling = document::Sampling::Nearest;
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit a
    // 32-bit int, even with a minus in front. With 2147483647 beside it, the printed numbers reach
    // both ends of the range.
    work.callouts.push_back({{0, {-2147483647 - 1, 2147483647}}, {2147483647, {0, -8}}, {}});
    work.callouts.back().shape = document::Shape::Square;
    work.callouts.back().sampling = document::Sampling::Smooth;
    work.callouts.push_back({{2, {5, 6}}, {7, {8, 9}}, testing::positionCoded(4, 4)});
    corpus.add(QStringLiteral("work_json"), QStringLiteral("described.json"),
               cli::describeWork(work));
    const QList<std::pair<const char*, QByteArray>> written = {
        {"short.json", R"({"callouts": [{"lens": {"x": 40, "y": 20, "radius": 8},
            "detail": {"radius": 4, "x": 10, "y": 10}}]})"},
        {"escapes.json",
         "\xEF\xBB\xBF{\"outline\": {\"color\": \"\\u0063lBlue\", \"pen\": 100},\r\n"
         "\"photo\": null, \"version\": 1, \"callouts\": [], \"x\\ud83d\\ude00\": 1}"},
        {"bounds.json",
         R"({"callouts": [{"detail": {"radius": 0, "x": -0, "y": 1}, "lens": {"radius": 1,
            "x": 2, "y": 3}, "shape": "rect", "aspect": 1E-2, "picture": {"width": 1,
            "height": 2147483647}}, {"detail": {"radius": 1, "x": 1, "y": 1}, "lens":
            {"radius": 1, "x": 1, "y": 1}, "aspect": 1.0, "sampling": "design"}]})"},
    };
    for (const auto& [name, bytes] : written) {
        corpus.add(QStringLiteral("work_json"), QString::fromLatin1(name), bytes);
    }
}

// PNG files that carry a work, as the window saves them with the choice on: one work chunk, the
// same work in many small chunks (as a writer with smaller chunks would), and the picture alone.
void pngWorkSeeds(const Corpus& corpus, const QString& work) {
    const QString target = QStringLiteral("png_work");
    const platform::ScratchPlace place{work + QStringLiteral("/export"),
                                       work + QStringLiteral("/export.lup")};
    document::Document small;
    small.replaceBackground(testing::positionCoded(6, 4));
    small.work.callouts.push_back({{1, {1, 1}}, {2, {4, 2}}, {}});
    small.work.callouts.push_back({{0, {0, 0}}, {1, {5, 3}}, testing::positionCoded(2, 2)});
    small.work.callouts[0].shape = document::Shape::Rounded;
    small.work.outline = {7, *platform::colourFromName(QStringLiteral("clMedGray"))};
    // The archive meant for the PNG is read into memory and its file removed at once; the saves
    // below work from these bytes.
    archive::exportForPng(small.work, place);
    const QByteArray archived = testing::readBytes(archive::embeddedArchivePath(place));
    QFile::remove(archive::embeddedArchivePath(place));
    // The second argument is the most archive bytes a chunk may carry: the archive's whole size
    // gives one chunk, and 0 leaves the chunk writer unset, for a picture alone. The inner lambda
    // refers to this call's variables, which last until writeFinalPicture returns.
    const auto save = [&](const QString& name, qsizetype piece) {
        pictures::SaveOptions options;
        options.format = pictures::SaveFormat::Png;
        if (piece > 0) {
            options.pngChunks = [&](QIODevice& out) {
                // Cuts the archive in order, the last piece taking what is left: 1500 bytes in
                // pieces of 700 would give 700, 700 and 100.
                for (qsizetype at = 0; at < archived.size(); at += piece) {
                    const QByteArray data = archived.mid(at, piece);
                    // A PNG chunk is the length of its data in four big-endian bytes, a
                    // four-letter type, the data and a checksum. The length counts the data alone.
                    QByteArray chunk(4, '\0');
                    qToBigEndian(static_cast<quint32>(data.size()), chunk.data());
                    chunk += QByteArray(archive::kWorkChunkType) + data;
                    QByteArray crc(4, '\0');
                    // The checksum covers the type and the data but not the length, hence the
                    // start at byte 4 and the size less 4.
                    qToBigEndian(static_cast<quint32>(crc32(
                                     0L, reinterpret_cast<const Bytef*>(chunk.constData() + 4),
                                     static_cast<uInt>(chunk.size() - 4))),
                                 crc.data());
                    out.write(chunk + crc);
                }
            };
        }
        pictures::writeFinalPicture(small.work, corpus.path(target, name), options);
    };
    save(QStringLiteral("carrier.png"), archived.size());
    save(QStringLiteral("small-chunks.png"), 700);
    save(QStringLiteral("plain.png"), 0);
}

// A real recovery write of a small work, then every file it wrote cut at every byte, the others
// whole: what a power cut leaves when a file's name reached the disk and only part of its data
// did. A picture and its names in the state are one file (hard links), cut together.
void recoveryCutSeeds(const Corpus& corpus, const QString& work) {
    const QString target = QStringLiteral("recovery");
    document::Document small;
    // Kept very small on purpose: one archive is written for each byte of each distinct file, and
    // each archive holds all the files, so the output grows fast with the work's size.
    small.replaceBackground(testing::positionCoded(3, 2));
    small.work.callouts.push_back({{1, {1, 1}}, {2, {2, 1}}, testing::positionCoded(2, 1)});
    small.work.callouts[0].shape = document::Shape::Square;
    archive::RecoveryCopy copy(work + QStringLiteral("/recovery-cut"));
    copy.record(testing::withOutline(small, {2, platform::clRed}));
    copy.flush();
    struct WrittenFile {
        QString name;
        QByteArray bytes;
        ino_t inode;
    };
    std::vector<WrittenFile> files;
    const QDir folder(copy.folder());
    for (const QString& name : testing::treeBelow(copy.folder())) {
        struct stat info {};
        const QString path = folder.filePath(name);
        // lstat does not follow symbolic links, so just the regular files found in the folder
        // itself are taken. The inode number is kept to recognise several names of one file.
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            files.push_back({name, testing::readBytes(path), info.st_ino});
        }
    }
    // Possible here because the contents are already in memory; the cuts below no longer need the
    // folder.
    copy.discard();
    std::set<ino_t> cut;
    for (const WrittenFile& file : files) {
        // A second name of an inode already cut is passed over: it would give the same contents
        // again, since all names of a file are cut together below.
        if (!cut.insert(file.inode).second) {
            continue;
        }
        // Lengths run from 0 to one less than the full size, so the whole file is not among the
        // cuts. A file of 3 bytes gives three archives, with 0, 1 and 2 of its bytes, and an empty
        // file gives none.
        for (qsizetype length = 0; length < file.bytes.size(); ++length) {
            std::vector<testing::ZipEntry> entries;
            for (const WrittenFile& each : files) {
                entries.push_back(
                    {each.name, each.inode == file.inode ? each.bytes.left(length) : each.bytes});
            }
            // Slashes become dashes so that the cut file's path can be part of one flat file name.
            QString name = file.name;
            name.replace(QLatin1Char('/'), QLatin1Char('-'));
            testing::writeZip(
                corpus.path(target, QStringLiteral("cut-%1-at-%2.zip").arg(name).arg(length)),
                entries);
        }
    }
}

// Settings files as the window writes them, by hand, from another version, and damaged: values
// out of range and of other types, huge strings, lines that are no settings.
void settingsSeeds(const Corpus& corpus, const QString& work) {
    const QString target = QStringLiteral("settings");
    {
        const QString path = work + QStringLiteral("/written.conf");
        {
            // QSettings writes its changes at the latest when it is destroyed, so this inner block
            // must end before the file's bytes are read.
            QSettings settings(path, QSettings::IniFormat);
            app::PictureOptions options;
            options.render.smooth = true;
            options.render.connector = render::Connector::Tangents;
            options.quality = 75;
            options.metadata = pictures::MetadataChoice::StripGps;
            options.save(settings);
            app::storeLanguage(settings, app::Language::English);
            settings.setValue(QStringLiteral("callouts/keepMagnification"), true);
            settings.setValue(QStringLiteral("dossiers/image"), QDir::tempPath());
            // The value has a comma, accents, brackets, spaces and an equals sign, characters that
            // an INI file must quote or encode to read them back unchanged.
            settings.setValue(QStringLiteral("dossiers/image-finale"),
                              QString::fromUtf8("/tmp/des photos, « accentuées »/[1]=x"));
        }
        corpus.add(target, QStringLiteral("written.conf"), testing::readBytes(path));
    }
    const QByteArray huge(30000, 'x');  // two of them stay within the target's largest input
    // Each entry is the raw text of a file, so a doubled backslash reaches Qt's INI reader as an
    // escape: \x37\x35 stands for "75". The range file has a quality of 0, below the 1 to 100 that
    // the settings target accepts, and a number too large for 32 bits. The huge strings come to
    // about 62,000 bytes together.
    const QList<std::pair<const char*, QByteArray>> files = {
        {"empty.conf", ""},
        {"defaults.conf",
         "langue=fr\n[image]\nlissage=0\nraccord=0\nepaisseur-au-zoom=0\nqualite=90\n"
         "metadonnees=0\n[callouts]\nkeepMagnification=false\n"},
        {"out-of-range.conf",
         "langue=de\n[image]\nlissage=2\nraccord=-1\nepaisseur-au-zoom=99999999999\n"
         "qualite=0\nmetadonnees=3\n"},
        {"other-types.conf",
         "langue=@ByteArray(en)\n[image]\nlissage=@Variant(\\0\\0\\0\\x1\\x1)\n"
         "raccord=@Rect(0 0 1 1)\nqualite=\"75, 80\"\nmetadonnees=@Size(1 2)\n"
         "[callouts]\nkeepMagnification=@Point(1 1)\n[dossiers]\nimage=relative/folder\n"},
        {"huge-strings.conf", "[dossiers]\nimage=/" + huge + "\nimage-finale=@ByteArray(" + huge +
                                  ")\n[" + huge.left(1000) + "]\n" + huge.left(1000) + "=1\n"},
        {"section-never-closed.conf", "[image\nqualite=75\n"},
        {"no-setting.conf", "this line is no setting\n[image]\nqualite=75\n"},
        {"windows-lines.conf", "[image]\r\nqualite=75\r\n;comment\r\n[General]\r\nlangue=en\r\n"},
        {"escapes.conf",
         "[image]\nqualite=\\x37\\x35\n[dossiers]\nimage=\"/tmp/a\\tb\"\n%U00E9t%C3%A9=1\n"},
    };
    for (const auto& [name, bytes] : files) {
        corpus.add(target, QString::fromLatin1(name), bytes);
    }
}

// Returns 2 for a wrong number of arguments, 1 when a seed function throws and 0 once all have
// run. An exception stops the run there, and seeds written before it stay in DIR.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    // Comes before the seed functions because they depend on Qt's pictures, files and settings.
    fuzz::startQt();
    try {
        const Corpus corpus(QString::fromLocal8Bit(argv[1]));
        textSeeds(corpus);
        bmpSeeds(corpus);
        pictureSeeds(corpus);
        metadataSeeds(corpus);
        // Must stay after pictureSeeds(), whose .jpg files it copies. The functions that are also
        // given the work folder build their exports, recovery copies or settings there, outside
        // the corpus, and put just the finished seeds in DIR.
        jpegPassThroughSeeds(corpus);
        archiveSeeds(corpus, fuzz::workFolder());
        recoverySeeds(corpus, fuzz::workFolder());
        workJsonSeeds(corpus);
        pngWorkSeeds(corpus, fuzz::workFolder());
        recoveryCutSeeds(corpus, fuzz::workFolder());
        settingsSeeds(corpus, fuzz::workFolder());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
