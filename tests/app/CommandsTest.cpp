// The window's commands driven as a user drives them: presses in the view, the picture dialog,
// and the buttons of the band, with scripted answers to every dialog.

#include "FormFixture.h"
#include "ViewEvents.h"
#include "archive/ArchiveFixtures.h"
#include "editing/PictureDialog.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/Snippet.h"
#include "platform/ErrorTexts.h"
#include "support/Pixels.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <utility>

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace lupora::testing {
namespace {

using document::Callout;
using document::Circle;
using document::Point;

// Reads the step caption from the label itself, so the tests compare what the user sees and not
// only the step number in the document.
QString caption(const ShownForm& shown) {
    return shown.form->ui.stepLabel->text();
}

// Presses are given in view pixels and stored in picture pixels, that is divided by 0.35 here. 35
// gives 100, 42 gives 120, 70 gives 200 and 84 gives 240. The radii are distances between two
// presses: 120 - 100 = 20 for the small circle and 240 - 200 = 40 for the big one.
TEST(Presses, FourPressesAtZoom35MakeAPairAndTheCaptionFollowsEach) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 35);
    pressView(*shown.form, 35, 35);
    EXPECT_EQ(shown.doc.entry.detail.centre, (Point{100, 100}));
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 2 : définition du rayon du petit cercle"));
    pressView(*shown.form, 42, 35);
    EXPECT_EQ(shown.doc.entry.detail.radius, 20);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 3 : définition du centre du grand cercle"));
    pressView(*shown.form, 70, 70);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 4 : définition du rayon du grand cercle"));
    pressView(*shown.form, 70, 84);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 1 : définition du centre du petit cercle"));
    // The pair joins the work only with the fourth press, and the entry is then back at step 1,
    // ready for the next pair.
    ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_EQ(shown.doc.work.callouts[0].detail, (Circle{20, {100, 100}}));
    EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{40, {200, 200}}));
    // The view shows the new callout: the big outline's top at view (70, 56).
    const QImage view = shown.form->ui.view->grab().toImage();
    // The top of the big circle is at picture Y 200 - 40 = 160, and 160 x 0.35 = 56.
    EXPECT_EQ(view.pixel(70, 56), qRgb(255, 0, 0));
}

// At zoom 40 a view pixel is 2.5 picture pixels, so odd view positions fall exactly on a half.
// View X 1 is 2.5 and becomes 2; view X 3 is 7.5 and becomes 8. The radius is then 8 - 2 = 6,
// where rounding halves up would give 3 and 8, a radius of 5.
TEST(Presses, AtZoom40HalvesRoundToEven) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 40);
    pressView(*shown.form, 1, 0);
    EXPECT_EQ(shown.doc.entry.detail.centre, (Point{2, 0}));
    pressView(*shown.form, 3, 0);
    EXPECT_EQ(shown.doc.entry.detail.radius, 6) << "view X 3 is picture X 8";
}

TEST(Presses, BackspaceTakesBackOneStepAndEscapeAbandonsThePair) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 35);
    // Composed before the first press, as the reference for what the picture must be once the pair
    // has been abandoned.
    const QImage untouched = pictures::composeFinalPicture(shown.doc.work);
    pressView(*shown.form, 35, 35);
    pressView(*shown.form, 42, 35);
    pressView(*shown.form, 70, 70);
    // Three presses led to step 4, so the first Backspace gives up the big centre and the second
    // gives up the small radius, which goes back to 0. The small centre is kept.
    QTest::keyClick(shown.form.get(), Qt::Key_Backspace);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 3 : définition du centre du grand cercle"));
    QTest::keyClick(shown.form.get(), Qt::Key_Backspace);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 2 : définition du rayon du petit cercle"));
    EXPECT_EQ(shown.doc.entry.detail.radius, 0);
    // View X 49 is picture X 140, and 140 - 100 = 40: the new radius is measured from the centre
    // that survived the two Backspaces.
    pressView(*shown.form, 49, 35);
    EXPECT_EQ(shown.doc.entry.detail.radius, 40) << "the radius is defined again";
    QTest::keyClick(shown.form.get(), Qt::Key_Escape);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 1 : définition du centre du petit cercle"));
    EXPECT_EQ(firstDifference(pictures::composeFinalPicture(shown.doc.work), untouched), QString())
        << "nothing of the abandoned pair is left";
    // The same four presses as in the first test must give the same pair, which shows that Escape
    // left no half-entered value behind to shift the next entry.
    for (const auto& [x, y] : {std::pair{35, 35}, {42, 35}, {70, 70}, {70, 84}}) {
        pressView(*shown.form, x, y);
    }
    ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_EQ(shown.doc.work.callouts[0].detail, (Circle{20, {100, 100}}));
    EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{40, {200, 200}}));
}

// The window reacts to Backspace during an entry, but a field with the focus must get the key
// first. Without that, correcting a pen width would silently take back a step of the pair.
TEST(Presses, BackspaceInThePenWidthFieldEditsTheFieldNotTheEntry) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 35);
    pressView(*shown.form, 35, 35);
    shown.form->ui.penWidthField->setValue(12);
    shown.form->ui.penWidthField->setFocus();
    // End puts the cursor behind the last digit, so Backspace turns 12 into 1 whatever the cursor
    // position or selection was.
    QTest::keyClick(shown.form->ui.penWidthField, Qt::Key_End);
    QTest::keyClick(shown.form->ui.penWidthField, Qt::Key_Backspace);
    EXPECT_EQ(shown.form->ui.penWidthField->text(), "1");
    // One press was made, so the entry is at step 2 and has to stay there.
    EXPECT_EQ(shown.doc.entry.step, 2);
}

// The circle being defined used to appear only once pressed: it now follows the pointer, in the
// view only.
TEST(Presses, TheCircleBeingDefinedFollowsThePointerInTheViewOnly) {
    ShownForm shown;
    // At zoom 100 view and picture coordinates are the same, and on a plain white picture a red
    // pixel can only come from an outline.
    shown.openPicture(filled(400, 300, qRgb(255, 255, 255)), 100);
    pressView(*shown.form, 100, 100);
    // Both references are taken after the first press, so that later differences come from the
    // pointer's movement and not from the press.
    const QImage final = pictures::composeFinalPicture(shown.doc.work);
    const QImage before = shown.form->ui.view->grab().toImage();

    moveOverView(*shown.form, 130, 100);  // a small radius of 30
    const QImage small = shown.form->ui.view->grab().toImage();
    EXPECT_EQ(small.pixel(130, 100), qRgb(255, 0, 0)) << "on the circle through the pointer";
    EXPECT_EQ(small.pixel(100, 70), qRgb(255, 0, 0));
    // This point is 25 from the centre, 5 inside the radius of 30. It shows that just an outline
    // is drawn, without a fill.
    EXPECT_EQ(small.pixel(100, 75), before.pixel(100, 75)) << "inside the circle";
    EXPECT_EQ(firstDifference(pictures::composeFinalPicture(shown.doc.work), final), QString())
        << "nothing of it in the saved picture";

    pressView(*shown.form, 130, 100);
    // Third press, the big centre. The pointer then moves 60 down, so the outline passes through
    // (250, 160) and, on its left side, through (250 - 60, 100) = (190, 100).
    pressView(*shown.form, 250, 100);
    moveOverView(*shown.form, 250, 160);  // a big radius of 60
    const QImage big = shown.form->ui.view->grab().toImage();
    EXPECT_EQ(big.pixel(250, 160), qRgb(255, 0, 0)) << "on the big circle through the pointer";
    EXPECT_EQ(big.pixel(190, 100), qRgb(255, 0, 0));

    // The leave event is sent by hand because no real pointer is over the view. Handling the
    // pending events lets the view repaint before it is grabbed.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(shown.form->ui.view, &leave);
    QApplication::processEvents();
    const QImage gone = shown.form->ui.view->grab().toImage();
    EXPECT_EQ(gone.pixel(250, 160), qRgb(255, 255, 255)) << "gone with the pointer";
    // The fourth press never came, so following the pointer must not have added a pair.
    EXPECT_EQ(shown.doc.work.callouts.size(), 0u);
}

