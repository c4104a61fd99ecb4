/*
 * Turns the bytes of text files into lists of lines and writes such lists back. Reading goes from
 * the size check to decoding by byte-order mark, then to cutting at line breaks, so the cutting
 * works on characters whatever the encoding was. Strict UTF-8 decoding stands apart: it reports
 * bad bytes, where the line reader falls back to Latin-1.
 */
#include "archive/TextFile.h"

#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>

#include <cerrno>

namespace lupora::archive {
namespace {

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE
                                            : QStringConverter::Utf16BE);
        return decoder(QByteArrayView(bytes).sliced(2));
    }
    // Latin-1 turns each byte into one character, so this branch accepts bytes of any value.
    return QString::fromLatin1(bytes);
}

}  // namespace

QStringList textLines(const QByteArray& bytes) {
    return splitLines(decode(bytes));
}

std::optional<QString> utf8Text(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    // Stateless makes a sequence cut off at the end an error instead of holding it back for a next
    // call. The decoding runs as the QString is built, so hasError is asked only afterwards.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && text[i] != u'\r' && text[i] != u'\n') {
            ++i;
        }
        lines.append(text.mid(start, i - start));
        // CR is tried before LF, so CR LF is one break but LF CR is two: "a\n\rb" gives "a", ""
        // and "b".
        if (i < text.size() && text[i] == u'\r') {
            ++i;
        }
        if (i < text.size() && text[i] == u'\n') {
            ++i;
        }
    }
    return lines;
}

QStringList readTextLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::Failure(platform::texts::cannotOpenFile(
            QDir::toNativeSeparators(path), platform::texts::systemError(errno)));
    }
    const qint64 size = file.size();
    if (size > kMaxTextFileBytes) {
        throw platform::Failure(
            platform::texts::fileTooLarge(QDir::toNativeSeparators(path), kMaxTextFileBytes));
    }
    // QIODevice::read takes a buffer of the size asked for: the file's own size, then, never the
    // limit itself, which reserved 128 MB for every few bytes of text.
    const QByteArray bytes = file.read(size + 1);
    // The one byte asked for beyond size() shows here when a file exactly at the limit has grown
    // since it was measured.
    if (bytes.size() > kMaxTextFileBytes) {
        throw platform::Failure(
            platform::texts::fileTooLarge(QDir::toNativeSeparators(path), kMaxTextFileBytes));
    }
    return textLines(bytes);
}

void writeTextLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    // Into the scratch or recovery folder: private, and never through a link.
    platform::writeWholeFile(path, bytes);
}

}  // namespace lupora::archive
