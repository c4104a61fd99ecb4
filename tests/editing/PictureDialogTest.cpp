/*
 * Drives the dialog that gives a pair's big circle a picture of its own, with scripted file
 * dialogs and message boxes in place of real ones. The order is that of a user: editCallout names
 * the work and the index, prepare resets the tick box and the pending picture, browse fills the
 * pending picture, and applyChoice or cancel ends the dialog. The work must change on an accepted
 * applyChoice alone. Tests about reported errors go through the button or exec, where exceptions
 * are turned into messages.
 */
#include "editing/PictureDialog.h"
#include "pictures/PictureCommands.h"

#include "support/Pixels.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <new>

namespace lupora::editing {
namespace {

using document::Callout;
using document::Document;
using ::lupora::testing::positionCoded;
using ::lupora::testing::ScriptedDialogs;

// GoogleTest builds a fresh fixture for each test, so changes to the work do not carry over. The
// tests create the dialog as a local, so it is destroyed before the work and the scripted dialogs
// it uses.
class PictureDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running without a folder to write in.
        ASSERT_TRUE(folder.isValid());
        doc.replaceBackground(positionCoded(200, 100));
        // Pair 0 has no picture and pair 1 has one of 6 x 6; the tests choose between them by
        // index.
        Callout plain;
        plain.detail = {5, {10, 10}};
        plain.lens = {20, {100, 50}};
        Callout dressed = plain;
        dressed.picture = positionCoded(6, 6);
        doc.work.callouts = {plain, dressed};
    }

    // A lossless picture file the dialog can browse to: PNG content cannot pass as JPEG
    // without an orientation tag, so the fixtures are JPEG files made at top quality and
    // compared by size and roughly by colour.
    QString jpegFile(const char* name, int width, int height, QRgb colour) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = folder.filePath(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in
        // a function that returns a QString.
        EXPECT_TRUE(picture.save(path, "JPEG", 100));
        return path;
    }

    QTemporaryDir folder;
    Document doc;
    ScriptedDialogs dialogs;
};