// Without a picture a press has nothing to refer to: the step stays at 0 and the caption keeps its
// form without a number.
TEST(Presses, NoPictureYetLeavesTheCaptionAlone) {
    ShownForm shown;
    pressView(*shown.form, 10, 10);
    EXPECT_EQ(shown.doc.entry.step, 0);
    EXPECT_EQ(caption(shown), "Etape :");
}

// Two pairs that both contain picture (50, 50); the second has its own picture.
void twoOverlappingPairs(ShownForm& shown) {
    // The pairs are written straight into the work, without presses, and at zoom 100 a press uses
    // picture coordinates. A press at (50, 50) hits the first pair at the centre of its small
    // circle. It hits the second in its big circle, as (60, 60) is about 14 away and the radius is
    // 40.
    shown.openPicture(positionCoded(400, 300), 100);
    Callout first;
    first.detail = {10, {50, 50}};
    first.lens = {30, {200, 50}};
    Callout second;
    second.detail = {5, {300, 250}};
    second.lens = {40, {60, 60}};
    // The 8 x 8 picture also serves as a mark: the tests recognise the second pair by its width of
    // 8.
    second.picture = positionCoded(8, 8);
    shown.doc.work.callouts = {first, second};
}

TEST(Presses, DeletionRemovesTheFirstPairHitOnOkAndNothingOnAnnuler) {
    ShownForm shown;
    twoOverlappingPairs(shown);
    // Index 1 makes a press delete; index 2, used further down, makes it open the picture dialog.
    // The answers must be queued before the press, since the question is asked while the press is
    // being handled.
    shown.form->ui.actionGroup->setIndex(1);
    shown.dialogs.queueConfirm(false);
    pressView(*shown.form, 50, 50);
    EXPECT_EQ(shown.doc.work.callouts.size(), 2u);
    EXPECT_EQ(shown.dialogs.questions, QStringList{"Supprimer ces cercles ?"});
    shown.dialogs.queueConfirm(true);
    pressView(*shown.form, 50, 50);
    // One pair goes for one confirmed press, although both pairs contain the point. The first in
    // list order is the one taken.
    ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_EQ(shown.doc.work.callouts[0].picture.width(), 8)
        << "the second pair stays, picture and all";
    // Two presses, two questions: after the confirmed deletion the remaining pair, which is also
    // under the pointer, isn't offered in the same press.
    EXPECT_EQ(shown.dialogs.questions.size(), 2);
}

TEST(Presses, ThePairOfferedForDeletionHasAHaloWhileTheQuestionIsUp) {
    ShownForm shown;
    twoOverlappingPairs(shown);
    shown.form->ui.actionGroup->setIndex(1);
    // Grabbed after the switch to deletion, so the halo is the only expected difference between
    // this image and the one taken during the question.
    const QImage before = shown.form->ui.view->grab().toImage();
    QImage asked;
    // Runs while the question is up, inside the handling of the press. That is the only moment the
    // halo can be seen, since it has gone by the time pressView returns.
    shown.dialogs.whileAsked = [&] { asked = shown.form->ui.view->grab().toImage(); };
    shown.dialogs.queueConfirm(false);
    pressView(*shown.form, 50, 50);

    // Also catches the case where the callback never ran: asked would then be a null image with an
    // empty size.
    ASSERT_EQ(asked.size(), before.size());
    // Just outside the first pair's small outline (radius 10 around (50, 50)) and on the line to
    // its big circle: the halo. Around the second pair's small circle: nothing changed.
    EXPECT_NE(asked.pixel(62, 50), before.pixel(62, 50));
    EXPECT_NE(asked.pixel(130, 52), before.pixel(130, 52));
    // A square of 20 x 20 around (300, 250), the second pair's small circle. It must be the same
    // pixel for pixel, as only the pair about to be deleted is marked.
    EXPECT_EQ(asked.copy(290, 240, 20, 20), before.copy(290, 240, 20, 20));
    EXPECT_EQ(firstDifference(shown.form->ui.view->grab().toImage(), before), QString())
        << "the halo goes with the question";
    EXPECT_EQ(shown.doc.work.callouts.size(), 2u);
}

// Unlike deletion, which stops at the first pair hit, this action goes through all the pairs under
// the pointer, one dialog after the other.
TEST(Presses, APictureDialogForEachPairHitInListOrder) {
    ShownForm shown;
    twoOverlappingPairs(shown);
    shown.form->ui.actionGroup->setIndex(2);
    std::vector<int> shownFor;
    std::vector<bool> ticked;
    // Called for each dialog in turn. It notes what the dialog shows before closing it, so the two
    // vectors record both the order and the initial state of the check box.
    shown.dialogs.answerEveryPicture = [&](editing::PictureDialog& d) {
        shownFor.push_back(d.calloutIndex());
        ticked.push_back(d.ownPictureBox->isChecked());
        d.cancelButton->click();
    };
    pressView(*shown.form, 50, 50);
    EXPECT_EQ(shownFor, (std::vector<int>{0, 1}));
    // The box starts ticked for a pair that has its own picture and unticked for one that shows
    // its magnified detail.
    EXPECT_EQ(ticked, (std::vector<bool>{false, true}));
    EXPECT_EQ(shown.doc.work.callouts[1].picture.width(), 8) << "Annuler changes nothing";
}

// One row of the table: the size of the file chosen, whether the box is ticked on OK, and the side
// of the square the pair should then hold.
struct CutCase {
    const char* name;
    int width, height;
    bool keepTicked;
    int expectedSide;  // 0: the pair shows its magnified detail again
};

// GoogleTest finds this by its name and argument type and uses it when it prints a parameter, in
// place of a dump of the struct's bytes.
void PrintTo(const CutCase& row, std::ostream* os) {
    *os << row.name;
}

// Needs no set-up of its own: it only ties the test body to the rows listed in the instantiation
// below.
class PictureThroughTheWindow : public ::testing::TestWithParam<CutCase> {};

