// "Langue": the window and its dialogs switch to English and back at once, Qt's own texts with
// them, and the choice is remembered from run to run.

#include "FormFixture.h"
#include "Speaking.h"
#include "app/Language.h"
#include "app/PictureOptions.h"
#include "editing/PictureDialog.h"
#include "messages/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lupora::testing {
namespace {

// Google Test makes a new fixture for each test, so restored_ is built before the test's body and
// destroyed after the windows the body made.
class LanguageTest : public ::testing::Test {
  private:
    LanguageRestored restored_;
};

// What a user reads in the window and its dialogs, and in Qt's own texts of the moment.
struct VisibleTexts {
    QString title, openButton, optionsButton, stepCaption, action, undoButton, undoTip, redoButton,
        assignMessage, openFilter, pictureDialogBrowse, pictureDialogCheck, fileDialogCancel,
        fileDialogOpen;
    QStringList penWidthMenu;

    // Compares every field, so a text added to the struct is also covered by the check that French
    // comes back unchanged.
    bool operator==(const VisibleTexts&) const = default;
};

// Reads the texts, clicking the picture dialog's OK with no picture for its message and
// "Ouvrir une image" (cancelled) for the filter its file dialog gets.
VisibleTexts readTexts(ShownForm& shown, editing::PictureDialog& pictureDialog) {
    // The order matters little between texts, but each dialog list is cleared just before the
    // action that fills it, so that value(0) is this call's entry and not one from an earlier
    // reading. With no entry, value(0) is an empty string and the comparison fails instead of the
    // access.
    app::MainWindow& form = *shown.form;
    VisibleTexts texts;
    texts.title = form.windowTitle();
    texts.openButton = form.ui.openButton->text();
    texts.optionsButton = form.ui.optionsButton->text();
    texts.stepCaption = form.ui.stepLabel->text();
    // The third button of the group, the one that reads "Choose the big circle's picture" in
    // English.
    texts.action = form.ui.actionGroup->buttons().at(2)->text();
    texts.undoButton = form.ui.undoButton->text();
    texts.undoTip = form.ui.undoButton->toolTip();
    texts.redoButton = form.ui.redoButton->text();
    shown.dialogs.messages.clear();
    pictureDialog.ownPictureBox->setChecked(true);
    pictureDialog.applyChoice();
    texts.assignMessage = shown.dialogs.messages.value(0);
    shown.dialogs.openDialogs.clear();
    form.commands().openPicture();
    texts.openFilter = shown.dialogs.openDialogs.value(0);
    texts.pictureDialogBrowse = pictureDialog.browseButton->text();
    texts.pictureDialogCheck = pictureDialog.ownPictureBox->text();

    // The line edit is the spin field's inner one, whose context menu Qt builds with its own
    // texts. createStandardContextMenu makes a new menu at each call and leaves it to the caller,
    // hence the unique_ptr.
    auto* field = form.ui.penWidthField->findChild<QLineEdit*>();
    if (field != nullptr) {
        const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        texts.penWidthMenu = actionTexts(*menu);
    }
    QFileDialog dialog(&form);
    // A native dialog would have no Qt button box to find. The dialog is built anew at each
    // reading, is never shown, and so has the button texts of the language spoken now.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (const auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        // The ampersand that marks the shortcut letter is taken out, so the texts compare as plain
        // words.
        texts.fileDialogCancel =
            buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
        texts.fileDialogOpen =
            buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&'));
    }
    return texts;
}

