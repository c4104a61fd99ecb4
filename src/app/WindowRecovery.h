#pragma once

#include "document/Document.h"

#include <QString>

#include <memory>

class QObject;

namespace lupora::archive {
class RecoveryCopy;
}

namespace lupora::app {

class FileCommands;
class WindowDialogs;

// The window's recovery copy: every change of the work kept on disk, so that a run that ends
// badly loses nothing, and at start-up the work of such a run offered back.
class WindowRecovery {
  public:
    WindowRecovery(const document::Document& doc, WindowDialogs& dialogs, FileCommands& commands,
                   QObject* context);
    ~WindowRecovery();

    // Keeps a copy of the work below `base` from now on, written at every change (the program
    // passes the per-user data folder's "recovery"); a clean close removes it.
    void keep(const QString& base);
    // The work as it is now goes to the copy, if one is kept.
    void record();
    // At start-up: the work of a run that did not end normally, found below `base`, offered
    // with "Reprendre le travail interrompu ?". Oui restores it as a step, Non discards it; a
    // box closed without an answer leaves it for the next start.
    void offer(const QString& base);
    // A clean end: the work is where the user chose to leave it.
    void discard();
    archive::RecoveryCopy* copy() { return copy_.get(); }

  private:
    void reportFailure();

    const document::Document& doc_;
    WindowDialogs& dialogs_;
    FileCommands& commands_;
    QObject* context_;
    std::unique_ptr<archive::RecoveryCopy> copy_;
};

}  // namespace lupora::app
