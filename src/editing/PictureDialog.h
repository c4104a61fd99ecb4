#pragma once

#include "document/Document.h"
#include "platform/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace lupora::editing {

// "Précision de l'image du grand cercle": gives one callout a square picture of its own, cut
// from a chosen file, or gives it back its magnified detail. Made once and shown modally for
// each callout a press hits; the file dialog proposes the file chosen last.
class PictureDialog final : public QDialog {
  public:
    explicit PictureDialog(platform::Dialogs& dialogs, QWidget* parent = nullptr);

    // The callout the next showing is about: the one at `index` of `work`, which must outlive
    // the showing. An index outside the list is reported when the dialog shows.
    void editCallout(document::Work& work, std::int32_t index);
    std::int32_t calloutIndex() const { return index_; }

    QLabel* pictureLabel;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* browseButton;
    QCheckBox* ownPictureBox;
    platform::FileDialog openDialog;

    // Ticks the box when the callout has a picture of its own; nothing is pending yet.
    void prepare();
    // "OK": with the box ticked, the pending picture becomes the pair's (an error when none is
    // pending, and the dialog stays); unticked, the pair shows its magnified detail again.
    void applyChoice();
    // "Annuler".
    void cancel();
    // "Parcourir...": the largest centred square of the chosen picture, upright, is pending.
    void browse();
    // The picture that OK gives the callout while the box is ticked.
    const QImage& pending() const { return pending_; }

    // Says every text again in the language spoken now; done on QEvent::LanguageChange.
    void retranslate();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fitTexts();
    // Runs a handler; an error it raises is reported and the dialog stays as it was.
    void guarded(void (PictureDialog::*handler)());

    document::Callout& callout();

    platform::Dialogs& dialogs_;
    document::Work* work_ = nullptr;
    std::int32_t index_ = 0;
    QImage pending_;
};

}  // namespace lupora::editing
