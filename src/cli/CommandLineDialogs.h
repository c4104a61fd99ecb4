#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lupora::cli {

// The window's dialogs with nobody to ask: every file dialog answers with the path the command
// line gave, every question is declined, and the boxes' texts are kept for the caller to sort
// into results, warnings and failures.
class CommandLineDialogs final : public platform::Dialogs {
  public:
    // The path the next file dialogs choose; an empty one cancels them.
    void answerWith(const QString& path) { answer_ = path; }

    bool executeOpen(platform::FileDialog& dialog) override { return choose(dialog); }
    bool executeSave(platform::FileDialog& dialog) override { return choose(dialog); }
    void showMessage(const QString& text) override { shown_ << text; }
    bool confirm(const QString&) override { return false; }
    void showError(const QString& text) override { shown_ << text; }

    // The texts shown since the last call, in order.
    QStringList takeShown();

  private:
    bool choose(platform::FileDialog& dialog);

    QString answer_;
    QStringList shown_;
};

// Where the boxes that do not stop the work go (the messages about bad pair lines of an archive).
using Warn = std::function<void(const QString&)>;

// Runs one of the window's commands (open, save, export, import) through `dialogs`. A command
// ends on a box of its own: on success its confirmation ("Importé !"), which is dropped; on
// failure its report, which becomes a Failure. Every box before that one is a warning. A command
// that throws has its warnings passed on before the exception goes on.
void runWindowCommand(CommandLineDialogs& dialogs, const Warn& warn,
                      const std::function<bool()>& command);

// A box's text on one line: each run of line breaks (the boxes' carriage returns) is one space.
QString oneLine(const QString& text);

}  // namespace lupora::cli