TEST_F(LanguageTest, TheWindowAndItsDialogsSwitchToEnglishAtOnceAndBackToTheSameFrench) {
    switchTo(app::Language::French);
    ShownForm shown;
    editing::PictureDialog pictureDialog(shown.dialogs, shown.form.get());
    // A picture and a pair begun: the step caption says where the entry is, and the undo
    // button names a step done before the switch.
    shown.openPicture(QImage(200, 150, QImage::Format_RGB32), 100);
    shown.form->history().done(messages::addPairStep(), {}, shown.form->document().work);
    // The step is written straight into the document instead of being reached by clicks; it gives
    // the "Etape 3" caption checked below.
    shown.doc.entry.step = document::kBigCentre;
    shown.form->ui.view->paintNow();

    const VisibleTexts french = readTexts(shown, pictureDialog);
    EXPECT_EQ(french.openButton, QStringLiteral("Ouvrir une image"));
    EXPECT_EQ(french.stepCaption, QStringLiteral("Etape 3 : définition du centre du grand cercle"));
    EXPECT_EQ(french.undoButton, QStringLiteral("Annuler : ajout de cercles"));
    EXPECT_EQ(french.assignMessage, QStringLiteral("Erreur ! Pas d'image à assigner !"));
    EXPECT_EQ(french.fileDialogCancel, QStringLiteral("Annuler"));

    // Taken before the switch, to be compared item by item with the list after it.
    QStringList frenchColours;
    for (int i = 0; i < shown.form->ui.colourList->count(); ++i) {
        frenchColours << shown.form->ui.colourList->itemText(i);
    }

    switchTo(app::Language::English);
    const VisibleTexts english = readTexts(shown, pictureDialog);
    // The colours keep their names in both languages.
    for (int i = 0; i < shown.form->ui.colourList->count(); ++i) {
        EXPECT_EQ(shown.form->ui.colourList->itemText(i), frenchColours.value(i));
    }
    // Pins one real name: if the list were empty both times, the loop above would pass without
    // comparing anything.
    EXPECT_EQ(frenchColours.value(9), QStringLiteral("clRed"));
    EXPECT_EQ(english.title, QStringLiteral("Lupora — by the Lupora team"));
    EXPECT_EQ(english.openButton, QStringLiteral("Open a picture"));
    EXPECT_EQ(english.optionsButton, QStringLiteral("Picture options..."));
    EXPECT_EQ(english.stepCaption, QStringLiteral("Step 3: place the big circle's centre"));
    EXPECT_EQ(english.action, QStringLiteral("Choose the big circle's picture"));
    EXPECT_EQ(english.undoButton, QStringLiteral("Undo adding circles"));
    EXPECT_EQ(english.undoTip, QStringLiteral("Undo adding circles (Ctrl+Z)"));
    EXPECT_EQ(english.redoButton, QStringLiteral("Redo"));
    EXPECT_EQ(english.assignMessage, QStringLiteral("Error: there is no picture to assign."));
    // Only the start of the filter is fixed here; on failure the whole of it is printed.
    EXPECT_TRUE(english.openFilter.startsWith(
        QStringLiteral("JPEG image|*.jpg|JPEG image|*.jpeg|All images|")))
        << english.openFilter.toStdString();
    EXPECT_EQ(english.pictureDialogBrowse, QStringLiteral("Browse..."));
    EXPECT_EQ(english.pictureDialogCheck,
              QStringLiteral("Use this picture instead of the small circle magnified"));
    // Qt's own texts are its English ones: its French translations are taken away.
    EXPECT_EQ(english.fileDialogCancel, QStringLiteral("Cancel"));
    EXPECT_EQ(english.fileDialogOpen, QStringLiteral("Open"));
    EXPECT_TRUE(english.penWidthMenu.contains(QStringLiteral("Select All")))
        << english.penWidthMenu.join('|').toStdString();

    switchTo(app::Language::French);
    const VisibleTexts again = readTexts(shown, pictureDialog);
    // One comparison covers all the fields, including those with no French literal above, so a
    // text left in English shows here.
    EXPECT_EQ(again, french);
    // The equality alone would hold if both French readings were wrong in the same way, so the
    // title is also checked against its literal.
    EXPECT_EQ(again.title, QStringLiteral("Lupora — par l'équipe Lupora"));
}

