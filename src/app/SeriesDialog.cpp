/*
 * Builds the one dialog that serves the three series commands and turns its widgets back into a
 * SeriesChoice. The constructor creates the widgets for any purpose, fills them from the proposed
 * choice and hides those the purpose does not use, so chosen() can read them all without asking
 * which command is running. Changes to the photo list or the folder field lead to showAllowed(),
 * which alone decides whether OK can be pressed. load() and save() carry the choices, photos
 * aside, between runs through the settings.
 */
#include "app/SeriesDialog.h"

#include "app/QtDialogs.h"
#include "pictures/PictureCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace lupora::app {
namespace {

// The order is shared by three things: the texts put in formatBox, the index chosen() reads back,
// and the number kept under "serie/format". Moving an entry gives another meaning to numbers
// already stored; a new one belongs at the end, with its text at the end of the box.
const pictures::SaveFormat kFormats[] = {
    pictures::SaveFormat::Jpeg, pictures::SaveFormat::Png, pictures::SaveFormat::Webp,
    pictures::SaveFormat::WebpLossless, pictures::SaveFormat::Tiff};

int formatIndex(pictures::SaveFormat format) {
    for (int i = 0; i < static_cast<int>(std::size(kFormats)); ++i) {
        if (kFormats[i] == format) {
            return i;
        }
    }
    // A format outside the list, such as a document one, falls back to the first entry, JPEG.
    return 0;
}

}  // namespace

SeriesChoice SeriesChoice::load(QSettings& settings) {
    SeriesChoice choice;
    choice.folder = settings.value(QStringLiteral("serie/dossier")).toString();
    const int format = settings.value(QStringLiteral("serie/format"), 0).toInt();
    // The stored number is checked before it indexes the table: 3 gives WebpLossless, while 5 or
    // -1 gives entry 0. A text that is no number has already become 0 in toInt().
    choice.format =
        kFormats[format >= 0 && format < static_cast<int>(std::size(kFormats)) ? format : 0];
    // Placement is stored as a yes or no, so a missing key gives Relative, the default of
    // SeriesChoice too.
    choice.placement = settings.value(QStringLiteral("serie/memes-pixels"), false).toBool()
                           ? series::Placement::Absolute
                           : series::Placement::Relative;
    choice.byPhoto = settings.value(QStringLiteral("serie/ligne-par-photo"), false).toBool();
    choice.overview = settings.value(QStringLiteral("serie/vue-d-ensemble"), false).toBool();
    return choice;
}

// Each key must stay the same as in load(). The format goes out as its place in kFormats, not as
// the enum's own number.
void SeriesChoice::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("serie/dossier"), folder);
    settings.setValue(QStringLiteral("serie/format"), formatIndex(format));
    settings.setValue(QStringLiteral("serie/memes-pixels"),
                      placement == series::Placement::Absolute);
    settings.setValue(QStringLiteral("serie/ligne-par-photo"), byPhoto);
    settings.setValue(QStringLiteral("serie/vue-d-ensemble"), overview);
}

