/*
 * Stands in for a person at the dialogs: file dialogs receive the preset path, while shown texts
 * pile up in shown_ until runWindowCommand drains them and sorts them by the command's outcome.
 */
#include "cli/CommandLineDialogs.h"

#include "platform/ErrorTexts.h"

#include <QRegularExpression>

#include <utility>

namespace lupora::cli {

QStringList CommandLineDialogs::takeShown() {
    return std::exchange(shown_, {});
}

bool CommandLineDialogs::choose(platform::FileDialog& dialog) {
    if (answer_.isEmpty()) {
        return false;
    }
    dialog.fileName = answer_;
    return true;
}

void runWindowCommand(CommandLineDialogs& dialogs, const Warn& warn,
                      const std::function<bool()>& command) {
    bool done = false;
    try {
        done = command();
    } catch (...) {
        // The exception itself tells the failure, so even the last text is passed on as a warning.
        for (const QString& text : dialogs.takeShown()) {
            warn(text);
        }
        throw;
    }
    QStringList shown = dialogs.takeShown();
    // With two texts and a false result, the first becomes a warning and the second the Failure's
    // text.
    const QString last = shown.isEmpty() ? QString() : shown.takeLast();
    for (const QString& text : std::as_const(shown)) {
        warn(text);
    }
    if (!done) {
        throw platform::Failure(last);
    }
}

QString oneLine(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

}  // namespace lupora::cli
