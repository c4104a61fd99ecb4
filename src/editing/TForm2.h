#pragma once

#include "document/Document.h"
#include "platform/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace lupora::editing {

// "Précision de l'image du grand cercle": gives the pair at index `cc` a square picture of its
// own, cut from a chosen file, or gives it back its magnified detail. Made once and shown
// modally for each pair a press hits.
class TForm2 final : public QDialog {
  public:
    TForm2(document::Document& doc, platform::Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QCheckBox* CheckBox1;
    platform::FileDialog OpenPictureDialog1;

    // Ticks the box when the pair has a picture of its own; nothing is pending yet.
    void FormShow();
    // "OK": with the box ticked, the pending picture becomes the pair's (an error when none is
    // pending, and the dialog stays); unticked, the pair shows its magnified detail again.
    void Button1Click();
    // "Annuler".
    void Button2Click();
    // "Parcourir...": the largest centred square of the chosen picture, upright, is pending.
    void Button3Click();

    // Says every text again in the language spoken now; done on QEvent::LanguageChange.
    void retranslate();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fitTexts();
    // Runs a handler; an error it raises is reported and the dialog stays as it was.
    void guarded(void (TForm2::*handler)());

    document::Document& doc_;
    platform::Dialogs& dialogs_;
};

}  // namespace lupora::editing
