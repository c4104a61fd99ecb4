#pragma once

#include "archive/EditableArchive.h"
#include "document/Document.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <map>
#include <vector>

namespace lupora::testing {

// One entry of an archive made for a test.
struct ZipEntry {
    QString name;
    QByteArray data;
    bool deflate = true;
    bool symlink = false;  // stored as a Unix symbolic link whose target is `data`
};

// What an archive holds, read with libzip: each entry's bytes and compression method.
struct StoredEntry {
    QByteArray data;
    int method = 0;
    bool operator==(const StoredEntry&) const = default;
};
std::map<QString, StoredEntry> storedEntries(const QString& path);

// Writes an archive with libzip, entries in the order given.
void writeZip(const QString& path, const std::vector<ZipEntry>& entries);

// The entries of an archive the way the program exports them: a 20 x 10 background, one pair
// line with its picture, pen width 3, colour clBlue.
std::vector<ZipEntry> exportedEntries();

QByteArray bmpBytes(const QImage& picture);
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// Offset of the local header (PK 3 4) or central header (PK 1 2) of the entry called `name`,
// -1 when there is none.
qsizetype localHeader(const QByteArray& archive, const QByteArray& name);
qsizetype centralHeader(const QByteArray& archive, const QByteArray& name);
void putLe32(QByteArray& bytes, qsizetype offset, quint32 value);

// The text of a failure, empty when there is none.
QString failureText(const std::exception_ptr& failure);

// Every path below `folder`, relative, sorted; links listed, not followed.
QStringList treeBelow(const QString& folder);

// A document with a background, pairs and pictures, and the entry half-way through a pair.
document::Document sampleDocument();

// The first difference between two documents' backgrounds, pairs and entry state, or "".
QString documentDifference(const document::Document& a, const document::Document& b);

// An import and the boxes the window shows for it, in order: the bad pair lines, then
// "Importé !" or the failure.
struct ImportWithMessages {
    archive::ImportResult result;
    QStringList messages;
};
ImportWithMessages importWithMessages(const QString& archive, const platform::ScratchPlace& place);

// Runs a program to completion; false when it is missing or fails.
bool run(const QString& program, const QStringList& arguments, const QString& folder = {});

}  // namespace lupora::testing
