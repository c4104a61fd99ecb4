/*
 * Keeps the list of recent files in the program's settings and builds the menu that shows it.
 * Nothing is cached: every function goes back to the settings, so a change made through one window
 * is seen by the next call from another.
 */
#include "app/RecentFiles.h"

#include "app/FileCommands.h"
#include "platform/DesktopRecent.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

namespace lupora::app::recentFiles {
namespace {

const QString kRecentKey = QStringLiteral("recents/fichiers");

}  // namespace

// Empty entries are dropped before the cut, so they do not take the place of real files among the
// kKept.
QStringList list() {
    QStringList kept = FileCommands::settings().value(kRecentKey).toStringList();
    kept.removeAll(QString());
    return kept.mid(0, kKept);
}

void add(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList kept = list();
    // Removed before being put first, so a file opened again moves up instead of appearing twice.
    // A new file added to ten makes eleven, and the cut below drops the oldest.
    kept.removeAll(absolute);
    kept.prepend(absolute);
    FileCommands::settings().setValue(kRecentKey, kept.mid(0, kKept));
    // The desktop's own list too, which its file dialogs and file managers show.
    platform::addToDesktopRecent(absolute);
}

void clear() {
    FileCommands::settings().remove(kRecentKey);
}

void fillMenu(QMenu& menu, const std::function<void(const QString&)>& open) {
    menu.clear();
    menu.setToolTipsVisible(true);
    const QStringList kept = list();
    for (const QString& path : kept) {
        const QFileInfo file(path);
        const bool there = file.isFile();
        // A file gone is shown where it was, greyed.
        QAction* entry = menu.addAction(
            there ? file.fileName()
                  : QCoreApplication::translate("RecentFiles", "%1 — introuvable : %2")
                        .arg(file.fileName(), path));
        entry->setToolTip(path);
        entry->setEnabled(there);
        // The handler holds its own copies of `open` and `path`, since it runs long after this
        // function has returned.
        QObject::connect(entry, &QAction::triggered, &menu, [open, path] { open(path); });
    }
    if (kept.isEmpty()) {
        menu.addAction(QCoreApplication::translate("RecentFiles", "Aucun fichier récent"))
            ->setEnabled(false);
    }
    menu.addSeparator();
    QAction* empty = menu.addAction(QCoreApplication::translate("RecentFiles", "Vider la liste"));
    empty->setEnabled(!kept.isEmpty());
    QObject::connect(empty, &QAction::triggered, &menu, [] { clear(); });
}

}  // namespace lupora::app::recentFiles
