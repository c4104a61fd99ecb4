#pragma once

#include <cstddef>

namespace lupora::platform::killpoints {

// The calls of our file layer (Files.h) that change what is on disk. In a build with the tests,
// each is a point where a test may kill the program with SIGKILL, as a crash or a kill would
// stop it there, to check that no file is left half-written:
//   LUPORA_KILL_UNDER=FOLDER  only calls on paths below FOLDER count (all of them without it)
//   LUPORA_KILL_AT=N          the Nth call counted raises SIGKILL instead of being made
//   LUPORA_KILL_LOG=FILE      each call counted is appended to FILE: "N CALL PATH"
// A write counts one call for each 4 KiB piece it holds; killed at one of them, it writes the
// pieces before and half of that one first. Other builds read none of these and count nothing.
enum class Call { Write, Sync, Rename, Link, Remove, MakeFolder, Truncate };

// The size of a write's pieces.
inline constexpr std::size_t kPiece = 4096;

// Before any call but a write, on `path` (for a rename, where it goes).
void before(Call call, const char* path);
// The same on what the descriptor `fd` has open, or on `name` in the folder open at `fd`.
void beforeAt(Call call, int fd, const char* name = nullptr);

// Before writing `size` bytes to `fd`: how many of them to write, all of them unless the
// program is to die inside this write. The caller writes those, then calls dieIfCut.
std::size_t beforeWrite(int fd, std::size_t size);

// Dies when `allowed` (from beforeWrite) is less than `size`.
void dieIfCut(std::size_t allowed, std::size_t size);

}  // namespace lupora::platform::killpoints
