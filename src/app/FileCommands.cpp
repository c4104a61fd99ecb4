#include "app/FileCommands.h"

#include "app/ColourList.h"
#include "app/History.h"
#include "app/MainWindowControls.h"
#include "app/PictureOptions.h"
#include "app/RadioGroup.h"
#include "app/RecentFiles.h"
#include "app/SpinEdit.h"
#include "app/StoredSettings.h"
#include "app/WindowDialogs.h"
#include "archive/EditableArchive.h"
#include "archive/PngWork.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/Snippet.h"
#include "platform/Cancellation.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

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
      workReplaced_(std::move(workReplaced)) {
    // The JPEG entries stay first in the list, as they always were, and the dialog opens on
    // "Toutes les images", so that a .jpeg, PNG or HEIC photo shows at once.
    openPictureDialog.startFilter = pictures::kAllPicturesFilter;
}

FileCommands::~FileCommands() = default;

std::exception_ptr FileCommands::runLong(const QString& label, bool cancellable,
                                         const std::function<void()>& work) {
    // Everything that could change the work, or start other file work, waits; the zoom and the
    // scrolling of the view stay free.
    std::optional<Greyed> waiting;
    waiting.emplace(std::initializer_list<QWidget*>{
        ui_.openButton, ui_.recentButton, ui_.saveButton, ui_.exportButton, ui_.importButton,
        ui_.optionsButton, ui_.undoButton, ui_.redoButton, ui_.actionGroup, ui_.colourList,
        ui_.penWidthField});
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

bool FileCommands::offerExport(const QString& question, const QString& goOn) {
    if (!history_.unsaved()) {
        return true;
    }
    switch (dialogs_.choose(question, {messages::exportChoice(), goOn, messages::cancelChoice()})) {
        case 0:
            exportWork();
            return !history_.unsaved();
        case 1:
            return true;
        default:
            return false;
    }
}

// Before a photo or an archive replaces work that no archive holds, as before closing; undo
// takes the replacement back whatever the answer.
bool FileCommands::mayReplaceWork() {
    return offerExport(messages::exportBeforeReplacing(), messages::goOnWithoutExporting());
}

void FileCommands::openPicture() {
    if (!mayReplaceWork() || !chooseFile(openPictureDialog, false, QStringLiteral("image"))) {
        return;
    }
    openPictureFile(openPictureDialog.fileName);
}

void FileCommands::openPastedPicture(const std::function<void(QIODevice&)>& write) {
    const QString path =
        QFileInfo(scratch().firstCopy).dir().filePath(QStringLiteral("presse-papiers"));
    const auto removed = qScopeGuard([&] { QFile::remove(path); });
    readBackground(messages::pastingPicture(), messages::pastePictureStep(), QString(),
                   [&](document::Document& opened) {
                       pictures::writeFileAtomically(path, write);
                       return pictures::openPicture(opened, path);
                   });
}

// A PNG that carries a work opens as that work, its callouts editable again: that is what it was
// saved for. Its picture is opened as a photo only when the work cannot be read, and the user
// is told why.
void FileCommands::openPictureFile(const QString& path) {
    if (archive::carriesWork(path) && openWorkInPicture(path)) {
        return;
    }
    readBackground(messages::openingPicture(), messages::openPictureStep(),
                   QFileInfo(path).fileName(),
                   [&](document::Document& opened) { return pictures::openPicture(opened, path); });
    recentFiles::add(path);
    proposeSaveName(path);
}

// Read into a document of its own, away from the window's thread; the work changes only once
// the picture is whole, as one step.
void FileCommands::readBackground(const QString& label, const QString& step, const QString& name,
                                  const std::function<QString(document::Document&)>& read) {
    document::Document opened;
    QString damage;
    if (const std::exception_ptr failure = runLong(label, false, [&] { damage = read(opened); })) {
        std::rethrow_exception(failure);
    }
    history_.change(step, [&] {
        doc_.replaceBackground(std::move(opened.work.background), std::move(opened.work.metadata));
        history_.nameWork(name);
    });
    workReplaced_();
    // Told once the damaged picture is in view, so that the user sees what the words mean.
    if (!damage.isEmpty()) {
        dialogs_.showMessage(damage);
    }
}

// The work of a PNG read as an import reads an archive, one step; it is the work last saved,
// and saving again proposes the same picture. False when the picture is to be opened instead.
bool FileCommands::openWorkInPicture(const QString& path) {
    const Greyed exchanging{ui_.exportButton, ui_.importButton};
    std::optional<archive::ImportResult> result = readWork(
        [&](const platform::ScratchPlace& place) { return archive::importFromPng(path, place); });
    if (!result) {
        return true;
    }
    if (const auto failure =
            adoptImported(*result, messages::importStep(), QFileInfo(path).fileName())) {
        dialogs_.showMessage(messages::workInPictureUnread(*failure));
        return false;
    }
    history_.markSaved();
    recentFiles::add(path);
    savePictureDialog.fileName = QFileInfo(path).absoluteFilePath();
    return true;
}

// An import read away from the window's thread, in the scratch place; nothing when it was
// cancelled. A cancel that comes once everything is read still counts: the work is not yet
// touched.
std::optional<archive::ImportResult> FileCommands::readWork(
    const std::function<archive::ImportResult(const platform::ScratchPlace&)>& read) {
    const platform::ScratchPlace place = scratch();
    archive::ImportResult result;
    const std::exception_ptr stopped = runLong(messages::importingArchive(), true, [&] {
        result = read(place);
        platform::throwIfCancelled();
    });
    if (platform::isCancelled(stopped) || platform::isCancelled(result.failure)) {
        return std::nullopt;
    }
    if (stopped) {
        std::rethrow_exception(stopped);
    }
    return result;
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
    if (!mayReplaceWork()) {
        return;
    }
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
    // any other name, as the save always wrote.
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
    // A PNG may carry the work: its archive is made in the scratch place first, then copied
    // into the picture's chunks. Such a picture holds the work as an export does.
    const bool carried =
        options_.embedWork && pictures::saveFormatFor(options, path) == pictures::SaveFormat::Png;
    std::optional<platform::ScratchPlace> place;
    if (carried) {
        place = scratch();
        options.pngChunks = [&](QIODevice& out) {
            archive::writeWorkChunks(archive::embeddedArchivePath(*place), out);
        };
    }
    const std::exception_ptr failure = runLong(messages::savingPicture(), false, [&] {
        const auto removeCarried = qScopeGuard([&] {
            if (place) {
                QFile::remove(archive::embeddedArchivePath(*place));
            }
        });
        if (place) {
            archive::exportForPng(work, *place);
        }
        pictures::writeFinalPicture(work, path, options);
    });
    workReplaced_();
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (carried && doc_.work == work) {
        history_.markSaved();
    }
    dialogs_.showMessage(messages::saved());
}

void FileCommands::copySnippet() {
    if (!doc_.work.hasPicture()) {
        dialogs_.showMessage(messages::nothingToSave());
        return;
    }
    const pictures::SnippetPhoto photo =
        pictures::snippetPhoto(doc_.work, pictures::SnippetKind::Tikz, {});
    const QByteArray text = pictures::snippetText(doc_.work, pictures::SnippetKind::Tikz, photo,
                                                  options_.render.connector);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    dialogs_.showMessage(messages::snippetCopied(photo.name));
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
        history_.nameWork(QFileInfo(exportDialog.fileName).fileName());
        recentFiles::add(exportDialog.fileName);
        dialogs_.showMessage(messages::exported());
    }
}

