#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace lupora::testing {

// Dialogs whose answers a test queues in advance and whose texts it reads back afterwards.
// A file dialog with no queued answer is cancelled; a confirmation with none is refused.
// `Interface` is platform::Dialogs or an interface that extends it.
template <typename Interface>
class BasicScriptedDialogs : public Interface {
  public:
    // Next file dialogs: a path to choose, or std::nullopt to cancel.
    void queueFile(std::optional<QString> path) { files_.push_back(std::move(path)); }
    void queueConfirm(bool ok) { confirms_.push_back(ok); }
    // The index of the next choice; with none queued, the last choice (the box closed).
    void queueChoice(int index) { choices_.push_back(index); }

    bool executeOpen(platform::FileDialog& dialog) override { return answer(dialog, false); }
    bool executeSave(platform::FileDialog& dialog) override { return answer(dialog, true); }
    void showMessage(const QString& text) override { messages << text; }
    bool confirm(const QString& text) override {
        questions << text;
        if (whileAsked) {
            whileAsked();
        }
        if (confirms_.empty()) {
            return false;
        }
        const bool ok = confirms_.front();
        confirms_.pop_front();
        return ok;
    }
    void showError(const QString& text) override { errors << text; }
    int choose(const QString& text, const QStringList& choices) override {
        questions << text;
        offered << choices;
        if (whileAsked) {
            whileAsked();
        }
        if (choices_.empty()) {
            return choiceWhenNoneQueued.value_or(static_cast<int>(choices.size()) - 1);
        }
        const int index = choices_.front();
        choices_.pop_front();
        return index;
    }

    // The answer to a choice with none queued, when set: for tests that replace work on purpose
    // again and again ("Continuer sans exporter").
    std::optional<int> choiceWhenNoneQueued;

    // Runs while each question is up, before it is answered: what the user sees then.
    std::function<void()> whileAsked;

    QStringList messages;                  // texts of showMessage, in order
    QList<QStringList> offered;            // the choices of each choose, in order
    QStringList questions;                 // texts of confirm and choose, in order
    QStringList errors;                    // texts of showError, in order
    QStringList proposed;                  // file name each file dialog proposed, in order
    QStringList saveDialogs, openDialogs;  // titles/filters are not recorded; kinds are

  private:
    bool answer(platform::FileDialog& dialog, bool save) {
        proposed << dialog.fileName;
        (save ? saveDialogs : openDialogs) << dialog.filter;
        if (files_.empty()) {
            return false;
        }
        std::optional<QString> path = files_.front();
        files_.pop_front();
        if (!path) {
            return false;
        }
        dialog.fileName = *path;
        return true;
    }

    std::deque<std::optional<QString>> files_;
    std::deque<bool> confirms_;
    std::deque<int> choices_;
};

using ScriptedDialogs = BasicScriptedDialogs<platform::Dialogs>;

}  // namespace lupora::testing
