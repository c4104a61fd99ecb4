#include "editing/PictureDialog.h"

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
namespace {}  // namespace

PictureDialog::PictureDialog(platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs) {
    setWindowTitle(
        QCoreApplication::translate("PictureDialog", "Précision de l'image du grand cercle"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(485, 210);
    setAutoFillBackground(true);

    pictureLabel =
        new QLabel(QCoreApplication::translate("PictureDialog", "Image du grand cercle :"), this);
    pictureLabel->setGeometry(48, 48, 114, 13);
    okButton = new QPushButton(QCoreApplication::translate("PictureDialog", "OK"), this);
    okButton->setGeometry(224, 144, 75, 25);
    cancelButton = new QPushButton(QCoreApplication::translate("PictureDialog", "Annuler"), this);
    cancelButton->setGeometry(336, 144, 75, 25);
    browseButton =
        new QPushButton(QCoreApplication::translate("PictureDialog", "Parcourir..."), this);
    browseButton->setGeometry(208, 43, 75, 25);
    ownPictureBox = new QCheckBox(
        QCoreApplication::translate("PictureDialog",
                                    "Utiliser cette image à la place du zoom du petit cercle"),
        this);
    ownPictureBox->setGeometry(40, 96, 305, 17);
    for (QPushButton* button : {okButton, cancelButton, browseButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    fitTexts();
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, browseButton);
    setTabOrder(browseButton, ownPictureBox);

    openDialog.filter = pictures::openPictureFilter();

    connect(okButton, &QPushButton::clicked, this,
            [this] { guarded(&PictureDialog::applyChoice); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { guarded(&PictureDialog::cancel); });
    connect(browseButton, &QPushButton::clicked, this, [this] { guarded(&PictureDialog::browse); });
}

// The dialog's places hold for its own font; with a wider one the label takes the width of its text
// and pushes "Parcourir..." right, buttons and the box widen to their texts, and the dialog
// widens to keep its margin.
void PictureDialog::fitTexts() {
    const QFontMetrics metrics = fontMetrics();
    pictureLabel->resize(metrics.horizontalAdvance(pictureLabel->text()), pictureLabel->height());
    browseButton->move(std::max(browseButton->x(), pictureLabel->geometry().right() + 1 + 8),
                       browseButton->y());
    for (QPushButton* button : {okButton, cancelButton, browseButton}) {
        button->resize(std::max(button->width(), metrics.horizontalAdvance(button->text()) + 16),
                       button->height());
    }
    ownPictureBox->resize(std::max(ownPictureBox->width(), ownPictureBox->sizeHint().width()),
                          ownPictureBox->height());
    int right = 0;
    for (const QWidget* control :
         {static_cast<QWidget*>(cancelButton), static_cast<QWidget*>(browseButton),
          static_cast<QWidget*>(ownPictureBox)}) {
        right = std::max(right, control->geometry().right() + 1);
    }
    setFixedSize(std::max(width(), right + 40), height());
}

// The texts the dialog was made with, in the language spoken now; the controls widen to them.
void PictureDialog::retranslate() {
    setWindowTitle(
        QCoreApplication::translate("PictureDialog", "Précision de l'image du grand cercle"));
    pictureLabel->setText(QCoreApplication::translate("PictureDialog", "Image du grand cercle :"));
    okButton->setText(QCoreApplication::translate("PictureDialog", "OK"));
    cancelButton->setText(QCoreApplication::translate("PictureDialog", "Annuler"));
    browseButton->setText(QCoreApplication::translate("PictureDialog", "Parcourir..."));
    ownPictureBox->setText(QCoreApplication::translate(
        "PictureDialog", "Utiliser cette image à la place du zoom du petit cercle"));
    fitTexts();
    openDialog.filter = pictures::openPictureFilter();
}

void PictureDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void PictureDialog::guarded(void (PictureDialog::*handler)()) {
    // Shown once the handler is left: the box runs an event loop of its own.
    if (const auto failure = messages::failureOf([&] { (this->*handler)(); })) {
        dialogs_.showError(*failure);
    }
}

void PictureDialog::showEvent(QShowEvent* event) {
    // The client area is placed, never the frame: move() takes a window's point as its frame's,
    // and the frame is known only once a window manager has decorated the first showing, so the
    // same point put every later showing the frame's margins away from the first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = rect();
        place.moveCenter(screen->availableGeometry().center());
        setGeometry(place);
    }
    QDialog::showEvent(event);
    guarded(&PictureDialog::prepare);
}

void PictureDialog::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape or Enter: the dialog closes through its buttons only.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PictureDialog::editCallout(document::Work& work, std::int32_t index) {
    work_ = &work;
    index_ = index;
}

// The callout being edited; an index outside the list fails as a list does.
document::Callout& PictureDialog::callout() {
    if (work_ == nullptr || index_ < 0 ||
        static_cast<std::size_t>(index_) >= work_->callouts.size()) {
        throw platform::Failure(platform::texts::listIndexOutOfBounds(index_));
    }
    return work_->callouts[static_cast<std::size_t>(index_)];
}

void PictureDialog::prepare() {
    ownPictureBox->setChecked(callout().hasOwnPicture());
    pending_ = QImage();
}

void PictureDialog::applyChoice() {
    if (ownPictureBox->isChecked()) {
        if (pending_.width() == 0) {
            dialogs_.showMessage(messages::nothingToAssign());
            return;
        }
        // The callout's picture is a copy of the pixels: later browses start from nothing.
        callout().picture = pending_.copy();
    } else {
        callout().picture = QImage();
    }
    accept();
}

void PictureDialog::cancel() {
    reject();
}

void PictureDialog::browse() {
    if (!dialogs_.executeOpen(openDialog)) {
        return;
    }
    ownPictureBox->setChecked(true);
    QImage upright;
    pictures::readUpright(openDialog.fileName, upright);
    pending_ = pictures::centredSquare(upright);
}

}  // namespace lupora::editing
