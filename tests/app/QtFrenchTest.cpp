// Qt's own texts in French, as the program installs them at start-up: the pen width field's
// context menu and a file dialog's buttons.

#include "FormFixture.h"
#include "app/QtFrench.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace lupora::testing {
namespace {

// The translation is installed before the form, the menus and the file dialog are made, so that
// they take their texts from it.
TEST(QtInFrench, ContextMenusAndFileDialogsSpeakFrench) {
    ASSERT_TRUE(app::speakQtInFrench(*QCoreApplication::instance()))
        << "Qt's French translations (qt6-translations-l10n) are not installed";
    ShownForm shown;
    auto* field = shown.form->ui.penWidthField->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // createStandardContextMenu hands the menu over to its caller, so the pointer deletes it.
    const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    EXPECT_TRUE(texts.contains(QStringLiteral("Annuler"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Tout sélectionner")))
        << texts.join('|').toStdString();

    // The spin box's own menu: the field's entries and its steps.
    QStringList spinTexts;
    // The spin box runs its menu inside the handling of the event sent below, which returns only
    // when the menu closes. The timer is therefore set first; it reads the entries from within and
    // closes the menu.
    QTimer::singleShot(0, [&spinTexts] {
        auto* shownMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shownMenu, nullptr);
        spinTexts = actionTexts(*shownMenu);
        shownMenu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            shown.form->ui.penWidthField->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(shown.form->ui.penWidthField, &event);
    // Mnemonic ampersands are taken out so that the entries compare as whole texts.
    spinTexts.replaceInStrings(QStringLiteral("&"), QString());
    for (const char* text : {"Annuler", "Tout sélectionner", "Augmenter", "Diminuer"}) {
        EXPECT_TRUE(spinTexts.contains(QString::fromUtf8(text)))
            << text << " in " << spinTexts.join('|').toStdString();
    }

    QFileDialog dialog(shown.form.get());
    // A native dialog would have no Qt child widgets to find, and the buttons and the list are
    // looked up as children.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Annuler"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')),
              QStringLiteral("Ouvrir"));
    const auto* files = dialog.findChild<QTreeView*>();
    ASSERT_NE(files, nullptr);
    // The headings come from the model behind the list, one for each column; the name has to be
    // the first, while the size may stand anywhere.
    QStringList columns;
    for (int i = 0; i < files->model()->columnCount(); ++i) {
        columns << files->model()->headerData(i, Qt::Horizontal).toString();
    }
    EXPECT_EQ(columns.first(), QStringLiteral("Nom")) << columns.join('|').toStdString();
    EXPECT_TRUE(columns.contains(QStringLiteral("Taille"))) << columns.join('|').toStdString();
    // A folder's kind, which Qt 6 says under a context its French file lacks.
    QFileSystemModel model;
    QTemporaryDir folder;
    // The folder exists on disk, so the model describes it as a real entry.
    model.setRootPath(folder.path());
    EXPECT_EQ(model.type(model.index(folder.path())), QStringLiteral("Dossier"));
}

}  // namespace
}  // namespace lupora::testing
