#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lupora::platform {

// The settings of one file dialog of the program. The dialog object lives as long as its
// window, so the file name chosen last is proposed the next time.
struct FileDialog {
    QString filter;      // "Label|*.ext|Label|*.ext2", empty for none
    QString defaultExt;  // added when the typed name has no extension
    QString fileName;    // proposed name; the chosen path after a successful Execute
    QString title;
    int filterIndex = 0;  // the type chosen in the list, counted from 0, after an Execute
    int startFilter = 0;  // the type selected in the list when the dialog opens
};

// Everything modal the program asks of the user: file dialogs and message boxes. Windows call
// this interface only; the Qt implementation shows real dialogs, and tests script the answers
// and read back the texts shown.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // Shows an open or save dialog; true with dialog.fileName set to the chosen path, false
    // when the user cancels.
    virtual bool executeOpen(FileDialog& dialog) = 0;
    virtual bool executeSave(FileDialog& dialog) = 0;

    // A modal box with the text and an OK button.
    virtual void showMessage(const QString& text) = 0;

    // A modal question with OK and Annuler; true only for OK (closing the box is Annuler).
    virtual bool confirm(const QString& text) = 0;

    // A modal question with a button for each choice, the first the default; the index of the
    // one chosen. The last choice is the one that changes nothing: Escape or closing the box
    // chooses it.
    virtual int choose(const QString& text, const QStringList& choices) = 0;

    // The report of an error that left a handler: a modal box with the error's text.
    virtual void showError(const QString& text) = 0;
};

}  // namespace lupora::platform
