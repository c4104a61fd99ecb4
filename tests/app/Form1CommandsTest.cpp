// The window's commands driven as a user drives them: presses in the view, the picture dialog,
// and the buttons of the band, with scripted answers to every dialog.

#include "FormFixture.h"
#include "editing/TForm2.h"
#include "support/Pixels.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace lupora::testing {
namespace {

using document::cercle;
using document::lupora;
using document::TPoint;

// Presses device pixel (x, y) of the view, at its centre, as the window system reports it.
void pressView(app::TForm1& form, int x, int y) {
    // At a fractional ratio the view's logical corner can fall between device pixels, so its
    // device position is rounded to a whole pixel before x and y are counted from it. The added
    // 0.5 then aims at the middle of the pixel.
    app::TPaintBox& view = *form.PaintBox1;
    const qreal ratio = view.devicePixelRatio();
    const QPointF origin = QPointF(view.mapTo(&form, QPoint(0, 0))) * ratio;
    const QPointF device(std::round(origin.x()) + x + 0.5, std::round(origin.y()) + y + 0.5);
    const QPointF scene = device / ratio;
    // Subtracts the unrounded logical corner, so that local and scene name the same spot; the
    // rounding above has served just to choose the device pixel.
    const QPointF local = scene - QPointF(view.mapTo(&form, QPoint(0, 0)));
    QMouseEvent event(QEvent::MouseButtonPress, local, scene, view.mapToGlobal(local),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
    // The release goes to the same spot, so that each call is a complete click with no movement in
    // it. Its set of held buttons is empty, since Qt leaves the button just released out of that
    // set.
    QMouseEvent release(QEvent::MouseButtonRelease, local, scene, view.mapToGlobal(local),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &release);
}

QString caption(const ShownForm& shown) { return shown.form->Label4->text(); }

// View positions are divided by 0.35: 35 gives picture 100 and 42 gives 120, so the second press
// sets a radius of 20. Likewise 70 gives 200 and 84 gives 240, for a radius of 40. After the
// fourth press the pair is in the list and the caption is back at step 1.
TEST(Presses, FourPressesAtZoom35MakeAPairAndTheCaptionFollowsEach) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 35);
    pressView(*shown.form, 35, 35);
    EXPECT_EQ(shown.doc.petitcercle.centre, (TPoint{100, 100}));
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 2 : définition du rayon du petit cercle"));
    pressView(*shown.form, 42, 35);
    EXPECT_EQ(shown.doc.petitcercle.rayon, 20);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 3 : définition du centre du grand cercle"));
    pressView(*shown.form, 70, 70);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 4 : définition du rayon du grand cercle"));
    pressView(*shown.form, 70, 84);
    EXPECT_EQ(caption(shown), QString::fromUtf8("Etape 1 : définition du centre du petit cercle"));
    ASSERT_EQ(shown.doc.cercles.size(), 1u);
    EXPECT_EQ(shown.doc.cercles[0].petitcercle, (cercle{20, {100, 100}}));
    EXPECT_EQ(shown.doc.cercles[0].grandcercle, (cercle{40, {200, 200}}));
    // The view shows the new callout: the big outline's top at view (70, 56).
    const QImage view = shown.form->PaintBox1->grab().toImage();
    // The outline's top is picture (200, 160), that is the centre's Y of 200 less the radius of
    // 40; times 0.35 this gives (70, 56).
    EXPECT_EQ(view.pixel(70, 56), qRgb(255, 0, 0));
}

// View X 1 is picture X 2.5, which goes to 2, and view X 3 is 7.5, which goes to 8, so the radius
// is 8 - 2 = 6. Rounding halves up would give 3 and 8, and a radius of 5.
TEST(Presses, AtZoom40HalvesRoundToEven) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 40);
    pressView(*shown.form, 1, 0);
    EXPECT_EQ(shown.doc.petitcercle.centre, (TPoint{2, 0}));
    pressView(*shown.form, 3, 0);
    EXPECT_EQ(shown.doc.petitcercle.rayon, 6) << "view X 3 is picture X 8";
}

