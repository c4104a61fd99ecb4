#include "app/HandlerGuard.h"

#include "messages/Messages.h"

namespace lupora::app {

void guarded(platform::Dialogs& dialogs, const std::function<void()>& handler) {
    // Shown outside the catch block: the box runs an event loop of its own.
    if (const auto failure = messages::failureOf(handler)) {
        dialogs.showError(*failure);
    }
}

}  // namespace lupora::app
