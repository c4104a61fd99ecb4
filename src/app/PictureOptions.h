#pragma once

#include "app/Language.h"
#include "pictures/SaveOptions.h"
#include "render/Composition.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QSettings;
class QSpinBox;

namespace lupora::app {

// How pictures are drawn and saved, beyond the default exact rendering and JPEG at quality 90,
// which stay the defaults. Kept from run to run in the program's settings.
struct PictureOptions {
    render::RenderOptions render;             // "Lissage", "Raccord des cercles"
    bool penFollowsZoom = false;              // "Épaisseur à l'échelle du zoom", the view only
    int quality = pictures::kDefaultQuality;  // JPEG and lossy WebP
    pictures::MetadataChoice metadata = pictures::MetadataChoice::Keep;
    // "Garder le travail modifiable dans les images PNG": a PNG saved carries the work's
    // archive, and opens again with its callouts editable.
    bool embedWork = false;

    bool operator==(const PictureOptions&) const = default;

    // Settings that are missing or out of range read as the defaults.
    static PictureOptions load(QSettings& settings);
    void save(QSettings& settings) const;
};

// "Options de l'image": the choices above, for the window's options button, and in a group of
// its own the program's language ("Langue"), which is not a picture's option and is kept apart.
class OptionsDialog final : public QDialog {
  public:
    explicit OptionsDialog(const PictureOptions& options, QWidget* parent = nullptr,
                           Language language = spokenLanguage());

    PictureOptions chosen() const;
    Language chosenLanguage() const;
    // Says every text again in the language spoken now; done on QEvent::LanguageChange.
    void retranslate();

    QCheckBox* smoothBox;
    QComboBox* connectorBox;
    QCheckBox* penFollowsZoomBox;
    QSpinBox* qualityField;
    QComboBox* metadataBox;
    QCheckBox* embedWorkBox;
    QGroupBox* languageGroup;
    QComboBox* languageBox;  // "Français", "English"

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QFormLayout* form_;
    QDialogButtonBox* buttons_;
};

}  // namespace lupora::app