// The file chosen becomes a square with the length of its shorter side, provided the box is ticked
// on OK. For example 48 x 30 gives 30 x 30 and 20 x 35 gives 20 x 20. Unticked, the choice is
// dropped and the pair ends with no picture at all, even though it had one of 8 x 8 before.
TEST_P(PictureThroughTheWindow, BrowseAndOkDecideByTheCheckBox) {
    const CutCase& c = GetParam();
    QTemporaryDir folder;
    QImage picture(c.width, c.height, QImage::Format_RGB32);
    picture.fill(qRgb(30, 90, 200));
    const QString path = folder.filePath("chosen.jpg");
    ASSERT_TRUE(picture.save(path, "JPEG", 95));

    ShownForm shown;
    twoOverlappingPairs(shown);
    shown.form->ui.actionGroup->setIndex(2);
    shown.dialogs.queueFile(path);
    shown.dialogs.answerEveryPicture = [&](editing::PictureDialog& d) {
        // The press hits both pairs and so opens two dialogs. The first is cancelled, which leaves
        // the queued file for the second.
        if (d.calloutIndex() != 1) {
            d.cancelButton->click();
            return;
        }
        d.browseButton->click();
        // Set after browsing and just before OK, so the state of the box at the moment of OK is
        // the one that counts, whatever browsing did to it.
        d.ownPictureBox->setChecked(c.keepTicked);
        d.okButton->click();
    };
    pressView(*shown.form, 50, 50);
    // Any error box would explain a wrong size, so its text is put in the failure message.
    EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(shown.doc.work.callouts[1].picture.size(), QSize(c.expectedSide, c.expectedSide));
    EXPECT_EQ(shown.doc.work.callouts[0].picture.width(), 0);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores. A new row must keep to that and have a name of its own.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureThroughTheWindow,
    ::testing::Values(CutCase{"landscape", 48, 30, true, 30}, CutCase{"portrait", 20, 35, true, 20},
                      CutCase{"square", 24, 24, true, 24},
                      CutCase{"unticked_gives_back_the_detail", 48, 30, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives each test a window and a temporary folder of its own, with helpers to put photos there and
// to start a pair. Dialog answers are queued before the click that needs them and are used up in
// order.
class Commands : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The commands keep scratch files under this base. Moving it into the temporary folder
        // keeps tests apart from each other and from a real run, and it has to happen before a
        // command is used.
        shown.form->commands().scratchFolderBase = folder.filePath("program");
        QDir().mkpath(shown.form->commands().scratchFolderBase);
    }

    QString photo(const char* name, int width, int height) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // EXPECT and not ASSERT, because a fatal check can't be used in a function that returns a
        // value. The path is returned even if saving failed.
        EXPECT_TRUE(positionCoded(width, height).save(path, "JPEG", 95));
        return path;
    }

    // A photo opened and a pair begun: its small circle placed, its big centre asked for.
    void beginAPairOnAPhoto() {
        shown.dialogs.queueFile(photo("photo.jpg", 200, 100));
        shown.form->ui.openButton->click();
        pressView(*shown.form, 50, 30);
        pressView(*shown.form, 60, 30);
        // A fatal check in a helper only leaves the helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(shown.form->ui.stepLabel->text(),
                  QString::fromUtf8("Etape 3 : définition du centre du grand cercle"));
    }

    // Declared before the window so that it is destroyed after it: the folder is still there while
    // the window closes down.
    QTemporaryDir folder;
    ShownForm shown;
};

TEST_F(Commands, OpeningAPictureSizesTheViewAndAFailedOpenKeepsTheWork) {
    shown.dialogs.queueFile(photo("photo.jpg", 200, 100));
    shown.form->ui.openButton->click();
    EXPECT_EQ(shown.doc.work.background.width(), 200);
    EXPECT_EQ(shown.doc.entry.step, 1);
    // 200 x 0.35 = 70.
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), 70) << "zoom 35";
    // Two empty pairs are enough to make this a work that could be lost. That brings up the
    // question answered at the next open.
    shown.doc.work.callouts.resize(2);

    QFile text(folder.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name ends in .jpg but the content is text, so the open can fail only once the file is
    // being read, after both dialogs have been answered.
    text.write("not a picture");
    text.close();
    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    shown.dialogs.queueFile(text.fileName());
    shown.form->ui.openButton->click();
    EXPECT_EQ(shown.dialogs.errors, QStringList{platform::texts::unknownPictureFormat()});
    // The old pairs and the old photo must both survive: the work may be replaced only after the
    // new picture has been read.
    EXPECT_EQ(shown.doc.work.callouts.size(), 2u);
    EXPECT_EQ(shown.doc.work.background.width(), 200);
}

TEST_F(Commands, ACancelledOpenKeepsTheWork) {
    shown.dialogs.queueFile(photo("photo.jpg", 200, 100));
    shown.form->ui.openButton->click();
    shown.doc.work.callouts.resize(2);
    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    // An answer of nullopt stands for a file dialog that was cancelled.
    shown.dialogs.queueFile(std::nullopt);
    shown.form->ui.openButton->click();
    EXPECT_EQ(shown.doc.work.callouts.size(), 2u);
    // Two opens, two dialogs, both with the same filter. The constructor used here makes a list of
    // two equal strings.
    EXPECT_EQ(shown.dialogs.openDialogs, QStringList(2, pictures::openPictureFilter()));
    EXPECT_TRUE(shown.dialogs.messages.isEmpty());
    EXPECT_TRUE(shown.dialogs.errors.isEmpty());
}

TEST_F(Commands, SavingWritesTheComposedPictureAndSaysSo) {
    // The first click comes with no picture open and must end at the message. A later check counts
    // a single save dialog, the one of the second click.
    shown.form->ui.saveButton->click();
    EXPECT_EQ(shown.dialogs.messages,
              QStringList{QString::fromUtf8("Erreur ! Pas d'image à enregistrer !")});
    EXPECT_TRUE(shown.dialogs.saveDialogs.isEmpty()) << "no name is asked for nothing";
    shown.dialogs.queueFile(photo("photo.jpg", 120, 80));
    shown.form->ui.openButton->click();
    const QString out = folder.filePath("resultat.jpg");
    shown.dialogs.queueFile(out);
    shown.form->ui.saveButton->click();
    EXPECT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Enregistré !"));
    // The result has the size of the photo, 120 x 80, and not that of the view at zoom 35.
    EXPECT_EQ(QImage(out).size(), QSize(120, 80));
    // The proposal is built from the photo's name, with -loupes before the extension, and lies in
    // the photo's folder.
    EXPECT_EQ(shown.dialogs.proposed.last(), folder.filePath("photo-loupes.jpg"));
    EXPECT_EQ(
        shown.dialogs.saveDialogs,
        QStringList{QString::fromUtf8("Image JPEG|*.jpg|Image PNG|*.png|Image WebP|*.webp|Image "
                                      "WebP sans perte|*.webp|Image TIFF|*.tif|Document SVG|*.svg|"
                                      "Document PDF|*.pdf")});
}

