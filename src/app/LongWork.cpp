#include "app/LongWork.h"

#include "messages/Messages.h"
#include "platform/Cancellation.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace lupora::app {
namespace {

thread_local const std::function<void(const QString&)>* currentLabel = nullptr;

// How often the box takes the work's latest label: quicker than the eye reads.
constexpr int kLabelIntervalMs = 15;

}  // namespace

std::function<void(const QString&)> longWorkLabel() {
    return currentLabel != nullptr ? *currentLabel : std::function<void(const QString&)>();
}

std::exception_ptr runLongWork(QWidget* parent, const QString& label, bool cancellable,
                               const std::function<void()>& work) {
    std::atomic<bool> cancelled = false;
    std::atomic<bool> ended = false;
    std::exception_ptr failure;
    QEventLoop loop;

    // Made now and shown later, so that a box is there to answer from the first moment.
    QProgressDialog box(label, cancellable ? messages::cancelChoice() : QString(), 0, 0, parent);
    box.setObjectName(QStringLiteral("ProgressBox"));
    box.setWindowTitle(QStringLiteral("Lupora"));
    box.setAutoClose(false);
    box.setAutoReset(false);
    // Shown by our own timer only; the box's own would show it after four seconds.
    box.setMinimumDuration(24 * 60 * 60 * 1000);
    if (!cancellable) {
        box.setCancelButton(nullptr);
    }
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] {
        if (!cancellable) {
            return;
        }
        cancelled = true;
        box.setLabelText(messages::stopping());
        // The box stays up until the work has seen the request and stopped.
        box.show();
    });
    QTimer reveal;
    reveal.setSingleShot(true);
    QObject::connect(&reveal, &QTimer::timeout, &box, [&] { box.show(); });
    reveal.start(kProgressDelayMs);

    // The work's latest label, left under a mutex of ours and taken by the box's own timer:
    // nothing made on the work's thread is handed over through Qt's event queue, whose locking
    // the thread sanitizer cannot see.
    std::mutex labelMutex;
    std::optional<QString> pendingLabel;
    const std::function<void(const QString&)> relabel = [&](const QString& text) {
        const std::lock_guard lock(labelMutex);
        pendingLabel = text;
    };
    QTimer labels;
    QObject::connect(&labels, &QTimer::timeout, &box, [&] {
        std::optional<QString> text;
        {
            const std::lock_guard lock(labelMutex);
            text.swap(pendingLabel);
        }
        if (text && !cancelled) {
            box.setLabelText(*text);
        }
    });
    labels.start(kLabelIntervalMs);
    std::thread worker([&] {
        const platform::CancellationScope scope(cancelled);
        currentLabel = &relabel;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!ended) {
        loop.exec();
    }
    worker.join();
    return failure;
}

}  // namespace lupora::app
