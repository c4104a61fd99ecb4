// The commands of the band and the press in the view. Each hands the work to its subsystem
// (picture files, editing, editable archive) and repaints through TrackBar1Change or
// PaintBox1->Repaint().
#include "app/Form1.h"

#include "archive/EditableArchive.h"
#include "editing/ClickEditing.h"
#include "pictures/PictureCommands.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QSlider>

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

void TForm1::Button1Click() {
    if (pictures::openPicture(doc_, dialogs_, OpenPictureDialog1)) {
        TrackBar1Change();
    }
}

void TForm1::Button2Click() {
    pictures::savePicture(doc_, dialogs_, SavePictureDialog1, outline_,
                          [this] { TrackBar1Change(); });
}

void TForm1::Button3Click() {
    const ButtonsDisabled busy(Button3, Button4);
    archive::exportEditable(doc_, SpinEdit1->Value(), ColorBox1->Selected(), dialogs_,
                            SaveDialog1, scratch());
}

void TForm1::Button4Click() {
    const ButtonsDisabled busy(Button3, Button4);
    archive::importEditable(doc_, dialogs_, OpenDialog1, scratch(),
                            [this](const archive::OutlineSettings& settings) {
                                SpinEdit1->setValue(settings.penWidth);
                                ColorBox1->setSelected(settings.colour);
                                TrackBar1Change();
                            });
}

void TForm1::PaintBox1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
    editing::PaintBox1MouseDown(doc_, X, Y, TrackBar1->value(), RadioGroup1->ItemIndex(),
                                dialogs_, [this] {
                                    if (Form2 != nullptr) {
                                        Form2->exec();
                                    }
                                });
    PaintBox1->Repaint();
}

platform::ScratchPlace TForm1::scratch() const {
    if (!scratchFolderBase.isEmpty()) {
        return platform::scratchPlace(scratchFolderBase);
    }
    return platform::scratchPlace(QCoreApplication::applicationDirPath());
}

}  // namespace lupora::app