// "Copier pour LaTeX/Typst" (Ctrl+Alt+C) puts the core's TikZ snippet on the clipboard as text
// and says so; a work it cannot write says what to do and leaves the clipboard alone.
TEST_F(Commands, CopyForLatexPutsTheSnippetOnTheClipboardAndSaysSo) {
    // Goes through the keyboard shortcut, so the test also covers the link from the keys to the
    // command.
    const auto copy = [&] {
        QTest::keyClick(shown.form.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    };
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText(QStringLiteral("before"));
    copy();
    EXPECT_EQ(shown.dialogs.messages, QStringList{messages::nothingToSave()});
    shown.dialogs.queueFile(photo("photo.jpg", 200, 100));
    shown.form->ui.openButton->click();
    // A small circle of radius 8 and a big one of radius 24, a magnification of 3. It is added
    // directly to the work, which therefore counts as not exported when the next photo is opened.
    shown.doc.work.callouts.push_back(Callout{{8, {40, 30}}, {24, {140, 50}}, {}});
    copy();
    const pictures::SnippetPhoto named =
        pictures::snippetPhoto(shown.doc.work, pictures::SnippetKind::Tikz, {});
    EXPECT_EQ(named.name, QStringLiteral("photo.jpg"));
    // The expected text comes from the same functions the command relies on. What is tested is
    // that the command passes them the right work, photo name and connector, not the TikZ text
    // itself.
    EXPECT_EQ(clipboard.text(),
              QString::fromUtf8(pictures::snippetText(shown.doc.work, pictures::SnippetKind::Tikz,
                                                      named, render::Connector::Line)));
    EXPECT_EQ(shown.dialogs.messages.last(),
              QString::fromUtf8("Copié pour LaTeX ! Le fragment TikZ inclut la photo "
                                "« photo.jpg » : placez-la dans le dossier du document, qui "
                                "charge \\usepackage{tikz}."));
    // Put back on purpose: the snippet from the first copy would otherwise hide whether the failed
    // copy touched the clipboard.
    clipboard.setText(QStringLiteral("before"));
    // The space in the name is what makes the snippet impossible to write.
    shown.dialogs.queueFile(photo("ma photo.jpg", 200, 100));
    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    shown.form->ui.openButton->click();
    copy();
    ASSERT_FALSE(shown.dialogs.errors.isEmpty());
    EXPECT_TRUE(shown.dialogs.errors.last().startsWith(
        QString::fromUtf8("LaTeX ne lit pas le nom « ma photo.jpg » : renommez la photo")));
    EXPECT_EQ(clipboard.text(), QStringLiteral("before"));
}

// Replacing a file asks first (it used to be replaced without a word, and a slip of the mouse
// could take the photo itself); Annuler keeps it.
TEST_F(Commands, ASecondSaveProposesTheLastNameAsksBeforeReplacingAndACancelSaysNothing) {
    shown.dialogs.queueFile(photo("photo.jpg", 120, 80));
    shown.form->ui.openButton->click();
    const QString out = folder.filePath("un.jpg");
    // Bytes that are no picture, so it is easy to tell whether the file was replaced: either this
    // text is still there or a 120 x 80 image is.
    writeBytes(out, "ancien contenu");
    shown.dialogs.queueFile(out);
    shown.dialogs.queueConfirm(false);
    shown.form->ui.saveButton->click();
    EXPECT_EQ(readBytes(out), "ancien contenu");
    EXPECT_TRUE(shown.dialogs.messages.isEmpty());
    shown.dialogs.queueFile(out);
    shown.dialogs.queueConfirm(true);
    shown.form->ui.saveButton->click();
    shown.dialogs.queueFile(std::nullopt);
    shown.form->ui.saveButton->click();
    // The first entry belongs to the open dialog and is skipped. The second save already proposes
    // un.jpg although replacing it was refused the first time, so the name chosen is remembered
    // even when nothing is written.
    EXPECT_EQ(shown.dialogs.proposed.mid(1),
              (QStringList{folder.filePath("photo-loupes.jpg"), out, out}))
        << "after the open dialog's";
    EXPECT_EQ(shown.dialogs.messages, QStringList{QString::fromUtf8("Enregistré !")});
    const QString asked =
        QString::fromUtf8("Le fichier \"%1\" existe déjà.\rVoulez-vous le remplacer ?").arg(out);
    // Three saves but two questions: the cancelled dialog gave no name, so there was nothing to
    // replace.
    EXPECT_EQ(shown.dialogs.questions, (QStringList{asked, asked}));
    EXPECT_EQ(QImage(out).size(), QSize(120, 80));
}

// The name proposed follows each photo opened and keeps the type of the last save; it is put
// beside the photo until a final picture has been saved, then where the last one was.
TEST_F(Commands, TheSaveProposesThePhotosNameWithLoupesAdded) {
    shown.dialogs.queueFile(photo("IMG_0042.JPG", 60, 40));
    shown.form->ui.openButton->click();
    // A cancelled save must not influence the next proposal, which is why entries 1 and 2 below
    // are equal.
    shown.dialogs.queueFile(std::nullopt);
    shown.form->ui.saveButton->click();
    QDir().mkpath(folder.filePath("finales"));
    const QString png = folder.filePath("finales/choisi.png");
    shown.dialogs.queueFile(png);
    shown.form->ui.saveButton->click();
    shown.dialogs.queueFile(photo("vue.du.port.jpeg", 60, 40));
    shown.form->ui.openButton->click();
    shown.dialogs.queueFile(std::nullopt);
    shown.form->ui.saveButton->click();
    const QStringList& proposed = shown.dialogs.proposed;  // open, save, save, open, save
    // Must hold before entry 4 is read. The list mixes open and save dialogs in the order they
    // came up.
    ASSERT_EQ(proposed.size(), 5);
    // Only the last extension is taken off, so vue.du.port.jpeg keeps its inner dots. The new name
    // takes .png and the folder finales from the save before it, while IMG_0042.JPG, opened before
    // a final picture had been saved, gives .jpg beside the photo.
    EXPECT_EQ(
        (QStringList{proposed[1], proposed[2], proposed[4]}),
        (QStringList{folder.filePath("IMG_0042-loupes.jpg"), folder.filePath("IMG_0042-loupes.jpg"),
                     QDir(folder.filePath("finales")).filePath("vue.du.port-loupes.png")}));
    EXPECT_FALSE(QImage(png).isNull());
}

// Pictures, archives and final pictures each have a folder of their own to start in, so an export
// doesn't move the place where the next photo is looked for.
TEST_F(Commands, EachKindOfFileDialogStartsWhereItsKindWasLastChosen) {
    QDir().mkpath(folder.filePath("photos"));
    QDir().mkpath(folder.filePath("travaux"));
    const QString picture = folder.filePath("photos/vue.jpg");
    ASSERT_TRUE(positionCoded(30, 20).save(picture, "JPEG", 95));
    shown.dialogs.queueFile(picture);
    shown.form->ui.openButton->click();
    shown.dialogs.queueFile(folder.filePath("travaux/a.lup"));
    shown.form->ui.exportButton->click();

    // Another window, as in the next run: the proposed names are in the folders last used.
    ShownForm next;
    next.form->commands().scratchFolderBase = shown.form->commands().scratchFolderBase;
    // Set without a file, so there is no photo name to build a proposal from and the save falls
    // back to resultat.jpg. No final picture has been saved either, so that name comes without a
    // folder.
    next.doc.replaceBackground(positionCoded(20, 10));
    next.dialogs.queueFile(std::nullopt);
    next.form->ui.exportButton->click();
    next.dialogs.queueFile(std::nullopt);
    next.form->ui.importButton->click();
    next.dialogs.queueFile(std::nullopt);
    next.form->ui.saveButton->click();
    // Export and import share the folder of the last archive, travaux, which this window never
    // used itself: it was chosen in the first window.
    EXPECT_EQ(next.dialogs.proposed,
              (QStringList{QDir(folder.filePath("travaux")).filePath("export"),
                           QDir(folder.filePath("travaux")).filePath("export.lup"),
                           QStringLiteral("resultat.jpg")}));
}

TEST_F(Commands, AFailedSaveIsReportedAndSaysNothingElse) {
    shown.dialogs.queueFile(photo("photo.jpg", 120, 80));
    shown.form->ui.openButton->click();
    // A folder with the chosen name makes it impossible to create the file, which gives a reliable
    // failure without changing permissions.
    QDir(folder.path()).mkdir(QStringLiteral("dossier.jpg"));
    shown.dialogs.queueFile(folder.filePath("dossier.jpg"));
    shown.form->ui.saveButton->click();
    ASSERT_EQ(shown.dialogs.errors.size(), 1);
    EXPECT_TRUE(
        shown.dialogs.errors[0].startsWith(QString::fromUtf8("Impossible de créer le fichier")))
        << shown.dialogs.errors[0].toStdString();
    // No "Enregistré !" may follow the error: the message depends on the write having succeeded.
    EXPECT_TRUE(shown.dialogs.messages.isEmpty());
}

TEST_F(Commands, ACancelledExportSaysNothingButKeepsItsFirstCopy) {
    shown.doc.replaceBackground(positionCoded(20, 10));
    shown.dialogs.queueFile(std::nullopt);
    shown.form->ui.exportButton->click();
    EXPECT_EQ(shown.dialogs.proposed, QStringList{QStringLiteral("export")});
    EXPECT_TRUE(shown.dialogs.messages.isEmpty());
    // The archive is first written to the scratch folder and the name is asked for afterwards, so
    // a cancel leaves this copy behind.
    EXPECT_TRUE(QFileInfo::exists(shown.form->commands().scratchFolderBase + "/export.lup"));
    // The button has to be usable again after a cancel, not only after a completed export.
    EXPECT_TRUE(shown.form->ui.exportButton->isEnabled());
}

TEST_F(Commands, AFailedExportSaysWhyOnOneBoxAndLeavesWhatIsThere) {
    shown.doc.replaceBackground(positionCoded(20, 10));
    QDir().mkpath(folder.filePath("dossier"));
    // The file inside shows that a failed export doesn't empty or replace the folder that stands
    // in its way.
    writeBytes(folder.filePath("dossier/keep.txt"), "keep");
    shown.dialogs.queueFile(folder.filePath("dossier"));
    shown.form->ui.exportButton->click();
    ASSERT_EQ(shown.dialogs.messages.size(), 1);
    EXPECT_TRUE(
        shown.dialogs.messages[0].startsWith(QString::fromUtf8("Erreur à l'export !\r") +
                                             QString::fromUtf8("Impossible de créer le fichier")))
        << shown.dialogs.messages[0].toStdString();
    // The reason is joined to the heading with a carriage return, and no line feed may slip in
    // from the error text.
    EXPECT_FALSE(shown.dialogs.messages[0].contains(u'\n'));
    EXPECT_EQ(readBytes(folder.filePath("dossier/keep.txt")), "keep");
}

// Found by a long random session: an archive made from a work without a picture gives a view
// of no pixel, which is never painted; the step caption still had to follow the import.
TEST_F(Commands, ImportingAWorkWithoutAPictureSetsTheStepCaptionAsTheViewCannotPaint) {
    // A second window makes the archive, so the one under test starts its import with a photo open
    // and a pair at step 3.
    ShownForm empty;
    empty.form->commands().scratchFolderBase = folder.filePath("empty");
    QDir().mkpath(empty.form->commands().scratchFolderBase);
    const QString archive = folder.filePath("sans-image.lup");
    empty.dialogs.queueFile(archive);
    empty.form->ui.exportButton->click();
    ASSERT_EQ(empty.dialogs.messages, QStringList{QString::fromUtf8("Exporté !")});

    // The unfinished pair isn't part of the work's callouts yet, so the import below goes through
    // with no answer queued for a question about exporting.
    ASSERT_NO_FATAL_FAILURE(beginAPairOnAPhoto());
    shown.dialogs.queueFile(archive);
    shown.form->ui.importButton->click();
    // A width of 0 confirms that the import replaced the photo. The step must start again at 1,
    // since the half-entered pair belonged to the picture that has gone.
    EXPECT_EQ(shown.doc.work.background.width(), 0);
    EXPECT_EQ(shown.form->ui.stepLabel->text(),
              QString::fromUtf8("Etape 1 : définition du centre du petit cercle"))
        << "step " << shown.doc.entry.step;
}

// Undoing the open of the only photo leaves no picture: the caption is the one of a window
// without a picture again, not the step of the pair that was being entered.
TEST_F(Commands, UndoingTheOpenOfTheOnlyPhotoGivesBackTheCaptionOfNoPicture) {
    ASSERT_NO_FATAL_FAILURE(beginAPairOnAPhoto());
    // Undo takes back the open itself, and the pair begun on that photo goes with it.
    shown.form->undo();
    EXPECT_TRUE(shown.doc.work.background.isNull());
    EXPECT_EQ(shown.form->ui.stepLabel->text(), QStringLiteral("Etape :"));
    shown.form->redo();
    // Lets pending events, such as the repaint of the restored picture, run before the caption is
    // read. The redo brings back the photo but not the unfinished pair, hence step 1 and not 3.
    QApplication::processEvents();
    EXPECT_EQ(shown.form->ui.stepLabel->text(),
              QString::fromUtf8("Etape 1 : définition du centre du petit cercle"));
}

TEST_F(Commands, ACancelledImportChangesNothingNotEvenTheScratchFolder) {
    const QString scratch = shown.form->commands().scratchFolderBase + "/export";
    QDir().mkpath(scratch);
    // Serves as a marker: reading its bytes back shows that the folder was neither cleared nor
    // written to.
    writeBytes(scratch + "/old.txt", "old");
    shown.doc = sampleDocument();
    shown.dialogs.queueFile(std::nullopt);
    shown.form->ui.importButton->click();
    EXPECT_TRUE(shown.dialogs.messages.isEmpty());
    // The helper describes the first difference in words, so an empty string means the two
    // documents are equal.
    EXPECT_EQ(documentDifference(shown.doc, sampleDocument()), QString());
    EXPECT_EQ(readBytes(scratch + "/old.txt"), "old");
}

TEST_F(Commands, AFailedImportSaysWhyAndKeepsTheWork) {
    std::vector<ZipEntry> entries = exportedEntries();
    // The name climbs out of the folder with "../". One such entry makes the import refuse the
    // whole archive, although the entries before it are good.
    entries.push_back({"../evil.txt", "evil"});
    writeZip(folder.filePath("hostile.lup"), entries);
    shown.doc = sampleDocument();
    shown.form->ui.penWidthField->setValue(4);
    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    shown.dialogs.queueFile(folder.filePath("hostile.lup"));
    shown.form->ui.importButton->click();
    EXPECT_EQ(shown.dialogs.messages,
              QStringList{QString::fromUtf8("Erreur à l'import !\r") +
                          platform::texts::entryNameRefused("../evil.txt")});
    EXPECT_EQ(documentDifference(shown.doc, sampleDocument()), QString());
    // The pen width lives in a field of the window as well, and a failed import must leave that
    // alone too, not just the document.
    EXPECT_EQ(shown.form->ui.penWidthField->value(), 4);
    EXPECT_TRUE(shown.form->ui.importButton->isEnabled());
}

TEST_F(Commands, BadPairLinesAreToldOneByOneBeforeTheImportIsDone) {
    std::vector<ZipEntry> entries = exportedEntries();
    // The first line describes a pair properly; the second has neither numbers nor the bar between
    // the two circles.
    entries[1].data = "2/3/4|5/15/6\r\nabc\r\n";
    writeZip(folder.filePath("lines.lup"), entries);
    shown.dialogs.queueFile(folder.filePath("lines.lup"));
    shown.form->ui.importButton->click();
    const QString prefix = QString::fromUtf8("Erreur à l'import :\r");
    // The bad line is reported twice, once because "abc" isn't a number and once because the part
    // after the bar, index 1, doesn't exist. Both come before "Importé !", as a bad line doesn't
    // stop the import.
    EXPECT_EQ(shown.dialogs.messages,
              QStringList({prefix + platform::texts::notAnInteger("abc"),
                           prefix + platform::texts::listIndexOutOfBounds(1),
                           QString::fromUtf8("Importé !")}));
    EXPECT_EQ(shown.doc.work.callouts.size(), 2u) << "a bad line still adds a pair";
}

// A round trip through an archive. The colour 0x00123456 is chosen because it has no named entry,
// so the import must also restore the list's extra entry.
TEST_F(Commands, ExportThenImportBringsBackPairsPenWidthAndAnUnlistedColour) {
    shown.dialogs.queueFile(photo("photo.jpg", 120, 80));
    shown.form->ui.openButton->click();
    Callout pair;
    pair.detail = {5, {20, 20}};
    pair.lens = {15, {80, 50}};
    pair.picture = positionCoded(6, 6);
    shown.doc.work.callouts = {pair};
    shown.form->ui.penWidthField->setValue(7);
    shown.form->ui.colourList->setColour(0x00123456);
    const QString archivePath = folder.filePath("work.lup");
    shown.dialogs.queueFile(archivePath);
    shown.form->ui.exportButton->click();
    ASSERT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Exporté !"))
        << shown.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(shown.form->ui.exportButton->isEnabled());

    // No answer is queued for this open: the work has just been exported, so nothing would be
    // lost. The photo, pen width and colour are then all changed, so the values checked at the end
    // can only come from the archive.
    shown.dialogs.queueFile(photo("other.jpg", 50, 40));
    shown.form->ui.openButton->click();
    shown.form->ui.penWidthField->setValue(1);
    shown.form->ui.colourList->setColour(platform::clRed);
    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    shown.dialogs.queueFile(archivePath);
    shown.form->ui.importButton->click();
    ASSERT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Importé !"))
        << shown.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(shown.form->ui.importButton->isEnabled());
    EXPECT_EQ(shown.doc.work.background.width(), 120);
    ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{15, {80, 50}}));
    EXPECT_EQ(shown.doc.work.callouts[0].picture.size(), QSize(6, 6));
    EXPECT_EQ(shown.form->ui.penWidthField->value(), 7);
    EXPECT_EQ(shown.form->ui.colourList->colour(), 0x00123456u);
    EXPECT_EQ(shown.form->ui.colourList->currentText(), "$00123456");
    // 120 x 0.35 = 42. The photo opened in between was 50 wide, so a view that hadn't followed the
    // import would show up here.
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), 42) << "the view sized to the imported picture";
}

