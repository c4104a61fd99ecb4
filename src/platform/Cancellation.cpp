/*
 * Keeps one stop flag pointer per thread, which scopes set and put back and the checks read,
 * turning a raised flag into a thrown Cancelled.
 */
#include "platform/Cancellation.h"

namespace lupora::platform {
namespace {

thread_local const std::atomic<bool>* current = nullptr;

}  // namespace

bool isCancelled(const std::exception_ptr& failure) {
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

CancellationScope::CancellationScope(const std::atomic<bool>& asked) : outer_(current) {
    current = &asked;
}

// Puts back the flag found at construction, so nested scopes must end in reverse order.
CancellationScope::~CancellationScope() {
    current = outer_;
}

const std::atomic<bool>* currentCancellation() {
    return current;
}

void throwIfCancelled(const std::atomic<bool>* asked) {
    if (asked != nullptr && asked->load(std::memory_order_relaxed)) {
        throw Cancelled();
    }
}

void throwIfCancelled() {
    throwIfCancelled(current);
}

}  // namespace lupora::platform
