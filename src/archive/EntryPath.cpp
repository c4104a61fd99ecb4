/*
 * Works on the text of entry names alone, without touching the disk: entryPath checks a name and
 * cuts it into parts with their case kept, so a caller that needs the lower-case form must apply
 * asciiLower itself.
 */
#include "archive/EntryPath.h"

namespace lupora::archive {

std::optional<EntryPath> entryPath(const QString& name) {
    QString path = name;
    // Comes before the checks so that "\a" is refused as absolute and "..\a" is cut at its
    // separator.
    path.replace(u'\\', u'/');
    const bool drive = path.size() >= 2 && path[1] == u':' && path[0].isLetter();
    if (path.isEmpty() || path.startsWith(u'/') || drive || path.contains(QChar(0)) ||
        path.size() > kMaxEntryNameLength) {
        return std::nullopt;
    }
    EntryPath entry;
    entry.folder = path.endsWith(u'/');
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        // Refused even where it would stay inside, as in "a/../b".
        if (part == QLatin1String("..")) {
            return std::nullopt;
        }
        if (part != QLatin1String(".")) {
            entry.parts.append(part);
        }
    }
    // Counted after the drops, file name included: "a/./b//c" counts 3.
    if (entry.parts.size() > kMaxEntryDepth) {
        return std::nullopt;
    }
    if (entry.parts.isEmpty()) {
        entry.folder = true;  // "./" and the like: the scratch folder itself
    }
    return entry;
}

QString asciiLower(const QString& name) {
    QString lower = name;
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return lower;
}

}  // namespace lupora::archive
