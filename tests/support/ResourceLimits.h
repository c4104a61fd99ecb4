#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

namespace lupora::testing {

// Lowers the soft limit of one resource for a test, and puts it back whatever the test does.
class ResourceLimit {
  public:
    ResourceLimit(int resource, rlim_t value) : resource_(resource) {
        getrlimit(resource_, &old_);
        rlimit limit = old_;
        limit.rlim_cur = value;
        setrlimit(resource_, &limit);
    }
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;
    ~ResourceLimit() { setrlimit(resource_, &old_); }

  private:
    int resource_;
    rlimit old_{};
};

// At most `files` open files.
class OpenFileLimit : public ResourceLimit {
  public:
    explicit OpenFileLimit(rlim_t files) : ResourceLimit(RLIMIT_NOFILE, files) {}
};

// Files of at most `bytes`: a write past it fails as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit : public ResourceLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes)
        : ResourceLimit(RLIMIT_FSIZE, bytes), oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {}
    ~FileSizeLimit() { std::signal(SIGXFSZ, oldHandler_); }

  private:
    void (*oldHandler_)(int);
};

// Lets every bit of the modes the program asks for through, for as long as it lives: what the
// program keeps private must be private by its own doing, not by the user's umask.
class OpenUmask {
  public:
    OpenUmask() : old_(::umask(0)) {}
    ~OpenUmask() { ::umask(old_); }
    OpenUmask(const OpenUmask&) = delete;
    OpenUmask& operator=(const OpenUmask&) = delete;

  private:
    mode_t old_;
};

}  // namespace lupora::testing
