/*
 * Carries the picture options between the settings store and a dialog that edits them. Loading
 * checks each stored number against its range before it becomes a flag, a quality or an enum
 * value, and saving writes the same numbers back under the same keys. The dialog copies the
 * options it is given into its controls and keeps no other record of them, so chosen() and
 * chosenLanguage() read the controls as they stand. It writes no settings and switches no language
 * itself. When the spoken language changes while it exists, its texts are replaced in place.
 */
#include "app/PictureOptions.h"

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

// load() and save() share these keys: under a renamed key, a value already stored would no longer
// be found and the option would go back to its default.
const QString kSmooth = QStringLiteral("image/lissage");
const QString kConnector = QStringLiteral("image/raccord");
const QString kPenFollowsZoom = QStringLiteral("image/epaisseur-au-zoom");
const QString kQuality = QStringLiteral("image/qualite");
const QString kMetadata = QStringLiteral("image/metadonnees");

// A stored integer within [low, high], or the default for anything else.
int storedInt(QSettings& settings, const QString& key, int low, int high, int fallback) {
    // toInt() clears ok for a missing key as well as for text that is not a number. A number out
    // of range is not clamped: a stored quality of 150 gives the fallback, not 100.
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

}  // namespace

// Each option falls back on its own, so one bad entry leaves the others as stored. The bounds also
// guard the enum casts, which would accept any number.
PictureOptions PictureOptions::load(QSettings& settings) {
    PictureOptions options;
    options.render.smooth = storedInt(settings, kSmooth, 0, 1, 0) == 1;
    options.render.connector =
        static_cast<render::Connector>(storedInt(settings, kConnector, 0, 1, 0));
    options.penFollowsZoom = storedInt(settings, kPenFollowsZoom, 0, 1, 0) == 1;
    options.quality = storedInt(settings, kQuality, 1, 100, pictures::kDefaultQuality);
    options.metadata =
        static_cast<pictures::MetadataChoice>(storedInt(settings, kMetadata, 0, 2, 0));
    return options;
}

// Flags go out as 0 or 1 because load() reads integers: the text "true" would not convert and
// would count as off. Enums are stored by number, so renumbering one changes the meaning of
// settings already saved.
void PictureOptions::save(QSettings& settings) const {
    settings.setValue(kSmooth, render.smooth ? 1 : 0);
    settings.setValue(kConnector, static_cast<int>(render.connector));
    settings.setValue(kPenFollowsZoom, penFollowsZoom ? 1 : 0);
    settings.setValue(kQuality, quality);
    settings.setValue(kMetadata, static_cast<int>(metadata));
}

TFormOptions::TFormOptions(const PictureOptions& options, QWidget* parent, Language language)
    : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("TFormOptions", "Options de l'image"));
    SmoothBox = new QCheckBox(QCoreApplication::translate("TFormOptions", "Lissage"), this);
    SmoothBox->setChecked(options.render.smooth);
    ConnectorBox = new QComboBox(this);
    // The position in the list is the enum's number, here and in chosen(), so the order of the
    // entries must follow render::Connector.
    ConnectorBox->addItems({QCoreApplication::translate("TFormOptions", "Trait entre les cercles"),
                            QCoreApplication::translate("TFormOptions", "Tangentes extérieures")});
    ConnectorBox->setCurrentIndex(static_cast<int>(options.render.connector));
    PenFollowsZoomBox = new QCheckBox(
        QCoreApplication::translate("TFormOptions", "Épaisseur à l'échelle du zoom"), this);
    PenFollowsZoomBox->setChecked(options.penFollowsZoom);
    QualityEdit = new QSpinBox(this);
    // The range comes before the value: a new spin box stops at 99 and would cut a quality of 100
    // down to it.
    QualityEdit->setRange(1, 100);
    QualityEdit->setValue(options.quality);
    MetadataBox = new QComboBox(this);
    // Three entries for the numbers 0 to 2 that load() accepts, in the order of
    // pictures::MetadataChoice. Another choice needs an entry here, its text in retranslate() and
    // a wider bound in load().
    MetadataBox->addItems(
        {QCoreApplication::translate("TFormOptions", "Garder les métadonnées de la photo"),
         QCoreApplication::translate("TFormOptions", "Retirer la position GPS"),
         QCoreApplication::translate("TFormOptions", "Retirer les métadonnées")});
    MetadataBox->setCurrentIndex(static_cast<int>(options.metadata));
    // Each language by its own name, in either language.
    LanguageBox = new QComboBox(this);
    // Position 1 is English, as chosenLanguage() expects. These names are not translated, so
    // retranslate() leaves them alone.
    LanguageBox->addItems({QStringLiteral("Français"), QStringLiteral("English")});
    LanguageBox->setCurrentIndex(language == Language::English ? 1 : 0);
    LanguageGroup = new QGroupBox(QCoreApplication::translate("TFormOptions", "Langue"), this);
    // The box has no label of its own: a screen reader names it by its group.
    LanguageBox->setAccessibleName(QCoreApplication::translate("TFormOptions", "Langue"));
    auto* languageLayout = new QVBoxLayout(LanguageGroup);
    languageLayout->addWidget(LanguageBox);

    // Kept as a member because addRow() makes the row labels itself, and retranslate() finds them
    // again through the form. It has no parent until addLayout() below hands it to the dialog's
    // layout.
    form_ = new QFormLayout;
    form_->addRow(SmoothBox);
    form_->addRow(QCoreApplication::translate("TFormOptions", "Raccord des cercles :"),
                  ConnectorBox);
    form_->addRow(PenFollowsZoomBox);
    form_->addRow(QCoreApplication::translate("TFormOptions", "Qualité JPEG et WebP :"),
                  QualityEdit);
    form_->addRow(QCoreApplication::translate("TFormOptions", "Métadonnées :"), MetadataBox);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("TFormOptions", "OK"));
    buttons_->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("TFormOptions", "Annuler"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(LanguageGroup);
    layout->addWidget(buttons_);
    const std::pair<QWidget*, const char*> names[] = {{SmoothBox, "SmoothBox"},
                                                      {ConnectorBox, "ConnectorBox"},
                                                      {PenFollowsZoomBox, "PenFollowsZoomBox"},
                                                      {QualityEdit, "QualityEdit"},
                                                      {MetadataBox, "MetadataBox"},
                                                      {LanguageGroup, "LanguageGroup"},
                                                      {LanguageBox, "LanguageBox"}};
    for (const auto& [control, name] : names) {
        control->setObjectName(QLatin1String(name));
    }
}

