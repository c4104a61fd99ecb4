#pragma once

#include "app/ColorBox.h"
#include "app/History.h"
#include "app/PaintBox.h"
#include "app/PictureOptions.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "app/WorkMark.h"
#include "document/Document.h"
#include "editing/Adjusting.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "render/Composition.h"

#include <QSettings>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace lupora::archive {
class RecoveryCopy;
struct EditableState;
struct ImportResult;
}  // namespace lupora::archive

class QCloseEvent;
class QResizeEvent;
class QDragEnterEvent;
class QDropEvent;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

namespace lupora::app {

class BandLayout;

// The main window: a band of commands and settings over a scrollable view of the picture with
// its callouts. Zoom, colour, pen width and action live in their controls and are read there.
// The document and the dialogs are the program's; the window only refers to them.
class TForm1 final : public QWidget {
  public:
    TForm1(document::Document& doc, platform::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    QFrame* Panel1;
    QScrollArea* ScrollBox1;
    TPaintBox* PaintBox1;
    QPushButton* Button1;
    platform::FileDialog OpenPictureDialog1;
    QLabel* Label1;
    QSlider* TrackBar1;
    TColorBox* ColorBox1;
    QLabel* Label2;
    TSpinEdit* SpinEdit1;
    QLabel* Label3;
    QLabel* Label4;
    TRadioGroup* RadioGroup1;
    QPushButton* Button2;
    platform::FileDialog SavePictureDialog1;
    QPushButton* Button3;
    platform::FileDialog SaveDialog1;
    QPushButton* Button4;
    platform::FileDialog OpenDialog1;
    // "Annuler : <what>" and "Rétablir : <what>", disabled when there is nothing to do.
    QPushButton* UndoButton;
    QPushButton* RedoButton;
    // The ratio of the radii of the pair being adjusted, shown beside the pointer during a drag.
    QLabel* MagnificationLabel;
    // The zoom's value beside its slider: "35 %".
    QLabel* ZoomValueLabel;
    // "Options de l'image...": the rendering, the connectors and how the picture is saved.
    QPushButton* OptionsButton;
    void OptionsButtonClick();
    const PictureOptions& pictureOptions() const { return pictureOptions_; }

    // "Ouvrir une image".
    void Button1Click();
    // Sizes the view to the document at the zoom and repaints it; also called after a picture
    // is opened, the final picture saved or an archive imported.
    void TrackBar1Change();
    // Reads what the view shows from the document and the controls, and shows what the next
    // press defines; composeView then draws the scene on each band of the view's canvas.
    void PaintBox1Paint();
    void composeView(platform::Canvas& canvas) const;
    QRect opaqueViewArea() const;
    // A press at device pixel (X, Y) of the view.
    void PaintBox1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // "Enregistrer l'image finale".
    void Button2Click();
    void ColorBox1Change();
    void SpinEdit1Change();
    // The pictures of the pairs still listed go with the window.
    void FormDestroy();
    // "Exporter un fichier modifiable".
    void Button3Click();
    // "Importer un fichier modifiable".
    void Button4Click();
    // A file handed to the program (its command line, a drop on the window): a ".lup" is
    // imported, anything else opened as a picture, with the same messages as the commands.
    void openGiven(const QString& path);

    // Says every text of the window again in the language spoken now (see Language.h); the
    // window does it itself on QEvent::LanguageChange.
    void retranslate();

    // Whether closing now would lose work: it changed since the last export or import.
    bool workUnsaved() const;

    // Keeps a recovery copy of the work below `base` from now on, written at every change
    // (the program passes the per-user data folder's "recovery"); a clean close removes it.
    void keepRecoveryCopy(const QString& base);
    // At start-up: the work of a run that did not end normally, found below `base`, offered
    // with "Reprendre le travail interrompu ?". Oui restores it, Non discards it; a box closed
    // without an answer leaves it for the next start.
    void offerRecovery(const QString& base);
    archive::RecoveryCopy* recoveryCopy() { return recovery_.get(); }

    // Escape and Backspace while a pair is being entered: abandon it, or take back one step.
    // Escape during a drag puts the pair back as it was.
    void abandonEntry();
    void entryStepBack();

    // Ctrl+wheel, Ctrl+plus and Ctrl+minus: the zoom by `steps` notches of 5, keeping the view
    // pixel at `anchor` (logical, in the scrolled area's viewport) over the same picture pixel;
    // Ctrl+0: zoom 100. The slider follows.
    void zoomBy(int steps, QPoint anchor);
    void zoomTo(int zoom, QPoint anchor);

    // Ctrl+Z, Ctrl+Maj+Z and Ctrl+Y, and the two buttons. A drag under way is given up first.
    void undo();
    void redo();
    History& history() { return *history_; }
    // The work as the document and the controls hold it now.
    Work currentWork() const;

    // A drag in "Déplacer ou agrandir les cercles", at device pixels of the view: the press,
    // the pointer's moves with the button down, and the release, which makes the drag one step
    // (none when nothing moved).
    void dragStart(Qt::KeyboardModifiers Shift, int X, int Y);
    void dragMove(int X, int Y);
    void dragEnd(int X, int Y);

    // The big-circle picture dialog, made after this window and shown for each pair a press
    // in "Préciser l'image du grand cercle" hits.
    QDialog* Form2 = nullptr;

    // Where the scratch folder of export and import lives: beside the executable unless a
    // test points it elsewhere. The place is claimed at the first export or import, and kept
    // for this window's life (a second copy of the program gets a folder of its own).
    QString scratchFolderBase;

    // The program's settings, kept from run to run in the user's configuration folder.
    static QSettings settings();

    document::Document& document() { return doc_; }
    platform::Dialogs& dialogs() { return dialogs_; }
    // The outline colour and pen width as the controls hold them right now.
    const render::OutlineStyle& outline() const { return outline_; }

  private:
    // Reads the outline settings from the colour list and the pen width field at every use.
    class ControlsOutline final : public render::OutlineStyle {
      public:
        explicit ControlsOutline(const TForm1& form) : form_(form) {}
        platform::TColor outlineColour() const override;
        int penWidth() const override;

      private:
        const TForm1& form_;
    };

    platform::ScratchPlace scratch();
    bool chooseFile(platform::FileDialog& dialog, bool save, const QString& kind);
    void closeEvent(QCloseEvent* event) override;
    // Maj pressed or let go over the view changes what a drag would do: the pointer says so.
    void shiftChanged(Qt::KeyboardModifiers keys);
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void layOutBand();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void describeControls();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void openPictureFile(const QString& path);
    void proposeSaveName(const QString& photoPath);
    // Runs file work away from the window's thread (see LongWork.h), the commands that could
    // change the work or start other file work disabled meanwhile; gives what it ended with.
    std::exception_ptr runLong(const QString& label, bool cancellable,
                               const std::function<void()>& work);
    void importArchive(const QString& path);
    void markSaved();
    // Puts a state read from an archive or a recovery copy in place of the work, as one step.
    void adoptState(archive::EditableState&& state, const QString& what);
    void recordRecovery();
    void reportRecoveryFailure();
    void buildBand();
    void nameControls();
    void wireEvents();
    void reportPaintFailure(std::exception_ptr error);
    void setStepCaption(const QString& caption);
    // Runs a change of the work and records it as one step when it changed anything.
    template <typename Change>
    void asStep(const QString& what, Change&& change);
    void applyWork(const Work& work);
    // Changes the document and sets the pen width and colour controls as one change of the
    // work: the controls record no step of their own.
    void replaceWork(const std::function<void()>& changeDocument, int penWidth,
                     platform::TColor colour);
    // Tells the bad pair lines of an import or a recovery copy, then puts its state in place as
    // one step; the text of what failed, if anything did, the work then left as it was.
    std::optional<QString> adoptImported(archive::ImportResult& result, const QString& what);
    void showHistory();
    void updatePointerShape(int X, int Y, Qt::KeyboardModifiers keys);
    double gripTolerance() const;

    document::Document& doc_;
    platform::Dialogs& dialogs_;
    ControlsOutline outline_{*this};
    bool paintFailureShown_ = false;
    std::unique_ptr<platform::ScratchClaim> scratchClaim_;
    WorkMark saved_;
    // The pair that "Supprimer ces cercles ?" is about while the question is up, drawn with a
    // halo in the view.
    std::optional<std::size_t> offeredForDeletion_;
    // The picture pixel under the pointer while it is over the view, for the entry's preview.
    std::optional<document::TPoint> pointer_;
    // The device pixel of the view under the pointer, while it is over the view.
    std::optional<QPoint> pointerInView_;
    void pointerAt(Qt::KeyboardModifiers keys, int X, int Y);
    void pointerGone();
    QString claimedBase_;

    std::unique_ptr<History> history_;
    // While a step is undone or redone, the controls it sets record nothing.
    bool restoring_ = false;
    // The settings as the last step left them, the "before" of the next change of a control.
    int shownPenWidth_ = document::kMinPenWidth;
    platform::TColor shownColour_ = platform::clRed;
    std::optional<editing::Hold> hold_;
    std::optional<Work> beforeDrag_;
    int wheelAngle_ = 0;  // what Ctrl+wheel turned short of a notch
    PictureOptions pictureOptions_;
    struct ViewScene;
    std::unique_ptr<ViewScene> scene_;
    BandLayout* band_ = nullptr;
    // While file work runs: presses, drops, shortcuts and closing wait for it.
    bool busy_ = false;
    // Declared last, so that it goes first: its writer thread stops before the rest of the
    // window.
    std::unique_ptr<archive::RecoveryCopy> recovery_;
};

template <typename Change>
void TForm1::asStep(const QString& what, Change&& change) {
    Work before = currentWork();
    change();
    history_->done(what, std::move(before), currentWork());
}

}  // namespace lupora::app
