/*
 * Drives the dialog TForm2 against a Document and scripted dialogs, so that no file or message box
 * has to be answered by hand. A typical test sets doc.cc to the index of the pair being edited,
 * then runs FormShow, either directly or by showing the form. Browsing with Button3 puts the
 * centred square of the chosen file in doc.b4 as the pending picture. Button1 (OK) copies it into
 * the pair, or empties the pair's picture if the box is unticked, while Button2 leaves the pair
 * alone. FormShow empties doc.b4, so a browse has to come after it.
 */
#include "editing/TForm2.h"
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

using document::Document;
using document::lupora;
using ::lupora::testing::positionCoded;
using ::lupora::testing::ScriptedDialogs;

// The two pairs give both starting states: index 0 has a picture object without pixels, index 1
// one of 6 x 6. Each form is local to its test body, so it is destroyed before the document and
// the dialogs it was given.
class PictureDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        doc.replaceBackground(positionCoded(200, 100));
        lupora plain;
        plain.petitcercle = {5, {10, 10}};
        plain.grandcercle = {20, {100, 50}};
        lupora dressed = plain;
        // A new object is assigned instead of writing through dressed.image, so the pixels cannot
        // end up in plain's picture as well; pair 0 has to stay without one.
        dressed.image = std::make_shared<document::Bitmap>(positionCoded(6, 6));
        doc.cercles = {plain, dressed};
    }

    // A lossless picture file the dialog can browse to: PNG content cannot pass as JPEG
    // without an orientation tag, so the fixtures are JPEG files made at top quality and
    // compared by size and roughly by colour.
    QString jpegFile(const char* name, int width, int height, QRgb colour) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = folder.filePath(QString::fromLatin1(name));
        // EXPECT and not ASSERT: a failing ASSERT does a bare return, which does not compile in a
        // method that returns a value.
        EXPECT_TRUE(picture.save(path, "JPEG", 100));
        return path;
    }

    QTemporaryDir folder;
    Document doc;
    ScriptedDialogs dialogs;
};

