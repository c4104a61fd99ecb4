// The work inside a PNG, as the window reads it when such a picture is opened or imported and as
// lupora-render --archive reads it: the input is the PNG file, the scratch folder lives in the
// run's work folder. A refused picture must leave the document as it was and say why; an
// accepted one must be one the quick look (carriesWork) takes for a carrier, and become the
// document's work whole; nothing may appear outside the scratch folder, the gathered archive
// included.

#include "FuzzSupport.h"
#include "ImportChecks.h"
#include "ZipMutator.h"

#include "archive/EditableArchive.h"
#include "archive/PngWork.h"
#include "document/Document.h"
#include "messages/Messages.h"
#include "platform/Files.h"

#include <QDir>
#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using namespace lupora;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSignatureSize = 8;

std::uint32_t bigEndian(const std::uint8_t* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
}

void appendBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

struct Chunk {
    std::uint8_t type[4];
    Bytes data;
};

// The chunks of a PNG whose every length stays within the input; nothing for anything else.
std::optional<std::vector<Chunk>> chunksOf(const std::uint8_t* data, std::size_t size) {
    if (size < kSignatureSize) {
        return std::nullopt;
    }
    std::vector<Chunk> chunks;
    std::size_t at = kSignatureSize;
    while (at + 12 <= size) {
        const std::uint32_t length = bigEndian(data + at);
        if (length > size - at - 12) {
            return std::nullopt;
        }
        Chunk chunk;
        std::memcpy(chunk.type, data + at + 4, 4);
        chunk.data.assign(data + at + 8, data + at + 8 + length);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

bool isWork(const Chunk& chunk) {
    return std::memcmp(chunk.type, archive::kWorkChunkType, 4) == 0;
}

void appendChunk(Bytes& out, const std::uint8_t* type, const std::uint8_t* data, std::size_t size) {
    appendBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    appendBigEndian(out, static_cast<std::uint32_t>(
                             crc32(0L, out.data() + start, static_cast<uInt>(size + 4))));
}

// The signature, then the chunks with right CRCs; with a `work`, its bytes split into chunks of
// `piece` bytes in place of the work chunks, where the first of them was.
Bytes rebuilt(const std::uint8_t* signature, const std::vector<Chunk>& chunks,
              const std::optional<Bytes>& work, std::size_t piece) {
    Bytes out(signature, signature + kSignatureSize);
    bool placed = false;
    for (const Chunk& chunk : chunks) {
        if (!work || !isWork(chunk)) {
            appendChunk(out, chunk.type, chunk.data.data(), chunk.data.size());
            continue;
        }
        if (placed) {
            continue;
        }
        placed = true;
        std::size_t at = 0;
        do {
            const std::size_t size = std::min(piece, work->size() - at);
            appendChunk(out, chunk.type, work->data() + at, size);
            at += size;
        } while (at < work->size());
    }
    return out;
}

}  // namespace

// A quarter of the time the bytes change as they are (CRCs then mostly wrong); a quarter, they
// change and every chunk's CRC is made right again, so that the chunk walk meets what the bytes
// say; half of the time the archive the work chunks carry is changed as an archive, and the
// PNG written again with right CRCs and the work split anew.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    const unsigned int mode = seed % 4;
    std::optional<std::vector<Chunk>> chunks = chunksOf(data, size);
    const bool carries = chunks && std::any_of(chunks->begin(), chunks->end(),
                                               [](const Chunk& c) { return isWork(c); });
    if (mode == 0 || !chunks || (mode >= 2 && !carries)) {
        const std::size_t changed = LLVMFuzzerMutate(data, size, maxSize);
        if (mode != 1) {
            return changed;
        }
        chunks = chunksOf(data, changed);
        if (!chunks) {
            return changed;
        }
        size = changed;
    }
    std::optional<Bytes> work;
    std::size_t piece = 1;
    if (mode >= 2) {
        work.emplace();
        for (const Chunk& chunk : *chunks) {
            if (isWork(chunk)) {
                work->insert(work->end(), chunk.data.begin(), chunk.data.end());
            }
        }
        const std::size_t workSize = work->size();
        work->resize(std::max(maxSize, workSize));
        work->resize(fuzz::mutateZip(work->data(), workSize, work->size(), seed / 4));
        // One chunk, or pieces of up to 4 KiB, as a writer with smaller chunks would make.
        piece = mode == 3 ? 1 + (seed / 4) % 4096 : std::max<std::size_t>(work->size(), 1);
    }
    const Bytes out = rebuilt(data, *chunks, work, piece);
    if (out.size() > maxSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString picture = fuzz::writeInput(QStringLiteral("input.png"), data, size);
    const platform::ScratchPlace place{fuzz::workFolder() + QStringLiteral("/export"),
                                       fuzz::workFolder() + QStringLiteral("/export.lup")};
    document::Document doc = fuzz::startingDocument();
    const bool looksLikeACarrier = archive::carriesWork(picture);
    archive::ImportResult result = archive::importWorkFile(picture, place);
    (void)messages::pairLineMessages(result.faults);
    std::optional<QString> failure =
        result.failure ? std::optional(messages::errorText(result.failure)) : std::nullopt;
    bool shown = false;
    document::Work read;
    if (!failure) {
        if (!looksLikeACarrier && archive::isPngFile(picture)) {
            fuzz::broken("a work read from a PNG that the quick look said carries none");
        }
        failure = messages::failureOf([&] {
            read = result.work.withoutPixels();
            doc.replaceWork(std::move(result.work));
            shown = true;
        });
    }
    if (failure) {
        if (failure->trimmed().isEmpty()) {
            fuzz::broken("a refused picture without a reason");
        }
        if (messages::workInPictureUnread(*failure).isEmpty()) {
            fuzz::broken("an empty message box");
        }
        if (shown || doc.work.callouts.size() != 1 || doc.work.background.width() != 2 ||
            doc.entry.step != document::kBigCentre) {
            fuzz::broken("a refused picture changed the document");
        }
    } else if (!shown || doc.entry.step != document::kSmallCentre || !(doc.work == read)) {
        fuzz::broken("an accepted picture left the document half replaced");
    }
    fuzz::checkFolderUntouchedOutsideScratch(QStringLiteral("input.png"));
    return 0;
}
