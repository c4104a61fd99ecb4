#include "FormFixture.h"
#include "app/MainWindow.h"
#include "app/PictureOptions.h"
#include "pictures/PictureCommands.h"
#include "support/RowName.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lupora::testing {
namespace {

// One control of the band as designed: where it sits in band and what it says.
struct ControlCase {
    const char* name;
    QRect place;  // a label's width is that of its text
    const char* caption;
};

void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

QString captionOf(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->title();
    }
    return {};
}

class BandControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(BandControlTest, SitsInTheBandWhereDesigned) {
    ShownForm shown;
    shown.form->showNormal();
    shown.form->resize(1173, 723);
    QApplication::processEvents();
    const ControlCase& c = GetParam();
    const auto* control = shown.form->findChild<QWidget*>(QLatin1String(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), shown.form->ui.band);
    EXPECT_EQ(captionOf(control), QString::fromUtf8(c.caption));
    if (qobject_cast<const QLabel*>(control) != nullptr) {
        EXPECT_EQ(control->pos(), c.place.topLeft());
        EXPECT_EQ(control->height(), c.place.height());
        EXPECT_EQ(control->width(), control->fontMetrics().horizontalAdvance(captionOf(control)));
    } else if (control == shown.form->ui.colourList || control == shown.form->ui.penWidthField) {
        // The fields named by a label on their left: where designed, or just clear of a label
        // that a wider font made longer.
        const QLabel* name = control == shown.form->ui.colourList ? shown.form->ui.colourLabel
                                                                  : shown.form->ui.penWidthLabel;
        EXPECT_EQ(control->x(), std::max(c.place.x(), name->geometry().right() + 5));
        EXPECT_EQ(control->y(), c.place.y());
        EXPECT_EQ(control->size(), c.place.size());
    } else {
        EXPECT_EQ(control->geometry(), c.place);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Design, BandControlTest,
    ::testing::Values(
        ControlCase{"openButton", {40, 27, 137, 41}, "Ouvrir une image"},
        ControlCase{"zoomLabel", {8, 104, 0, 13}, "Zoom : "},
        ControlCase{"zoomSlider", {50, 104, 1007, 45}, ""},
        ControlCase{"colourList", {785, 16, 145, 22}, ""},
        ControlCase{"colourLabel", {621, 19, 0, 13}, "Couleur des contours des cercles"},
        ControlCase{"penWidthField", {790, 44, 121, 22}, ""},
        ControlCase{"penWidthLabel", {621, 44, 0, 13}, "Epaisseur des cercles et des traits"},
        ControlCase{"stepLabel", {464, 73, 0, 13}, "Etape :"},
        // Four actions: the group grows below and to the right of its designed place.
        ControlCase{"actionGroup", {248, 15, 190, 89}, "Action"},
        ControlCase{"undoButton", {700, 76, 212, 23}, "Annuler"},
        ControlCase{"redoButton", {917, 76, 212, 23}, "Rétablir"},
        ControlCase{"saveButton", {439, 35, 170, 25}, "Enregistrer l'image finale"},
        ControlCase{"exportButton", {952, 14, 177, 25}, "Exporter un fichier modifiable"},
        ControlCase{"importButton", {952, 45, 177, 25}, "Importer un fichier modifiable"}),
    RowName());

TEST(MainWindowAsDesigned, WindowIsTheMaximizedLuporaWindowInTheDesignedFont) {
    ShownForm shown;
    EXPECT_TRUE(shown.form->windowTitle().startsWith(QStringLiteral("Lupora")));
    EXPECT_TRUE(shown.form->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(shown.form->font().families().value(0), QStringLiteral("Tahoma"));
    EXPECT_EQ(shown.form->font().pixelSize(), 11);
}

TEST(MainWindowAsDesigned, BandOnTopAndScrollingViewFillTheRestWhenRestored) {
    ShownForm shown;
    shown.form->showNormal();
    shown.form->resize(1173, 723);
    QApplication::processEvents();
    EXPECT_EQ(shown.form->ui.band->geometry(), QRect(0, 0, 1173, 129));
    EXPECT_EQ(shown.form->ui.scrollArea->geometry(), QRect(0, 129, 1173, 594));
    EXPECT_EQ(shown.form->ui.scrollArea->widget(), shown.form->ui.view);
    EXPECT_EQ(shown.form->ui.view->pos(), QPoint(0, 0));
    // The trackbar's lower 20 pixels lie below the band's edge.
    EXPECT_EQ(shown.form->ui.zoomSlider->geometry().bottom() + 1 - shown.form->ui.band->height(),
              20);
}

TEST(MainWindowAsDesigned, ControlsStartWithTheirDesignedValues) {
    ShownForm shown;
    app::MainWindow& form = *shown.form;
    EXPECT_EQ(form.ui.zoomSlider->minimum(), 15);
    EXPECT_EQ(form.ui.zoomSlider->maximum(), 100);
    EXPECT_EQ(form.ui.zoomSlider->value(), 35);
    EXPECT_EQ(form.ui.colourList->colour(), platform::clRed);
    EXPECT_EQ(form.ui.penWidthField->minValue(), 1);
    EXPECT_EQ(form.ui.penWidthField->maxValue(), 100);
    EXPECT_EQ(form.ui.penWidthField->value(), 1);
    EXPECT_EQ(form.ui.penWidthField->text(), QStringLiteral("1"));
    EXPECT_EQ(form.ui.actionGroup->index(), 0);
    QStringList items;
    for (const QRadioButton* item : form.ui.actionGroup->buttons()) {
        items << item->text();
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("Ajouter des cercles"),
                                  QStringLiteral("Supprimer des cercles"),
                                  QStringLiteral("Préciser l'image du grand cercle"),
                                  QStringLiteral("Déplacer ou agrandir les cercles")}));
    // Every option's text shows whole beside its indicator.
    for (const QRadioButton* item : form.ui.actionGroup->buttons()) {
        QStyleOptionButton option;
        option.initFrom(item);
        option.text = item->text();
        const QRect text =
            item->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, item);
        EXPECT_GE(text.width(), item->fontMetrics().horizontalAdvance(item->text()))
            << item->text().toStdString();
    }
}

