#include "editing/TForm2.h"

#include "messages/Messages.h"
#include "pictures/CentredSquare.h"
#include "pictures/ExifJpegRotate.h"
#include "pictures/PictureCommands.h"
#include "platform/ErrorTexts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace lupora::editing {
namespace {

// The pair being edited; an index outside the list fails as a list does.
document::lupora& pairAt(document::Document& doc, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= doc.cercles.size()) {
        throw platform::Failure(platform::texts::listIndexOutOfBounds(index));
    }
    return doc.cercles[static_cast<std::size_t>(index)];
}

}  // namespace

TForm2::TForm2(document::Document& doc, platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      doc_(doc),
      dialogs_(dialogs) {
    setWindowTitle(QCoreApplication::translate("TForm2", "Précision de l'image du grand cercle"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(485, 210);
    setAutoFillBackground(true);

    Label1 = new QLabel(QCoreApplication::translate("TForm2", "Image du grand cercle :"), this);
    Label1->setGeometry(48, 48, 114, 13);
    Button1 = new QPushButton(QCoreApplication::translate("TForm2", "OK"), this);
    Button1->setGeometry(224, 144, 75, 25);
    Button2 = new QPushButton(QCoreApplication::translate("TForm2", "Annuler"), this);
    Button2->setGeometry(336, 144, 75, 25);
    Button3 = new QPushButton(QCoreApplication::translate("TForm2", "Parcourir..."), this);
    Button3->setGeometry(208, 43, 75, 25);
    CheckBox1 =
        new QCheckBox(QCoreApplication::translate(
                          "TForm2", "Utiliser cette image à la place du zoom du petit cercle"),
                      this);
    CheckBox1->setGeometry(40, 96, 305, 17);
    for (QPushButton* button : {Button1, Button2, Button3}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    fitTexts();
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, CheckBox1);

    OpenPictureDialog1.filter = pictures::openPictureFilter();

    connect(Button1, &QPushButton::clicked, this, [this] { guarded(&TForm2::Button1Click); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded(&TForm2::Button2Click); });
    connect(Button3, &QPushButton::clicked, this, [this] { guarded(&TForm2::Button3Click); });
}

// The design's places hold for its font; with a wider one the label takes the width of its text
// and pushes "Parcourir..." right, buttons and the box widen to their texts, and the dialog
// widens to keep its margin.
void TForm2::fitTexts() {
    const QFontMetrics metrics = fontMetrics();
    Label1->resize(metrics.horizontalAdvance(Label1->text()), Label1->height());
    Button3->move(std::max(Button3->x(), Label1->geometry().right() + 1 + 8), Button3->y());
    for (QPushButton* button : {Button1, Button2, Button3}) {
        button->resize(std::max(button->width(), metrics.horizontalAdvance(button->text()) + 16),
                       button->height());
    }
    CheckBox1->resize(std::max(CheckBox1->width(), CheckBox1->sizeHint().width()),
                      CheckBox1->height());
    int right = 0;
    for (const QWidget* control : {static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button3),
                                   static_cast<QWidget*>(CheckBox1)}) {
        right = std::max(right, control->geometry().right() + 1);
    }
    setFixedSize(std::max(width(), right + 40), height());
}

// The texts the dialog was made with, in the language spoken now; the controls widen to them.
void TForm2::retranslate() {
    setWindowTitle(QCoreApplication::translate("TForm2", "Précision de l'image du grand cercle"));
    Label1->setText(QCoreApplication::translate("TForm2", "Image du grand cercle :"));
    Button1->setText(QCoreApplication::translate("TForm2", "OK"));
    Button2->setText(QCoreApplication::translate("TForm2", "Annuler"));
    Button3->setText(QCoreApplication::translate("TForm2", "Parcourir..."));
    CheckBox1->setText(QCoreApplication::translate(
        "TForm2", "Utiliser cette image à la place du zoom du petit cercle"));
    fitTexts();
    OpenPictureDialog1.filter = pictures::openPictureFilter();
}

void TForm2::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TForm2::guarded(void (TForm2::*handler)()) {
    // Shown once the handler is left: the box runs an event loop of its own.
    if (const auto failure = messages::failureOf([&] { (this->*handler)(); })) {
        dialogs_.showError(*failure);
    }
}

void TForm2::showEvent(QShowEvent* event) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
    guarded(&TForm2::FormShow);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape or Enter: the dialog closes through its buttons only.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::FormShow() {
    const document::lupora& pair = pairAt(doc_, doc_.cc);
    CheckBox1->setChecked(pair.image->width() > 0);
    doc_.b4 = document::Bitmap();
}

void TForm2::Button1Click() {
    if (CheckBox1->isChecked()) {
        if (doc_.b4.width() == 0) {
            dialogs_.showMessage(messages::nothingToAssign());
            return;
        }
        // The pair keeps its own picture object and receives a copy of the pixels.
        *pairAt(doc_, doc_.cc).image = doc_.b4.copy();
    } else {
        *pairAt(doc_, doc_.cc).image = document::Bitmap();
    }
    accept();
}

void TForm2::Button2Click() {
    reject();
}

void TForm2::Button3Click() {
    if (!dialogs_.executeOpen(OpenPictureDialog1)) {
        return;
    }
    CheckBox1->setChecked(true);
    document::Bitmap jj;
    pictures::exifJPEGRotate(OpenPictureDialog1.fileName, jj);
    doc_.b4 = pictures::centredSquare(jj);
}

}  // namespace lupora::editing
