// The commands of the band and the press in the view. Each hands the work to its subsystem
// (picture files, editing, editable archive) and repaints through TrackBar1Change or
// PaintBox1->Repaint().
#include "app/Form1.h"

#include "app/HandlerGuard.h"
#include "app/LongWork.h"

#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "editing/ClickEditing.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "platform/Cancellation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSlider>

#include <optional>

namespace lupora::app {
std::exception_ptr TForm1::runLong(const QString& label, bool cancellable,
                                   const std::function<void()>& work) {
    // Everything that could change the work, or start other file work, waits; the zoom and the
    // scrolling of the view stay free.
    QWidget* const commands[] = {Button1,    Button2,    Button3,     Button4,   OptionsButton,
                                 UndoButton, RedoButton, RadioGroup1, ColorBox1, SpinEdit1};
    std::vector<QWidget*> disabled;
    for (QWidget* command : commands) {
        if (command->isEnabled()) {
            command->setEnabled(false);
            disabled.push_back(command);
        }
    }
    busy_ = true;
    const auto done = qScopeGuard([&] {
        busy_ = false;
        for (QWidget* command : disabled) {
            command->setEnabled(true);
        }
        showHistory();
    });
    return runLongWork(this, label, cancellable, work);
}

QSettings TForm1::settings() {
    return QSettings(QStringLiteral("Lupora"), QStringLiteral("Lupora"));
}

// A file dialog that starts in the folder where the same kind of file was last chosen (kept
// from run to run), and, for a save, asks before a file already there is replaced.
bool TForm1::chooseFile(platform::FileDialog& dialog, bool save, const QString& kind) {
    const QString key = QStringLiteral("dossiers/") + kind;
    const QString folder = settings().value(key).toString();
    if (!folder.isEmpty() && QDir(folder).exists() && !dialog.fileName.isEmpty() &&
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

void TForm1::Button1Click() {
    if (!chooseFile(OpenPictureDialog1, false, QStringLiteral("image"))) {
        return;
    }
    openPictureFile(OpenPictureDialog1.fileName);
}

void TForm1::openPictureFile(const QString& path) {
    // Read into a document of its own, away from the window's thread; the work changes only
    // once the picture is whole.
    document::Document opened;
    if (const std::exception_ptr failure = runLong(messages::openingPicture(), false,
                                                   [&] { pictures::openPicture(opened, path); })) {
        std::rethrow_exception(failure);
    }
    asStep(messages::openPictureStep(), [&] { doc_.replaceBackground(std::move(opened.bb)); });
    proposeSaveName(path);
    TrackBar1Change();
}

// The final picture is proposed under the photo's own name with "-loupes" added, in the type
// of the last save ("resultat.jpg" stays while no photo has been opened), in the folder where
// final pictures were last saved, or beside the photo until one has been.
void TForm1::proposeSaveName(const QString& photoPath) {
    const QFileInfo photo(photoPath);
    QString suffix = QFileInfo(SavePictureDialog1.fileName).suffix();
    if (suffix.isEmpty()) {
        suffix = QStringLiteral("jpg");
    }
    const QString name = photo.completeBaseName() + QStringLiteral("-loupes.") + suffix;
    const bool folderKnown = settings().contains(QStringLiteral("dossiers/image-finale"));
    SavePictureDialog1.fileName = folderKnown ? name : photo.absoluteDir().filePath(name);
}

void TForm1::openGiven(const QString& path) {
    guarded(dialogs_, [&] {
        // The dialogs then propose the file handed over, as if it had been chosen there.
        if (path.endsWith(QLatin1String(".lup"), Qt::CaseInsensitive)) {
            OpenDialog1.fileName = path;
            importArchive(path);
        } else {
            OpenPictureDialog1.fileName = path;
            openPictureFile(path);
        }
    });
}

void TForm1::Button2Click() {
    if (!pictures::hasPicture(doc_)) {
        dialogs_.showMessage(messages::nothingToSave());
        return;
    }
    if (!chooseFile(SavePictureDialog1, true, QStringLiteral("image-finale"))) {
        return;
    }
    // The format by the name's extension (the dialog adds that of the type chosen), JPEG for
    // any other name, as the design's save always wrote.
    pictures::SaveOptions options;
    // Two types share ".webp": the one chosen in the list tells lossless from lossy.
    if (pictures::saveFormatOfName(SavePictureDialog1.fileName) == pictures::SaveFormat::Webp &&
        pictures::saveFormatOfFilter(SavePictureDialog1.filterIndex) ==
            pictures::SaveFormat::WebpLossless) {
        options.format = pictures::SaveFormat::WebpLossless;
    }
    options.quality = pictureOptions_.quality;
    options.render = pictureOptions_.render;
    options.metadata = pictureOptions_.metadata;
    // The work as it stands, and its outline as the controls hold it now: the saving thread
    // reads neither the window's document nor its controls.
    const document::Document work = doc_;
    const render::FixedOutline outline(outline_.outlineColour(), outline_.penWidth());
    const QString path = SavePictureDialog1.fileName;
    const std::exception_ptr failure = runLong(messages::savingPicture(), false, [&] {
        pictures::writeFinalPicture(work, outline, path, options);
    });
    TrackBar1Change();
    if (failure) {
        std::rethrow_exception(failure);
    }
    dialogs_.showMessage(messages::saved());
}

// The archive is made before the name is asked, so that "export.lup" is kept even when the
// dialog is cancelled; the copy to the chosen name never leaves a half-written file.
// Both halves run away from the window's thread and may be cancelled: a cancelled export says
// nothing and leaves no file at the chosen name.
void TForm1::Button3Click() {
    const archive::OutlineSettings settings{SpinEdit1->Value(), ColorBox1->Selected()};
    const platform::ScratchPlace place = scratch();
    bool chosen = false;
    bool cancelled = false;
    const auto failure = messages::failureOf([&] {
        const document::Document work = doc_;
        const auto stage = [&](const std::function<void()>& half) {
            const std::exception_ptr stopped = runLong(messages::exportingArchive(), true, half);
            cancelled = platform::isCancelled(stopped);
            if (stopped && !cancelled) {
                std::rethrow_exception(stopped);
            }
        };
        stage([&] { archive::exportEditable(work, settings, place); });
        if (cancelled) {
            return;
        }
        SaveDialog1.fileName = QStringLiteral("export");
        chosen = chooseFile(SaveDialog1, true, QStringLiteral("fichier-modifiable"));
        if (chosen) {
            const QString target = SaveDialog1.fileName;
            stage([&] { platform::copyFileAtomically(place.firstCopy, target); });
        }
    });
    if (failure) {
        dialogs_.showMessage(messages::exportFailed(*failure));
    } else if (chosen && !cancelled) {
        markSaved();
        dialogs_.showMessage(messages::exported());
    }
}

// Everything is read and checked before the work is touched; on any failure it stays as it
// was. A cancelled dialog changes nothing, not even the scratch folder.
void TForm1::Button4Click() {
    if (!chooseFile(OpenDialog1, false, QStringLiteral("fichier-modifiable"))) {
        return;
    }
    importArchive(OpenDialog1.fileName);
}

void TForm1::importArchive(const QString& path) {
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
        markSaved();
    }
    dialogs_.showMessage(failure ? messages::importFailed(*failure) : messages::imported());
}

std::optional<QString> TForm1::adoptImported(archive::ImportResult& result, const QString& what) {
    for (const QString& text : messages::pairLineMessages(result.faults)) {
        dialogs_.showMessage(text);
    }
    if (result.failure) {
        return messages::errorText(result.failure);
    }
    return messages::failureOf([&] { adoptState(std::move(result.state), what); });
}

void TForm1::adoptState(archive::EditableState&& state, const QString& what) {
    const archive::OutlineSettings settings = state.settings;
    Work before = currentWork();
    replaceWork([&] { archive::adoptImport(doc_, std::move(state)); }, settings.penWidth,
                settings.colour);
    history_->done(what, std::move(before), currentWork());
    TrackBar1Change();
}

void TForm1::keepRecoveryCopy(const QString& base) {
    // A failed write is told on the window's thread, once the writer has said so.
    recovery_ = std::make_unique<archive::RecoveryCopy>(base, [this] {
        QMetaObject::invokeMethod(
            this, [this] { reportRecoveryFailure(); }, Qt::QueuedConnection);
    });
    recordRecovery();
}

void TForm1::recordRecovery() {
    if (recovery_) {
        recovery_->record(doc_, {SpinEdit1->Value(), ColorBox1->Selected()});
    }
}

void TForm1::reportRecoveryFailure() {
    if (!recovery_) {
        return;
    }
    if (const std::exception_ptr failure = recovery_->takeFailureToReport()) {
        dialogs_.showError(messages::recoveryFailed(messages::errorText(failure)));
    }
}

void TForm1::offerRecovery(const QString& base) {
    std::vector<archive::AbandonedCopy> found = archive::abandonedCopies(base);
    if (found.empty()) {
        return;
    }
    // The newest is offered; any other stays for a later start.
    archive::AbandonedCopy& copy = found.back();
    const int answer =
        dialogs_.choose(messages::resumeQuestion(),
                        {messages::yesChoice(), messages::noChoice(), messages::laterChoice()});
    if (answer == 1) {
        copy.remove();
        return;
    }
    if (answer != 0) {
        return;
    }
    archive::ImportResult result = copy.read();
    if (const auto failure = adoptImported(result, messages::resumeStep())) {
        dialogs_.showError(messages::resumeFailed(*failure));
        return;
    }
    // Restored, it lives on in this run's own copy.
    if (recovery_) {
        recovery_->flush();
    }
    copy.remove();
}

void TForm1::PaintBox1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    if (RadioGroup1->ItemIndex() == editing::kAdjustCircles) {
        if (Button == Qt::LeftButton) {
            dragStart(Shift, X, Y);
        }
        return;
    }
    editing::PressRequest asked;
    // The press that finishes a pair is a step; the others only move the entry on.
    asStep(messages::addPairStep(), [&] {
        asked =
            editing::PaintBox1MouseDown(doc_, X, Y, TrackBar1->value(), RadioGroup1->ItemIndex());
    });
    if (asked.deletion) {
        // The pair is shown while the question is up, and shown plainly again whatever the
        // answer.
        offeredForDeletion_ = asked.deletion;
        const auto plain = qScopeGuard([this] { offeredForDeletion_.reset(); });
        PaintBox1->Repaint();
        if (dialogs_.confirm(messages::deletePairQuestion())) {
            asStep(messages::deletePairStep(), [&] { editing::removePair(doc_, *asked.deletion); });
        }
    }
    // Each pair's picture chosen or emptied is a step of its own.
    for (const std::size_t pair : asked.pictures) {
        doc_.cc = static_cast<std::int32_t>(pair);
        if (Form2 != nullptr) {
            asStep(messages::pairPictureStep(), [&] { Form2->exec(); });
        }
    }
    PaintBox1->Repaint();
}

void TForm1::markSaved() {
    saved_.set(doc_, SpinEdit1->Value(), ColorBox1->Selected());
}

bool TForm1::workUnsaved() const {
    return saved_.unsaved(doc_, SpinEdit1->Value(), ColorBox1->Selected());
}

// Closing with work that no archive holds asks first; a failed or cancelled export keeps the
// window open, and so does any failure while asking.
void TForm1::closeEvent(QCloseEvent* event) {
    // File work under way ends first, or is cancelled from its box.
    if (busy_) {
        event->ignore();
        return;
    }
    bool close = true;
    const auto failure = messages::failureOf([&] {
        if (!workUnsaved()) {
            return;
        }
        switch (dialogs_.choose(messages::exportBeforeQuitting(),
                                {messages::exportChoice(), messages::quitWithoutExporting(),
                                 messages::cancelChoice()})) {
            case 0:
                Button3Click();
                close = !workUnsaved();
                break;
            case 1:
                break;
            default:
                close = false;
                break;
        }
    });
    if (failure) {
        close = false;
        dialogs_.showError(*failure);
    }
    if (close) {
        // A clean end: the work is where the user chose to leave it.
        if (recovery_) {
            recovery_->discard();
        }
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm1::abandonEntry() {
    if (hold_) {
        if (hold_->pair < doc_.cercles.size()) {
            doc_.cercles[hold_->pair].petitcercle = hold_->original.petitcercle;
            doc_.cercles[hold_->pair].grandcercle = hold_->original.grandcercle;
        }
        hold_.reset();
        beforeDrag_.reset();
        MagnificationLabel->hide();
        PaintBox1->unsetCursor();
        PaintBox1->Repaint();
        return;
    }
    if (editing::abandonEntry(doc_)) {
        PaintBox1->Repaint();
    }
}

void TForm1::entryStepBack() {
    if (editing::stepBack(doc_)) {
        PaintBox1->Repaint();
    }
}

platform::ScratchPlace TForm1::scratch() {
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
