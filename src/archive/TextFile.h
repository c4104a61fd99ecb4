#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace lupora::archive {

// The largest text file an import reads; far above what a million pair lines take.
inline constexpr qint64 kMaxTextFileBytes = qint64{128} << 20;

// The lines of a text as the archives hold them: a UTF-8 or UTF-16 (either byte order)
// byte-order mark is recognised and skipped, other bytes are taken as Windows Latin-1. A line
// ends at CR LF, a lone LF or a lone CR; a final line break adds no empty line, but a second one
// at the very end, or an empty line in the middle, is an empty line.
QStringList textLines(const QByteArray& bytes);

// A text in UTF-8 (a UTF-8 byte-order mark is skipped), or nothing when its bytes are not UTF-8.
std::optional<QString> utf8Text(QByteArrayView bytes);

// The lines of a text already decoded, cut as textLines cuts them.
QStringList splitLines(const QString& text);

// Reads a file's lines; fails when it cannot be opened or exceeds kMaxTextFileBytes.
QStringList readTextLines(const QString& path);

// Writes each line followed by CR LF, in Latin-1 with no byte-order mark; no lines give an empty
// file. The file is one of the program's own (see writeWholeFile in platform/Files.h).
void writeTextLines(const QString& path, const QStringList& lines);

}  // namespace lupora::archive
