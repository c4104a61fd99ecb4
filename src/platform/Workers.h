#pragma once

#include <functional>
#include <memory>

namespace lupora::platform {

// The processors this process may run on: the machine's, or fewer under taskset.
unsigned usableCores();

// The program's worker threads: one fewer than the cores the process may run on, started the
// first time they are asked for and kept until the program ends. Work spread over the cores
// (the export's compression, the view's bands) runs on them rather than on threads of its own:
// glibc gives each thread that allocates a heap of its own and keeps it, so threads started
// anew by every command made the program's memory grow with the number of threads that had
// ever run at once; these few keep theirs for good.
unsigned workerThreads();

// Copies of `loop` running on the workers that are free, up to `copies` at once, beside
// whatever the caller does. Each copy takes its work from state the caller shares with it and
// returns when there is none left; a copy that starts only after finish() does nothing, so the
// caller never waits for a worker that other work keeps busy and must do whatever no copy took.
// finish() (and the destructor) waits for the copies that started. A copy must not throw.
class Helpers {
  public:
    Helpers(std::function<void()> loop, unsigned copies);
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers();

    void finish();

    struct Shared;  // what the copies and the caller share, in Workers.cpp

  private:
    std::shared_ptr<Shared> shared_;
};

// Runs `loop` on the calling thread and at once on up to `helpers` free workers (all of them by
// default), and returns when every copy that started has returned.
void onCores(const std::function<void()>& loop, unsigned helpers = workerThreads());

}  // namespace lupora::platform