// "Callout FILE" and a file dropped on the window used to be ignored.
TEST_F(Commands, AFileHandedOverOpensAPictureOrImportsAnArchive) {
    shown.form->openGiven(photo("photo.jpg", 120, 80));
    EXPECT_EQ(shown.doc.work.background.width(), 120);
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), 42) << "the view sized at zoom 35";

    shown.doc.work.callouts.resize(1);
    // The upper-case extension is deliberate: openGiven must recognise an archive whatever the
    // case of its ending, and the export must keep the name as chosen.
    shown.dialogs.queueFile(folder.filePath("travail.LUP"));
    shown.form->ui.exportButton->click();
    shown.form->openGiven(photo("other.jpg", 50, 40));
    ASSERT_EQ(shown.doc.work.background.width(), 50);
    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    shown.form->openGiven(folder.filePath("travail.LUP"));
    EXPECT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Importé !"));
    // Back from 50 to 120, which shows that the file was taken as an archive and its work
    // restored.
    EXPECT_EQ(shown.doc.work.background.width(), 120);
    EXPECT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_TRUE(shown.form->ui.importButton->isEnabled());

    writeBytes(folder.filePath("notes.jpg"), "not a picture");
    shown.form->openGiven(folder.filePath("notes.jpg"));
    EXPECT_EQ(shown.dialogs.errors, QStringList{platform::texts::unknownPictureFormat()});
    EXPECT_EQ(shown.doc.work.background.width(), 120) << "the work kept";
    // The path is already known when a file is handed over, so no open dialog may come up, whether
    // the file can be read or not.
    EXPECT_TRUE(shown.dialogs.openDialogs.isEmpty()) << "no dialog asked";
}

