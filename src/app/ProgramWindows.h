#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>

namespace lupora::app {

class MainWindow;
class WindowDialogs;

// The program's windows. Each has a work of its own: its document, its dialogs, its history,
// its recovery copy and its question on closing; a window closed goes with its work, and the
// program ends with the last one.
class ProgramWindows {
  public:
    using MakeDialogs = std::function<std::unique_ptr<WindowDialogs>()>;

    // `recoveryBase` is where each window keeps its recovery copy; empty for none.
    ProgramWindows(MakeDialogs makeDialogs, QString recoveryBase);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // A new window, shown.
    MainWindow& open();

    // The start: the first window shows `notice` when there is one (the settings found
    // damaged), offers the work of a run that ended badly, then opens the first file; each other
    // file opens in a new window, as if chosen there. With `series`, the other files are
    // proposed instead to "Appliquer à d'autres photos..." of the first window.
    void start(const QStringList& files, const QString& notice = {}, bool series = false);

    // The windows open now, in the order they were made.
    std::list<MainWindow*> windows() const;

  private:
    struct Open;

    MakeDialogs makeDialogs_;
    QObject context_;  // what the program's own timers run in
    QString recoveryBase_;
    std::list<std::unique_ptr<Open>> open_;
};

}  // namespace lupora::app
