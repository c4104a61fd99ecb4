/*
 * Checks how opening and saving a picture change the edited document and the folder on disk. The
 * fixture holds a document, an outline and a fresh temporary folder; a test fills the document,
 * runs the command, then compares pixels, document fields or the folder listing with what was
 * there before. Saving goes through withOutline, which joins document and outline, then
 * writeFinalPicture. The parameterised tests extend the same fixture with a table of entry steps
 * or of save failures. In the failure tests the listing or the copy of the document has to be
 * taken before the command runs.
 */
#include "pictures/ExifJpegRotate.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/ResourceLimits.h"
#include "support/Works.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace lupora::pictures {
namespace {

using document::Circle;
using document::Document;
using namespace lupora::testing;

document::Callout pairOf(Circle small, Circle big) {
    document::Callout pair;
    pair.detail = small;
    pair.lens = big;
    return pair;
}

// A document in the middle of work: a picture, two pairs, and a pair being entered at step 3.
void startWork(Document& doc) {
    doc.replaceBackground(positionCoded(120, 80));
    doc.work.callouts.push_back(pairOf({6, {20, 20}}, {15, {60, 40}}));
    doc.work.callouts.push_back(pairOf({4, {100, 10}}, {10, {90, 60}}));
    doc.entry.step = 3;
    // The radii are not zero on purpose: opening a picture must bring 5 and 7 down to 0 while the
    // centres stay, and that shows only if they start otherwise.
    doc.entry.detail = {5, {10, 70}};
    doc.entry.lens = {7, {40, 30}};
}

// Adds up the differences of the three channels, so the result runs from 0 to 765. Alpha does not
// count.
int colourDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

void expectSameDocument(const Document& a, const Document& b) {
    EXPECT_EQ(firstDifference(a.work.background, b.work.background), QString());
    EXPECT_EQ(a.work.background.width(), b.work.background.width());
    EXPECT_EQ(a.work.background.height(), b.work.background.height());
    // The loop indexes both lists with one counter, so unequal sizes must stop here. The ASSERT
    // leaves only this helper: the entry and metadata comparisons are then skipped, and the
    // calling test goes on.
    ASSERT_EQ(a.work.callouts.size(), b.work.callouts.size());
    for (std::size_t i = 0; i < a.work.callouts.size(); ++i) {
        EXPECT_EQ(a.work.callouts[i].detail, b.work.callouts[i].detail);
        EXPECT_EQ(a.work.callouts[i].lens, b.work.callouts[i].lens);
        EXPECT_EQ(a.work.callouts[i].picture, b.work.callouts[i].picture);
    }
    EXPECT_EQ(a.entry.step, b.entry.step);
    EXPECT_EQ(a.entry.detail, b.entry.detail);
    EXPECT_EQ(a.entry.lens, b.entry.lens);
    EXPECT_EQ(a.work.metadata, b.work.metadata);
}

class PictureCommands : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Hidden and system entries are listed too, so that a temporary file left by a save cannot go
    // unnoticed. QDir sorts by name, which lets two listings be compared directly.
    QStringList entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Passes no save options, so the tests that call it get the default format. A test that needs
    // exact pixels has to call writeFinalPicture itself.
    void save(const QString& name) { writeFinalPicture(withOutline(doc_, outline_), path(name)); }

    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder,
    // which is deleted with its content at the end.
    QTemporaryDir dir_;
    document::Outline outline_{3, platform::clRed};
    Document doc_;
};

TEST_F(PictureCommands, OpenStartsANewDocumentOnTheUprightPicture) {
    startWork(doc_);
    writeJpeg(path(QStringLiteral("photo.jpg")), positionCoded(40, 30));
    // The file stores 40 x 30 pixels, and orientation 6 asks for a quarter turn, hence the 30 x 40
    // expected below.
    setOrientationTag(path(QStringLiteral("photo.jpg")), 6);

    openPicture(doc_, path(QStringLiteral("photo.jpg")));

    EXPECT_TRUE(doc_.work.callouts.empty());
    EXPECT_EQ(doc_.work.background.size(), QSize(30, 40));
    EXPECT_EQ(doc_.work.background.width(), 30);
    EXPECT_EQ(doc_.work.background.height(), 40);
    EXPECT_EQ(doc_.entry.step, 1);
    // Only the radii go back to 0. The centres remain those entered by startWork.
    EXPECT_EQ(doc_.entry.detail, (Circle{0, {10, 70}}));
    EXPECT_EQ(doc_.entry.lens, (Circle{0, {40, 30}}));
}

