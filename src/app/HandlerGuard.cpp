#include "app/HandlerGuard.h"

#include "platform/ErrorTexts.h"

#include <new>

namespace lupora::app {

QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return platform::texts::outOfMemory();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur inattendue");
    }
}

void guarded(platform::Dialogs& dialogs, const std::function<void()>& handler) {
    std::exception_ptr failure;
    try {
        handler();
    } catch (...) {
        failure = std::current_exception();
    }
    // Shown outside the catch block: the box runs an event loop of its own.
    if (failure) {
        dialogs.showError(errorText(failure));
    }
}

}  // namespace lupora::app
