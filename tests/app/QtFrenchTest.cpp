// Qt's own texts in French, as the program installs them at start-up: the pen width field's
// context menu and a file dialog's buttons.

#include "FormFixture.h"
#include "app/QtFrench.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace lupora::testing {
namespace {

TEST(QtInFrench, ContextMenusAndFileDialogsSpeakFrench) {
    ASSERT_TRUE(app::speakQtInFrench(*QCoreApplication::instance()))
        << "Qt's French translations (qt6-translations-l10n) are not installed";
    ShownForm shown;
    auto* field = shown.form->SpinEdit1->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    EXPECT_TRUE(texts.contains(QStringLiteral("Annuler"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Tout sélectionner")))
        << texts.join('|').toStdString();

    QFileDialog dialog(shown.form.get());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Annuler"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')),
              QStringLiteral("Ouvrir"));
}

}  // namespace
}  // namespace lupora::testing
