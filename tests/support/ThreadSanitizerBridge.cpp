// Only in builds with the thread sanitizer (preset tsan): two things the Qt libraries do, which
// are not built with the sanitizer, done here in the test programs in a way the sanitizer can
// follow, so that it judges our code by what really happens.
#if defined(__SANITIZE_THREAD__)

#include <QThreadPool>

#include <dlfcn.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <functional>

#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif

namespace {

// A clone that only starts a process to exec.
bool startsAProcess(int flags) {
    const int vforkLike = CLONE_VM | CLONE_VFORK;
    const int allowed = vforkLike | CLONE_PIDFD | CSIGNAL;
    return (flags & vforkLike) == vforkLike && (flags & ~allowed) == 0 &&
           (flags & CSIGNAL) == SIGCHLD;
}

}  // namespace

// Starting a program. QProcess starts one with a vfork-like clone(CLONE_VM | CLONE_VFORK), so
// its child runs on the parent's memory, with the parent's thread-local state, until it calls
// exec. The sanitizer lets such a clone through untouched, and the child's calls it intercepts
// (dup2, close, sigaction) go on the bookkeeping of the parent's calling thread: from
// then on the sanitizer misses that thread's locking, and reports races on data that a mutex
// guards on both sides (seen in the recovery writer of a window opened after a test had run the
// program and killed it). Here such a clone becomes the sanitizer's own fork, which keeps the
// child's bookkeeping apart; QProcess works as on a system without vfork, learning of a failed
// start through its pipe.
extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...) {
    va_list more;
    va_start(more, argument);
    int* parentTid = va_arg(more, int*);
    void* tls = va_arg(more, void*);
    pid_t* childTid = va_arg(more, pid_t*);
    va_end(more);
    if (!startsAProcess(flags)) {
        using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
        static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
        return next(function, stack, flags, argument, parentTid, tls, childTid);
    }
    const pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        _exit(function(argument));
    }
    if ((flags & CLONE_PIDFD) != 0) {
        const long pidfd = syscall(SYS_pidfd_open, child, 0);
        if (pidfd < 0) {
            const int error = errno;
            ::kill(child, SIGKILL);
            errno = error;
            return -1;
        }
        *parentTid = static_cast<int>(pidfd);
    }
    return child;
}

// Qt's thread pool, as Qt Gui uses it (this start() is the only one it calls). Qt Gui splits
// large image conversions, scalings and fills into segments that run on the pool's threads and
// waits for them on a QSemaphore; the pool hands its tasks from thread to thread under its own
// mutex. All of it is done with Qt's atomics and futexes, which the sanitizer does not see: it
// reported the segments' reads of a picture's rows as racing with the next write of ours to
// them (a band of the view, the final picture), and the pool's own bookkeeping as racing with
// itself. Here each task runs at once on the thread that hands it over, which then waits for
// nothing: the same pixels, and every access of ours still checked against every other
// thread's.
void QThreadPool::start(std::function<void()> task, int /*priority*/) {
    task();
}

#endif