// The history keeps the steps' French names: those done in either language are named in the
// language spoken when the captions are made.
TEST_F(LanguageTest, StepsDoneBeforeASwitchAreNamedInTheNewLanguage) {
    switchTo(app::Language::French);
    ShownForm shown;
    app::MainWindow& form = *shown.form;
    // Setting the colour makes a step, and undoing it moves its name to the redo button, where the
    // switch has to translate it.
    form.ui.colourList->setColour(platform::clYellow);
    form.undo();
    EXPECT_EQ(form.ui.redoButton->text(), QStringLiteral("Rétablir : couleur"));
    switchTo(app::Language::English);
    EXPECT_EQ(form.ui.redoButton->text(), QStringLiteral("Redo colour"));
    EXPECT_EQ(form.ui.redoButton->toolTip(), QStringLiteral("Redo colour (Ctrl+Shift+Z)"));
    // The only step has been undone, so the undo button has no name to add.
    EXPECT_EQ(form.ui.undoButton->text(), QStringLiteral("Undo"));
    // A new step made while English is spoken. It also empties the redo side, which is why the
    // redo button ends as a bare "Rétablir" below.
    form.ui.penWidthField->setValue(6);
    EXPECT_EQ(form.ui.undoButton->text(), QStringLiteral("Undo thickness"));
    switchTo(app::Language::French);
    EXPECT_EQ(form.ui.undoButton->text(), QStringLiteral("Annuler : épaisseur"));
    EXPECT_EQ(form.ui.redoButton->text(), QStringLiteral("Rétablir"));
}

// Answers the options dialog the window shows next with the language at `index`.
void chooseLanguage(ShownForm& shown, int index) {
    // The answer only waits here; it runs when a click on the options button shows the dialog. By
    // then this function has returned, so `index` is captured by value.
    shown.dialogs.queueOptionsAnswer([index](app::OptionsDialog& dialog) {
        // The title is checked before the choice is made, so it is still in the language being
        // left: choosing English (1) finds "Langue", choosing French (0) finds "Language".
        EXPECT_EQ(dialog.languageGroup->title(),
                  index == 1 ? QStringLiteral("Langue") : QStringLiteral("Language"));
        dialog.languageBox->setCurrentIndex(index);
        dialog.accept();
    });
}

TEST_F(LanguageTest, TheChoiceInTheOptionsIsSpokenAtOnceAndRemembered) {
    switchTo(app::Language::French);
    EXPECT_EQ(app::storedLanguage(app::MainWindow::settings()), app::Language::French)
        << "no setting is French";
    {
        ShownForm shown;
        chooseLanguage(shown, 1);
        shown.form->ui.optionsButton->click();
        // Qt posts LanguageChange to the windows instead of sending it at once. No event loop runs
        // between the click and the checks, so the waiting events are delivered by hand; without
        // this the texts could still be the old ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(app::spokenLanguage(), app::Language::English);
        EXPECT_EQ(shown.form->ui.saveButton->text(), QStringLiteral("Save the final picture"));
        EXPECT_EQ(app::MainWindow::settings().value(QStringLiteral("langue")).toString(),
                  QStringLiteral("en"));
    }
    // The next start, as the program makes it: English before the window is made.
    switchTo(app::Language::French);
    switchTo(app::storedLanguage(app::MainWindow::settings()));
    {
        // Made after the switch, so this window takes its first texts in English, where the window
        // above had to change its own.
        ShownForm shown;
        EXPECT_EQ(shown.form->ui.exportButton->text(), QStringLiteral("Export an editable file"));
        EXPECT_EQ(shown.form->ui.colourLabel->text(), QStringLiteral("Circle outline colour"));
        // The way back is tried too: it must replace the stored "en" with "fr", not just leave
        // English.
        chooseLanguage(shown, 0);
        shown.form->ui.optionsButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(app::spokenLanguage(), app::Language::French);
        EXPECT_EQ(shown.form->ui.exportButton->text(),
                  QStringLiteral("Exporter un fichier modifiable"));
        EXPECT_EQ(shown.form->ui.colourLabel->text(),
                  QStringLiteral("Couleur des contours des cercles"));
        EXPECT_EQ(app::MainWindow::settings().value(QStringLiteral("langue")).toString(),
                  QStringLiteral("fr"));
    }
}

