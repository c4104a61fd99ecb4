/*
 * Holds the picture settings in two forms, a plain PictureOptions value kept in QSettings and a
 * dialog that edits it. Stored integers become a PictureOptions in load(), the constructor copies
 * that into widgets, chosen() builds a new value from the widgets, and save() writes one back. The
 * dialog itself never touches QSettings, so pressing OK stores nothing until other code takes
 * chosen() and saves it. The language travels separately, through the constructor's argument and
 * chosenLanguage(). Combo box positions, enum values and stored integers are the same numbers, so
 * their order must stay in step.
 */
#include "app/PictureOptions.h"

#include "app/StoredSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lupora::app {
namespace {

// These keys tie load() to save(). Changing one leaves the value stored under the old key unread.
const QString kSmooth = QStringLiteral("image/lissage");
const QString kConnector = QStringLiteral("image/raccord");
const QString kPenFollowsZoom = QStringLiteral("image/epaisseur-au-zoom");
const QString kQuality = QStringLiteral("image/qualite");
const QString kMetadata = QStringLiteral("image/metadonnees");
const QString kEmbedWork = QStringLiteral("image/travail-dans-png");

// Only marked for translation here. The constructor and retranslate() each translate it when they
// run, so both show the same sentence in the current language.
const char* const kEmbedWorkText =
    QT_TRANSLATE_NOOP("OptionsDialog", "Garder le travail modifiable dans les images PNG");

}  // namespace

// Reads each setting with its bounds and the value to use by default. Flags are kept as 0 or 1 and
// compared with 1 to give a bool.
PictureOptions PictureOptions::load(QSettings& settings) {
    PictureOptions options;
    options.render.smooth = storedInt(settings, kSmooth, 0, 1, 0) == 1;
    options.render.connector =
        static_cast<render::Connector>(storedInt(settings, kConnector, 0, 1, 0));
    options.penFollowsZoom = storedInt(settings, kPenFollowsZoom, 0, 1, 0) == 1;
    options.quality = storedInt(settings, kQuality, 1, 100, pictures::kDefaultQuality);
    // The bounds 0 to 2 match the three entries of the metadata box: a stored 2 becomes the enum
    // value 2 and later selects the third entry. A further choice needs a higher bound here and a
    // new entry in both the constructor and retranslate().
    options.metadata =
        static_cast<pictures::MetadataChoice>(storedInt(settings, kMetadata, 0, 2, 0));
    options.embedWork = storedInt(settings, kEmbedWork, 0, 1, 0) == 1;
    return options;
}

// Writes the integer forms load() expects, flags as 0 or 1 and enums as their numeric values, so
// renumbering an enum would change the meaning of settings already stored.
void PictureOptions::save(QSettings& settings) const {
    settings.setValue(kSmooth, render.smooth ? 1 : 0);
    settings.setValue(kConnector, static_cast<int>(render.connector));
    settings.setValue(kPenFollowsZoom, penFollowsZoom ? 1 : 0);
    settings.setValue(kQuality, quality);
    settings.setValue(kMetadata, static_cast<int>(metadata));
    settings.setValue(kEmbedWork, embedWork ? 1 : 0);
}

OptionsDialog::OptionsDialog(const PictureOptions& options, QWidget* parent, Language language)
    : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("OptionsDialog", "Options de l'image"));
    smoothBox = new QCheckBox(QCoreApplication::translate("OptionsDialog", "Lissage"), this);
    smoothBox->setChecked(options.render.smooth);
    connectorBox = new QComboBox(this);
    connectorBox->addItems({QCoreApplication::translate("OptionsDialog", "Trait entre les cercles"),
                            QCoreApplication::translate("OptionsDialog", "Tangentes extérieures")});
    // The enum value serves directly as the entry's index, and chosen() casts it back, so the
    // entries must follow the order of render::Connector.
    connectorBox->setCurrentIndex(static_cast<int>(options.render.connector));
    penFollowsZoomBox = new QCheckBox(
        QCoreApplication::translate("OptionsDialog", "Épaisseur à l'échelle du zoom"), this);
    penFollowsZoomBox->setChecked(options.penFollowsZoom);
    qualityField = new QSpinBox(this);
    // The range comes before the value because a spin box starts with a maximum of 99: a quality
    // of 100 set first would be cut to 99.
    qualityField->setRange(1, 100);
    qualityField->setValue(options.quality);
    metadataBox = new QComboBox(this);
    metadataBox->addItems(
        {QCoreApplication::translate("OptionsDialog", "Garder les métadonnées de la photo"),
         QCoreApplication::translate("OptionsDialog", "Retirer la position GPS"),
         QCoreApplication::translate("OptionsDialog", "Retirer les métadonnées")});
    metadataBox->setCurrentIndex(static_cast<int>(options.metadata));
    embedWorkBox =
        new QCheckBox(QCoreApplication::translate("OptionsDialog", kEmbedWorkText), this);
    embedWorkBox->setChecked(options.embedWork);
    // Each language by its own name, in either language.
    languageBox = new QComboBox(this);
    languageBox->addItems({QStringLiteral("Français"), QStringLiteral("English")});
    languageBox->setCurrentIndex(language == Language::English ? 1 : 0);
    languageGroup = new QGroupBox(QCoreApplication::translate("OptionsDialog", "Langue"), this);
    // The box has no label of its own: a screen reader names it by its group.
    languageBox->setAccessibleName(QCoreApplication::translate("OptionsDialog", "Langue"));
    auto* languageLayout = new QVBoxLayout(languageGroup);
    // The layout makes the box a child of the group, although it was created with the dialog as
    // its parent.
    languageLayout->addWidget(languageBox);

    // Created without a parent; the dialog's layout takes it over in addLayout() below. It is kept
    // as a member because retranslate() looks up the row labels through it.
    form_ = new QFormLayout;
    form_->addRow(smoothBox);
    form_->addRow(QCoreApplication::translate("OptionsDialog", "Raccord des cercles :"),
                  connectorBox);
    form_->addRow(penFollowsZoomBox);
    form_->addRow(QCoreApplication::translate("OptionsDialog", "Qualité JPEG et WebP :"),
                  qualityField);
    form_->addRow(QCoreApplication::translate("OptionsDialog", "Métadonnées :"), metadataBox);
    form_->addRow(embedWorkBox);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("OptionsDialog", "OK"));
    buttons_->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("OptionsDialog", "Annuler"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(languageGroup);
    layout->addWidget(buttons_);
    // Object names are not translated, so a lookup by name works in either language.
    const std::pair<QWidget*, const char*> names[] = {{smoothBox, "SmoothBox"},
                                                      {connectorBox, "ConnectorBox"},
                                                      {penFollowsZoomBox, "PenFollowsZoomBox"},
                                                      {qualityField, "QualityEdit"},
                                                      {metadataBox, "MetadataBox"},
                                                      {embedWorkBox, "EmbedWorkBox"},
                                                      {languageGroup, "LanguageGroup"},
                                                      {languageBox, "LanguageBox"}};
    for (const auto& [control, name] : names) {
        control->setObjectName(QLatin1String(name));
    }
}