TEST(PictureFilters, OpenTakesBothJpegExtensionsAndSaveOffersEachFormatInOrder) {
    // The two JPEG types first, as they always were; then every picture at once, then each.
    EXPECT_EQ(openPictureFilter(),
              QStringLiteral(
                  "Image JPEG|*.jpg|Image JPEG|*.jpeg|"
                  "Toutes les images|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.webp;*.bmp;*.heic;*.heif;"
                  "*.avif|Image PNG|*.png|Image TIFF|*.tif;*.tiff|Image WebP|*.webp|"
                  "Image BMP|*.bmp|Image HEIC|*.heic|Image HEIF|*.heif|Image AVIF|*.avif"));
    EXPECT_EQ(savePictureFilter(),
              QStringLiteral("Image JPEG|*.jpg|Image PNG|*.png|Image WebP|*.webp|"
                             "Image WebP sans perte|*.webp|Image TIFF|*.tif|Document SVG|*.svg|"
                             "Document PDF|*.pdf"));
    // The index counts the entries of the save filter from 0. Two entries share the pattern
    // *.webp, so the index alone tells lossy (2) from lossless (3). An index of -1 falls back to
    // JPEG.
    EXPECT_EQ(saveFormatOfFilter(0), SaveFormat::Jpeg);
    EXPECT_EQ(saveFormatOfFilter(1), SaveFormat::Png);
    EXPECT_EQ(saveFormatOfFilter(2), SaveFormat::Webp);
    EXPECT_EQ(saveFormatOfFilter(3), SaveFormat::WebpLossless);
    EXPECT_EQ(saveFormatOfFilter(4), SaveFormat::Tiff);
    EXPECT_EQ(saveFormatOfFilter(-1), SaveFormat::Jpeg);
}

// The pairs used to be emptied before the file was read, so a bad file lost the work.
TEST_F(PictureCommands, FailedOpenKeepsTheWorkAsItWas) {
    startWork(doc_);
    const Document before = doc_;
    writeAll(path(QStringLiteral("bad.jpg")), "pas une image");

    EXPECT_EQ(errorOf([&] { openPicture(doc_, path(QStringLiteral("bad.jpg"))); }),
              QString::fromUtf8("Ce fichier n'est pas une image que Lupora sait lire (JPEG, PNG, "
                                "TIFF, WebP, BMP, HEIC, HEIF ou AVIF)."));
    expectSameDocument(doc_, before);
}

// With no picture the save used to write an empty file and claim success: the commands ask
// first whether there is anything to save.
TEST(PictureToSave, IsThereOnlyOnceAPictureIsOpen) {
    Document doc;
    EXPECT_FALSE(doc.work.hasPicture());
    doc.replaceBackground(QImage(0, 0, QImage::Format_RGB32));
    EXPECT_FALSE(doc.work.hasPicture()) << "an empty picture";
    doc.replaceBackground(positionCoded(1, 1));
    EXPECT_TRUE(doc.work.hasPicture());
}

TEST_F(PictureCommands, SaveWritesTheComposedPictureAtFullSize) {
    startWork(doc_);
    save(QStringLiteral("final.jpg"));

    // Being the only entry also shows that the save left no temporary file beside it.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("final.jpg")});
    QImage saved;
    readUpright(path(QStringLiteral("final.jpg")), saved);
    const QImage composed = composeFinalPicture(withOutline(doc_, outline_));
    // The loops below read the saved picture at every position up to 119, 79, so a wrong size must
    // end the test first.
    ASSERT_EQ(saved.size(), QSize(120, 80));
    // Close to the composition, thin outlines softened by the compression.
    EXPECT_LT(meanDifference(saved, composed), 8.0);
    // And the callouts are in the file: where the composition changed the picture, the saved
    // pixels are nearly always nearer to the composition.
    int changed = 0, nearer = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) {
            // The threshold of 90 is on the sum of three channels, which keeps out pixels that the
            // callouts barely altered and where compression noise could decide the result.
            if (colourDistance(composed.pixel(x, y), doc_.work.background.pixel(x, y)) > 90) {
                ++changed;
                // Adds 1 when the comparison holds. A tie counts as not nearer.
                nearer += colourDistance(saved.pixel(x, y), composed.pixel(x, y)) <
                          colourDistance(saved.pixel(x, y), doc_.work.background.pixel(x, y));
            }
        }
    }
    // Out of 9600 pixels, more than 500 must differ, so that the proportion checked next rests on
    // a real sample.
    EXPECT_GT(changed, 500);
    // The division is in integers: with 501 changed pixels, 4509 / 10 gives 450, so at least 451
    // must be nearer.
    EXPECT_GT(nearer, changed * 9 / 10);
}

TEST_F(PictureCommands, SaveReplacesAnExistingFile) {
    startWork(doc_);
    writeAll(path(QStringLiteral("final.jpg")), "ancien contenu");
    save(QStringLiteral("final.jpg"));
    // The old content was plain text, so a readable JPEG header with the right width proves that
    // it was replaced.
    EXPECT_EQ(readJpegHeader(path(QStringLiteral("final.jpg"))).width, 120);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("final.jpg")});
}

