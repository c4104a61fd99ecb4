#pragma once

#include <atomic>
#include <exception>

namespace lupora::platform {

// Raised by long file work (export, import, copies) when the user asked to stop it. Not a
// failure: nothing is told, and whatever the work was making is left out, as if never begun.
class Cancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Whether `failure` is a cancellation rather than a fault.
bool isCancelled(const std::exception_ptr& failure);

// While one lives, the long work of the current thread stops at its next check once `asked` is
// raised (from any thread). Scopes nest; the innermost counts.
class CancellationScope {
  public:
    explicit CancellationScope(const std::atomic<bool>& asked);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

  private:
    const std::atomic<bool>* outer_;
};

// The flag of the current thread's scope, null outside any. Work spread over other threads
// takes it along and checks it there with throwIfCancelled(flag).
const std::atomic<bool>* currentCancellation();

// Throws Cancelled when the flag (by default, the current thread's) has been raised.
void throwIfCancelled(const std::atomic<bool>* asked);
void throwIfCancelled();

}  // namespace lupora::platform
