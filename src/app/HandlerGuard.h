#pragma once

#include "platform/Dialogs.h"

#include <functional>

namespace lupora::app {

// Runs an event handler. An error that leaves it is shown in a modal box through `dialogs`,
// which is the program's default error report; nothing escapes into the event loop.
void guarded(platform::Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace lupora::app
