/*
 * Numbers the disk-changing calls announced to it and kills the process at a chosen one, with
 * settings read from the environment once. Calls are filtered by path, then draw numbers from one
 * counter shared by all threads. A write draws a number per piece and, unless empty, dies only in
 * dieIfCut, after the caller has written the shortened length.
 */
#include "platform/KillPoints.h"

#ifdef LUPORA_KILL_POINTS

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lupora::platform::killpoints {
namespace {

// Indexed by the value of Call, so the order must follow the enum's.
const char* const kCallNames[] = {"write", "sync", "rename", "link", "remove", "mkdir", "truncate"};

struct Settings {
    std::string under;
    long long killAt = 0;  // 0: never
    int log = -1;
    bool active = false;
};

const Settings& settings() {
    static const Settings read = [] {
        Settings s;
        if (const char* under = std::getenv("LUPORA_KILL_UNDER")) {
            s.under = under;
        }
        if (const char* at = std::getenv("LUPORA_KILL_AT")) {
            s.killAt = std::atoll(at);
        }
        if (const char* log = std::getenv("LUPORA_KILL_LOG")) {
            s.log = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        }
        // A log alone is enough, so a run can list its calls without dying.
        s.active = s.killAt > 0 || s.log >= 0;
        return s;
    }();
    return read;
}

std::atomic<long long> counted{0};

bool counts(const std::string& path) {
    const std::string& under = settings().under;
    // Matches whole folder names: "/a/b" takes in "/a/b" and "/a/b/c" but not "/a/bc".
    return under.empty() ||
           (path.compare(0, under.size(), under) == 0 &&
            (path.size() == under.size() || path[under.size()] == '/' || under.back() == '/'));
}

// Counts `pieces` calls on `path`; which of them (from 1) is the one to die at, 0 for none.
long long count(Call call, const std::string& path, long long pieces) {
    // One addition reserves the whole range, so concurrent writes never share a number.
    const long long first = counted.fetch_add(pieces) + 1;
    const Settings& s = settings();
    if (s.log >= 0) {
        for (long long n = first; n < first + pieces; ++n) {
            const std::string line =
                std::to_string(n) + ' ' + kCallNames[static_cast<int>(call)] + ' ' + path + '\n';
            [[maybe_unused]] const ssize_t written = ::write(s.log, line.data(), line.size());
        }
    }
    // With killAt 12, first 10 and 4 pieces, the result is 3. A killAt of 0 never matches, since
    // first is at least 1.
    return s.killAt >= first && s.killAt < first + pieces ? s.killAt - first + 1 : 0;
}

[[noreturn]] void die() {
    ::raise(SIGKILL);
    std::abort();
}

// An unreadable link gives an empty path, which counts only when no folder is set.
std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

void before(Call call, const char* path) {
    if (!settings().active) {
        return;
    }
    std::string name = path;
    // LUPORA_KILL_UNDER is compared as text, so a relative name needs the current folder in front
    // to match an absolute one.
    if (!name.empty() && name[0] != '/') {
        char folder[4096];
        if (::getcwd(folder, sizeof folder) != nullptr) {
            name = std::string(folder) + '/' + name;
        }
    }
    if (counts(name) && count(call, name, 1) != 0) {
        die();
    }
}

void beforeAt(Call call, int fd, const char* name) {
    if (!settings().active) {
        return;
    }
    std::string path = pathOf(fd);
    if (name != nullptr) {
        path += '/';
        path += name;
    }
    before(call, path.c_str());
}

std::size_t beforeWrite(int fd, std::size_t size) {
    if (!settings().active) {
        return size;
    }
    const std::string name = pathOf(fd);
    if (!counts(name)) {
        return size;
    }
    const auto pieces = static_cast<long long>(size == 0 ? 1 : (size + kPiece - 1) / kPiece);
    const long long at = count(Call::Write, name, pieces);
    if (at == 0) {
        return size;
    }
    // No length is below 0, so dieIfCut could not see this cut.
    if (size == 0) {
        die();
    }
    // For 10000 bytes cut at piece 3, start is 8192 and half of the remaining 1808 is added: 9096.
    // The result is always below size, which is what dieIfCut tests.
    const std::size_t start = static_cast<std::size_t>(at - 1) * kPiece;
    return start + (std::min(size - start, kPiece) / 2);
}

void dieIfCut(std::size_t allowed, std::size_t size) {
    if (allowed < size) {
        die();
    }
}

}  // namespace lupora::platform::killpoints

#else

namespace lupora::platform::killpoints {

void before(Call, const char*) {}

void beforeAt(Call, int, const char*) {}

std::size_t beforeWrite(int, std::size_t size) {
    return size;
}

void dieIfCut(std::size_t, std::size_t) {}

}  // namespace lupora::platform::killpoints

#endif
