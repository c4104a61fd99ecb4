#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace lupora::platform {

// The desktop's own list of recently used files: freedesktop.org's "recently-used.xbel" in the
// per-user data folder, which the file dialogs and file managers of GTK and KDE show.

// Lists bigger than this are left as they are.
inline constexpr qsizetype kMostDesktopRecentBytes = 16 * 1024 * 1024;

// `xbel` (empty for no list yet) with the entry of `path` put last, used by Lupora `when`, and
// any entry it had before taken out; every other entry passes through as it was. Nothing when
// `xbel` is not such a list (not XML, another root, too large): a list the program cannot read
// is never replaced.
std::optional<QByteArray> withDesktopRecent(const QByteArray& xbel, const QString& path,
                                            const QString& mimeType, const QDateTime& when);

// The local files of a list's entries, in order; nothing when it is not well-formed XML.
std::optional<QStringList> desktopRecentFiles(const QByteArray& xbel);

// Adds `path` to the desktop's list, replacing it whole (never half-written). Says nothing on a
// failure: the list is the desktop's, a courtesy to it.
void addToDesktopRecent(const QString& path);

}  // namespace lupora::platform
