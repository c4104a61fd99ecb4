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
// rectangle's ratio and the sampling, with the "Garder le grossissement" lock. A text refused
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
    QLabel* edge_;
    QLabel* refusal_;
    StyleInspector* style_;
    QToolButton* styleToggle_;
    std::optional<editing::Field> refused_;
    document::Callout shown_;
};

}  // namespace lupora::app
