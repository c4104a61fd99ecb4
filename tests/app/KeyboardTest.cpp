// The window from the keyboard and the wheel: the commands' shortcuts, the zoom keys and
// Ctrl+wheel, the zoom's value beside its slider, and a French name for every control.

#include "FormFixture.h"
#include "app/PictureOptions.h"
#include "editing/PictureDialog.h"
#include "support/Pixels.h"

#include <QAccessible>

#include <QAbstractSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace lupora::testing {
namespace {

// The key goes to the window itself, so a shortcut is tested without any particular control having
// been clicked. Ctrl is the default because the commands and the zoom keys here use it.
void keys(ShownForm& shown, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(shown.form.get(), key, modifiers);
}

TEST(Keyboard, EachCommandHasItsShortcutNamedInItsTooltip) {
    // Declared before the window, so it is destroyed after it: the folder still exists while the
    // window closes. It keeps the commands' scratch files in a place that is removed when the test
    // ends.
    QTemporaryDir folder;
    ShownForm shown;
    shown.form->commands().scratchFolderBase = folder.path();
    shown.openPicture(positionCoded(40, 30), 100);
    // The dialogs are recorded by kind, opening or saving, and the counts add up. Import therefore
    // makes the second opening after Ctrl+O, and export the second saving after Ctrl+S.
    keys(shown, Qt::Key_O);
    EXPECT_EQ(shown.dialogs.openDialogs.size(), 1);
    keys(shown, Qt::Key_S);
    EXPECT_EQ(shown.dialogs.saveDialogs.size(), 1);
    keys(shown, Qt::Key_E);
    EXPECT_EQ(shown.dialogs.saveDialogs.size(), 2);
    keys(shown, Qt::Key_I);
    EXPECT_EQ(shown.dialogs.openDialogs.size(), 2);
    EXPECT_EQ(shown.form->ui.openButton->toolTip(), "Ouvrir une image (Ctrl+O)");
    EXPECT_EQ(shown.form->ui.saveButton->toolTip(), "Enregistrer l'image finale (Ctrl+S)");
    EXPECT_EQ(shown.form->ui.exportButton->toolTip(), "Exporter un fichier modifiable (Ctrl+E)");
    EXPECT_EQ(shown.form->ui.importButton->toolTip(), "Importer un fichier modifiable (Ctrl+I)");
}

// A key moves the zoom by 5: from 35 up to 40, then twice down to 30, and Ctrl+0 sets 100. At
// either end of the range a further press changes nothing.
TEST(Keyboard, ZoomKeysMoveTheSliderWithinItsRangeAndItsValueShows) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 35);
    EXPECT_EQ(shown.form->ui.zoomField->text(), QStringLiteral("35\u00a0%"));
    keys(shown, Qt::Key_Plus);
    EXPECT_EQ(shown.form->ui.zoomSlider->value(), 40);
    EXPECT_EQ(shown.form->ui.zoomField->text(), QStringLiteral("40\u00a0%"));
    keys(shown, Qt::Key_Minus);
    keys(shown, Qt::Key_Minus);
    EXPECT_EQ(shown.form->ui.zoomSlider->value(), 30);
    keys(shown, Qt::Key_0);
    EXPECT_EQ(shown.form->ui.zoomSlider->value(), 100);
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), 400) << "the view follows the slider";
    keys(shown, Qt::Key_Plus);
    EXPECT_EQ(shown.form->ui.zoomSlider->value(), 100);
    // From 100 to the lower end of 15 takes 85 / 5 = 17 presses. Thirty go well past it, so the
    // value must stop there.
    for (int i = 0; i < 30; ++i) {
        keys(shown, Qt::Key_Minus);
    }
    EXPECT_EQ(shown.form->ui.zoomSlider->value(), 15);
}

// The picture pixel under a point of the scrolled area's viewport.
QPointF pictureUnder(ShownForm& shown, QPoint atViewport) {
    // The view's position inside the scrolled area is negative once scrolled, so subtracting it
    // adds the scroll. With a scroll of 400 at zoom 50 and a pixel ratio of 1, x = 150 is 550 in
    // the view and 550 / 0.5 = 1100 in the picture.
    const QPoint inView = atViewport - shown.form->ui.view->pos();
    const double perPixel =
        shown.form->ui.view->devicePixelRatio() / (shown.form->ui.zoomSlider->value() / 100.0);
    return QPointF(inView) * perPixel;
}

