// The recent files: kept in the settings from run to run, shared by the windows, shown in the
// menu beside "Ouvrir une image", a missing file greyed with its path.

#include "FormFixture.h"
#include "app/RecentFiles.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

// The menu as its next showing makes it.
QMenu& shownMenu(app::MainWindow& form) {
    // The menu is never popped up here, so its signal is emitted by hand. Each call returns the
    // same QMenu object, so a reference kept from an earlier call also shows what a later one made
    // of it.
    emit form.ui.recentMenu->aboutToShow();
    return *form.ui.recentMenu;
}

// Matches the whole text and gives null when no entry has it. Callers that use the result at once
// rely on the entry being there.
QAction* entry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

TEST(RecentFiles, OpenedImportedAndExportedFilesSurviveARestartMostRecentFirst) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(positionCoded(80, 60).save(photo));
    const QString other = folder.filePath(QStringLiteral("autre.lup"));
    writeTwoCalloutArchive(other, 50, 40);
    const QString exported = folder.filePath(QStringLiteral("travail.lup"));
    {
        // This block ends the first window before the next one is made, so what the next one lists
        // can't come from a window still open.
        ShownForm first;
        first.form->commands().scratchFolderBase = folder.filePath(QStringLiteral("programme"));
        QDir().mkpath(first.form->commands().scratchFolderBase);
        EXPECT_EQ(actionTexts(shownMenu(*first.form)),
                  (QStringList{QString::fromUtf8("Aucun fichier récent"), "Vider la liste"}));
        first.dialogs.queueFile(photo);
        first.form->ui.openButton->click();
        // Gives the export a callout to write: a detail of radius 3 and a lens of radius 9 around
        // (40, 30), both inside the 80 x 60 picture.
        first.form->history().change(QStringLiteral("ajout"), [&] {
            first.doc.work.callouts.resize(1);
            first.doc.work.callouts[0].detail = {3, {10, 10}};
            first.doc.work.callouts[0].lens = {9, {40, 30}};
        });
        first.dialogs.queueFile(exported);
        first.form->ui.exportButton->click();
        first.dialogs.queueFile(other);
        first.form->ui.importButton->click();
        // The import's message is the second one, after the export's. Were it absent, value()
        // would give an empty string and the check would fail without reading past the end.
        ASSERT_EQ(first.dialogs.messages.value(1), QString::fromUtf8("Importé !"))
            << first.dialogs.messages.join('|').toStdString();
    }

    ShownForm next;  // as a new start sees them
    next.form->commands().scratchFolderBase = folder.filePath(QStringLiteral("programme"));
    QMenu& menu = shownMenu(*next.form);
    EXPECT_EQ(actionTexts(menu),
              (QStringList{"autre.lup", "travail.lup", "photo.png", "Vider la liste"}));
    EXPECT_EQ(entry(menu, QStringLiteral("photo.png"))->toolTip(), photo);

    // Gone from the disk: greyed, its path shown.
    ASSERT_TRUE(QFile::remove(photo));
    QMenu& again = shownMenu(*next.form);
    const QString missing = QString::fromUtf8("photo.png — introuvable : ") + photo;
    // Stops here when the greyed entry is absent, since the next check dereferences it. The text
    // looked for holds the full path, because a missing file is no longer listed by its name
    // alone.
    ASSERT_NE(entry(again, missing), nullptr) << actionTexts(again).join('|').toStdString();
    EXPECT_FALSE(entry(again, missing)->isEnabled());
    EXPECT_TRUE(entry(again, QStringLiteral("travail.lup"))->isEnabled());

    // Chosen, a file opens as if handed to the window.
    entry(again, QStringLiteral("autre.lup"))->trigger();
    // This window has its own dialogs, so its messages count from 0. The import message shows that
    // an archive picked from the menu is imported; the width of 50 and the two callouts are those
    // of autre.lup.
    EXPECT_EQ(next.dialogs.messages.value(0), QString::fromUtf8("Importé !"));
    EXPECT_EQ(next.doc.work.background.width(), 50);
    EXPECT_EQ(next.doc.work.callouts.size(), 2u);

    entry(shownMenu(*next.form), QStringLiteral("Vider la liste"))->trigger();
    // A fresh window must find the list empty as well, so clearing has to reach the settings and
    // not just the menu of the window that did it.
    ShownForm emptied;
    EXPECT_EQ(actionTexts(shownMenu(*emptied.form)),
              (QStringList{QString::fromUtf8("Aucun fichier récent"), "Vider la liste"}));
    EXPECT_FALSE(entry(*emptied.form->ui.recentMenu, "Vider la liste")->isEnabled());
}

TEST(RecentFiles, KeepTheLastTenEachOnce) {
    // Twelve different paths push out whatever was listed before, then 0 and 1 as well, leaving 11
    // down to 2. Adding 5 again moves it to the front: 5, 11, 10, 9, 8, 7, 6, 4, 3, 2, still ten.
    // None of these files needs to exist to be listed.
    for (int i = 0; i < 12; ++i) {
        app::recentFiles::add(QStringLiteral("/photos/%1.jpg").arg(i));
    }
    app::recentFiles::add(QStringLiteral("/photos/5.jpg"));
    QStringList expected{QStringLiteral("/photos/5.jpg")};
    for (int i = 11; i >= 2; --i) {
        if (i != 5) {
            expected << QStringLiteral("/photos/%1.jpg").arg(i);
        }
    }
    EXPECT_EQ(app::recentFiles::list(), expected);
    EXPECT_EQ(app::recentFiles::list().size(), app::recentFiles::kKept)
        << "moved first, not listed twice";
}

// The menu's button sits in the margin left of the open button, which keeps its place.
TEST(RecentFiles, TheButtonSitsBesideTheOpenButtonOutsideTheTabOrder) {
    ShownForm shown;
    shown.form->showNormal();
    shown.form->resize(1173, 723);
    QApplication::processEvents();
    // The button spans x 8 to 36, which leaves 4 pixels before the open button at 40; both share
    // the top 27 and the height 41.
    EXPECT_EQ(shown.form->ui.recentButton->geometry(), QRect(8, 27, 28, 41));
    EXPECT_EQ(shown.form->ui.openButton->geometry(), QRect(40, 27, 137, 41));
    EXPECT_EQ(shown.form->ui.recentButton->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(shown.form->ui.recentButton->accessibleName(), QString::fromUtf8("Fichiers récents"));
}

}  // namespace
}  // namespace lupora::testing
