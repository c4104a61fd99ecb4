// The band at several window sizes, run at several screen scales (one process each): every
// control inside the window, none over another, every text whole in its control; and the
// picture dialog's texts likewise.

#include "BandFaults.h"
#include "FormFixture.h"
#include "Speaking.h"
#include "app/ColourList.h"
#include "editing/PictureDialog.h"
#include "messages/Messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace lupora::testing {
namespace {

struct WindowSize {
    const char* name;
    QSize size;  // in Qt's pixels, which the scale enlarges on the screen
    // English from the start, as a start with "Langue" at English makes the window, or switched
    // to once the window is up.
    enum { French, English, SwitchedToEnglish } language = French;
};

void PrintTo(const WindowSize& row, std::ostream* os) {
    *os << row.name;
}

// What a control shows that must not be cut: a label's or a button's text, a colour's name.
void expectTextFits(const QWidget* control) {
    const QFontMetrics metrics = control->fontMetrics();
    const std::string name = control->objectName().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text())) << name;
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        const QRect text =
            radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        EXPECT_GE(text.width(), metrics.horizontalAdvance(radio->text())) << name;
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + 8) << name;
    } else if (const auto* list = dynamic_cast<const app::ColourList*>(control)) {
        // The designed width holds every name but a few long system colours, which the closed
        // box cuts and says whole in its tooltip; the open list shows them all whole.
        for (int i = 0; i < list->count(); ++i) {
            if (!list->itemText(i).startsWith(QLatin1String("clGradient")) &&
                list->itemText(i) != QLatin1String("clInactiveCaptionText")) {
                EXPECT_TRUE(list->showsWhole(i)) << list->itemText(i).toStdString();
            }
        }
    }
}

class Band : public ::testing::TestWithParam<WindowSize> {};

TEST_P(Band, EveryControlIsInsideNoneCoversAnotherAndNoTextIsCut) {
    std::optional<LanguageRestored> restored;
    if (GetParam().language != WindowSize::French) {
        restored.emplace();
    }
    if (GetParam().language == WindowSize::English) {
        switchTo(app::Language::English);
    }
    ShownForm shown;
    app::MainWindow& form = *shown.form;
    if (GetParam().language == WindowSize::SwitchedToEnglish) {
        switchTo(app::Language::English);
    }
    // The longest texts the buttons take.
    form.history().done(messages::moveSmallStep(), {}, form.document().work);
    form.history().done(messages::deletePairStep(), {}, form.document().work);
    form.undo();
    form.showNormal();
    form.resize(GetParam().size);
    QApplication::processEvents();
    // A window too small for the whole band folds it: every control is checked shown.
    if (form.ui.foldButton->isVisible()) {
        form.ui.foldButton->click();
        QApplication::processEvents();
    }

    const std::vector<QWidget*> controls = bandControls(form);
    ASSERT_GE(controls.size(), 15u);
    EXPECT_EQ(bandFaults(form), QStringList());
    for (QWidget* control : controls) {
        expectTextFits(control);
    }
    for (const QAbstractButton* item : form.ui.actionGroup->buttons()) {
        expectTextFits(item);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Band,
    ::testing::Values(
        WindowSize{"w640x480", {640, 480}}, WindowSize{"w1024x768", {1024, 768}},
        WindowSize{"w1600x900", {1600, 900}},
        // A 1600 x 900 screen at scale 2.
        WindowSize{"w800x450", {800, 450}},
        WindowSize{"w640x480_english", {640, 480}, WindowSize::English},
        WindowSize{"w1024x768_switched_to_english", {1024, 768}, WindowSize::SwitchedToEnglish},
        WindowSize{"w1600x900_switched_to_english", {1600, 900}, WindowSize::SwitchedToEnglish}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Band, AtTheDesignedSizeEverythingIsWhereDesigned) {
    ShownForm shown;
    shown.form->showNormal();
    shown.form->resize(1173, 723);
    QApplication::processEvents();
    EXPECT_EQ(shown.form->ui.band->height(), 129);
    EXPECT_EQ(shown.form->ui.openButton->geometry(), QRect(40, 27, 137, 41));
    EXPECT_EQ(shown.form->ui.importButton->geometry(), QRect(952, 45, 177, 25));
}

void expectPictureDialogTextsFit() {
    ScriptedDialogs dialogs;
    editing::PictureDialog dialog(dialogs);
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        expectTextFits(control);
        EXPECT_LE(control->geometry().right(), dialog.width())
            << control->objectName().toStdString();
    }
    EXPECT_GE(dialog.ownPictureBox->width(), dialog.ownPictureBox->sizeHint().width());
}

TEST(PictureDialogTexts, FitTheirControls) {
    expectPictureDialogTextsFit();
}

TEST(PictureDialogTexts, FitTheirControlsInEnglish) {
    const LanguageRestored restored;
    switchTo(app::Language::English);
    expectPictureDialogTextsFit();
}

}  // namespace
}  // namespace lupora::testing