TEST_F(PictureDialogTest, IsLaidOutAsDesigned) {
    PictureDialog dialog(dialogs, nullptr);
    EXPECT_EQ(dialog.calloutIndex(), 0);
    EXPECT_TRUE(dialog.pending().isNull()) << "nothing is pending before a browse";
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Précision de l'image du grand cercle"));
    EXPECT_EQ(dialog.size(), QSize(485, 210));
    EXPECT_EQ(dialog.pictureLabel->text(), "Image du grand cercle :");
    // The label is as wide as its text, and the box as its text needs, whatever the font.
    EXPECT_EQ(
        dialog.pictureLabel->geometry(),
        QRect(48, 48,
              dialog.pictureLabel->fontMetrics().horizontalAdvance(dialog.pictureLabel->text()),
              13));
    EXPECT_EQ(dialog.okButton->geometry(), QRect(224, 144, 75, 25));
    EXPECT_EQ(dialog.cancelButton->geometry(), QRect(336, 144, 75, 25));
    // The button stays at 208 until the label needs more room. QRect's right is left + width - 1,
    // so a label 152 wide ends at 199 and still gives 208, while one 170 wide ends at 217 and
    // pushes the button to 226.
    EXPECT_EQ(dialog.browseButton->geometry(),
              QRect(std::max(208, dialog.pictureLabel->geometry().right() + 9), 43, 75, 25));
    EXPECT_EQ(dialog.browseButton->text(), "Parcourir...");
    EXPECT_EQ(dialog.ownPictureBox->geometry(),
              QRect(40, 96, std::max(305, dialog.ownPictureBox->sizeHint().width()), 17));
    EXPECT_EQ(dialog.ownPictureBox->text(),
              QString::fromUtf8("Utiliser cette image à la place du zoom du petit cercle"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // The Tab order is fixed here apart from the positions: OK, cancel, browse, then the box.
    EXPECT_EQ(dialog.okButton->nextInFocusChain(), dialog.cancelButton);
    EXPECT_EQ(dialog.cancelButton->nextInFocusChain(), dialog.browseButton);
    EXPECT_EQ(dialog.browseButton->nextInFocusChain(), dialog.ownPictureBox);
    // The literal beginning pins the wording itself; the equality below would still hold if the
    // shared filter changed.
    EXPECT_TRUE(dialog.openDialog.filter.startsWith(
        QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg|Toutes les images|")))
        << dialog.openDialog.filter.toStdString();
    EXPECT_EQ(dialog.openDialog.filter, pictures::openPictureFilter());
}

TEST_F(PictureDialogTest, ShowingTicksTheBoxOnlyForAPairWithAPictureAndEmptiesThePending) {
    PictureDialog dialog(dialogs, nullptr);
    dialog.editCallout(doc.work, 1);
    dialogs.queueFile(jpegFile("pending.jpg", 3, 3, qRgb(90, 90, 90)));
    dialog.browse();
    ASSERT_EQ(dialog.pending().width(), 3);
    // Unticked by hand first, so that the tick seen after prepare must come from prepare.
    dialog.ownPictureBox->setChecked(false);
    dialog.prepare();
    EXPECT_TRUE(dialog.ownPictureBox->isChecked());
    EXPECT_EQ(dialog.pending().width(), 0);
    dialog.editCallout(doc.work, 0);
    dialog.prepare();
    EXPECT_FALSE(dialog.ownPictureBox->isChecked());
}

TEST_F(PictureDialogTest, OkWithTheBoxTickedAndNothingPendingSaysSoAndStaysOpen) {
    PictureDialog dialog(dialogs, nullptr);
    dialog.editCallout(doc.work, 1);
    dialog.prepare();
    dialog.applyChoice();
    EXPECT_EQ(dialogs.messages,
              QStringList{QString::fromUtf8("Erreur ! Pas d'image à assigner !")});
    // A new QDialog has result 0, so this shows that applyChoice did not accept.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(doc.work.callouts[1].picture.width(), 6) << "the pair keeps its picture";
}

TEST_F(PictureDialogTest, BrowseThenOkGivesThePairACopyOfTheCentredSquare) {
    PictureDialog dialog(dialogs, nullptr);
    dialog.editCallout(doc.work, 0);
    // This copy may share its pixels with the work, so it also shows that applying replaces the
    // pair's picture without reaching into other copies.
    const document::Work before = doc.work;
    dialog.prepare();
    // The 48 x 32 file is cut to its shorter side, leaving a 32 x 32 square.
    dialogs.queueFile(jpegFile("wide.jpg", 48, 32, qRgb(40, 160, 220)));
    dialog.browse();
    EXPECT_TRUE(dialog.ownPictureBox->isChecked()) << "a browse ticks the box";
    EXPECT_EQ(dialog.pending().size(), QSize(32, 32));
    dialog.applyChoice();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(before.callouts[0].picture.width(), 0)
        << "a copy of the work made before keeps its own";
    EXPECT_EQ(doc.work.callouts[0].picture.size(), QSize(32, 32));
    const QRgb p = doc.work.callouts[0].picture.pixel(16, 16);
    // JPEG does not keep colours exactly, hence the tolerance of 3.
    EXPECT_NEAR(qBlue(p), 220, 3);
    // constBits reads the address without detaching; bits() would itself make a copy and hide any
    // sharing.
    EXPECT_NE(doc.work.callouts[0].picture.constBits(), dialog.pending().constBits());
    EXPECT_TRUE(doc.work.callouts[0].picture.isDetached()) << "no pixels are shared";
}

TEST_F(PictureDialogTest, OkWithTheBoxUntickedGivesBackTheMagnifiedDetail) {
    PictureDialog dialog(dialogs, nullptr);
    dialog.editCallout(doc.work, 1);
    const document::Work before = doc.work;
    dialog.prepare();
    dialogs.queueFile(jpegFile("tall.jpg", 10, 30, qRgb(200, 20, 20)));
    dialog.browse();
    // The browse has ticked the box, so it is unticked again: the box decides, even with a picture
    // pending.
    dialog.ownPictureBox->setChecked(false);
    dialog.applyChoice();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // An empty picture is how a pair says that its lens shows the magnified detail.
    EXPECT_EQ(doc.work.callouts[1].picture.width(), 0);
    EXPECT_EQ(before.callouts[1].picture.width(), 6)
        << "a copy of the work made before keeps its own";
}

TEST_F(PictureDialogTest, AnnulerAndACancelledBrowseChangeNothing) {
    PictureDialog dialog(dialogs, nullptr);
    dialog.editCallout(doc.work, 1);
    dialog.prepare();
    dialog.browse();  // no file queued: the file dialog is cancelled
    EXPECT_EQ(dialog.pending().width(), 0);
    dialogs.queueFile(jpegFile("square.jpg", 12, 12, qRgb(0, 0, 0)));
    dialog.browse();
    // The pending picture has changed by now, so cancel has something to throw away and the pair
    // must still have its 6 x 6 one.
    EXPECT_EQ(dialog.pending().size(), QSize(12, 12));
    dialog.cancel();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(doc.work.callouts[1].picture.size(), QSize(6, 6));
}

TEST_F(PictureDialogTest, ABrowseThatFailsReportsAndKeepsThePendingPicture) {
    PictureDialog dialog(dialogs, nullptr);
    dialog.editCallout(doc.work, 0);
    dialog.show();  // showing runs prepare
    dialogs.queueFile(jpegFile("first.jpg", 9, 9, qRgb(10, 10, 10)));
    dialog.browse();
    QFile broken(folder.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no picture at all");
    // Closing writes out the buffered text before the dialog reads the file.
    broken.close();
    dialogs.queueFile(broken.fileName());
    dialog.browseButton->click();  // through the button, whose handler reports errors
    EXPECT_EQ(dialogs.errors.size(), 1);
    // value(0) gives an empty string if no error was recorded, where indexing would go out of
    // range.
    EXPECT_TRUE(dialogs.errors.value(0).startsWith("Ce fichier n'est pas une image"))
        << dialogs.errors.value(0).toStdString();
    EXPECT_EQ(dialog.pending().size(), QSize(9, 9));
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

// Running out of memory used to reach the user as the library's English "std::bad_alloc".
TEST_F(PictureDialogTest, RunningOutOfMemoryIsReportedInFrench) {
    // Stands in for the scripted dialogs and throws from the open dialog, so the exception rises
    // through browse into the button's handler, which must translate it. The other overrides exist
    // because the interface asks for them.
    class MemoryShort final : public platform::Dialogs {
      public:
        bool executeOpen(platform::FileDialog&) override { throw std::bad_alloc(); }
        bool executeSave(platform::FileDialog&) override { return false; }
        void showMessage(const QString& text) override { messages << text; }
        bool confirm(const QString&) override { return false; }
        int choose(const QString&, const QStringList& choices) override {
            return static_cast<int>(choices.size()) - 1;
        }
        void showError(const QString& text) override { errors << text; }
        QStringList messages, errors;
    } memoryShort;
    PictureDialog dialog(memoryShort, nullptr);
    dialog.editCallout(doc.work, 0);
    dialog.browseButton->click();
    EXPECT_EQ(memoryShort.errors, QStringList{QString::fromUtf8("Mémoire insuffisante")});
    EXPECT_TRUE(memoryShort.messages.isEmpty());
}

TEST_F(PictureDialogTest, AnIndexOutsideTheListIsReportedAsTheListWould) {
    PictureDialog dialog(dialogs, nullptr);
    // The test rests on 5 being past the end, so it stops here if the fixture ever grows that far.
    ASSERT_LT(doc.work.callouts.size(), 6u);
    dialog.editCallout(doc.work, 5);
    // exec runs its own event loop and blocks, so the rejection is queued beforehand and fires
    // once that loop turns. With the dialog as context, the timer is dropped if the dialog goes
    // first.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    dialog.exec();
    EXPECT_EQ(dialogs.errors, QStringList{"Index de liste hors limites (5)"});
}

TEST_F(PictureDialogTest, IsCentredOnTheScreenAtEveryShowing) {
    PictureDialog dialog(dialogs, nullptr);
    dialog.editCallout(doc.work, 0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QRect> places;
    for (int showing = 0; showing < 3; ++showing) {
        dialog.show();
        // Lets pending show and move events take effect before the geometry is read.
        QCoreApplication::processEvents();
        places << dialog.geometry();
        dialog.hide();
        // Wherever the last showing left it, as a window manager may.
        dialog.move(dialog.pos() + QPoint(7, 20));
    }
    EXPECT_EQ(places.value(1), places.value(0));
    EXPECT_EQ(places.value(2), places.value(0));
    // Centred whole, frame and all: the client area is off by the frame's margins at most.
    const int margin = dialog.frameGeometry().height() - dialog.geometry().height() + 1;
    const QPoint off = places.value(0).center() - screen.center();
    EXPECT_LE(std::abs(off.x()), margin) << off.x();
    EXPECT_LE(std::abs(off.y()), margin) << off.y();
}

}  // namespace
}  // namespace lupora::editing
