// Undo and redo through the real window: every kind of step, undone and redone by the keys and
// the buttons, gives back the final picture pixel for pixel; and the history's memory bound.

#include "FormFixture.h"
#include "ViewEvents.h"
#include "archive/ArchiveFixtures.h"
#include "archive/EditableArchive.h"
#include "editing/PictureDialog.h"
#include "pictures/FinalPicture.h"
#include "support/Pixels.h"
#include "support/RowName.h"
#include "support/Works.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace lupora::testing {
namespace {

using document::Circle;

// Each showing of the picture dialog gives the callout a picture of its own.
void choosePictures(ShownForm& shown) {
    // The hook stays installed until another one replaces it, and it keeps a reference to `shown`,
    // which must outlive it. It writes a 12 x 12 picture straight into the callout the dialog was
    // opened for, then accepts, so the picture is already in the document when the dialog closes.
    shown.dialogs.answerEveryPicture = [&shown](editing::PictureDialog& dialog) {
        shown.doc.work.callouts[static_cast<std::size_t>(dialog.calloutIndex())].picture =
            positionCoded(12, 12);
        dialog.accept();
    };
}

// The real picture dialog answered: the box unticked, then OK.
void emptyThroughTheDialog(ShownForm& shown) {
    // Works through the dialog's own widgets instead of the document. A dialog whose box is
    // already unticked gets no answer from here, so the callout must have a picture of its own
    // beforehand.
    shown.dialogs.answerEveryPicture = [](editing::PictureDialog& dialog) {
        if (dialog.ownPictureBox->isChecked()) {
            dialog.ownPictureBox->setChecked(false);
            dialog.okButton->click();
        }
    };
}

// A photo of 200 x 150 opened at zoom 100, where a device pixel of the view is a picture pixel,
// and two pairs made by presses:
//   A: small (30, 30) r 10, big (100, 40) r 25;  B: small (50, 110) r 8, big (150, 100) r 30.
class History : public ::testing::Test {
  public:
    // Leaves three steps in the history: the opening of the photo, pair A, then pair B. The tests
    // below count on that number and order.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        shown.form->commands().scratchFolderBase = folder.filePath("program");
        QDir().mkpath(shown.form->commands().scratchFolderBase);
        // Set before the photo is opened and the presses are made, so that press coordinates can
        // be read as picture coordinates.
        shown.form->ui.zoomSlider->setValue(100);
        shown.form->openGiven(photo("photo.jpg", 200, 150));
        // Four presses make a pair: centre of the small circle, a point on its rim, centre of the
        // big one, a point on its rim. For A, (30, 30) then (40, 30) gives radius 10, and (100,
        // 40) then (125, 40) gives radius 25.
        for (const QPoint p :
             {QPoint(30, 30), QPoint(40, 30), QPoint(100, 40), QPoint(125, 40), QPoint(50, 110),
              QPoint(58, 110), QPoint(150, 100), QPoint(180, 100)}) {
            pressView(*shown.form, p.x(), p.y());
        }
        ASSERT_EQ(shown.doc.work.callouts.size(), 2u);
        // Stops the test here if presses no longer map one to one onto picture pixels, since every
        // coordinate used later would then be off.
        ASSERT_EQ(shown.doc.work.callouts[0].lens, (Circle{25, {100, 40}}));
    }

    // Checks with EXPECT because ASSERT can only be used in a function returning void. JPEG loses
    // detail, so tests compare final pictures with each other and not with the pixels saved here.
    QString photo(const char* name, int width, int height) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(positionCoded(width, height).save(path, "JPEG", 95));
        return path;
    }

    // Composed afresh from the work at each call, not grabbed from the view, so what is compared
    // does not depend on zoom or on painting.
    QImage finalPicture() const { return pictures::composeFinalPicture(shown.doc.work); }

    void key(int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(shown.form.get(), static_cast<Qt::Key>(key), modifiers);
    }

    // Declared before `shown`, and so destroyed after it: the window is gone before the folder
    // holding its scratch files is removed. Both members are public because the lambdas of the
    // step table use them from outside the class.
    QTemporaryDir folder;
    ShownForm shown;
};

struct StepCase {
    const char* name;
    const char* what;  // the step's name on the buttons
    // Receives the fixture as well as the form, for steps that must write a photo or an archive
    // into its folder first.
    std::function<void(History&, ShownForm&)> act;
    // The work the step starts from, when the pairs alone are not enough.
    std::function<void(History&, ShownForm&)> prepare = {};
};

// Found by GoogleTest through the type's namespace, so a failing case is shown by its name instead
// of as raw bytes.
void PrintTo(const StepCase& row, std::ostream* os) {
    *os << row.name;
}