// With no picture open a press must not start an entry: the step stays 0 and the caption keeps its
// initial text.
TEST(Presses, NoPictureYetLeavesTheCaptionAlone) {
    ShownForm shown;
    pressView(*shown.form, 10, 10);
    EXPECT_EQ(shown.doc.etape, 0);
    EXPECT_EQ(caption(shown), "Etape :");
}

// Two pairs that both contain picture (50, 50); the second has its own picture.
void twoOverlappingPairs(ShownForm& shown) {
    // At zoom 100 view and picture positions are equal, so tests can press (50, 50) directly. The
    // first pair is hit at the centre of its small circle; the second through its big one, as (50,
    // 50) lies 14.1 from (60, 60), within the radius of 40.
    shown.openPicture(positionCoded(400, 300), 100);
    lupora first;
    first.petitcercle = {10, {50, 50}};
    first.grandcercle = {30, {200, 50}};
    lupora second;
    second.petitcercle = {5, {300, 250}};
    second.grandcercle = {40, {60, 60}};
    *second.image = positionCoded(8, 8);
    shown.doc.cercles = {first, second};
}

// Both pairs lie under the press, yet one confirmed press may remove just one of them. The image
// width of 8 tells which pair is left, as the first pair has no picture.
TEST(Presses, DeletionRemovesTheFirstPairHitOnOkAndNothingOnAnnuler) {
    ShownForm shown;
    twoOverlappingPairs(shown);
    shown.form->RadioGroup1->setItemIndex(1);
    // The answer is queued before the press because the question is asked while the press is being
    // handled.
    shown.dialogs.queueConfirm(false);
    pressView(*shown.form, 50, 50);
    EXPECT_EQ(shown.doc.cercles.size(), 2u);
    EXPECT_EQ(shown.dialogs.questions, QStringList{"Supprimer ces cercles ?"});
    shown.dialogs.queueConfirm(true);
    pressView(*shown.form, 50, 50);
    ASSERT_EQ(shown.doc.cercles.size(), 1u);
    EXPECT_EQ(shown.doc.cercles[0].image->width(), 8) << "the second pair stays, picture and all";
    EXPECT_EQ(shown.dialogs.questions.size(), 2);
}

// Runs `step` each time the picture dialog is up, from inside its modal loop.
class DialogScript {
public:
    // A modal dialog holds up the code that opened it, so the step has to come from a timer, which
    // still fires in the dialog's own event loop. The script must exist before the press that
    // opens the dialog.
    DialogScript(editing::TForm2& dialog, std::function<void(editing::TForm2&)> step)
        : dialog_(dialog), step_(std::move(step)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Ticks that find the dialog hidden do nothing. busy_ keeps a tick from entering the
            // step again if the step itself runs an event loop.
            if (dialog_.isVisible() && !busy_) {
                busy_ = true;
                // The step has to close the dialog; if it stays visible, the next tick runs the
                // step again.
                step_(dialog_);
                busy_ = false;
            }
        });
        timer_.start();
    }

private:
    // Held by reference, so the dialog must outlive the script. The tests declare the script after
    // the dialog, and it is therefore destroyed first.
    editing::TForm2& dialog_;
    std::function<void(editing::TForm2&)> step_;
    QTimer timer_;
    bool busy_ = false;
};

