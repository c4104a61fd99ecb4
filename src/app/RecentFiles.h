#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace lupora::app {

// The last photos and archives the program opened, imported or exported, most recent first,
// kept in the program's settings and shared by all its windows.
namespace recentFiles {

inline constexpr int kKept = 10;

QStringList list();
// Puts `path` (made absolute) first; the oldest beyond kKept go.
void add(const QString& path);
void clear();

// `menu` made again from the list: an entry per file, a missing one greyed with its path shown;
// then "Vider la liste". Choosing a file calls `open` with its path.
void fillMenu(QMenu& menu, const std::function<void(const QString&)>& open);

}  // namespace recentFiles
}  // namespace lupora::app