// Index 3 is the mode in which circles are dragged. The point grabbed picks the change: a centre
// moves the circle, a point on the rim resizes it, and Shift on a centre moves both circles of the
// pair.
void adjust(ShownForm& shown, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
    shown.form->ui.actionGroup->setIndex(3);
    dragInView(*shown.form, from, to, keys);
}

// History already brings the test base class, so only the parameter interface is added; the same
// fixture then serves the plain tests further down.
class EachStep : public History, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EachStep, UndoGivesBackTheFinalPictureBeforeAndRedoTheOneAfter) {
    const StepCase& step = GetParam();
    // Runs before the pictures and control values are recorded, so one undo has to come back to
    // the prepared work, not to the bare pairs.
    if (step.prepare) {
        step.prepare(*this, shown);
        ASSERT_TRUE(shown.dialogs.errors.isEmpty());
    }
    const QImage before = finalPicture();
    // The pen width and colour controls are recorded too, because an undo must set them back along
    // with the work.
    const int penBefore = shown.form->ui.penWidthField->value();
    const platform::Colour colourBefore = shown.form->ui.colourList->colour();
    step.act(*this, shown);
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    const QImage after = finalPicture();
    // An empty difference means equal pictures. If both were equal, the comparisons below could
    // not tell an undo from a redo.
    ASSERT_NE(firstDifference(after, before), QString()) << "the step changed nothing";
    EXPECT_EQ(shown.form->ui.undoButton->text(), QStringLiteral("Annuler : ") + step.what);
    EXPECT_FALSE(shown.form->ui.redoButton->isEnabled());

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(firstDifference(finalPicture(), before), QString());
    EXPECT_EQ(shown.form->ui.penWidthField->value(), penBefore);
    EXPECT_EQ(shown.form->ui.colourList->colour(), colourBefore);
    EXPECT_EQ(shown.form->ui.redoButton->text(), QStringLiteral("Rétablir : ") + step.what);
    // Redo has two shortcuts, Ctrl+Shift+Z here and Ctrl+Y further down; each is tried from the
    // undone state.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(firstDifference(finalPicture(), after), QString());