TEST(Keyboard, CtrlWheelZoomsAboutThePointUnderThePointer) {
    ShownForm shown;
    shown.openPicture(positionCoded(3000, 2000), 50);
    QApplication::processEvents();
    QWidget& viewport = *shown.form->ui.scrollArea->viewport();
    // Scrolled away from the top left corner, so that the area has room to move in both directions
    // while it keeps the point in place.
    shown.form->ui.scrollArea->horizontalScrollBar()->setValue(400);
    shown.form->ui.scrollArea->verticalScrollBar()->setValue(300);
    const QPoint pointer(150, 120);
    // Taken once and compared after each turn, so small errors that add up from one zoom to the
    // next would show.
    const QPointF before = pictureUnder(shown, pointer);
    // Notches turned and the zoom expected after them, each from the zoom before: 50 + 5 = 55, 55
    // + 10 = 65, 65 - 15 = 50. The order can't be changed without changing the values.
    const std::pair<int, int> turns[] = {{1, 55}, {2, 65}, {-3, 50}};
    for (const auto& [notches, zoom] : turns) {
        // One notch of a usual wheel is 120 units of angle, which is how Qt reports it.
        QWheelEvent wheel(pointer, viewport.mapToGlobal(pointer), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewport, &wheel);
        EXPECT_EQ(shown.form->ui.zoomSlider->value(), zoom);
        const QPointF after = pictureUnder(shown, pointer);
        // Scroll positions are whole pixels, and at zoom 50 one of them is two picture pixels, so
        // an exact match can't be asked for.
        EXPECT_NEAR(after.x(), before.x(), 3.0) << notches;
        EXPECT_NEAR(after.y(), before.y(), 3.0) << notches;
    }
    QWheelEvent plain(pointer, viewport.mapToGlobal(pointer), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewport, &plain);
    EXPECT_EQ(shown.form->ui.zoomSlider->value(), 50) << "the wheel alone scrolls";
}

TEST(Keyboard, EveryControlOfTheBandHasAFrenchNameForScreenReaders) {
    ShownForm shown;
    // The search goes down through all levels, so the test on the parent keeps to the band's own
    // controls and leaves out the inner parts they are built from. Controls that never take the
    // focus are skipped too.
    for (QWidget* control : shown.form->ui.band->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus &&
            control->parentWidget() == shown.form->ui.band) {
            EXPECT_FALSE(control->accessibleName().isEmpty())
                << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(shown.form->ui.redoButton->accessibleName(), QStringLiteral("Rétablir"));
}

// The dialogs' controls are named too, by their own text or by the label beside them.
TEST(Keyboard, EveryControlOfTheDialogsHasANameForScreenReaders) {
    ShownForm shown;
    editing::PictureDialog pictureDialog(shown.dialogs, shown.form.get());
    app::OptionsDialog options(shown.form->pictureOptions(), shown.form.get());
    for (QWidget* dialog : std::initializer_list<QWidget*>{&pictureDialog, &options}) {
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            // The inner line edit of a spin box is named by its spin box.
            if (control->focusPolicy() == Qt::NoFocus ||
                qobject_cast<QAbstractSpinBox*>(control->parentWidget())) {
                continue;
            }
            // Asks what a screen reader would be told instead of reading accessibleName, which
            // stays empty for a control named by its own text or by its label.
            QAccessibleInterface* said = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(said, nullptr);
            EXPECT_FALSE(said->text(QAccessible::Name).isEmpty())
                << dialog->metaObject()->className() << " " << control->objectName().toStdString()
                << " " << control->metaObject()->className();
        }
    }
    // On Linux a list says its current entry as its name and is named by its label; the
    // language's list has no label but its group.
    EXPECT_EQ(options.languageBox->accessibleName(), QStringLiteral("Langue"));
}

}  // namespace
}  // namespace lupora::testing
