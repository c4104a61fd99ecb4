#pragma once

#include "document/Document.h"
#include "editing/CalloutFields.h"

#include <QFrame>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace lupora::app {

class StyleInspector;

// The panel beside the view that shows the selected callout's numbers, each typed and applied
// with Entrée: the detail's centre and radius, the lens's, the magnification, the shape, a
// rectangle's ratio and the sampling, with the "Garder le grossissement" lock, and the label:
// its kind, its text, its corner and whether the detail shows it too. A text refused
// keeps its field marked and says why below the fields until the field is typed again or
// shows the callout anew. It shows; the window applies what it is told.
class CalloutInspector final : public QFrame {
  public:
    explicit CalloutInspector(QWidget* parent = nullptr);

    // The callout shown, with whether its detail reaches past the photo's edge. A field being
    // typed in keeps its text.
    void showCallout(const document::Callout& callout, bool pastEdge);
    // A text refused: the field is marked and the reason shown.
    void refuse(editing::Field field, const QString& reason);

    bool keepMagnification() const;
    void setKeepMagnification(bool keep);

    // Entrée in a field, a shape or a sampling chosen, the lock changed.
    std::function<void(editing::Field, const QString&)> onTyped;
    std::function<void(document::Shape)> onShape;
    std::function<void(document::Sampling)> onSampling;
    std::function<void(bool)> onKeepMagnification;
    // The label chosen in the lists or the box, whole; a text typed, with Entrée, to be checked.
    std::function<void(const document::Label&)> onLabel;
    std::function<void(const QString&)> onLabelText;
    // A label text refused: its field is marked and the reason shown.
    void refuseLabelText(const QString& reason);

    // Every text in the language spoken now.
    void retranslate();

    QLineEdit* field(editing::Field field) const { return fields_.at(field); }
    QComboBox* shapeList() const { return shapes_; }
    QComboBox* samplingList() const { return samplings_; }
    QCheckBox* lock() const { return lock_; }
    QLabel* refusalLabel() const { return refusal_; }
    QLabel* edgeLabel() const { return edge_; }
    // The callout's own look and the work's spotlight, below the fields, shown while its button
    // "Style de la loupe" is down (up when the window opens).
    StyleInspector* styleInspector() const { return style_; }
    QToolButton* styleToggle() const { return styleToggle_; }
    QComboBox* labelKindList() const { return labelKinds_; }
    QLineEdit* labelTextField() const { return labelText_; }
    QComboBox* labelPlaceList() const { return labelPlaces_; }
    QCheckBox* labelAtDetailBox() const { return labelAtDetail_; }

  private:
    void clearRefusal();
    void showRadiusCaptions(document::Shape shape);

    std::map<editing::Field, QLineEdit*> fields_;
    std::map<editing::Field, QLabel*> captions_;
    QLabel* detailTitle_;
    QLabel* lensTitle_;
    QLabel* shapeCaption_;
    QLabel* samplingCaption_;
    QComboBox* shapes_;
    QComboBox* samplings_;
    QCheckBox* lock_;
    QLabel* labelTitle_;
    QLabel* labelKindCaption_;
    QLabel* labelTextCaption_;
    QLabel* labelPlaceCaption_;
    QComboBox* labelKinds_;
    QLineEdit* labelText_;
    QComboBox* labelPlaces_;
    QCheckBox* labelAtDetail_;
    bool labelTextRefused_ = false;
    QLabel* edge_;
    QLabel* refusal_;
    StyleInspector* style_;
    QToolButton* styleToggle_;
    std::optional<editing::Field> refused_;
    document::Callout shown_;
};

}  // namespace lupora::app