// One state of a pair being entered. The test copies small into entry.detail and big into
// entry.lens.
struct EntryStep {
    const char* name;
    int step;
    document::Circle small;
    document::Circle big;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of its raw bytes.
void PrintTo(const EntryStep& row, std::ostream* os) {
    *os << row.name;
}

class PairBeingEntered : public PictureCommands, public ::testing::WithParamInterface<EntryStep> {};

// The markers of a pair being entered used to be drawn into the saved picture: three presses,
// then a save, and the file had a dot and a circle that belong to the view only.
TEST_P(PairBeingEntered, ShowsInTheViewButNotInTheSavedPicture) {
    const QImage white = filled(40, 30, qRgb(255, 255, 255));
    doc_.replaceBackground(white);
    doc_.entry.step = GetParam().step;
    doc_.entry.detail = GetParam().small;
    doc_.entry.lens = GetParam().big;
    const document::Outline outline{1, platform::clRed};

    QImage view = filled(40, 30, qRgb(0, 0, 255));
    platform::Canvas canvas(view);
    render::drawScene(doc_, canvas, 1.0, outline);
    EXPECT_NE(firstDifference(view, white), QString()) << "the view shows the markers";

    // Checked in memory first, so that a marker in the composition can be told from a fault in
    // writing the file.
    EXPECT_EQ(firstDifference(composeFinalPicture(withOutline(doc_, outline)), white), QString());
    SaveOptions lossless;
    // The comparison is exact, which JPEG compression would not allow.
    lossless.format = SaveFormat::Png;
    writeFinalPicture(withOutline(doc_, outline), path(QStringLiteral("final.png")), lossless);
    QImage saved(path(QStringLiteral("final.png")));
    // The PNG reader picks its own pixel format, so the picture is brought to RGB32 before it is
    // compared.
    EXPECT_EQ(firstDifference(saved.convertToFormat(QImage::Format_RGB32), white), QString());
}

// The rows follow the presses: at step 2 the small circle has a centre and radius 0, at step 3 it
// has radius 6, and at step 4 the big circle has its centre but still radius 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, PairBeingEntered,
    ::testing::Values(EntryStep{"small_centre_dot", 2, {0, {20, 15}}, {0, {0, 0}}},
                      EntryStep{"small_outline", 3, {6, {12, 15}}, {0, {0, 0}}},
                      EntryStep{"small_outline_and_big_centre", 4, {6, {12, 15}}, {0, {30, 15}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SaveFailure {
    const char* name;
    QString target;       // relative to the test folder
    bool oldFile;         // an earlier file of that name, which must survive
    bool diskFullMidway;  // writes fail past the first few kilobytes
    QSize picture;
    QString message;  // what the error starts with
};

void PrintTo(const SaveFailure& row, std::ostream* os) {
    *os << row.name;
}

class FailedSave : public PictureCommands, public ::testing::WithParamInterface<SaveFailure> {};

// A failed save used to leave a half-written file in place of the old one.
TEST_P(FailedSave, KeepsTheOldFileAndLeavesNoTemporary) {
    const SaveFailure& failure = GetParam();
    doc_.replaceBackground(noise(failure.picture.width(), failure.picture.height()));
    if (failure.oldFile) {
        writeAll(path(failure.target), "ancienne image");
    }
    // Made for every row, though only target_is_a_folder aims at it. It has to exist before the
    // listing below, or the later comparison would report it as new.
    QDir(dir_.path()).mkdir(QStringLiteral("dossier.jpg"));
    const QStringList before = entries();

    QString error;
    {
        // The limit lives only in this block, so it is gone before the checks read files again.
        std::optional<FileSizeLimit> limit;
        if (failure.diskFullMidway) {
            limit.emplace(2048);
        }
        error = errorOf([&] { save(failure.target); });
    }

    EXPECT_TRUE(error.startsWith(failure.message)) << error.toStdString();
    EXPECT_EQ(entries(), before);
    if (failure.oldFile) {
        EXPECT_EQ(readAll(path(failure.target)), QByteArray("ancienne image"));
    }
}

// The full-disk row needs a picture whose JPEG exceeds the 2048 bytes allowed, hence 400 x 300
// pixels of noise. The encoder row is 65501 pixels wide, one more than the 65500 that libjpeg
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedSave,
    ::testing::Values(SaveFailure{"folder_does_not_exist", QStringLiteral("absent/final.jpg"),
                                  false, false, QSize(64, 48),
                                  QStringLiteral("Impossible de créer le fichier")},
                      SaveFailure{"target_is_a_folder", QStringLiteral("dossier.jpg"), false, false,
                                  QSize(64, 48), QStringLiteral("Impossible de créer le fichier")},
                      SaveFailure{"disk_full_midway", QStringLiteral("final.jpg"), true, true,
                                  QSize(400, 300),
                                  QStringLiteral("Erreur d'écriture du fichier JPEG")},
                      SaveFailure{"encoder_refuses_the_picture", QStringLiteral("final.jpg"), true,
                                  false, QSize(65501, 2),
                                  QStringLiteral("L'image est trop grande pour le format JPEG")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lupora::pictures