TEST_F(PictureDialog, IsLaidOutAsDesigned) {
    TForm2 form(doc, dialogs);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Précision de l'image du grand cercle"));
    EXPECT_EQ(form.size(), QSize(485, 210));
    EXPECT_EQ(form.Label1->text(), "Image du grand cercle :");
    // The label is as wide as its text, and the box as its text needs, whatever the font.
    EXPECT_EQ(form.Label1->geometry(),
              QRect(48, 48, form.Label1->fontMetrics().horizontalAdvance(form.Label1->text()), 13));
    EXPECT_EQ(form.Button1->geometry(), QRect(224, 144, 75, 25));
    EXPECT_EQ(form.Button2->geometry(), QRect(336, 144, 75, 25));
    // QRect::right() is the last column inside the label, so + 9 leaves a gap of 8 pixels. A label
    // 200 wide ends at 48 + 200 - 1 = 247 and puts the button at 256; one 120 wide ends at 167,
    // and the minimum of 208 applies.
    EXPECT_EQ(form.Button3->geometry(),
              QRect(std::max(208, form.Label1->geometry().right() + 9), 43, 75, 25));
    EXPECT_EQ(form.Button3->text(), "Parcourir...");
    EXPECT_EQ(form.CheckBox1->geometry(),
              QRect(40, 96, std::max(305, form.CheckBox1->sizeHint().width()), 17));
    EXPECT_EQ(form.CheckBox1->text(),
              QString::fromUtf8("Utiliser cette image à la place du zoom du petit cercle"));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.Button1->nextInFocusChain(), form.Button2);
    EXPECT_EQ(form.Button2->nextInFocusChain(), form.Button3);
    EXPECT_EQ(form.Button3->nextInFocusChain(), form.CheckBox1);
    EXPECT_TRUE(form.OpenPictureDialog1.filter.startsWith(
        QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg|Toutes les images|")))
        << form.OpenPictureDialog1.filter.toStdString();
    EXPECT_EQ(form.OpenPictureDialog1.filter, pictures::openPictureFilter());
}

TEST_F(PictureDialog, ShowingTicksTheBoxOnlyForAPairWithAPictureAndEmptiesThePending) {
    TForm2 form(doc, dialogs);
    // A leftover pending picture, so that the width of 0 checked below can only come from
    // FormShow.
    doc.b4 = positionCoded(3, 3);
    doc.cc = 1;
    form.FormShow();
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(doc.b4.width(), 0);
    doc.cc = 0;
    form.FormShow();
    EXPECT_FALSE(form.CheckBox1->isChecked());
}

TEST_F(PictureDialog, OkWithTheBoxTickedAndNothingPendingSaysSoAndStaysOpen) {
    TForm2 form(doc, dialogs);
    doc.cc = 1;
    form.FormShow();
    form.Button1Click();
    EXPECT_EQ(dialogs.messages,
              QStringList{QString::fromUtf8("Erreur ! Pas d'image à assigner !")});
    // A QDialog starts with result 0 and Accepted is 1, so 0 means that OK did not accept the
    // dialog.
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(doc.cercles[1].image->width(), 6) << "the pair keeps its picture";
}

TEST_F(PictureDialog, BrowseThenOkGivesThePairACopyOfTheCentredSquare) {
    TForm2 form(doc, dialogs);
    doc.cc = 0;
    // Holding the shared pointer keeps the object alive during the test, so a replacement could
    // not turn up at the same address and pass the comparison below.
    const auto pictureObject = doc.cercles[0].image;
    form.FormShow();
    dialogs.queueFile(jpegFile("wide.jpg", 48, 32, qRgb(40, 160, 220)));
    form.Button3Click();
    EXPECT_TRUE(form.CheckBox1->isChecked()) << "a browse ticks the box";
    // The side is the shorter edge, min(48, 32) = 32, and the square is already cut while the
    // picture is pending, before OK.
    EXPECT_EQ(doc.b4.size(), QSize(32, 32));
    form.Button1Click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(doc.cercles[0].image, pictureObject) << "the pair keeps its picture object";
    EXPECT_EQ(doc.cercles[0].image->size(), QSize(32, 32));
    const QRgb p = doc.cercles[0].image->pixel(16, 16);
    EXPECT_NEAR(qBlue(p), 220, 3);
    doc.b4.fill(qRgb(0, 0, 0));
    EXPECT_NEAR(qBlue(doc.cercles[0].image->pixel(16, 16)), 220, 3) << "no pixels are shared";
}

TEST_F(PictureDialog, OkWithTheBoxUntickedGivesBackTheMagnifiedDetail) {
    TForm2 form(doc, dialogs);
    doc.cc = 1;
    const auto pictureObject = doc.cercles[1].image;
    form.FormShow();
    dialogs.queueFile(jpegFile("tall.jpg", 10, 30, qRgb(200, 20, 20)));
    form.Button3Click();
    // The browse has ticked the box and left a picture pending; unticking has to win over both
    // when OK is pressed.
    form.CheckBox1->setChecked(false);
    form.Button1Click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(doc.cercles[1].image, pictureObject);
    // The pair's 6 x 6 picture is emptied in place: same object, no pixels. A width of 0 is how a
    // pair without its own picture is recognised.
    EXPECT_EQ(doc.cercles[1].image->width(), 0);
}

TEST_F(PictureDialog, AnnulerAndACancelledBrowseChangeNothing) {
    TForm2 form(doc, dialogs);
    doc.cc = 1;
    form.FormShow();
    form.Button3Click();  // no file queued: the file dialog is cancelled
    EXPECT_EQ(doc.b4.width(), 0);
    dialogs.queueFile(jpegFile("square.jpg", 12, 12, qRgb(0, 0, 0)));
    form.Button3Click();
    EXPECT_EQ(doc.b4.size(), QSize(12, 12));
    form.Button2Click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Neither the cancelled browse nor the pending 12 x 12 square has reached the pair, since only
    // OK writes to it.
    EXPECT_EQ(doc.cercles[1].image->size(), QSize(6, 6));
}

TEST_F(PictureDialog, ABrowseThatFailsReportsAndKeepsThePendingPicture) {
    TForm2 form(doc, dialogs);
    doc.cc = 0;
    form.show();  // showing runs FormShow
    dialogs.queueFile(jpegFile("first.jpg", 9, 9, qRgb(10, 10, 10)));
    form.Button3Click();
    QFile broken(folder.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no picture at all");
    broken.close();
    dialogs.queueFile(broken.fileName());
    form.Button3->click();  // through the button, whose handler reports errors
    EXPECT_EQ(dialogs.errors.size(), 1);
    // value(0) gives an empty string if no error was recorded, so after a failed size check the
    // test still ends with a readable failure instead of an out-of-range access.
    EXPECT_TRUE(dialogs.errors.value(0).startsWith("Ce fichier n'est pas une image"))
        << dialogs.errors.value(0).toStdString();
    EXPECT_EQ(doc.b4.size(), QSize(9, 9));
    EXPECT_TRUE(form.isVisible());
    form.hide();
}

// Running out of memory used to reach the user as the library's English "std::bad_alloc".
TEST_F(PictureDialog, RunningOutOfMemoryIsReportedInFrench) {
    class MemoryShort final : public platform::Dialogs {
      public:
        // Throws from inside the browse, where a real allocation could fail, without having to use
        // up any memory.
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
    TForm2 form(doc, memoryShort);
    doc.cc = 0;
    // The click goes through the button's handler, which has to catch the exception, because Qt
    // does not support exceptions leaving a slot.
    form.Button3->click();
    EXPECT_EQ(memoryShort.errors, QStringList{QString::fromUtf8("Mémoire insuffisante")});
    EXPECT_TRUE(memoryShort.messages.isEmpty());
}

TEST_F(PictureDialog, AnIndexOutsideTheListIsReportedAsTheListWould) {
    TForm2 form(doc, dialogs);
    doc.cc = 5;
    // exec() blocks until the dialog closes, so the closing is queued beforehand and fires once
    // the event loop runs, after the form has been shown and has met index 5 in a list of two
    // pairs. With the form as context, the timer is dropped if the form is destroyed first.
    QTimer::singleShot(0, &form, [&] { form.reject(); });
    form.exec();
    EXPECT_EQ(dialogs.errors, QStringList{"Index de liste hors limites (5)"});
}

TEST_F(PictureDialog, IsCentredOnTheScreenAtEveryShowing) {
    TForm2 form(doc, dialogs);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QRect> places;
    for (int showing = 0; showing < 3; ++showing) {
        form.show();
        // Lets the pending show and move events take effect before the position is read.
        QCoreApplication::processEvents();
        places << form.geometry();
        form.hide();
        // Wherever the last showing left it, as a window manager may.
        form.move(form.pos() + QPoint(7, 20));
    }
    // Since the form was moved by (7, 20) after each showing, equal places mean that the position
    // is worked out anew every time and not merely kept.
    EXPECT_EQ(places.value(1), places.value(0));
    EXPECT_EQ(places.value(2), places.value(0));
    // Centred whole, frame and all: the client area is off by the frame's margins at most.
    const int margin = form.frameGeometry().height() - form.geometry().height() + 1;
    const QPoint off = places.value(0).center() - screen.center();
    EXPECT_LE(std::abs(off.x()), margin) << off.x();
    EXPECT_LE(std::abs(off.y()), margin) << off.y();
}

}  // namespace
}  // namespace lupora::editing
