#include "platform/Workers.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace lupora::platform {

struct Helpers::Shared {
    std::function<void()> loop;
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    bool closed = false;

    void run() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (closed) {
                return;
            }
            ++running;
        }
        loop();
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        ended.notify_all();
    }
};

namespace {

// Blocks of a mebibyte and more get a mapping of their own, given back to the system when they
// are freed. glibc otherwise raises that threshold to the size of each such block freed, after
// which a picture's rows or a compressor's buffers are cut from the heap of whichever thread
// asked for them, and stay there: over the first fifty commands of a window the workers' heaps
// grew by 33 MiB (55 to 88 MiB on a 640 x 480 photo), against 5 MiB with the threshold fixed.
const bool kLargeBlocksMapped = ::mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;

class Pool {
  public:
    Pool() {
        const unsigned count = usableCores() - 1;
        try {
            for (unsigned i = 0; i < count; ++i) {
                threads_.emplace_back([this] { serve(); });
            }
        } catch (const std::system_error&) {
            // Fewer threads to be had: the callers do more of the work themselves.
        }
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        queued_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    unsigned size() const { return static_cast<unsigned>(threads_.size()); }

    void post(const std::shared_ptr<Helpers::Shared>& shared, unsigned copies) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (unsigned i = 0; i < copies; ++i) {
                waiting_.push_back(shared);
            }
        }
        if (copies == 1) {
            queued_.notify_one();
        } else {
            queued_.notify_all();
        }
    }

  private:
    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            queued_.wait(lock, [&] { return ending_ || !waiting_.empty(); });
            if (waiting_.empty()) {
                return;
            }
            const std::shared_ptr<Helpers::Shared> next = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            next->run();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Helpers::Shared>> waiting_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

Pool& pool() {
    static Pool workers;
    return workers;
}

}  // namespace

unsigned usableCores() {
    // The processors this process may run on (taskset, a container's set), which the standard
    // library's count of the machine's ignores.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned workerThreads() {
    return pool().size();
}

Helpers::Helpers(std::function<void()> loop, unsigned copies)
    : shared_(std::make_shared<Shared>()) {
    shared_->loop = std::move(loop);
    const unsigned count = std::min(copies, workerThreads());
    if (count > 0) {
        pool().post(shared_, count);
    }
}

Helpers::~Helpers() {
    finish();
}

void Helpers::finish() {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->closed = true;
    shared_->ended.wait(lock, [&] { return shared_->running == 0; });
}

void onCores(const std::function<void()>& loop, unsigned helpers) {
    Helpers others(loop, helpers);
    loop();
    others.finish();
}

}  // namespace lupora::platform