// A photo cut short opens with what it holds, and a box says that rows are missing; a whole
// photo opens without a word.
TEST_F(Commands, APhotoCutShortOpensAndTheWindowSaysRowsAreMissing) {
    const QString whole = photo("whole.jpg", 160, 120);
    shown.dialogs.queueFile(whole);
    shown.form->ui.openButton->click();
    EXPECT_TRUE(shown.dialogs.messages.isEmpty()) << shown.dialogs.messages.join('|').toStdString();

    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString cut = folder.filePath("cut.jpg");
    // Half of the bytes: the header with the size survives, the end of the picture data doesn't.
    writeBytes(cut, bytes.left(bytes.size() / 2));
    shown.dialogs.queueFile(cut);
    shown.form->ui.openButton->click();
    EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(shown.doc.work.background.size(), QSize(160, 120)) << "the part read is opened";
    // Exactly one message, which also confirms that the whole photo opened earlier added none.
    ASSERT_EQ(shown.dialogs.messages.size(), 1);
    const QString prefix = QString::fromUtf8(
                               "La photo « %1 » est incomplète : le fichier s'arrête "
                               "avant la fin de l'image. ")
                               .arg(QDir::toNativeSeparators(cut));
    EXPECT_TRUE(shown.dialogs.messages[0].startsWith(prefix))
        << shown.dialogs.messages[0].toStdString();
    // The number in front of this text isn't checked, because how many rows can be recovered from
    // half a file depends on the encoder and decoder.
    EXPECT_TRUE(shown.dialogs.messages[0].contains(QString::fromUtf8(" ligne(s) sur 120 manquent")))
        << shown.dialogs.messages[0].toStdString();
}

