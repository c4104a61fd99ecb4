/*
 * Checks that archives packed by `zip` and by Python import here, and that an archive exported
 * here opens in `unzip` and Python. The fixture writes a small set of source files, a tool packs
 * them, and expectImported() runs the import and compares the work it gives with what was written.
 * The export test takes the opposite road and lets the tools judge the archive. The pictures are
 * position coded and the circle numbers mostly differ, so swapped values or misplaced pixels show
 * up as a difference.
 */
#include "ArchiveFixtures.h"

#include "archive/EditableArchive.h"
#include "platform/Colour.h"
#include "platform/Dialogs.h"

#include "support/Pixels.h"
#include "support/Works.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace lupora::archive {
namespace {

using lupora::testing::positionCoded;

// Archives made by other tools, from files made the way other programs make them (Qt's own BMP
// writer here), must import like ours.
class ForeignArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        QDir().mkpath(temp.filePath("app"));
        // The scratch place lies under "app", apart from "files", so the import cannot find the
        // source files by chance.
        place = platform::scratchPlace(temp.filePath("app"));
        files = temp.filePath("files");
        QDir().mkpath(files + "/images");
        ASSERT_TRUE(positionCoded(64, 48).save(files + "/fond.bmp", "BMP"));
        ASSERT_TRUE(positionCoded(9, 9).save(files + "/images/0.bmp", "BMP"));
        testing::writeBytes(files + "/cercles.txt", "2/3/4|5/15/6\r\n7/7/7|1/2/3\r\n");
        // clGreen must come back as 0, 128, 0, the colour expectImported() compares with.
        testing::writeBytes(files + "/params.txt", "12\r\nclGreen\r\n");
    }

    void expectImported(const QString& archive) {
        testing::ImportWithMessages import = testing::importWithMessages(archive, place);
        ASSERT_FALSE(import.result.failure)
            << import.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(import.result.faults.empty());
        EXPECT_EQ(import.result.work.outline.penWidth, 12);
        EXPECT_EQ(import.result.work.outline.colour, platform::rgbToColour(0, 128, 0));
        // The outline is checked before this point because the work is moved into the document
        // here.
        document::Document doc;
        doc.replaceWork(std::move(import.result.work));
        EXPECT_EQ(testing::firstDifference(doc.work.background, positionCoded(64, 48)), QString());
        ASSERT_EQ(doc.work.callouts.size(), 2u);
        // In "2/3/4" the first number is the 2 of Circle{2, {3, 4}} and the other two are its
        // point; the part before the bar is the detail, the part after it the lens.
        EXPECT_EQ(doc.work.callouts[0].detail, (document::Circle{2, {3, 4}}));
        EXPECT_EQ(doc.work.callouts[1].lens, (document::Circle{1, {2, 3}}));
        EXPECT_EQ(testing::firstDifference(doc.work.callouts[0].picture, positionCoded(9, 9)),
                  QString());
        // The second line has no "images/1.bmp" beside it, so its callout must come in without a
        // picture.
        EXPECT_TRUE(doc.work.callouts[1].picture.isNull());
    }

    static void requireTool(const char* tool) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }

    QTemporaryDir temp;
    platform::ScratchPlace place;
    QString files;
};

TEST_F(ForeignArchive, MadeByTheZipCommand) {
    requireTool("zip");
    // Run inside `files`, so "." gives names relative to it. The archive goes to the folder above,
    // or zip would find its own output among the files to pack.
    ASSERT_TRUE(testing::run("zip", {"-r", "-q", temp.filePath("byzip.lup"), "."}, files));
    expectImported(temp.filePath("byzip.lup"));
}

// Python's zipfile keeps names as given: a Windows tool's "images\0.bmp", and a cercles.txt
// saved as UTF-16 with LF line ends.
TEST_F(ForeignArchive, MadeByPythonWithWindowsNamesAndUtf16Text) {
    requireTool("python3");
    // The raw string leaves the escapes to Python: '\\' becomes one backslash there.
    // encode('utf-16') puts a byte order mark first. A bare ZipInfo is stored, not deflated, so
    // this archive mixes both methods, and its params.txt has no final line end and a colour name
    // in lower case.
    const char* script = R"(
import sys, zipfile
src, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.write(src + '/fond.bmp', 'fond.bmp')
    z.write(src + '/images/0.bmp', 'images\\0.bmp')
    z.writestr('cercles.txt', '2/3/4|5/15/6\n7/7/7|1/2/3\n'.encode('utf-16'))
    z.writestr(zipfile.ZipInfo('params.txt'), '12\r\nclgreen')
)";
    ASSERT_TRUE(testing::run("python3", {"-c", script, files, temp.filePath("bypython.lup")}));
    expectImported(temp.filePath("bypython.lup"));
}

TEST_F(ForeignArchive, WithFolderEntriesAndStoredFiles) {
    requireTool("zip");
    // With -0 the entries are stored uncompressed, and -r adds an entry for the "images" folder
    // itself.
    ASSERT_TRUE(testing::run("zip", {"-r", "-q", "-0", temp.filePath("stored.lup"), "."}, files));
    expectImported(temp.filePath("stored.lup"));
}

// The other way round: what we export, in blocks compressed side by side, other tools read.
TEST_F(ForeignArchive, OursAreReadByUnzipAndPython) {
    requireTool("unzip");
    requireTool("python3");
    document::Document doc;
    doc.replaceBackground(positionCoded(1500, 900));  // a BMP of several blocks
    doc.work.callouts.resize(2);
    // Just the second callout has a picture, so the export also meets a callout without one.
    doc.work.callouts[1].picture = positionCoded(700, 700);
    exportEditable(testing::withOutline(doc, {5, platform::clRed}), place);
    platform::copyFileAtomically(place.firstCopy, temp.filePath("ours.lup"));

    EXPECT_TRUE(testing::run("unzip", {"-t", "-q", temp.filePath("ours.lup")}));
    // testzip() returns None when every checksum matches. fond.bmp must equal, byte for byte, the
    // file the export left in its scratch folder. A failed assert ends Python with a nonzero exit
    // code.
    const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    assert all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist())
    assert z.read('fond.bmp') == open(sys.argv[2], 'rb').read()
)";
    EXPECT_TRUE(testing::run(
        "python3", {"-c", script, temp.filePath("ours.lup"), place.folder + "/fond.bmp"}));
}

}  // namespace
}  // namespace lupora::archive
