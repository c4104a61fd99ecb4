#pragma once

// The work inside a PNG file: the bytes of its editable archive carried by private chunks of the
// final picture, so that every other program shows the picture and Lupora gets the work back.
//
// Each chunk is of type "loUP" (ancillary, private, unsafe to copy: an editor that changes the
// picture drops them), placed after the picture's data and before its end; their data, in file
// order, are the bytes of a ".lup" archive, at most kWorkChunkBytes in each.

#include "archive/EditableArchive.h"
#include "platform/Files.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>

namespace lupora::archive {

// The type of the chunks, and the most data one of them holds: far below the 8 MB that PNG
// readers such as libpng take from a chunk they do not know before warning.
inline constexpr char kWorkChunkType[] = "loUP";
inline constexpr qint64 kWorkChunkBytes = 1 << 20;

// The archive a PNG carries is made here: beside the scratch folder, never over the first copy
// of the last exported archive.
QString embeddedArchivePath(const platform::ScratchPlace& place);

// The export's first half for a PNG: the scratch folder filled with the work and zipped into
// embeddedArchivePath(place). Throws on any failure.
void exportForPng(const document::Work& work, const platform::ScratchPlace& place);

// Writes the file `archive` to `out` as "loUP" chunks. Throws a Failure when it cannot be read
// or `out` cannot be written.
void writeWorkChunks(const QString& archive, QIODevice& out);

// Whether `path` is a PNG file that carries a work: its signature and at least one "loUP"
// chunk, found by reading the chunks' headers only. False for any file it cannot tell.
bool carriesWork(const QString& path);

// Whether the file begins with the PNG signature.
bool isPngFile(const QString& path);

// The import of the work a PNG carries: its chunks' data put together (each chunk's CRC
// checked, the whole within `limit` bytes, by default the archive's extraction limit) into a
// file beside the scratch folder, then imported as importEditable does, and that file removed.
// Never throws: a PNG without a work, damaged chunks, a work beyond the limits and every fault
// of the archive itself are the result's failure. `held` as for importEditable.
ImportResult importFromPng(const QString& path, const platform::ScratchPlace& place,
                           std::optional<std::uint64_t> limit = std::nullopt,
                           const QImage& held = {});

// An editable archive or a PNG that carries one, told apart by the file's first bytes.
ImportResult importWorkFile(const QString& path, const platform::ScratchPlace& place,
                            const QImage& held = {});

}  // namespace lupora::archive