// Damaged photos of each kind, the one of the issue among them (the first 20 KB of a 4000 x 3000
// photo): each opens whole-sized with a box saying what is wrong and how many rows, and is then
// saved as far as it could be read.
TEST_F(Commands, DamagedPhotosOpenWithABoxSayingHowManyRowsAndAreSaved) {
    // Each row gives the photo to write, the damage to do to its bytes, and the two parts of the
    // message expected: what is wrong, and the rows affected out of the picture's height. The
    // lambdas capture nothing, so they fit a plain function pointer.
    struct Row {
        const char* name;
        QSize size;
        bool progressive;
        QByteArray (*damage)(const QByteArray& whole);
        const char* told;
        const char* rows;
    };
    const Row rows[] = {
        {"corrupt data", QSize(160, 120), false,
         [](const QByteArray& whole) {
             // Half way through the picture's data, which starts after the start of scan.
             QByteArray damaged = whole;
             // FF DA is the JPEG marker that starts a scan.
             const qsizetype scan = whole.indexOf(QByteArray("\xFF\xDA", 2));
             // FF D3 is a restart marker, out of place here. With a scan at 600 in a file of 10000
             // bytes it goes in at 600 + 4700 = 5300. Nothing is removed, so the file still has
             // its end, and the message says damaged and not incomplete.
             damaged.insert(scan + (whole.size() - scan) / 2, QByteArray("\xFF\xD3", 2));
             return damaged;
         },
         "est abîmée : des données du fichier JPEG sont corrompues.", " ligne(s) sur 120 peuvent"},
        {"progressive, cut short", QSize(160, 120), true,
         [](const QByteArray& whole) { return whole.left(whole.size() * 2 / 3); },
         "est incomplète : le fichier s'arrête avant la fin de l'image.",
         " ligne(s) sur 120 manquent"},
        {"the first 20 KB of a 4000 x 3000 photo", QSize(4000, 3000), false,
         [](const QByteArray& whole) { return whole.left(20 * 1024); },
         "est incomplète : le fichier s'arrête avant la fin de l'image.",
         " ligne(s) sur 3000 manquent"},
    };
    int count = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous round left its own messages, among them "Enregistré !", and the check below
        // expects exactly one.
        shown.dialogs.messages.clear();
        const QString whole = folder.filePath("whole.jpg");
        QImageWriter writer(whole, "jpeg");
        writer.setQuality(95);
        writer.setProgressiveScanWrite(row.progressive);
        ASSERT_TRUE(writer.write(positionCoded(row.size.width(), row.size.height())));
        QFile file(whole);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString damaged = folder.filePath("damaged.jpg");
        writeBytes(damaged, row.damage(file.readAll()));

        shown.dialogs.queueFile(damaged);
        shown.form->ui.openButton->click();
        EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
        EXPECT_EQ(shown.doc.work.background.size(), row.size) << "the part read is opened";
        ASSERT_EQ(shown.dialogs.messages.size(), 1);
        const QString told = shown.dialogs.messages[0];
        EXPECT_TRUE(told.startsWith(
            QString::fromUtf8("La photo « %1 » %2 ")
                .arg(QDir::toNativeSeparators(damaged), QString::fromUtf8(row.told))))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(row.rows))) << told.toStdString();

        // A new name for each round, saved-1.jpg and so on. With the same name the second save
        // would ask about replacing the file, and no answer is queued for that.
        const QString saved = folder.filePath(QStringLiteral("saved-%1.jpg").arg(++count));
        shown.dialogs.queueFile(saved);
        shown.form->ui.saveButton->click();
        EXPECT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Enregistré !"));
        // Takes the size from the file without decoding the whole picture, which matters for the
        // row of 4000 x 3000.
        EXPECT_EQ(QImageReader(saved).size(), row.size);
    }
}

// Every picture the open command reads is taken from the command line or a drop too, not
// imported as an archive.
TEST_F(Commands, AFileHandedOverInAnotherPictureFormatOpens) {
    // The ending is in capitals and the format is passed to save explicitly, so the test depends
    // on how openGiven judges the name, not on how Qt does when writing.
    const QString png = folder.filePath("photo.PNG");
    ASSERT_TRUE(positionCoded(64, 40).save(png, "PNG"));
    shown.form->openGiven(png);
    EXPECT_EQ(shown.doc.work.background.width(), 64);
    const QString webp = folder.filePath("photo.webp");
    // Needs Qt's WebP plugin. Without it the save fails here, which keeps a missing plugin from
    // looking like a fault of the open command.
    ASSERT_TRUE(positionCoded(30, 20).save(webp, "WEBP", 100));
    shown.form->openGiven(webp);
    EXPECT_EQ(shown.doc.work.background.width(), 30);
    EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
}

