#pragma once

#include "platform/Dialogs.h"

#include <QString>

#include <exception>
#include <functional>

namespace lupora::app {

// The text shown for an error that left a handler: the error's own text (UTF-8), in French
// for the errors that carry none of ours.
QString errorText(std::exception_ptr error);

// Runs an event handler. An error that leaves it is shown in a modal box through `dialogs`,
// which is the program's default error report; nothing escapes into the event loop.
void guarded(platform::Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace lupora::app