// The texts the dialog was made with, in the language spoken now; the choices stay.
void TFormOptions::retranslate() {
    setWindowTitle(QCoreApplication::translate("TFormOptions", "Options de l'image"));
    SmoothBox->setText(QCoreApplication::translate("TFormOptions", "Lissage"));
    // Changing the entries' texts in place keeps the current index; clearing and refilling the
    // list would lose the user's choice.
    ConnectorBox->setItemText(
        0, QCoreApplication::translate("TFormOptions", "Trait entre les cercles"));
    ConnectorBox->setItemText(1,
                              QCoreApplication::translate("TFormOptions", "Tangentes extérieures"));
    PenFollowsZoomBox->setText(
        QCoreApplication::translate("TFormOptions", "Épaisseur à l'échelle du zoom"));
    MetadataBox->setItemText(
        0, QCoreApplication::translate("TFormOptions", "Garder les métadonnées de la photo"));
    MetadataBox->setItemText(
        1, QCoreApplication::translate("TFormOptions", "Retirer la position GPS"));
    MetadataBox->setItemText(
        2, QCoreApplication::translate("TFormOptions", "Retirer les métadonnées"));
    LanguageGroup->setTitle(QCoreApplication::translate("TFormOptions", "Langue"));
    LanguageBox->setAccessibleName(QCoreApplication::translate("TFormOptions", "Langue"));
    // QT_TRANSLATE_NOOP leaves the text as it is and only marks it for extraction, since the
    // translate() call in the loop sees a variable. Each text must match the constructor's exactly
    // to find the same translation.
    const std::pair<QWidget*, const char*> rows[] = {
        {ConnectorBox, QT_TRANSLATE_NOOP("TFormOptions", "Raccord des cercles :")},
        {QualityEdit, QT_TRANSLATE_NOOP("TFormOptions", "Qualité JPEG et WebP :")},
        {MetadataBox, QT_TRANSLATE_NOOP("TFormOptions", "Métadonnées :")}};
    for (const auto& [field, text] : rows) {
        if (auto* label = qobject_cast<QLabel*>(form_->labelForField(field))) {
            label->setText(QCoreApplication::translate("TFormOptions", text));
        }
    }
    buttons_->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("TFormOptions", "OK"));
    buttons_->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("TFormOptions", "Annuler"));
}

// Qt sends LanguageChange when a translator is installed or removed, as speak() does. Running more
// than once for one switch does no harm, since retranslate() sets the same texts again.
void TFormOptions::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

Language TFormOptions::chosenLanguage() const {
    return LanguageBox->currentIndex() == 1 ? Language::English : Language::French;
}

// Starts from default options, not from those the constructor was given: a field without a control
// read here would come back as its default.
PictureOptions TFormOptions::chosen() const {
    PictureOptions options;
    options.render.smooth = SmoothBox->isChecked();
    options.render.connector = static_cast<render::Connector>(ConnectorBox->currentIndex());
    options.penFollowsZoom = PenFollowsZoomBox->isChecked();
    options.quality = QualityEdit->value();
    options.metadata = static_cast<pictures::MetadataChoice>(MetadataBox->currentIndex());
    return options;
}

}  // namespace lupora::app