// The texts the dialog was made with, in the language spoken now; the choices stay.
void OptionsDialog::retranslate() {
    setWindowTitle(QCoreApplication::translate("OptionsDialog", "Options de l'image"));
    smoothBox->setText(QCoreApplication::translate("OptionsDialog", "Lissage"));
    // Entries are renamed in place rather than cleared and added again, which keeps the current
    // index and so the user's unsaved choice.
    connectorBox->setItemText(
        0, QCoreApplication::translate("OptionsDialog", "Trait entre les cercles"));
    connectorBox->setItemText(
        1, QCoreApplication::translate("OptionsDialog", "Tangentes extérieures"));
    penFollowsZoomBox->setText(
        QCoreApplication::translate("OptionsDialog", "Épaisseur à l'échelle du zoom"));
    metadataBox->setItemText(
        0, QCoreApplication::translate("OptionsDialog", "Garder les métadonnées de la photo"));
    metadataBox->setItemText(
        1, QCoreApplication::translate("OptionsDialog", "Retirer la position GPS"));
    metadataBox->setItemText(
        2, QCoreApplication::translate("OptionsDialog", "Retirer les métadonnées"));
    embedWorkBox->setText(QCoreApplication::translate("OptionsDialog", kEmbedWorkText));
    languageGroup->setTitle(QCoreApplication::translate("OptionsDialog", "Langue"));
    languageBox->setAccessibleName(QCoreApplication::translate("OptionsDialog", "Langue"));
    // Only the rows given a text label are listed. The form made those labels itself, so they are
    // reached through their fields; the check boxes carry their own text.
    const std::pair<QWidget*, const char*> rows[] = {
        {connectorBox, QT_TRANSLATE_NOOP("OptionsDialog", "Raccord des cercles :")},
        {qualityField, QT_TRANSLATE_NOOP("OptionsDialog", "Qualité JPEG et WebP :")},
        {metadataBox, QT_TRANSLATE_NOOP("OptionsDialog", "Métadonnées :")}};
    for (const auto& [field, text] : rows) {
        if (auto* label = qobject_cast<QLabel*>(form_->labelForField(field))) {
            label->setText(QCoreApplication::translate("OptionsDialog", text));
        }
    }
    buttons_->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("OptionsDialog", "OK"));
    buttons_->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("OptionsDialog", "Annuler"));
}

// Qt sends LanguageChange when a translator is installed or removed, so an open dialog changes its
// texts at once. The event still goes on to QDialog for its own handling.
void OptionsDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

// The reverse of the constructor's mapping: index 1 is English, and anything else, even no
// selection, gives French.
Language OptionsDialog::chosenLanguage() const {
    return languageBox->currentIndex() == 1 ? Language::English : Language::French;
}

// Starts from a default PictureOptions, not from the one the dialog was opened with, so a new
// option must be copied from its widget here or the user's value is lost.
PictureOptions OptionsDialog::chosen() const {
    PictureOptions options;
    options.render.smooth = smoothBox->isChecked();
    options.render.connector = static_cast<render::Connector>(connectorBox->currentIndex());
    options.penFollowsZoom = penFollowsZoomBox->isChecked();
    options.quality = qualityField->value();
    options.metadata = static_cast<pictures::MetadataChoice>(metadataBox->currentIndex());
    options.embedWork = embedWorkBox->isChecked();
    return options;
}

}  // namespace lupora::app
