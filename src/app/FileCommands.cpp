#include "app/FileCommands.h"

#include "app/ColourList.h"
#include "app/History.h"
#include "app/MainWindowControls.h"
#include "app/PictureOptions.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "app/StoredSettings.h"
#include "app/WindowDialogs.h"
#include "archive/EditableArchive.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "platform/Cancellation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>

#include <initializer_list>
#include <vector>

namespace lupora::app {
namespace {

// Greys the controls that are enabled now, for as long as it lives, and gives back only those.
class Greyed {
  public:
    explicit Greyed(std::initializer_list<QWidget*> controls) {
        for (QWidget* control : controls) {
            if (control->isEnabled()) {
                control->setEnabled(false);
                greyed_.push_back(control);
            }
        }
    }
    ~Greyed() {
        for (QWidget* control : greyed_) {
            control->setEnabled(true);
        }
    }
    Greyed(const Greyed&) = delete;
    Greyed& operator=(const Greyed&) = delete;

  private:
    std::vector<QWidget*> greyed_;
};

}  // namespace

FileCommands::FileCommands(document::Document& doc, WindowDialogs& dialogs, MainWindowControls& ui,
                           History& history, const PictureOptions& options, QWidget* window,
                           std::function<void()> workReplaced)
    : openPictureDialog{pictures::openPictureFilter(), {}, {}, {}},
      savePictureDialog{pictures::savePictureFilter(),
                        QStringLiteral(".jpg"),
                        QStringLiteral("resultat.jpg"),
                        {}},
      exportDialog{{}, QStringLiteral("lup"), QStringLiteral("export.lup"), {}},
      importDialog{{}, QStringLiteral(".lup"), QStringLiteral("export.lup"), {}},
      doc_(doc),
      dialogs_(dialogs),
      ui_(ui),
      history_(history),
      options_(options),
      window_(window),
      workReplaced_(std::move(workReplaced)) {}

FileCommands::~FileCommands() = default;

std::exception_ptr FileCommands::runLong(const QString& label, bool cancellable,
                                         const std::function<void()>& work) {
    // Everything that could change the work, or start other file work, waits; the zoom and the
    // scrolling of the view stay free.
    std::optional<Greyed> waiting;
    waiting.emplace(std::initializer_list<QWidget*>{
        ui_.openButton, ui_.saveButton, ui_.exportButton, ui_.importButton, ui_.optionsButton,
        ui_.undoButton, ui_.redoButton, ui_.actionGroup, ui_.colourList, ui_.penWidthField});
    busy_ = true;
    const auto done = qScopeGuard([&] {
        busy_ = false;
        waiting.reset();
        // What the history allows again.
        ui_.undoButton->setEnabled(history_.stack().canUndo());
        ui_.redoButton->setEnabled(history_.stack().canRedo());
    });
    return dialogs_.runLong(window_, label, cancellable, work);
}

QSettings FileCommands::settings() {
    return QSettings(QStringLiteral("Lupora"), QStringLiteral("Lupora"));
}

// A file dialog that starts in the folder where the same kind of file was last chosen (kept
// from run to run), and, for a save, asks before a file already there is replaced.
bool FileCommands::chooseFile(platform::FileDialog& dialog, bool save, const QString& kind) {
    const QString key = QStringLiteral("dossiers/") + kind;
    const QString folder = storedFolder(settings(), key);
    if (!folder.isEmpty() && !dialog.fileName.isEmpty() &&
        QFileInfo(dialog.fileName).fileName() == dialog.fileName) {
        dialog.fileName = QDir(folder).filePath(dialog.fileName);
    }
    if (!(save ? dialogs_.executeSave(dialog) : dialogs_.executeOpen(dialog))) {
        return false;
    }
    settings().setValue(key, QFileInfo(dialog.fileName).absolutePath());
    return !save || !QFileInfo(dialog.fileName).isFile() ||
           dialogs_.confirm(messages::replaceQuestion(dialog.fileName));
}

void FileCommands::openPicture() {
    if (!chooseFile(openPictureDialog, false, QStringLiteral("image"))) {
        return;
    }
    openPictureFile(openPictureDialog.fileName);
}

void FileCommands::openPictureFile(const QString& path) {
    // Read into a document of its own, away from the window's thread; the work changes only
    // once the picture is whole.
    document::Document opened;
    QString damage;
    if (const std::exception_ptr failure = runLong(messages::openingPicture(), false, [&] {
            damage = pictures::openPicture(opened, path);
        })) {
        std::rethrow_exception(failure);
    }
    history_.change(messages::openPictureStep(), [&] {
        doc_.replaceBackground(std::move(opened.work.background), std::move(opened.work.metadata));
    });
    proposeSaveName(path);
    workReplaced_();
    // Told once the damaged picture is in view, so that the user sees what the words mean.
    if (!damage.isEmpty()) {
        dialogs_.showMessage(damage);
    }
}

// The final picture is proposed under the photo's own name with "-loupes" added, in the type
// of the last save ("resultat.jpg" stays while no photo has been opened), in the folder where
// final pictures were last saved, or beside the photo until one has been.
void FileCommands::proposeSaveName(const QString& photoPath) {
    const QFileInfo photo(photoPath);
    QString suffix = QFileInfo(savePictureDialog.fileName).suffix();
    if (suffix.isEmpty()) {
        suffix = QStringLiteral("jpg");
    }
    const QString name = photo.completeBaseName() + QStringLiteral("-loupes.") + suffix;
    const bool folderKnown =
        !storedFolder(settings(), QStringLiteral("dossiers/image-finale")).isEmpty();
    savePictureDialog.fileName = folderKnown ? name : photo.absoluteDir().filePath(name);
}

void FileCommands::openGiven(const QString& path) {
    // The dialogs then propose the file handed over, as if it had been chosen there.
    if (path.endsWith(QLatin1String(".lup"), Qt::CaseInsensitive)) {
        importDialog.fileName = path;
        importArchive(path);
    } else {
        openPictureDialog.fileName = path;
        openPictureFile(path);
    }
}

void FileCommands::saveFinalPicture() {
    if (!doc_.work.hasPicture()) {
        dialogs_.showMessage(messages::nothingToSave());
        return;
    }
    if (!chooseFile(savePictureDialog, true, QStringLiteral("image-finale"))) {
        return;
    }
    // The format by the name's extension (the dialog adds that of the type chosen), JPEG for
    // any other name, as the design's save always wrote.
    pictures::SaveOptions options;
    // Two types share ".webp": the one chosen in the list tells lossless from lossy.
    if (pictures::saveFormatOfName(savePictureDialog.fileName) == pictures::SaveFormat::Webp &&
        pictures::saveFormatOfFilter(savePictureDialog.filterIndex) ==
            pictures::SaveFormat::WebpLossless) {
        options.format = pictures::SaveFormat::WebpLossless;
    }
    options.quality = options_.quality;
    options.render = options_.render;
    options.metadata = options_.metadata;
    // The work as it stands: the saving thread does not read the window's document.
    const document::Work work = doc_.work;
    const QString path = savePictureDialog.fileName;
    const std::exception_ptr failure = runLong(messages::savingPicture(), false, [&] {
        pictures::writeFinalPicture(work, path, options);
    });
    workReplaced_();
    if (failure) {
        std::rethrow_exception(failure);
    }
    dialogs_.showMessage(messages::saved());
}

// The archive is made before the name is asked, so that "export.lup" is kept even when the
// dialog is cancelled; the copy to the chosen name never leaves a half-written file.
// Both halves run away from the window's thread and may be cancelled: a cancelled export says
// nothing and leaves no file at the chosen name.
void FileCommands::exportWork() {
    // Export and import stay greyed for the whole of either, its file dialog and its boxes
    // included: neither can start again until it ends. The long work inside greys them only
    // while it runs, which would give them back under the dialog and the boxes that follow it.
    const Greyed exchanging{ui_.exportButton, ui_.importButton};
    const platform::ScratchPlace place = scratch();
    bool chosen = false;
    bool cancelled = false;
    const auto failure = messages::failureOf([&] {
        const document::Work work = doc_.work;
        const auto stage = [&](const std::function<void()>& half) {
            const std::exception_ptr stopped = runLong(messages::exportingArchive(), true, half);
            cancelled = platform::isCancelled(stopped);
            if (stopped && !cancelled) {
                std::rethrow_exception(stopped);
            }
        };
        stage([&] { archive::exportEditable(work, place); });
        if (cancelled) {
            return;
        }
        exportDialog.fileName = QStringLiteral("export");
        chosen = chooseFile(exportDialog, true, QStringLiteral("fichier-modifiable"));
        if (chosen) {
            const QString target = exportDialog.fileName;
            stage([&] { platform::copyFileAtomically(place.firstCopy, target); });
        }
    });
    if (failure) {
        dialogs_.showMessage(messages::exportFailed(*failure));
    } else if (chosen && !cancelled) {
        history_.markSaved();
        dialogs_.showMessage(messages::exported());
    }
}

// Everything is read and checked before the work is touched; on any failure it stays as it
// was. A cancelled dialog changes nothing, not even the scratch folder.
void FileCommands::importWork() {
    const Greyed exchanging{ui_.exportButton, ui_.importButton};
    if (!chooseFile(importDialog, false, QStringLiteral("fichier-modifiable"))) {
        return;
    }
    importArchive(importDialog.fileName);
}

void FileCommands::importArchive(const QString& path) {
    // A file handed over imports as the command does.
    const Greyed exchanging{ui_.exportButton, ui_.importButton};
    const platform::ScratchPlace place = scratch();
    archive::ImportResult result;
    // A cancel that comes once everything is read still counts: the work is not yet touched.
    const std::exception_ptr stopped = runLong(messages::importingArchive(), true, [&] {
        result = archive::importEditable(path, place);
        platform::throwIfCancelled();
    });
    // Cancelled: the work stays as it was, and nothing is said.
    if (platform::isCancelled(stopped) || platform::isCancelled(result.failure)) {
        return;
    }
    if (stopped) {
        std::rethrow_exception(stopped);
    }
    const auto failure = adoptImported(result, messages::importStep());
    if (!failure) {
        history_.markSaved();
    }
    dialogs_.showMessage(failure ? messages::importFailed(*failure) : messages::imported());
}

std::optional<QString> FileCommands::adoptImported(archive::ImportResult& result,
                                                   const QString& what) {
    for (const QString& text : messages::pairLineMessages(result.faults)) {
        dialogs_.showMessage(text);
    }
    if (result.failure) {
        return messages::errorText(result.failure);
    }
    return messages::failureOf([&] {
        history_.change(what, [&] { doc_.replaceWork(std::move(result.work)); });
        workReplaced_();
    });
}

platform::ScratchPlace FileCommands::scratch() {
    const QString base =
        scratchFolderBase.isEmpty() ? QCoreApplication::applicationDirPath() : scratchFolderBase;
    if (!scratchClaim_ || base != claimedBase_) {
        scratchClaim_.reset();
        scratchClaim_ = std::make_unique<platform::ScratchClaim>(base);
        claimedBase_ = base;
    }
    return scratchClaim_->place();
}

}  // namespace lupora::app
