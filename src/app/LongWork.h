#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace lupora::app {

// Runs file work on a thread of its own and returns once it has ended, the event loop turning
// meanwhile: the window repaints and takes what its caller left enabled. Once the work has taken
// kProgressDelayMs, a progress box over `parent` says `label`; a cancellable work's box has an
// "Annuler" button, which raises the work's cancellation (platform/Cancellation.h) and waits for
// it to stop. Gives the exception the work ended with, null when it succeeded; a cancelled work
// gives platform::Cancelled.
inline constexpr int kProgressDelayMs = 300;
std::exception_ptr runLongWork(QWidget* parent, const QString& label, bool cancellable,
                               const std::function<void()>& work);

// Called by long work on its own thread: what changes the text of its progress box (the photo
// under way and a count), callable from any thread while the work runs. It does nothing once
// the user has asked to stop (the box then says so), nor outside long work.
std::function<void(const QString&)> longWorkLabel();

}  // namespace lupora::app
