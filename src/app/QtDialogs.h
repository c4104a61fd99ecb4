#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

namespace lupora::app {

// The real dialogs: Qt's file dialog and message boxes, in French, modal to the active window.
class QtDialogs final : public platform::Dialogs {
  public:
    bool executeOpen(platform::FileDialog& dialog) override;
    bool executeSave(platform::FileDialog& dialog) override;
    void showMessage(const QString& text) override;
    bool confirm(const QString& text) override;
    int choose(const QString& text, const QStringList& choices) override;
    void showError(const QString& text) override;
};

// A filter written "Label|*.a;*.b|Label 2|*.c" as Qt's name filters:
// "Label (*.a *.b)", "Label 2 (*.c)". Empty for no filter.
QStringList qtNameFilters(const QString& filter);

}  // namespace lupora::app