// The class has no Q_OBJECT, so tr() would look texts up under QDialog; hence the "SeriesDialog"
// context named in each translate() call.
SeriesDialog::SeriesDialog(SeriesPurpose purpose, const SeriesChoice& proposed, QWidget* parent)
    : QDialog(parent), purpose_(purpose) {
    setObjectName(QStringLiteral("SeriesDialog"));
    setWindowTitle(purpose == SeriesPurpose::Apply
                       ? QCoreApplication::translate("SeriesDialog", "Appliquer à d'autres photos")
                   : purpose == SeriesPurpose::Sheet
                       ? QCoreApplication::translate("SeriesDialog", "Planche de comparaison")
                       : QCoreApplication::translate("SeriesDialog", "Loupes en fichiers"));
    photoList = new QListWidget(this);
    photoList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addButton =
        new QPushButton(QCoreApplication::translate("SeriesDialog", "Ajouter des photos..."), this);
    removeButton = new QPushButton(QCoreApplication::translate("SeriesDialog", "Retirer"), this);
    folderField = new QLineEdit(proposed.folder, this);
    folderButton = new QPushButton(QCoreApplication::translate("SeriesDialog", "Choisir..."), this);
    formatBox = new QComboBox(this);
    // Same order as kFormats, entry for entry.
    formatBox->addItems({QCoreApplication::translate("SeriesDialog", "JPEG"),
                         QCoreApplication::translate("SeriesDialog", "PNG"),
                         QCoreApplication::translate("SeriesDialog", "WebP"),
                         QCoreApplication::translate("SeriesDialog", "WebP sans perte"),
                         QCoreApplication::translate("SeriesDialog", "TIFF")});
    formatBox->setCurrentIndex(formatIndex(proposed.format));
    relativeButton = new QRadioButton(
        QCoreApplication::translate("SeriesDialog",
                                    "aux mêmes endroits relatifs (x selon la largeur, y "
                                    "selon la hauteur, rayons selon le plus petit rapport)"),
        this);
    absoluteButton =
        new QRadioButton(QCoreApplication::translate("SeriesDialog", "sur les mêmes pixels"), this);
    (proposed.placement == series::Placement::Absolute ? absoluteButton : relativeButton)
        ->setChecked(true);
    byPhotoBox =
        new QCheckBox(QCoreApplication::translate(
                          "SeriesDialog", "Une ligne par photo (sinon une ligne par loupe)"),
                      this);
    byPhotoBox->setChecked(proposed.byPhoto);
    overviewBox = new QCheckBox(
        QCoreApplication::translate("SeriesDialog", "Les photos entières en tête, réduites"), this);
    overviewBox->setChecked(proposed.overview);

    auto* photoButtons = new QVBoxLayout;
    photoButtons->addWidget(addButton);
    photoButtons->addWidget(removeButton);
    photoButtons->addStretch();
    auto* photos = new QHBoxLayout;
    photos->addWidget(photoList, 1);
    photos->addLayout(photoButtons);
    auto* folder = new QHBoxLayout;
    folder->addWidget(folderField, 1);
    folder->addWidget(folderButton);
    auto* placement =
        new QGroupBox(QCoreApplication::translate(
                          "SeriesDialog", "Sur une photo d'une autre taille, les loupes vont"),
                      this);
    // The group box's layout makes both radio buttons children of the box. They must share a
    // parent, as Qt unchecks the others only among siblings.
    auto* placementLayout = new QVBoxLayout(placement);
    placementLayout->addWidget(relativeButton);
    placementLayout->addWidget(absoluteButton);

    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("SeriesDialog", "Photos :"), photos);
    if (purpose != SeriesPurpose::Sheet) {
        form->addRow(QCoreApplication::translate("SeriesDialog", "Dossier :"), folder);
    } else {
        // A child widget left out of the layouts would still be drawn, at the dialog's top left
        // corner, so what the purpose does not use is hidden. It keeps its proposed value, which
        // chosen() returns unchanged.
        folderField->hide();
        folderButton->hide();
        delete folder;  // a layout in no other layout: its widgets stay the dialog's
    }
    if (purpose == SeriesPurpose::Apply) {
        form->addRow(QCoreApplication::translate("SeriesDialog", "Format :"), formatBox);
    } else {
        formatBox->hide();
    }
    if (purpose == SeriesPurpose::Sheet) {
        form->addRow(byPhotoBox);
        form->addRow(overviewBox);
    } else {
        byPhotoBox->hide();
        overviewBox->hide();
    }
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons_->button(QDialogButtonBox::Ok);
    okButton->setText(QCoreApplication::translate("SeriesDialog", "OK"));
    buttons_->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("SeriesDialog", "Annuler"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(placement);
    layout->addWidget(buttons_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(addButton, &QPushButton::clicked, this, [this] { choosePhotos(); });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        // Deleting an item also takes it out of its list widget. selectedItems() returns a list of
        // its own, so the deletions do not disturb the loop; with nothing selected nothing
        // happens.
        qDeleteAll(photoList->selectedItems());
        showAllowed();
    });
    connect(folderButton, &QPushButton::clicked, this, [this] { chooseFolder(); });
    connect(folderField, &QLineEdit::textChanged, this, [this] { showAllowed(); });
    // Comes after okButton exists and the signals are connected, since addPhotos() ends in
    // showAllowed(). Even an empty list passes through it, which sets the first state of OK.
    addPhotos(proposed.photos);
    resize(640, 420);
}

// Each photo is looked up in the list as it stands by then, so a path repeated within `photos` is
// dropped as well: a, b, a adds a and b. Only the text is compared, so two spellings of one path
// make two entries.
void SeriesDialog::addPhotos(const QStringList& photos) {
    for (const QString& photo : photos) {
        if (photoList->findItems(photo, Qt::MatchExactly).isEmpty()) {
            photoList->addItem(photo);
        }
    }
    showAllowed();
}

SeriesChoice SeriesDialog::chosen() const {
    SeriesChoice choice;
    for (int i = 0; i < photoList->count(); ++i) {
        choice.photos << photoList->item(i)->text();
    }
    // Trimmed as in showAllowed(), so the folder returned is the text that was judged.
    choice.folder = folderField->text().trimmed();
    // currentIndex() is -1 when a box has no current entry; max() turns that into 0, JPEG.
    choice.format = kFormats[std::max(0, formatBox->currentIndex())];
    choice.placement =
        absoluteButton->isChecked() ? series::Placement::Absolute : series::Placement::Relative;
    choice.byPhoto = byPhotoBox->isChecked();
    choice.overview = overviewBox->isChecked();
    return choice;
}

void SeriesDialog::choosePhotos() {
    QFileDialog dialog(this, QCoreApplication::translate("SeriesDialog", "Ajouter des photos"));
    // Set before the other properties, as Qt asks of this option: they then apply to the dialog
    // that will really be shown.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(qtNameFilters(pictures::openPictureFilter()));
    // kAllPicturesFilter is an index into the filters, so qtNameFilters() has to keep their order.
    // value() gives an empty string rather than failing if the index is past the end.
    dialog.selectNameFilter(dialog.nameFilters().value(pictures::kAllPicturesFilter));
    // Opens in the folder of the photo last in the list; with no photo yet, Qt picks the folder.
    if (photoList->count() > 0) {
        dialog.setDirectory(
            QFileInfo(photoList->item(photoList->count() - 1)->text()).absolutePath());
    }
    if (dialog.exec() == QDialog::Accepted) {
        addPhotos(dialog.selectedFiles());
    }
}

void SeriesDialog::chooseFolder() {
    QFileDialog dialog(this, QCoreApplication::translate("SeriesDialog", "Dossier des images"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!folderField->text().isEmpty()) {
        dialog.setDirectory(folderField->text());
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // setText() emits textChanged, which runs showAllowed(); no call is needed here.
        folderField->setText(dialog.selectedFiles().front());
    }
}

// A sheet needs just one photo listed. The other two purposes also need a folder, and one made of
// spaces counts as none.
void SeriesDialog::showAllowed() {
    okButton->setEnabled(photoList->count() > 0 && (purpose_ == SeriesPurpose::Sheet ||
                                                    !folderField->text().trimmed().isEmpty()));
}

}  // namespace lupora::app
