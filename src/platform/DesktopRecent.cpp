/*
 * Adds a file to an XBEL bookmark list and reads such lists back. A change is one streaming pass:
 * tokens are copied from reader to writer, except that the path's old entry is dropped and a new
 * one is written before the root closes. The result is parsed again before it is accepted, and a
 * refusal leaves the file on disk as it was.
 */
#include "platform/DesktopRecent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace lupora::platform {
namespace {

const QString kBookmarkNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

QString stamp(const QDateTime& when) {
    // The literal 000 extends the milliseconds to a six-digit fraction: 12:34:56.789 ends as
    // "12:34:56.789000Z". Converting to UTC first is what makes the literal Z true.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

void writeEntry(QXmlStreamWriter& out, const QString& href, const QString& mimeType,
                const QString& time) {
    out.writeStartElement(QStringLiteral("bookmark"));
    out.writeAttribute(QStringLiteral("href"), href);
    for (const char* name : {"added", "modified", "visited"}) {
        out.writeAttribute(QLatin1String(name), time);
    }
    out.writeStartElement(QStringLiteral("info"));
    out.writeStartElement(QStringLiteral("metadata"));
    out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    // writeEmptyElement leaves the element open for attributes until the next element is written,
    // so the type below belongs to mime-type.
    out.writeEmptyElement(kMimeNamespace, QStringLiteral("mime-type"));
    out.writeAttribute(QStringLiteral("type"), mimeType);
    out.writeStartElement(kBookmarkNamespace, QStringLiteral("applications"));
    out.writeEmptyElement(kBookmarkNamespace, QStringLiteral("application"));
    out.writeAttribute(QStringLiteral("name"), QStringLiteral("Lupora"));
    out.writeAttribute(QStringLiteral("exec"), QStringLiteral("'lupora %u'"));
    out.writeAttribute(QStringLiteral("modified"), time);
    out.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    out.writeEndElement();  // applications
    out.writeEndElement();  // metadata
    out.writeEndElement();  // info
    out.writeEndElement();  // bookmark
}

}  // namespace

std::optional<QStringList> desktopRecentFiles(const QByteArray& xbel) {
    QXmlStreamReader in(xbel);
    QStringList files;
    int depth = 0;
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Only direct children of the root count, not bookmarks nested in a folder element. An
            // address that is not a local file adds an empty string.
            if (depth == 2 && in.name() == QLatin1String("bookmark")) {
                files
                    << QUrl(in.attributes().value(QLatin1String("href")).toString()).toLocalFile();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (in.hasError()) {
        return std::nullopt;
    }
    return files;
}

std::optional<QByteArray> withDesktopRecent(const QByteArray& xbel, const QString& path,
                                            const QString& mimeType, const QDateTime& when) {
    if (xbel.size() > kMostDesktopRecentBytes) {
        return std::nullopt;
    }
    const QString href = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    const QString time = stamp(when);
    QByteArray written;
    QXmlStreamWriter out(&written);
    if (xbel.trimmed().isEmpty()) {
        // A new list is laid out one element a line, as other programs write theirs; a list
        // found keeps its own layout.
        out.setAutoFormatting(true);
        out.writeStartDocument();
        out.writeNamespace(kBookmarkNamespace, QStringLiteral("bookmark"));
        out.writeNamespace(kMimeNamespace, QStringLiteral("mime"));
        out.writeStartElement(QStringLiteral("xbel"));
        out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        writeEntry(out, href, mimeType, time);
        out.writeEndElement();
        out.writeEndDocument();
        return written;
    }
    QXmlStreamReader in(xbel);
    int depth = 0;
    int skipping = 0;  // the depth of our old entry while it is left out, 0 otherwise
    bool rooted = false;
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (token == QXmlStreamReader::Invalid) {
            return std::nullopt;
        }
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                if (in.name() != QLatin1String("xbel") || !in.namespaceUri().isEmpty()) {
                    return std::nullopt;
                }
                rooted = true;
            }
            // The same file, however its address is written ("%27" or "'").
            if (depth == 2 && skipping == 0 && in.name() == QLatin1String("bookmark") &&
                QUrl(in.attributes().value(QLatin1String("href")).toString()).toLocalFile() ==
                    path) {
                skipping = depth;
            }
        }
        // The root's end tag still has depth 1 here, as the count drops only at the bottom of the
        // loop. Writing the entry before that tag is copied makes it the root's last child.
        if (token == QXmlStreamReader::EndElement && depth == 1) {
            writeEntry(out, href, mimeType, time);
        }
        if (skipping == 0) {
            out.writeCurrentToken(in);
        }
        if (token == QXmlStreamReader::EndElement) {
            // Cleared only after the copy step above, so the old bookmark's own end tag is left
            // out too. Copying then resumes, and a second entry for the same file is dropped the
            // same way.
            if (skipping == depth) {
                skipping = 0;
            }
            --depth;
        }
    }
    // What is written is read again: a list read may hold what the reader takes and the
    // writer cannot give back.
    const std::optional<QStringList> files = desktopRecentFiles(written);
    // The last entry read back must decode to exactly the path asked for, which also refuses a
    // path that does not survive the trip through a URL.
    if (in.hasError() || !rooted || !files || files->isEmpty() || files->back() != path) {
        return std::nullopt;
    }
    return written;
}

void addToDesktopRecent(const QString& path) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return;
    }
    const QString listPath = QDir(folder).filePath(QStringLiteral("recently-used.xbel"));
    QByteArray current;
    if (QFileInfo(listPath).exists()) {
        QFile list(listPath);
        // An existing list that cannot be opened ends the call here. Going on with empty content
        // would put a new one-entry list in its place.
        if (!QFileInfo(listPath).isFile() || list.size() > kMostDesktopRecentBytes ||
            !list.open(QIODevice::ReadOnly)) {
            return;
        }
        // One byte past the limit, so a list that grew after the size check is refused by
        // withDesktopRecent as too large, not accepted cut short.
        current = list.read(kMostDesktopRecentBytes + 1);
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<QByteArray> next =
        withDesktopRecent(current, absolute, QMimeDatabase().mimeTypeForFile(absolute).name(),
                          QDateTime::currentDateTimeUtc());
    if (!next) {
        return;
    }
    QSaveFile out(listPath);
    // Without commit, QSaveFile discards its temporary file, so a short write leaves the old list
    // in place.
    if (out.open(QIODevice::WriteOnly) && out.write(*next) == next->size()) {
        out.commit();
    }
}

}  // namespace lupora::platform
