/*
 * Keeps the work on disk through an archive::RecoveryCopy and, at start-up, offers back what an
 * interrupted run left. The copy exists once keep() has run; until then record() and discard() do
 * nothing. Restored work enters the document through FileCommands, as doc_ is only read here.
 */
#include "app/WindowRecovery.h"

#include "app/FileCommands.h"
#include "app/WindowDialogs.h"
#include "archive/Recovery.h"
#include "messages/Messages.h"

#include <QMetaObject>
#include <QObject>

#include <vector>

namespace lupora::app {

WindowRecovery::WindowRecovery(const document::Document& doc, WindowDialogs& dialogs,
                               FileCommands& commands, QObject* context)
    : doc_(doc), dialogs_(dialogs), commands_(commands), context_(context) {}

// Defined here because the header only forward-declares RecoveryCopy, and unique_ptr needs the
// full type to delete it.
WindowRecovery::~WindowRecovery() = default;

void WindowRecovery::keep(const QString& base) {
    // A failed write is told on the window's thread, once the writer has said so.
    copy_ = std::make_unique<archive::RecoveryCopy>(base, [this] {
        // Queued on context_: a report still waiting when context_ is destroyed is dropped.
        QMetaObject::invokeMethod(
            context_, [this] { reportFailure(); }, Qt::QueuedConnection);
    });
    record();
}

void WindowRecovery::record() {
    if (copy_) {
        copy_->record(doc_.work);
    }
}

void WindowRecovery::reportFailure() {
    if (!copy_) {
        return;
    }
    if (const std::exception_ptr failure = copy_->takeFailureToReport()) {
        dialogs_.showError(messages::recoveryFailed(messages::errorText(failure)));
    }
}

void WindowRecovery::offer(const QString& base) {
    std::vector<archive::AbandonedCopy> found = archive::abandonedCopies(base);
    if (found.empty()) {
        return;
    }
    // The newest is offered; any other stays for a later start.
    archive::AbandonedCopy& abandoned = found.back();
    const int answer =
        dialogs_.choose(messages::resumeQuestion(),
                        {messages::yesChoice(), messages::noChoice(), messages::laterChoice()});
    // The answer is an index into the choices above: 0 is yes, 1 is no, and anything else leaves
    // the copy on disk.
    if (answer == 1) {
        abandoned.remove();
        return;
    }
    if (answer != 0) {
        return;
    }
    archive::ImportResult result = abandoned.read();
    // If the import is refused, the return below keeps the abandoned copy, so the work can be
    // offered again.
    if (const auto failure = commands_.adoptImported(result, messages::resumeStep())) {
        dialogs_.showError(messages::resumeFailed(*failure));
        return;
    }
    // Restored, it lives on in this run's own copy.
    if (copy_) {
        copy_->flush();
    }
    abandoned.remove();
}

void WindowRecovery::discard() {
    if (copy_) {
        copy_->discard();
    }
}

}  // namespace lupora::app