TEST(MainWindowAsDesigned, FileDialogsCarryTheirDesignedSettings) {
    ShownForm shown;
    const app::MainWindow& form = *shown.form;
    // The two designed JPEG types first, then the other pictures the program reads.
    EXPECT_TRUE(form.commands().openPictureDialog.filter.startsWith(
        QStringLiteral("Image JPEG|*.jpg|Image JPEG|*.jpeg|Toutes les images|")))
        << form.commands().openPictureDialog.filter.toStdString();
    EXPECT_EQ(form.commands().openPictureDialog.filter, pictures::openPictureFilter());
    // JPEG first, as designed, then the other formats the final picture can be saved as.
    EXPECT_EQ(form.commands().savePictureDialog.filter,
              QString::fromUtf8("Image JPEG|*.jpg|Image PNG|*.png|Image WebP|*.webp|Image WebP "
                                "sans perte|*.webp|Image TIFF|*.tif|Document SVG|*.svg|"
                                "Document PDF|*.pdf"));
    EXPECT_EQ(form.commands().savePictureDialog.defaultExt, QStringLiteral(".jpg"));
    EXPECT_EQ(form.commands().savePictureDialog.fileName, QStringLiteral("resultat.jpg"));
    EXPECT_EQ(form.commands().exportDialog.filter, QString());
    EXPECT_EQ(form.commands().exportDialog.defaultExt, QStringLiteral("lup"));
    EXPECT_EQ(form.commands().exportDialog.fileName, QStringLiteral("export.lup"));
    EXPECT_EQ(form.commands().importDialog.filter, QString());
    EXPECT_EQ(form.commands().importDialog.defaultExt, QStringLiteral(".lup"));
    EXPECT_EQ(form.commands().importDialog.fileName, QStringLiteral("export.lup"));
}

