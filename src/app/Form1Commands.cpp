// The commands of the band and the press in the view. Each hands the work to its subsystem
// (picture files, editing, editable archive) and repaints through TrackBar1Change or
// PaintBox1->Repaint().
#include "app/Form1.h"

#include "app/HandlerGuard.h"

#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "editing/ClickEditing.h"
#include "messages/Messages.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"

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
namespace {

// Export and import leave both buttons disabled while they run, whatever happens.
class ButtonsDisabled {
  public:
    ButtonsDisabled(QPushButton* a, QPushButton* b) : a_(a), b_(b) {
        a_->setEnabled(false);
        b_->setEnabled(false);
    }
    ~ButtonsDisabled() {
        a_->setEnabled(true);
        b_->setEnabled(true);
    }
    ButtonsDisabled(const ButtonsDisabled&) = delete;
    ButtonsDisabled& operator=(const ButtonsDisabled&) = delete;

  private:
    QPushButton* a_;
    QPushButton* b_;
};

}  // namespace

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
    asStep(messages::openPictureStep(), [&] { pictures::openPicture(doc_, path); });
    TrackBar1Change();
}

void TForm1::openGiven(const QString& path) {
    guarded(dialogs_, [&] {
        // The dialogs then propose the file handed over, as if it had been chosen there.
        if (path.endsWith(QLatin1String(".lup"), Qt::CaseInsensitive)) {
            OpenDialog1.fileName = path;
            const ButtonsDisabled busy(Button3, Button4);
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
    pictures::writeFinalPicture(doc_, outline_, SavePictureDialog1.fileName, options);
    TrackBar1Change();
    dialogs_.showMessage(messages::saved());
}

// The archive is made before the name is asked, so that "export.lup" is kept even when the
// dialog is cancelled; the copy to the chosen name never leaves a half-written file.
void TForm1::Button3Click() {
    const ButtonsDisabled busy(Button3, Button4);
    const archive::OutlineSettings settings{SpinEdit1->Value(), ColorBox1->Selected()};
    const platform::ScratchPlace place = scratch();
    bool chosen = false;
    const auto failure = messages::failureOf([&] {
        archive::exportEditable(doc_, settings, place);
        SaveDialog1.fileName = QStringLiteral("export");
        chosen = chooseFile(SaveDialog1, true, QStringLiteral("fichier-modifiable"));
        if (chosen) {
            platform::copyFileAtomically(place.firstCopy, SaveDialog1.fileName);
        }
    });
    if (failure) {
        dialogs_.showMessage(messages::exportFailed(*failure));
    } else if (chosen) {
        markSaved();
        dialogs_.showMessage(messages::exported());
    }
}

// Everything is read and checked before the work is touched; on any failure it stays as it
// was. A cancelled dialog changes nothing, not even the scratch folder.
void TForm1::Button4Click() {
    const ButtonsDisabled busy(Button3, Button4);
    if (!chooseFile(OpenDialog1, false, QStringLiteral("fichier-modifiable"))) {
        return;
    }
    importArchive(OpenDialog1.fileName);
}

void TForm1::importArchive(const QString& path) {
    archive::ImportResult result = archive::importEditable(path, scratch());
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
