/*
 * Unpacks a zip input into a list of names and contents, alters one entry and packs the list into
 * a fresh archive, so libzip computes the checksums anew. The list is the only thing handed from
 * one stage to the next. The caller's buffer is written only by the last copy, so whenever a stage
 * gives up, the raw mutation still starts from the original bytes.
 */
#include "ZipMutator.h"

#include <zip.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace lupora::fuzz {
namespace {

// Owns copies of the name and content, so it outlives the archive it was read from.
struct Entry {
    std::string name;
    std::vector<std::uint8_t> data;
};

using Entries = std::vector<Entry>;

std::optional<std::vector<std::uint8_t>> readEntry(zip_t* za, zip_uint64_t index,
                                                   std::size_t maxSize) {
    zip_file_t* file = zip_fopen_index(za, index, 0);
    if (file == nullptr) {
        return std::nullopt;
    }
    // One byte more than allowed makes an oversized entry visible: with maxSize 10, an entry of 11
    // bytes or more reads as 11 and is refused, not silently cut to 10.
    std::vector<std::uint8_t> data(maxSize + 1);
    const zip_int64_t n = zip_fread(file, data.data(), data.size());
    // The close comes first in the condition so that it runs even when the read failed.
    const bool ok = zip_fclose(file) == 0 && n >= 0 && static_cast<std::size_t>(n) <= maxSize;
    if (!ok) {
        return std::nullopt;
    }
    data.resize(static_cast<std::size_t>(n));
    return data;
}

std::optional<Entries> unpack(const std::uint8_t* data, std::size_t size, std::size_t maxSize) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* za = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (za == nullptr) {
        // A failed open leaves the source with the caller; once the open succeeds, the archive
        // owns it and zip_discard releases it.
        zip_source_free(source);
        zip_error_fini(&error);
        return std::nullopt;
    }
    Entries entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // Entries past the 64th are left out, so an archive rewritten from this list loses them.
    for (zip_int64_t i = 0; i < count && i < 64; ++i) {
        const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        std::optional<std::vector<std::uint8_t>> bytes =
            readEntry(za, static_cast<zip_uint64_t>(i), maxSize);
        // One unreadable entry rejects the whole archive, and mutateZip then changes the raw
        // bytes.
        if (name == nullptr || !bytes) {
            zip_discard(za);
            return std::nullopt;
        }
        entries.push_back({name, std::move(*bytes)});
    }
    zip_discard(za);
    return entries;
}

// The archive of `entries`, stored without compression (the reader takes both methods).
std::optional<std::vector<std::uint8_t>> pack(const Entries& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) {
        return std::nullopt;
    }
    // The archive takes over one reference and drops it on closing; this second one keeps the
    // written bytes readable afterwards.
    zip_source_keep(target);
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    bool ok = za != nullptr;
    for (const Entry& entry : entries) {
        if (!ok) {
            break;
        }
        // The source refers to the entry's bytes without copying them, and they are read only in
        // zip_close: `entries` must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(za, entry.data.data(), entry.data.size(), 0);
        // Without an overwrite flag, a name already in the archive makes the add fail, and with it
        // the whole pack.
        const zip_int64_t index =
            source ? zip_file_add(za, entry.name.c_str(), source, ZIP_FL_ENC_RAW) : -1;
        if (index < 0) {
            zip_source_free(source);
            ok = false;
        } else {
            zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (!ok || zip_close(za) != 0) {
        if (za != nullptr) {
            zip_discard(za);
        }
        zip_source_free(target);
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    zip_stat_t st;
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        bytes.emplace(static_cast<std::size_t>(st.size));
        if (zip_source_read(target, bytes->data(), st.size) != static_cast<zip_int64_t>(st.size)) {
            bytes.reset();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

void mutateBytes(std::vector<std::uint8_t>& bytes, std::size_t maxSize) {
    const std::size_t size = bytes.size();
    // The mutator works in place and may grow the content up to the buffer's size, so the room is
    // made first and cut to the returned length after. The minimum of 1 gives it storage even for
    // empty content with no room.
    bytes.resize(std::max<std::size_t>(maxSize, 1));
    bytes.resize(LLVMFuzzerMutate(bytes.data(), size, bytes.size()));
}

void mutateEntries(Entries& entries, std::size_t budget, std::mt19937& random) {
    if (entries.empty()) {
        return;
    }
    const std::size_t index = random() % entries.size();
    Entry& entry = entries[index];
    // Of eight draws, one renames, one drops, one doubles, and the other five change content.
    switch (random() % 8) {
        case 0: {
            std::vector<std::uint8_t> name(entry.name.begin(), entry.name.end());
            mutateBytes(name, 64);
            entry.name.assign(name.begin(), name.end());
            break;
        }
        case 1:
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
            break;
        case 2: {
            // Any content under a pair picture's name: a text read as a BMP, a BMP for a line.
            Entry copy = entry;
            copy.name = "images/" + std::to_string(random() % 4) + ".bmp";
            // The copy may exceed the budget; mutateZip checks the packed size for that.
            entries.push_back(std::move(copy));
            break;
        }
        default:
            mutateBytes(entry.data, entry.data.size() + budget);
            break;
    }
}

}  // namespace

std::size_t mutateZip(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                      unsigned int seed) {
    std::mt19937 random(seed);
    if (random() % 2 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::optional<Entries> entries = unpack(data, size, maxSize);
    if (!entries) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    // Room for what an entry may grow by: the headers of a stored archive take about 100 bytes
    // per entry.
    const std::size_t overhead = 100 * (entries->size() + 1);
    std::size_t content = 0;
    for (const Entry& entry : *entries) {
        content += entry.data.size() + entry.name.size();
    }
    // Also keeps the subtraction below from wrapping. Two entries with 500 bytes of names and
    // content and a maxSize of 4096 give an overhead of 300 and a budget of 3296.
    if (content + overhead >= maxSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    mutateEntries(*entries, maxSize - content - overhead, random);
    const std::optional<std::vector<std::uint8_t>> packed = pack(*entries);
    // The overhead is an estimate, so the real size decides before anything is copied into `data`.
    if (!packed || packed->size() > maxSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::memcpy(data, packed->data(), packed->size());
    return packed->size();
}

}  // namespace lupora::fuzz
