#pragma once

#include "document/Document.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"

#include <QSettings>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QWidget;

namespace lupora::archive {
struct ImportResult;
}

namespace lupora::app {

class History;
class WindowDialogs;
struct MainWindowControls;
struct PictureOptions;

// The band's file commands: open a photo, save the final picture, export and import the
// editable archive, and a file handed to the window. Their file work runs away from the
// window's thread with its progress box, the commands that could change the work or start other
// file work disabled meanwhile.
class FileCommands {
  public:
    FileCommands(document::Document& doc, WindowDialogs& dialogs, MainWindowControls& ui,
                 History& history, const PictureOptions& options, QWidget* window,
                 std::function<void()> workReplaced);
    ~FileCommands();

    // "Ouvrir une image", "Enregistrer l'image finale", "Exporter un fichier modifiable",
    // "Importer un fichier modifiable".
    void openPicture();
    void saveFinalPicture();
    void exportWork();
    void importWork();
    // "Copier pour LaTeX/Typst": the TikZ snippet of the work (pictures::snippetText), the photo
    // by its file name, copied to the clipboard as text, and said so; nothing is copied when
    // the work cannot be written so, and the message says what to do.
    void copySnippet();
    // A file handed to the program (its command line, a drop on the window): a ".lup" is
    // imported, anything else opened as a picture, with the same messages as the commands.
    void openGiven(const QString& path);
    // A picture pasted from the clipboard: `write` puts its file's bytes beside the scratch
    // folder, away from the window's thread, and the picture reader takes them from there as
    // from a photo opened. A new background as "Ouvrir une image" makes one, one step named
    // for the paste; the file is removed whatever happens.
    void openPastedPicture(const std::function<void(QIODevice&)>& write);

    // File work away from the window's thread with its progress box, the commands that could
    // change the work disabled meanwhile; what it ended with, null when it succeeded.
    std::exception_ptr runLong(const QString& label, bool cancellable,
                               const std::function<void()>& work);

    // Tells the bad pair lines of an import or a recovery copy, then puts its work in place as
    // one step named `what`, the work named `name` from then on; the text of what failed, if
    // anything did, the work then left as it was.
    std::optional<QString> adoptImported(archive::ImportResult& result, const QString& what,
                                         const QString& name = {});

    // Work that no archive holds is about to go (`question`): offers to export it first, with
    // `goOn` to go on without. Whether to go on: true when nothing is unexported, when the
    // export succeeded, or with `goOn`; false on "Annuler" or an export that failed or was
    // cancelled.
    bool offerExport(const QString& question, const QString& goOn);

    // Whether file work is under way: presses, drops, shortcuts and closing wait for it.
    bool busy() const { return busy_; }

    // The program's settings, kept from run to run in the user's configuration folder.
    static QSettings settings();

    // The file dialogs of the commands. Each keeps the file chosen last, proposed the next
    // time; the final picture is proposed under the photo's name.
    platform::FileDialog openPictureDialog;
    platform::FileDialog savePictureDialog;
    platform::FileDialog exportDialog;
    platform::FileDialog importDialog;

    // Where the scratch folder of export and import lives: beside the executable unless a
    // test points it elsewhere. The place is claimed at the first export or import, and kept
    // for the window's life (a second copy of the program gets a folder of its own).
    QString scratchFolderBase;

  private:
    bool chooseFile(platform::FileDialog& dialog, bool save, const QString& kind);
    bool mayReplaceWork();
    void openPictureFile(const QString& path);
    void readBackground(const QString& label, const QString& step, const QString& name,
                        const std::function<QString(document::Document&)>& read);
    bool openWorkInPicture(const QString& path);
    std::optional<archive::ImportResult> readWork(
        const std::function<archive::ImportResult(const platform::ScratchPlace&)>& read);
    void proposeSaveName(const QString& photoPath);
    void importArchive(const QString& path);
    platform::ScratchPlace scratch();

    document::Document& doc_;
    WindowDialogs& dialogs_;
    MainWindowControls& ui_;
    History& history_;
    const PictureOptions& options_;
    QWidget* window_;
    std::function<void()> workReplaced_;
    std::unique_ptr<platform::ScratchClaim> scratchClaim_;
    QString claimedBase_;
    bool busy_ = false;
};

}  // namespace lupora::app