TEST_F(Commands, AFileDroppedOnTheWindowIsOpened) {
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photo("photo.jpg", 120, 80))});
    // No real drag is running, so the two events of a drop are sent by hand in the order a window
    // gets them: first the enter, which it must accept, then the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.form.get(), &drop);
    EXPECT_EQ(shown.doc.work.background.width(), 120);

    QMimeData two;
    two.setUrls(
        {QUrl::fromLocalFile(photo("a.jpg", 10, 10)), QUrl::fromLocalFile(photo("b.jpg", 20, 20))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    // Clears the flag beforehand, so that it could be set afterwards only by the window accepting
    // the drag.
    refused.setAccepted(false);
    QApplication::sendEvent(shown.form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted()) << "one file at a time";
}

// Written out in full here because several tests compare it, so a change to the wording shown to
// the user has to be made on purpose.
const QString kQuitQuestion =
    QString::fromUtf8("Le travail n'a pas été exporté. Exporter avant de quitter ?");

// Closing the window with pairs no archive holds used to quit at once, without a word.
class Closing : public Commands {
  protected:
    // Makes the pair with real presses, so it is in the history as well as in the work. At zoom 35
    // the presses land on picture X 20, 26, 80 and 89: a small circle of radius 6 around (20, 20)
    // and a big one of radius 9 around (80, 49).
    void makeAPair() {
        shown.dialogs.queueFile(photo("photo.jpg", 120, 80));
        shown.form->ui.openButton->click();
        for (const auto& [x, y] : {std::pair{7, 7}, {9, 7}, {28, 17}, {31, 17}}) {
            pressView(*shown.form, x, y);
        }
        ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    }
};

TEST_F(Closing, WithNothingToLoseClosesWithoutAsking) {
    shown.dialogs.queueFile(photo("photo.jpg", 120, 80));
    shown.form->ui.openButton->click();
    EXPECT_TRUE(shown.form->close()) << "a photo without callouts is on disk already";
    EXPECT_TRUE(shown.dialogs.questions.isEmpty());
}

TEST_F(Closing, AnnulerOrClosingTheBoxKeepsTheWindowOpen) {
    makeAPair();
    // No choice is queued for this first close, which stands for a box closed without a button. It
    // must count as Annuler, the choice queued explicitly for the second close.
    EXPECT_FALSE(shown.form->close());
    EXPECT_EQ(shown.dialogs.questions, QStringList{kQuitQuestion});
    // The position in this list is the number given to queueChoice: 0 exports, 1 goes on without
    // exporting, 2 cancels.
    EXPECT_EQ(shown.dialogs.offered,
              (QList<QStringList>{{"Exporter", "Quitter sans exporter", "Annuler"}}));
    EXPECT_TRUE(shown.form->isVisible());
    shown.dialogs.queueChoice(2);
    EXPECT_FALSE(shown.form->close());
    EXPECT_EQ(shown.doc.work.callouts.size(), 1u);
}

TEST_F(Closing, QuitterSansExporterCloses) {
    makeAPair();
    shown.dialogs.queueChoice(1);
    EXPECT_TRUE(shown.form->close());
    // An export starts by writing this scratch copy, so its absence shows that none was begun.
    EXPECT_FALSE(QFileInfo::exists(shown.form->commands().scratchFolderBase + "/export.lup"));
}

TEST_F(Closing, ExporterExportsThenClosesAndACancelledExportKeepsTheWindowOpen) {
    makeAPair();
    shown.dialogs.queueChoice(0);
    // The first answer goes to the question and the second to the save dialog it leads to.
    // Cancelling there must cancel the close as well, since the work still isn't in an archive.
    shown.dialogs.queueFile(std::nullopt);
    EXPECT_FALSE(shown.form->close()) << "the save dialog was cancelled";

    const QString archive = folder.filePath("travail.lup");
    shown.dialogs.queueChoice(0);
    shown.dialogs.queueFile(archive);
    EXPECT_TRUE(shown.form->close());
    EXPECT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Exporté !"));
    EXPECT_TRUE(QFileInfo::exists(archive));
}

// An export that fails on the way out must not lose the work it was meant to keep.
TEST_F(Closing, AFailedExportKeepsTheWindowOpenSaysWhyAndLeavesTheWork) {
    makeAPair();
    // A copy, not a reference, so that it keeps the values from before the close even if the work
    // were changed.
    const document::Callout pair = shown.doc.work.callouts[0];
    const QImage before = pictures::composeFinalPicture(shown.doc.work);
    // The number of undo steps is compared later: a failed export must not add a step or drop one.
    const int steps = shown.form->history().stack().count();
    QDir().mkpath(folder.filePath("dossier.lup"));  // a folder where the archive would go
    shown.dialogs.queueChoice(0);
    shown.dialogs.queueFile(folder.filePath("dossier.lup"));
    EXPECT_FALSE(shown.form->close());
    EXPECT_TRUE(shown.form->isVisible());
    // The failure is told in the export's own box, and the close adds no second one.
    ASSERT_EQ(shown.dialogs.messages.size(), 1);
    EXPECT_TRUE(
        shown.dialogs.messages[0].startsWith(QString::fromUtf8("Erreur à l'export !\r") +
                                             QString::fromUtf8("Impossible de créer le fichier")))
        << shown.dialogs.messages[0].toStdString();
    EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << "said once";
    ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_EQ(shown.doc.work.callouts[0].detail, pair.detail);
    EXPECT_EQ(shown.doc.work.callouts[0].lens, pair.lens);
    EXPECT_EQ(firstDifference(pictures::composeFinalPicture(shown.doc.work), before), QString());
    EXPECT_EQ(shown.form->history().stack().count(), steps);
    EXPECT_TRUE(shown.form->workUnsaved()) << "still not exported";
    EXPECT_TRUE(QFileInfo(folder.filePath("dossier.lup")).isDir());

    // The failure must not have marked the work as exported, so the next close brings up the same
    // question again.
    shown.dialogs.queueChoice(2);
    EXPECT_FALSE(shown.form->close()) << "asked again at the next close";
    EXPECT_EQ(shown.dialogs.questions, (QStringList{kQuitQuestion, kQuitQuestion}));
}

TEST_F(Closing, AskingFollowsTheWorkSinceTheLastExportOrImport) {
    makeAPair();
    const QString archive = folder.filePath("travail.lup");
    shown.dialogs.queueFile(archive);
    shown.form->ui.exportButton->click();
    EXPECT_FALSE(shown.form->workUnsaved()) << "just exported";

    shown.form->ui.penWidthField->setValue(5);
    EXPECT_TRUE(shown.form->workUnsaved()) << "a new pen width";
    // The pen width was 1 at the export. Going back to it makes the work count as saved again, so
    // the state is compared with what was exported, not noted as changed once and for all.
    shown.form->ui.penWidthField->setValue(1);
    EXPECT_FALSE(shown.form->workUnsaved()) << "back as exported";

    // Changed directly in the document, without a command, and still noticed: the comparison
    // covers the pictures of the pairs, not only their circles.
    shown.doc.work.callouts[0].picture = positionCoded(5, 5);
    EXPECT_TRUE(shown.form->workUnsaved()) << "a pair's own picture";

    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    shown.dialogs.queueFile(archive);
    shown.form->ui.importButton->click();
    EXPECT_FALSE(shown.form->workUnsaved()) << "just imported";
    shown.form->ui.actionGroup->setIndex(1);
    shown.dialogs.queueConfirm(true);
    // View (7, 7) is picture (20, 20), the centre of the small circle restored from the archive.
    pressView(*shown.form, 7, 7);
    ASSERT_TRUE(shown.doc.work.callouts.empty());
    // An empty work normally has nothing to lose, but here the archive still holds a pair, so the
    // deletion itself is a change that hasn't been exported.
    EXPECT_TRUE(shown.form->workUnsaved()) << "every pair deleted since the import";
    EXPECT_EQ(shown.dialogs.offered.size(), 1) << "asked only before the import";
    // The question before the import came first and the one about deleting second. Reading with
    // value gives an empty string if the list is empty, so a missing question fails the check and
    // doesn't end the program.
    EXPECT_EQ(shown.dialogs.questions.value(0), messages::exportBeforeReplacing());
}

}  // namespace
}  // namespace lupora::testing
