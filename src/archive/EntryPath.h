#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lupora::archive {

// Entry names longer than this, or deeper than kMaxEntryDepth folders, are refused: no archive
// of ours comes near, and the limits keep every path well inside what the system takes.
inline constexpr qsizetype kMaxEntryNameLength = 1024;
inline constexpr qsizetype kMaxEntryDepth = 32;

// Where an entry goes below the scratch folder.
struct EntryPath {
    QStringList parts;    // folder names, then the file name; "." and empty parts dropped
    bool folder = false;  // the name ends with a separator: only the folder is made

    QString relative() const { return parts.join(QLatin1Char('/')); }
};

// The path of an entry name, "\" read as "/" as archives made on Windows write it. No value for
// a name that could lead out of the scratch folder or that no system takes: an absolute path, a
// drive ("C:"), a ".." part, a NUL, or one past the length and depth limits.
std::optional<EntryPath> entryPath(const QString& name);

// `name` with the letters A to Z made lower case and every other character left as it is.
// Archives made or renamed on Windows may call "fond.bmp" "FOND.BMP", and Windows finds the file
// by either name: entries are compared and extracted under this form. ASCII letters only: "É"
// and "é" stay two names, and the locale's rules, which change with the user's settings ("I" is
// not the capital of "i" in Turkish), play no part.
QString asciiLower(const QString& name);

}  // namespace lupora::archive
