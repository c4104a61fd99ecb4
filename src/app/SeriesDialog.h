#pragma once

#include "pictures/SaveOptions.h"
#include "series/Series.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSettings;

namespace lupora::app {

// What the series commands ask for: "Appliquer à d'autres photos..." its photos, output folder,
// format and placement; "Planche de comparaison..." its photos, placement and layout; "Loupes
// en fichiers..." its photos, folder and placement.
enum class SeriesPurpose { Apply, Sheet, Crops };

struct SeriesChoice {
    QStringList photos;
    QString folder;
    // The formats of the save dialog's list but the documents: JPEG, PNG, WebP, WebP sans perte,
    // TIFF.
    pictures::SaveFormat format = pictures::SaveFormat::Jpeg;
    series::Placement placement = series::Placement::Relative;
    bool byPhoto = false;   // the sheet: a row per photo
    bool overview = false;  // the sheet: the whole photos first

    // The choices last made, kept in the settings; the photos are not kept.
    static SeriesChoice load(QSettings& settings);
    void save(QSettings& settings) const;
};

// The dialog of a series command: the photos (added with a file dialog, removed from the
// list), and what the command needs besides. OK stays greyed while no photo is listed, or the
// folder a command writes into is not given.
class SeriesDialog final : public QDialog {
  public:
    SeriesDialog(SeriesPurpose purpose, const SeriesChoice& proposed, QWidget* parent = nullptr);

    SeriesChoice chosen() const;
    void addPhotos(const QStringList& photos);

    QListWidget* photoList;
    QPushButton* addButton;     // "Ajouter des photos..."
    QPushButton* removeButton;  // "Retirer"
    QLineEdit* folderField;
    QPushButton* folderButton;  // "Choisir..."
    QComboBox* formatBox;
    QRadioButton* relativeButton;
    QRadioButton* absoluteButton;
    QCheckBox* byPhotoBox;
    QCheckBox* overviewBox;
    QPushButton* okButton;

  private:
    void choosePhotos();
    void chooseFolder();
    void showAllowed();

    SeriesPurpose purpose_;
    QDialogButtonBox* buttons_;
};

}  // namespace lupora::app