// Counts what the window is told of a new language.
class LanguageChanges final : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::LanguageChange ? 1 : 0;
        // False lets the event go on to the window, so counting does not stop it from changing its
        // texts.
        return false;
    }
};

// A switch installs and removes several translators, each of which Qt announces: the window
// used to say all its texts again for each of them.
TEST_F(LanguageTest, ASwitchSaysTheWindowsTextsOnce) {
    switchTo(app::Language::French);
    ShownForm shown;
    LanguageChanges told;
    // Installed once the window is up, so what it was told while being made is not counted. `told`
    // is declared after `shown` and goes first; Qt drops a destroyed filter by itself.
    shown.form->installEventFilter(&told);
    // The test starts in French, so both turns are real changes of language, one in each
    // direction.
    for (const app::Language language : {app::Language::English, app::Language::French}) {
        told.count = 0;
        switchTo(language);
        // Exactly one: zero would leave the old texts in place, and two or more would have them
        // all said again for nothing.
        EXPECT_EQ(told.count, 1);
    }
}

TEST_F(LanguageTest, AStoredValueOtherThanEnglishIsFrench) {
    struct Row {
        const char* name;
        QVariant stored;
        app::Language expected;
    };
    // Only the exact text "en" gives English. "EN" shows that case counts, and the number 1 that
    // the language's index in the options box is not taken for its stored value.
    const Row rows[] = {{"nothing", QVariant(), app::Language::French},
                        {"fr", QStringLiteral("fr"), app::Language::French},
                        {"en", QStringLiteral("en"), app::Language::English},
                        {"upper case", QStringLiteral("EN"), app::Language::French},
                        {"unknown language", QStringLiteral("de"), app::Language::French},
                        {"a number", 1, app::Language::French}};
    for (const Row& row : rows) {
        QSettings settings = app::MainWindow::settings();
        // Each row overwrites the same key, so no row depends on the one before it. Reading goes
        // through the same QSettings object and sees the value at once.
        settings.setValue(QStringLiteral("langue"), row.stored);
        EXPECT_EQ(app::storedLanguage(settings), row.expected) << row.name;
    }
}

TEST_F(LanguageTest, TheOptionsDialogSaysItsTextsAgainAndKeepsItsChoices) {
    switchTo(app::Language::French);
    app::PictureOptions options;
    options.render.connector = render::Connector::Tangents;
    // One dialog lives through both switches, never shown, so the texts checked later are those it
    // changed in place and not those of a new dialog.
    app::OptionsDialog dialog(options);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options de l'image"));
    EXPECT_EQ(dialog.chosenLanguage(), app::Language::French);
    switchTo(app::Language::English);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Picture options"));
    EXPECT_EQ(dialog.languageGroup->title(), QStringLiteral("Language"));
    EXPECT_EQ(dialog.connectorBox->currentText(), QStringLiteral("Outer tangents"));
    // Renaming the entries of a combo box can lose its selection, so the choice is read back as a
    // value as well as by its text.
    EXPECT_EQ(dialog.chosen().render.connector, render::Connector::Tangents);
    // The languages keep their own names in either language.
    EXPECT_EQ(dialog.languageBox->itemText(0), QStringLiteral("Français"));
    EXPECT_EQ(dialog.languageBox->itemText(1), QStringLiteral("English"));
    switchTo(app::Language::French);
    // The same entry is still selected after a second renaming, now under its French name.
    EXPECT_EQ(dialog.connectorBox->currentText(), QStringLiteral("Tangentes extérieures"));
}

}  // namespace
}  // namespace lupora::testing