TEST(Presses, APictureDialogForEachPairHitInListOrder) {
    ShownForm shown;
    twoOverlappingPairs(shown);
    // Built on the document, dialogs and form of shown, hence declared after it and destroyed
    // before it.
    editing::TForm2 dialog(shown.doc, shown.dialogs, shown.form.get());
    shown.form->Form2 = &dialog;
    shown.form->RadioGroup1->setItemIndex(2);
    std::vector<int> shownFor;
    std::vector<bool> ticked;
    DialogScript script(dialog, [&](editing::TForm2& d) {
        // cc is read while the dialog is up, and gives the list index of the pair being edited.
        shownFor.push_back(shown.doc.cc);
        ticked.push_back(d.CheckBox1->isChecked());
        // Closes the dialog so that the press can go on to the next pair hit; without it pressView
        // would not return.
        d.Button2->click();
    });
    pressView(*shown.form, 50, 50);
    EXPECT_EQ(shownFor, (std::vector<int>{0, 1}));
    // The box starts ticked for the second pair, which has a picture of its own, and unticked for
    // the first, which has none.
    EXPECT_EQ(ticked, (std::vector<bool>{false, true}));
    EXPECT_EQ(shown.doc.cercles[1].image->width(), 8) << "Annuler changes nothing";
}

// One picture file and the state of the check box at OK. The name becomes part of the test's name,
// so it must be unique and hold just letters, digits and underscores. expectedSide is the shorter
// side of the file's picture, since the result is square: 48 x 30 gives 30.
struct CutCase {
    const char* name;
    int width, height;
    bool keepTicked;
    int expectedSide;  // 0: the pair shows its magnified detail again
};

class PictureThroughTheWindow : public ::testing::TestWithParam<CutCase> {};

