#pragma once

#include "document/Document.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace lupora::app {

// The part of the inspector that shows the selected callout's own look and the work's
// spotlight: the outline colour ("Celle du travail", a colour of the list, or any other from the
// colour dialog), the pen width (0: the work's), the dash pattern, the halo's colour, the shadow
// under the lens, and the spotlight's percentage. Each choice is told at once; the window
// applies it as a step.
class StyleInspector final : public QWidget {
  public:
    explicit StyleInspector(QWidget* parent = nullptr);

    void showStyle(const document::CalloutStyle& style, const document::Spotlight& spotlight);

    // A new style for the selected callout; a new spotlight for the work.
    std::function<void(const document::CalloutStyle&)> onStyle;
    std::function<void(const document::Spotlight&)> onSpotlight;
    // "Autre couleur…" chosen: the colour the user picks starting from `initial`, if any.
    std::function<std::optional<platform::Colour>(platform::Colour initial)> chooseColour;

    // The presets offered, by name, the one chosen for new callouts (empty: none), and those
    // of them that may be deleted (the user's).
    void showPresets(const QStringList& names, const QString& chosen, const QStringList& deletable);
    // A preset chosen for new callouts (empty: none); applied to the selected callout or to
    // all; the selected callout's look to be saved as a preset.
    std::function<void(const QString&)> onPresetChosen;
    std::function<void(bool toAll)> onApplyPreset;
    std::function<void()> onSavePreset;
    // "Supprimer…": the chosen preset, one of the user's, to be deleted.
    std::function<void(const QString&)> onDeletePreset;

    void retranslate();

    QComboBox* colourList() const { return colours_; }
    QSpinBox* penField() const { return pen_; }
    QComboBox* dashList() const { return dashes_; }
    QComboBox* haloList() const { return halos_; }
    QCheckBox* shadowBox() const { return shadow_; }
    QSpinBox* spotlightField() const { return spotlight_; }
    QSpinBox* blurField() const { return blur_; }
    QComboBox* presetList() const { return presets_; }
    QPushButton* applyButton() const { return applyOne_; }
    QPushButton* applyAllButton() const { return applyAll_; }
    QPushButton* savePresetButton() const { return savePreset_; }
    QPushButton* deletePresetButton() const { return deletePreset_; }

  private:
    void fillColours(QComboBox* list, const std::optional<platform::Colour>& shown);
    void tell();
    void enablePresetButtons();

    QLabel* colourCaption_;
    QLabel* penCaption_;
    QLabel* dashCaption_;
    QLabel* haloCaption_;
    QLabel* spotlightCaption_;
    QComboBox* colours_;
    QSpinBox* pen_;
    QComboBox* dashes_;
    QComboBox* halos_;
    QCheckBox* shadow_;
    QSpinBox* spotlight_;
    QLabel* blurCaption_;
    QSpinBox* blur_;
    QLabel* presetCaption_;
    QComboBox* presets_;
    QPushButton* applyOne_;
    QPushButton* applyAll_;
    QPushButton* savePreset_;
    QPushButton* deletePreset_;
    QStringList deletablePresets_;
    document::CalloutStyle shown_;
    document::Spotlight shownSpotlight_;
    bool showing_ = false;
};

}  // namespace lupora::app
