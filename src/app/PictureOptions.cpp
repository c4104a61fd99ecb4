#include "app/PictureOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lupora::app {
namespace {

const QString kSmooth = QStringLiteral("image/lissage");
const QString kConnector = QStringLiteral("image/raccord");
const QString kPenFollowsZoom = QStringLiteral("image/epaisseur-au-zoom");
const QString kQuality = QStringLiteral("image/qualite");
const QString kMetadata = QStringLiteral("image/metadonnees");

// A stored integer within [low, high], or the default for anything else.
int storedInt(QSettings& settings, const QString& key, int low, int high, int fallback) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

}  // namespace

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

void PictureOptions::save(QSettings& settings) const {
    settings.setValue(kSmooth, render.smooth ? 1 : 0);
    settings.setValue(kConnector, static_cast<int>(render.connector));
    settings.setValue(kPenFollowsZoom, penFollowsZoom ? 1 : 0);
    settings.setValue(kQuality, quality);
    settings.setValue(kMetadata, static_cast<int>(metadata));
}

TFormOptions::TFormOptions(const PictureOptions& options, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Options de l'image"));
    SmoothBox = new QCheckBox(QStringLiteral("Lissage"), this);
    SmoothBox->setChecked(options.render.smooth);
    ConnectorBox = new QComboBox(this);
    ConnectorBox->addItems(
        {QStringLiteral("Trait entre les cercles"), QStringLiteral("Tangentes extérieures")});
    ConnectorBox->setCurrentIndex(static_cast<int>(options.render.connector));
    PenFollowsZoomBox = new QCheckBox(QStringLiteral("Épaisseur à l'échelle du zoom"), this);
    PenFollowsZoomBox->setChecked(options.penFollowsZoom);
    QualityEdit = new QSpinBox(this);
    QualityEdit->setRange(1, 100);
    QualityEdit->setValue(options.quality);
    MetadataBox = new QComboBox(this);
    MetadataBox->addItems({QStringLiteral("Garder les métadonnées de la photo"),
                           QStringLiteral("Retirer la position GPS"),
                           QStringLiteral("Retirer les métadonnées")});
    MetadataBox->setCurrentIndex(static_cast<int>(options.metadata));

    auto* form = new QFormLayout;
    form->addRow(SmoothBox);
    form->addRow(QStringLiteral("Raccord des cercles :"), ConnectorBox);
    form->addRow(PenFollowsZoomBox);
    form->addRow(QStringLiteral("Qualité JPEG et WebP :"), QualityEdit);
    form->addRow(QStringLiteral("Métadonnées :"), MetadataBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    const std::pair<QWidget*, const char*> names[] = {{SmoothBox, "SmoothBox"},
                                                      {ConnectorBox, "ConnectorBox"},
                                                      {PenFollowsZoomBox, "PenFollowsZoomBox"},
                                                      {QualityEdit, "QualityEdit"},
                                                      {MetadataBox, "MetadataBox"}};
    for (const auto& [control, name] : names) {
        control->setObjectName(QLatin1String(name));
    }
}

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