TEST_P(PictureThroughTheWindow, BrowseAndOkDecideByTheCheckBox) {
    const CutCase& c = GetParam();
    QTemporaryDir folder;
    QImage picture(c.width, c.height, QImage::Format_RGB32);
    picture.fill(qRgb(30, 90, 200));
    const QString path = folder.filePath("chosen.jpg");
    ASSERT_TRUE(picture.save(path, "JPEG", 95));

    ShownForm shown;
    twoOverlappingPairs(shown);
    editing::TForm2 dialog(shown.doc, shown.dialogs, shown.form.get());
    shown.form->Form2 = &dialog;
    shown.form->RadioGroup1->setItemIndex(2);
    shown.dialogs.queueFile(path);
    DialogScript script(dialog, [&](editing::TForm2& d) {
        // The press hits the first pair too, so its dialog comes up first and is cancelled. The
        // queued file is thus left for the second pair.
        if (shown.doc.cc != 1) {
            d.Button2->click();
            return;
        }
        d.Button3->click();
        // Set after browsing and before OK, so that the case's value is the one in force whatever
        // browsing did to the box.
        d.CheckBox1->setChecked(c.keepTicked);
        d.Button1->click();
    });
    pressView(*shown.form, 50, 50);
    EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    // No case expects 8, the side of the picture the pair had before, so an unchanged picture
    // fails each of them. A side of 0 is the size of a null QImage.
    EXPECT_EQ(shown.doc.cercles[1].image->size(), QSize(c.expectedSide, c.expectedSide));
    EXPECT_EQ(shown.doc.cercles[0].image->width(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureThroughTheWindow,
                         ::testing::Values(CutCase{"landscape", 48, 30, true, 30},
                                           CutCase{"portrait", 20, 35, true, 20},
                                           CutCase{"square", 24, 24, true, 24},
                                           CutCase{"unticked_gives_back_the_detail", 48, 30,
                                                   false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Puts the form's scratch base inside the temporary folder, which is removed with its
        // contents after the test.
        shown.form->scratchFolderBase = folder.filePath("program");
        QDir().mkpath(shown.form->scratchFolderBase);
    }

    // JPEG loses detail, so the tests that use these files compare sizes and not pixels.
    QString photo(const char* name, int width, int height) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(positionCoded(width, height).save(path, "JPEG", 95));
        return path;
    }

    // Declared before shown, so that the form is gone before the folder is deleted.
    QTemporaryDir folder;
    ShownForm shown;
};

TEST_F(Commands, OpeningAPictureSizesTheViewAndAFailedOpenKeepsTheWork) {
    shown.dialogs.queueFile(photo("photo.jpg", 200, 100));
    shown.form->Button1->click();
    EXPECT_EQ(shown.doc.width_, 200);
    EXPECT_EQ(shown.doc.etape, 1);
    // 200 * 0.35 = 70.
    EXPECT_EQ(shown.form->PaintBox1->Width(), 70) << "zoom 35";
    // Two default pairs stand in for work that the failed open below must not discard.
    shown.doc.cercles.resize(2);

    // The name ends in .jpg but the content is text, so the failure comes from decoding. The file
    // is closed before the click so that its content is on disk when it is read.
    QFile text(folder.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    shown.dialogs.queueFile(text.fileName());
    shown.form->Button1->click();
    EXPECT_EQ(shown.dialogs.errors, QStringList{"Erreur JPEG #53"});
    EXPECT_EQ(shown.doc.cercles.size(), 2u);
    EXPECT_EQ(shown.doc.width_, 200);
}

TEST_F(Commands, SavingWritesTheComposedPictureAndSaysSo) {
    shown.form->Button2->click();
    EXPECT_EQ(shown.dialogs.messages, QStringList{QString::fromUtf8("Erreur ! Pas d'image à enregistrer !")});
    shown.dialogs.queueFile(photo("photo.jpg", 120, 80));
    shown.form->Button1->click();
    const QString out = folder.filePath("resultat.jpg");
    shown.dialogs.queueFile(out);
    shown.form->Button2->click();
    EXPECT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Enregistré !"));
    // The saved picture has the full 120 x 80 of the photo, not the size of the view at zoom 35.
    EXPECT_EQ(QImage(out).size(), QSize(120, 80));
    EXPECT_EQ(shown.dialogs.proposed.last(), "resultat.jpg");
}

TEST_F(Commands, ExportThenImportBringsBackPairsPenWidthAndAnUnlistedColour) {
    shown.dialogs.queueFile(photo("photo.jpg", 120, 80));
    shown.form->Button1->click();
    lupora pair;
    pair.petitcercle = {5, {20, 20}};
    pair.grandcercle = {15, {80, 50}};
    *pair.image = positionCoded(6, 6);
    shown.doc.cercles = {pair};
    shown.form->SpinEdit1->setValue(7);
    shown.form->ColorBox1->setSelected(0x00123456);
    const QString archivePath = folder.filePath("work.lup");
    shown.dialogs.queueFile(archivePath);
    shown.form->Button3->click();
    ASSERT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Exporté !"))
        << shown.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(shown.form->Button3->isEnabled());

    // Picture, pen width and colour are all changed before the import, so that the values checked
    // afterwards can't be left over from before the export.
    shown.dialogs.queueFile(photo("other.jpg", 50, 40));
    shown.form->Button1->click();
    shown.form->SpinEdit1->setValue(1);
    shown.form->ColorBox1->setSelected(platform::clRed);
    shown.dialogs.queueFile(archivePath);
    shown.form->Button4->click();
    ASSERT_EQ(shown.dialogs.messages.last(), QString::fromUtf8("Importé !"))
        << shown.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(shown.form->Button4->isEnabled());
    EXPECT_EQ(shown.doc.width_, 120);
    ASSERT_EQ(shown.doc.cercles.size(), 1u);
    EXPECT_EQ(shown.doc.cercles[0].grandcercle, (cercle{15, {80, 50}}));
    EXPECT_EQ(shown.doc.cercles[0].image->size(), QSize(6, 6));
    EXPECT_EQ(shown.form->SpinEdit1->Value(), 7);
    EXPECT_EQ(shown.form->ColorBox1->Selected(), 0x00123456u);
    EXPECT_EQ(shown.form->ColorBox1->currentText(), "$00123456");
    // 120 * 0.35 = 42; the 50 pixel wide picture opened in between would give about 17.
    EXPECT_EQ(shown.form->PaintBox1->Width(), 42) << "the view sized to the imported picture";
}

}  // namespace
}  // namespace lupora::testing