// The control that holds the keyboard, named as in the window's first layout (a chosen option
// stands for its group, the spin edit's text for the spin edit).
QString focusedControl() {
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            return w->objectName();
        }
    }
    return {};
}

TEST(MainWindowAsDesigned, TabVisitsTheControlsInDesignedOrderAndComesBack) {
    ShownForm shown;
    shown.form->ui.openButton->setFocus();
    QStringList visited{focusedControl()};
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusedControl();
    }
    // The options button, added beside the first controls, comes after them, and the
    // zoom's field after it.
    EXPECT_EQ(visited, (QStringList{"openButton", "zoomSlider", "colourList", "penWidthField",
                                    "actionGroup", "saveButton", "exportButton", "importButton",
                                    "optionsButton", "zoomField", "openButton"}));
}

// Disabled at the start, the undo and redo buttons come after the first controls once each
// has something to do.
TEST(MainWindowAsDesigned, TheUndoAndRedoButtonsFollowOnceTheyCanBeUsed) {
    ShownForm shown;
    shown.form->ui.colourList->setColour(platform::clBlack);
    shown.form->ui.penWidthField->setValue(3);
    shown.form->undo();
    shown.form->ui.importButton->setFocus();
    QStringList visited{focusedControl()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusedControl();
    }
    EXPECT_EQ(visited, (QStringList{"importButton", "undoButton", "redoButton", "optionsButton"}));
}

// The view draws the pen in screen pixels, thicker than the saved picture below 100 %: the pen
// control's tooltip says so, and one line below the view the first time ever the width changes
// there with the pen not at the zoom's scale. The window as it opens has no such line.
TEST(PenInTheView, TheTooltipSaysWhyAndALineBelowTheViewSaysItOnce) {
    const QString option = QString::fromUtf8("« Épaisseur à l'échelle du zoom »");
    {
        ShownForm shown;
        app::MainWindow& form = *shown.form;
        EXPECT_TRUE(form.ui.penWidthField->toolTip().contains(option));
        EXPECT_EQ(form.ui.penWidthLabel->toolTip(), form.ui.penWidthField->toolTip());
        EXPECT_FALSE(form.ui.statusBar->isVisible()) << "the window as designed";

        form.ui.zoomSlider->setValue(100);
        form.ui.penWidthField->setValue(3);
        EXPECT_FALSE(form.ui.statusBar->isVisible()) << "at 100 % the view shows the pen as saved";
        form.ui.zoomSlider->setValue(35);
        form.ui.penWidthField->setValue(4);
        ASSERT_TRUE(form.ui.statusBar->isVisible());
        EXPECT_TRUE(form.ui.statusBar->currentMessage().contains(option));
        EXPECT_TRUE(form.ui.statusBar->currentMessage().startsWith(QStringLiteral("Sous 100 %")));
        EXPECT_TRUE(shown.dialogs.messages.isEmpty()) << "no box";
        form.ui.statusBar->clearMessage();
        EXPECT_FALSE(form.ui.statusBar->isVisible()) << "gone with its line";
        form.ui.penWidthField->setValue(5);
        EXPECT_FALSE(form.ui.statusBar->isVisible()) << "said once";
    }
    ShownForm next;  // a later start: still said
    next.form->ui.penWidthField->setValue(2);
    EXPECT_FALSE(next.form->ui.statusBar->isVisible()) << "once for good, kept in the settings";
}

TEST(PenInTheView, NoLineWhenThePenFollowsTheZoom) {
    ShownForm shown;
    shown.dialogs.queueOptionsAnswer([](app::OptionsDialog& dialog) {
        dialog.penFollowsZoomBox->setChecked(true);
        dialog.accept();
    });
    shown.form->chooseOptions();
    ASSERT_TRUE(shown.form->pictureOptions().penFollowsZoom);
    shown.form->ui.penWidthField->setValue(4);
    EXPECT_FALSE(shown.form->ui.statusBar->isVisible());
}

}  // namespace
}  // namespace lupora::testing
