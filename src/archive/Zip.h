#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

namespace lupora::archive {

// Deflate level of the archives we write: the fastest whose archive stays within 5 % of the
// default level 6's size. On the 72 MB BMP of a photo, level 1 took 1.8 s of CPU against 2.1 s
// at level 6, for an output 2.4 % smaller; levels 2 and 3 were no faster (bench/archive/run.sh
// prints the figures of every level).
inline constexpr int kDeflateLevel = 1;

// Writes `zipFile` from every file below `sourceFolder` (sub-folders included, links left out):
// one Deflate entry per file, named by its path below the folder with "/" between parts. An
// existing `zipFile` is replaced; the file is the program's own: private to the user, and a
// link at its name is refused. `toWrite` may hold files still to be written into the folder,
// by their names in the archive: each is written there as its bytes are compressed from memory,
// and is an entry of the archive as the folder's other files are.
void zipFolder(const QString& sourceFolder, const QString& zipFile,
               const QHash<QString, QByteArray>& toWrite = {});

// How much an extraction may write. Sizes written in an archive are never trusted: the bytes
// received are counted against these.
struct ExtractLimits {
    std::uint64_t totalBytes = 0;  // all entries together
    qint64 entries = 0;            // entries in the archive
};

// All the archives' entries may take: the free space of `destFolder`'s disk, at most 8 GiB.
ExtractLimits defaultExtractLimits(const QString& destFolder, qint64 entries);

// Extracts every entry of `zipFile` below the existing, empty folder `destFolder`, under its
// name with the letters A to Z in lower case (asciiLower): "Images\0.BMP" is written as
// "images/0.bmp", as a system that ignores case would find it; its files and folders are private
// to the user. The whole archive is refused (the extraction stops with a Failure) on an entry
// that could land outside the folder (absolute, "..", drive), a symbolic link, two files with the
// same path once in lower case, a file where a folder entry was, an entry larger than it
// declares, past the limits, or whose data or CRC is wrong. Folder entries may repeat. Nothing is
// ever written through a link. Returns the relative paths of the files written, in lower case
// ("images/0.bmp").
QSet<QString> unzipFolder(const QString& destFolder, const QString& zipFile,
                          const ExtractLimits& limits);

}  // namespace lupora::archive