// Everything is read and checked before the work is touched; on any failure it stays as it
// was. A cancelled dialog changes nothing, not even the scratch folder.
void FileCommands::importWork() {
    if (!mayReplaceWork()) {
        return;
    }
    const Greyed exchanging{ui_.exportButton, ui_.importButton};
    if (!chooseFile(importDialog, false, QStringLiteral("fichier-modifiable"))) {
        return;
    }
    importArchive(importDialog.fileName);
}

void FileCommands::importArchive(const QString& path) {
    // A file handed over imports as the command does.
    const Greyed exchanging{ui_.exportButton, ui_.importButton};
    // The work's own archive imported again shares the background held rather than taking a
    // second frame of its size.
    const document::Picture held = doc_.work.background;
    std::optional<archive::ImportResult> result =
        readWork([&](const platform::ScratchPlace& place) {
            return archive::importWorkFile(path, place, held);
        });
    // Cancelled: the work stays as it was, and nothing is said.
    if (!result) {
        return;
    }
    const auto failure = adoptImported(*result, messages::importStep(), QFileInfo(path).fileName());
    if (!failure) {
        history_.markSaved();
        recentFiles::add(path);
    }
    dialogs_.showMessage(failure ? messages::importFailed(*failure) : messages::imported());
}

std::optional<QString> FileCommands::adoptImported(archive::ImportResult& result,
                                                   const QString& what, const QString& name) {
    for (const QString& text : messages::pairLineMessages(result.faults)) {
        dialogs_.showMessage(text);
    }
    if (result.failure) {
        return messages::errorText(result.failure);
    }
    return messages::failureOf([&] {
        history_.change(what, [&] {
            doc_.replaceWork(std::move(result.work));
            history_.nameWork(name);
        });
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