    shown.form->ui.undoButton->click();
    EXPECT_EQ(firstDifference(finalPicture(), before), QString());
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(firstDifference(finalPicture(), after), QString());
    shown.form->ui.undoButton->click();
    shown.form->ui.redoButton->click();
    EXPECT_EQ(firstDifference(finalPicture(), after), QString());
    // Matters most for steps that replace the background: after "open" is redone, the view must be
    // 90 wide again, not 200.
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), shown.doc.work.background.width())
        << "the view follows, zoom 100";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EachStep,
    ::testing::Values(
        StepCase{"finished_pair", "ajout de cercles",
                 [](History&, ShownForm& shown) {
                     for (const QPoint p :
                          {QPoint(20, 135), QPoint(26, 135), QPoint(170, 30), QPoint(185, 30)}) {
                         pressView(*shown.form, p.x(), p.y());
                     }
                 }},
        StepCase{"deletion", "suppression de cercles",
                 [](History&, ShownForm& shown) {
                     // Index 1 is the deletion mode. The confirmation is queued before the press,
                     // because the press is what asks for it.
                     shown.form->ui.actionGroup->setIndex(1);
                     shown.dialogs.queueConfirm(true);
                     pressView(*shown.form, 30, 30);
                 }},
        StepCase{"pair_picture", "image du grand cercle",
                 [](History&, ShownForm& shown) {
                     choosePictures(shown);
                     shown.form->ui.actionGroup->setIndex(2);
                     pressView(*shown.form, 150, 100);
                 }},
        StepCase{"pair_picture_emptied", "image du grand cercle",
                 [](History&, ShownForm& shown) {
                     // Replaces the hook that `prepare` installed; the picture mode it chose is
                     // still on, so a press is enough to show the dialog again.
                     emptyThroughTheDialog(shown);
                     pressView(*shown.form, 150, 100);
                     // Width 0 means the callout has no picture of its own. A failed ASSERT in a
                     // lambda leaves only the lambda, so the test body would still go on.
                     ASSERT_EQ(shown.doc.work.callouts[1].picture.width(), 0);
                     // The offscreen platform gives the window back its focus after a dialog
                     // only when told, as a window manager would.
                     QApplication::setActiveWindow(shown.form.get());
                 },
                 [](History&, ShownForm& shown) {
                     choosePictures(shown);
                     shown.form->ui.actionGroup->setIndex(2);
                     pressView(*shown.form, 150, 100);
                     ASSERT_EQ(shown.doc.work.callouts[1].picture.width(), 12);
                 }},
        StepCase{"move_small", "déplacement du petit cercle",
                 [](History&, ShownForm& shown) {
                     adjust(shown, {30, 30}, {45, 52});
                 }},
        StepCase{"move_big", "déplacement du grand cercle",
                 [](History&, ShownForm& shown) {
                     adjust(shown, {100, 40}, {120, 61});
                 }},
        StepCase{"resize_small", "rayon du petit cercle",
                 [](History&, ShownForm& shown) {
                     // (40, 30) is on the rim of A's small circle, 10 from its centre; dropping it
                     // at (47, 30) makes the radius 17.
                     adjust(shown, {40, 30}, {47, 30});
                 }},
        StepCase{"resize_big", "rayon du grand cercle",
                 [](History&, ShownForm& shown) {
                     // Grabs the lowest point of A's big circle, 40 + 25 = 65, and drags it
                     // inwards to 55, for a radius of 15.
                     adjust(shown, {100, 65}, {100, 55});
                 }},
        StepCase{"move_pair", "déplacement des cercles",
                 [](History&, ShownForm& shown) {
                     // Same grab as "move_big", but with Shift the small circle follows by the
                     // same (-10, +23).
                     adjust(shown, {100, 40}, {90, 63}, Qt::ShiftModifier);
                 }},
        StepCase{"open", "ouverture d'une image",
                 [](History& test, ShownForm& shown) {
                     shown.dialogs.queueChoice(1);  // Continuer sans exporter
                     shown.form->openGiven(test.photo("other.jpg", 90, 70));
                 }},
        StepCase{"import", "import",
                 [](History& test, ShownForm& shown) {
                     const QString scratch = test.folder.filePath("other-scratch");
                     QDir().mkpath(scratch);
                     const platform::ScratchPlace place{scratch, test.folder.filePath("w.lup")};
                     // The archive has its own pen width and colour, so undoing the import must
                     // also bring back the earlier ones in the controls.
                     archive::exportEditable(withOutline(sampleDocument(), {5, 0x00FF0000}), place);
                     shown.dialogs.queueChoice(1);  // Continuer sans exporter
                     shown.form->openGiven(place.firstCopy);
                 }},
        StepCase{
            "colour", "couleur",
            [](History&, ShownForm& shown) { shown.form->ui.colourList->setColour(0x00FF0000); }},
        StepCase{"pen_width", "épaisseur",
                 [](History&, ShownForm& shown) { shown.form->ui.penWidthField->setValue(6); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(History, NothingToUndoAtTheStartAndEachButtonIsDisabledWhenItHasNothingToDo) {
    // A second window is needed, as the fixture's own already has three steps. Its constructor
    // makes it the active one, so the key below reaches it.
    ShownForm fresh;
    EXPECT_FALSE(fresh.form->ui.undoButton->isEnabled());
    EXPECT_FALSE(fresh.form->ui.redoButton->isEnabled());
    EXPECT_EQ(fresh.form->ui.undoButton->text(), "Annuler");
    EXPECT_EQ(fresh.form->ui.redoButton->text(), QStringLiteral("Rétablir"));
    QTest::keyClick(fresh.form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fresh.doc.entry.step, document::kNoPicture);
}

TEST_F(History, UndoingThePairsAndTheOpenGoesBackToNoPictureAndRedoComesBack) {
    const QImage full = finalPicture();
    // The three undos take away pair B, pair A and then the photo itself.
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_TRUE(shown.doc.work.background.isNull());
    EXPECT_EQ(shown.doc.entry.step, document::kNoPicture);
    EXPECT_FALSE(shown.form->ui.undoButton->isEnabled());
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Y, Qt::ControlModifier);
    }
    EXPECT_EQ(firstDifference(finalPicture(), full), QString());
    // With the background back and both pairs complete, the next press is again expected to start
    // a new pair.
    EXPECT_EQ(shown.doc.entry.step, document::kSmallCentre);
}

TEST_F(History, APairBeingEnteredStaysThroughAnUndoOfTheSameBackground) {
    // Two of the four presses only: the small circle has its centre and radius 6, the big one is
    // still to come. The undo takes pair B away and leaves this entry alone, as the photo under it
    // is unchanged.
    pressView(*shown.form, 20, 135);
    pressView(*shown.form, 26, 135);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_EQ(shown.doc.entry.step, document::kBigCentre);
    EXPECT_EQ(shown.doc.entry.detail, (Circle{6, {20, 135}}));
}

TEST_F(History, ThePenWidthTypedDigitByDigitIsOneStepAndComingBackIsNone) {
    // The pen width starts at 1, so the first value set below changes nothing; 2 and then 25 merge
    // into a single step. Going back to 1 makes that step pointless and it leaves the stack, so
    // the button names the pair again.
    const int steps = shown.form->history().stack().count();
    shown.form->ui.penWidthField->setValue(1);
    shown.form->ui.penWidthField->setValue(2);
    shown.form->ui.penWidthField->setValue(25);
    EXPECT_EQ(shown.form->history().stack().count(), steps + 1);
    shown.form->ui.penWidthField->setValue(1);
    EXPECT_EQ(shown.form->history().stack().count(), steps) << "back where it began";
    EXPECT_EQ(shown.form->ui.undoButton->text(), "Annuler : ajout de cercles");
}

// Putting back a work whose pen width and colour differ used to repaint the view once for each
// control that followed, then once more for the work.
TEST_F(History, UndoAndRedoRepaintTheViewOnceWhateverTheStepChanged) {
    const QString scratch = folder.filePath("other-scratch");
    QDir().mkpath(scratch);
    const platform::ScratchPlace place{scratch, folder.filePath("w.lup")};
    archive::exportEditable(withOutline(sampleDocument(), {5, 0x00336699}), place);
    shown.dialogs.queueChoice(1);  // Continuer sans exporter
    shown.form->openGiven(place.firstCopy);
    shown.form->ui.penWidthField->setValue(7);
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    // Counting starts after the import and the pen change, so their own paints are left out. The
    // first undo takes the width from 7 to 5; the second undoes the import, which changes picture,
    // width and colour together.
    const int* paints = shown.countPaints();
    for (const int undone : {1, 2}) {
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(*paints, undone) << "undo " << undone;
    }
    EXPECT_EQ(shown.form->ui.penWidthField->value(), 1);
    for (const int redone : {1, 2}) {
        key(Qt::Key_Y, Qt::ControlModifier);
        // The counter is not reset between the loops: two paints for the undos, then a third and a
        // fourth.
        EXPECT_EQ(*paints, 2 + redone) << "redo " << redone;
    }
    EXPECT_EQ(shown.form->ui.penWidthField->value(), 7);
    EXPECT_EQ(shown.form->ui.colourList->colour(), 0x00336699u);
}

TEST_F(History, ANewStepForgetsWhatWasUndone) {
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(shown.form->ui.redoButton->isEnabled());
    shown.form->ui.colourList->setColour(0x00008000);
    EXPECT_FALSE(shown.form->ui.redoButton->isEnabled());
    // Pair B was undone and the colour change took its place in the history, so only pair A
    // remains.
    EXPECT_EQ(shown.doc.work.callouts.size(), 1u);
}

// Each opened photo of 400 x 300 holds 480,000 bytes; with room for two of them held by the
// history alone, the oldest steps go first and what stays still undoes exactly.
TEST_F(History, PicturesHeldOnlyByTheHistoryStayWithinTheBound) {
    constexpr qint64 kPhoto = 400 * 300 * 4;
    // Room for 1,200,000 bytes: two photos take 960,000 and fit, a third would make 1,440,000 and
    // does not.
    shown.form->history().setLimit(2 * kPhoto + kPhoto / 2);
    std::vector<QImage> finals;
    for (int i = 0; i < 5; ++i) {
        QImage picture = positionCoded(400, 300);
        // The white pixel sits one place further right in each photo, to tell them apart.
        picture.setPixel(i, 0, qRgb(255, 255, 255));
        const QString path = folder.filePath(QStringLiteral("big%1.jpg").arg(i));
        ASSERT_TRUE(picture.save(path, "JPEG", 95));
        shown.dialogs.queueChoice(1);  // Continuer sans exporter
        shown.form->openGiven(path);
        finals.push_back(finalPicture());
        // The current work is passed in so that pictures it still uses are not counted as held by
        // the history alone.
        EXPECT_LE(shown.form->history().heldBytes(shown.form->document().work),
                  2 * kPhoto + kPhoto / 2);
    }
    int undone = 0;
    while (shown.form->ui.undoButton->isEnabled()) {
        shown.form->ui.undoButton->click();
        ++undone;
        // With five photos, the first undo must show `finals[3]` and the second `finals[2]`.
        EXPECT_EQ(firstDifference(finalPicture(), finals[finals.size() - 1 - undone]), QString());
    }
    // Going back once more would need the second photo, a third one held only by the history, so
    // that step was dropped.
    EXPECT_EQ(undone, 2) << "the two newest photos before the last are kept";
}

}  // namespace
}  // namespace lupora::testing
