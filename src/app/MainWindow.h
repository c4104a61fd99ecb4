#pragma once

#include "app/MainWindowControls.h"
#include "app/PictureOptions.h"
#include "document/Document.h"

#include <QPoint>
#include <QSettings>
#include <QWidget>

#include <functional>
#include <memory>

namespace lupora::archive {
class RecoveryCopy;
}

class QCloseEvent;
class QKeyEvent;
class QDragEnterEvent;
class QDropEvent;
class QResizeEvent;

namespace lupora::app {

class ClipboardCommands;
class FileCommands;
class History;
class PresetCommands;
class SeriesCommands;
class ViewInput;
class ViewPainter;
class ViewZoom;
class WindowDialogs;
class WindowRecovery;

// The main window: a band of commands and settings over a scrollable view of the picture with
// its callouts. It lays out its controls and connects them to the parts that do the work: the
// history of the work, the presses in the view, the zoom, the painting of the view, the file
// commands and the recovery copy. The document and the dialogs are the program's; the window
// only refers to them.
class MainWindow final : public QWidget {
  public:
    MainWindow(document::Document& doc, WindowDialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindowControls ui;

    // The controls show the work, and the view is sized to it at the zoom and repainted.
    void showWork();
    // The view sized to the work at the zoom and repainted: after a change of either.
    void resizeView();
    // "Options de l'image...": the rendering, the connectors and how the picture is saved.
    void chooseOptions();
    const PictureOptions& pictureOptions() const { return pictureOptions_; }

    // Ctrl+Z, Ctrl+Maj+Z and Ctrl+Y, and the two buttons. A drag under way is given up first.
    void undo();
    void redo();
    // Escape and Backspace while a callout is being entered: abandon it, or take back one step.
    // Escape during a drag puts the callout back as it was.
    void abandonEntry();
    void entryStepBack();

    // Whether closing now would lose work: it changed since the last export or import.
    bool workUnsaved() const;

    // Keeps a recovery copy of the work below `base` from now on (see WindowRecovery), and
    // offers at start-up the work of a run that did not end normally.
    void keepRecoveryCopy(const QString& base);
    void offerRecovery(const QString& base);
    archive::RecoveryCopy* recoveryCopy();

    // A file handed to the program: see FileCommands::openGiven. Its failure is told.
    void openGiven(const QString& path);
    // "Appliquer à d'autres photos..." proposing `photos` (see SeriesCommands). Its failure is
    // told.
    void applyToOtherPhotos(const QStringList& photos);

    document::Document& document() { return doc_; }
    WindowDialogs& dialogs() { return dialogs_; }
    History& history() { return *history_; }
    FileCommands& commands() { return *commands_; }
    const FileCommands& commands() const { return *commands_; }
    ClipboardCommands& clipboard() { return *clipboard_; }
    SeriesCommands& series() { return *series_; }
    ViewInput& input() { return *input_; }
    ViewZoom& zoom() { return *zoom_; }

    // The program's settings, kept from run to run in the user's configuration folder.
    static QSettings settings();

    // Called once the window has closed (its question answered to close it).
    std::function<void()> onClosed;

  private:
    void connectCommands();
    void connectSettings();
    void connectHistory();
    void connectView();
    void connectInspector();
    void showSelection();
    bool selectionKey(const QKeyEvent& key);
    void showHistory();
    void showStep();
    void showTitle();
    void retranslate();
    void colourChosen();
    void penWidthChosen();
    void hintPenInTheView();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    document::Document& doc_;
    WindowDialogs& dialogs_;
    PictureOptions pictureOptions_;
    std::unique_ptr<History> history_;
    std::unique_ptr<ViewZoom> zoom_;
    std::unique_ptr<ViewInput> input_;
    std::unique_ptr<ViewPainter> painter_;
    std::unique_ptr<FileCommands> commands_;
    std::unique_ptr<ClipboardCommands> clipboard_;
    std::unique_ptr<SeriesCommands> series_;
    // Declared last, so that it goes first: its writer thread stops before the rest of the
    // window.
    std::unique_ptr<WindowRecovery> recovery_;
    std::unique_ptr<PresetCommands> presets_;
};

}  // namespace lupora::app
