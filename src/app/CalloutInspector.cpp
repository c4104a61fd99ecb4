/*
 * Shows one callout in a panel of fields, lists and checkboxes, and hands what the user enters to
 * optional callbacks instead of changing the callout itself. showCallout fills the controls and
 * keeps a copy in shown_, from which label edits and radius captions are derived. A receiver that
 * rejects an entry can call refuse or refuseLabelText, which tint the field and show the reason
 * until clearRefusal undoes it. The constructor creates the controls without texts and ends with
 * retranslate, which can run again when the language changes.
 */
#include "app/CalloutInspector.h"

#include "app/StyleInspector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <iterator>

namespace lupora::app {
namespace {

using editing::Field;

// The context given here must equal the one in the QT_TRANSLATE_NOOP marks, since Qt looks a text
// up by both; without a translation the French source text comes back.
QString translated(const char* text) {
    return QCoreApplication::translate("CalloutInspector", text);
}

// The position in this list is the numeric value of document::Shape: the combo box index is cast
// to the enum and back, so both orders must change together. The texts are only marked here and
// translated in retranslate.
const char* const kShapes[] = {QT_TRANSLATE_NOOP("CalloutInspector", "Cercle"),
                               QT_TRANSLATE_NOOP("CalloutInspector", "Carré"),
                               QT_TRANSLATE_NOOP("CalloutInspector", "Carré arrondi"),
                               QT_TRANSLATE_NOOP("CalloutInspector", "Rectangle")};

// Same order as document::Sampling, for the same cast between index and value.
const char* const kSamplings[] = {QT_TRANSLATE_NOOP("CalloutInspector", "Selon les options"),
                                  QT_TRANSLATE_NOOP("CalloutInspector", "Lisse"),
                                  QT_TRANSLATE_NOOP("CalloutInspector", "Pixels nets")};

// Same order as document::LabelKind; the first entry stands for None.
const char* const kLabelKinds[] = {QT_TRANSLATE_NOOP("CalloutInspector", "Aucune"),
                                   QT_TRANSLATE_NOOP("CalloutInspector", "Numéro"),
                                   QT_TRANSLATE_NOOP("CalloutInspector", "Lettre"),
                                   QT_TRANSLATE_NOOP("CalloutInspector", "Texte")};

// Same order as document::LabelPlace.
const char* const kLabelPlaces[] = {QT_TRANSLATE_NOOP("CalloutInspector", "Automatique"),
                                    QT_TRANSLATE_NOOP("CalloutInspector", "En haut à gauche"),
                                    QT_TRANSLATE_NOOP("CalloutInspector", "En haut à droite"),
                                    QT_TRANSLATE_NOOP("CalloutInspector", "En bas à gauche"),
                                    QT_TRANSLATE_NOOP("CalloutInspector", "En bas à droite")};

// Kept in one place because a refusal replaces this tip with its reason, and clearRefusal has to
// put it back.
QString labelTextTip() {
    return translated(QT_TRANSLATE_NOOP(
        "CalloutInspector", "Une ligne de 40 caractères au plus, appliquée avec Entrée."));
}

// What a radius is called in each shape: the same number places a circle and a square.
const char* radiusCaption(document::Shape shape) {
    // Without a default case, a compiler can warn when a new shape has no caption. Circle leaves
    // the switch for the return below it.
    switch (shape) {
        case document::Shape::Circle:
            break;
        case document::Shape::Square:
        case document::Shape::Rounded:
            return QT_TRANSLATE_NOOP("CalloutInspector", "Demi-côté");
        case document::Shape::Rectangle:
            return QT_TRANSLATE_NOOP("CalloutInspector", "Demi-largeur");
    }
    return QT_TRANSLATE_NOOP("CalloutInspector", "Rayon");
}

// Indexed by the numeric value of Field, so the order must match that enum: the value 2 names
// "detailRadius".
const char* const kFieldNames[] = {"detailX", "detailY",    "detailRadius",  "lensX",
                                   "lensY",   "lensRadius", "magnification", "aspect"};

// A refused field is tinted red until it shows the callout again.
const QColor kRefusedBase(0xff, 0xd0, 0xd0);

}  // namespace

// Rows are laid from top to bottom with one running counter, so moving a block of code moves its
// controls. Each slot tests its callback when it fires, which lets the owner set the callbacks
// after construction.
CalloutInspector::CalloutInspector(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setObjectName(QStringLiteral("inspector"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(4);
    int row = 0;
    // Captures by reference to advance the shared row, which is fine because it runs only inside
    // the constructor. The slot it connects lives longer and therefore copies field and edit.
    const auto addField = [&](Field field) {
        auto* caption = new QLabel(this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(kFieldNames[static_cast<int>(field)]));
        edit->setMaximumWidth(90);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
        fields_[field] = edit;
        captions_[field] = caption;
        // Only Enter submits a value; leaving the field sends nothing. The old refusal is cleared
        // before the callback, so that a new one raised from within it stays visible.
        connect(edit, &QLineEdit::returnPressed, this, [this, field, edit] {
            clearRefusal();
            if (onTyped) {
                onTyped(field, edit->text());
            }
        });
    };
    detailTitle_ = new QLabel(this);
    grid->addWidget(detailTitle_, row++, 0, 1, 2);
    addField(Field::DetailX);
    addField(Field::DetailY);
    addField(Field::DetailRadius);
    lensTitle_ = new QLabel(this);
    grid->addWidget(lensTitle_, row++, 0, 1, 2);
    addField(Field::LensX);
    addField(Field::LensY);
    addField(Field::LensRadius);
    // An empty row of 6 pixels, as a gap between the groups.
    grid->setRowMinimumHeight(row++, 6);
    addField(Field::Magnification);
    lock_ = new QCheckBox(this);
    lock_->setObjectName(QStringLiteral("keepMagnification"));
    grid->addWidget(lock_, row++, 0, 1, 2);
    // Unlike the signals used for the lists, toggled also fires when the code changes the box, so
    // setKeepMagnification reaches this callback whenever it changes the state.
    connect(lock_, &QCheckBox::toggled, this, [this](bool keep) {
        if (onKeepMagnification) {
            onKeepMagnification(keep);
        }
    });

    shapeCaption_ = new QLabel(this);
    shapes_ = new QComboBox(this);
    shapes_->setObjectName(QStringLiteral("shape"));
    shapeCaption_->setBuddy(shapes_);
    grid->addWidget(shapeCaption_, row, 0);
    grid->addWidget(shapes_, row++, 1);
    addField(Field::Aspect);
    samplingCaption_ = new QLabel(this);
    samplings_ = new QComboBox(this);
    samplings_->setObjectName(QStringLiteral("sampling"));
    samplingCaption_->setBuddy(samplings_);
    grid->addWidget(samplingCaption_, row, 0);
    grid->addWidget(samplings_, row++, 1);
    // The empty items only fix the number of entries; retranslate loops over that count to fill in
    // the texts.
    for (std::size_t i = 0; i < std::size(kShapes); ++i) {
        shapes_->addItem(QString());
    }
    for (std::size_t i = 0; i < std::size(kSamplings); ++i) {
        samplings_->addItem(QString());
    }
    // activated comes from the user's choice only, so setCurrentIndex in showCallout does not echo
    // back as an edit. It also fires when the current entry is chosen again.
    connect(shapes_, &QComboBox::activated, this, [this](int index) {
        if (onShape) {
            onShape(static_cast<document::Shape>(index));
        }
    });
    connect(samplings_, &QComboBox::activated, this, [this](int index) {
        if (onSampling) {
            onSampling(static_cast<document::Sampling>(index));
        }
    });

    grid->setRowMinimumHeight(row++, 6);
    labelTitle_ = new QLabel(this);
    grid->addWidget(labelTitle_, row++, 0, 1, 2);
    // The caption is taken as a reference to the pointer, so that the label created here lands in
    // the member passed in.
    const auto addRow = [&](QLabel*& caption, QWidget* control, const char* name) {
        caption = new QLabel(this);
        control->setObjectName(QLatin1String(name));
        caption->setBuddy(control);
        grid->addWidget(caption, row, 0);
        grid->addWidget(control, row++, 1);
    };
    labelKinds_ = new QComboBox(this);
    addRow(labelKindCaption_, labelKinds_, "labelKind");
    labelText_ = new QLineEdit(this);
    // Looser than the label's own limit, since QLineEdit counts UTF-16 units and one visible
    // character can take several. A text over the limit can thus still reach onLabelText.
    labelText_->setMaxLength(4 * static_cast<int>(document::kMaxLabelLength));
    addRow(labelTextCaption_, labelText_, "labelText");
    labelPlaces_ = new QComboBox(this);
    addRow(labelPlaceCaption_, labelPlaces_, "labelPlace");
    labelAtDetail_ = new QCheckBox(this);
    labelAtDetail_->setObjectName(QStringLiteral("labelAtDetail"));
    grid->addWidget(labelAtDetail_, row++, 0, 1, 2);
    for (std::size_t i = 0; i < std::size(kLabelKinds); ++i) {
        labelKinds_->addItem(QString());
    }
    for (std::size_t i = 0; i < std::size(kLabelPlaces); ++i) {
        labelPlaces_->addItem(QString());
    }
    // Applies one change to a copy of the label last shown and reports the whole label, only if it
    // differs: picking the corner already shown calls nothing. shown_ itself waits for the next
    // showCallout. The slots below copy this lambda because it is local to the constructor.
    const auto changeLabel = [this](auto change) {
        document::Label label = shown_.label;
        change(label);
        if (onLabel && label != shown_.label) {
            onLabel(label);
        }
    };
    connect(labelKinds_, &QComboBox::activated, this, [this, changeLabel](int index) {
        const auto kind = static_cast<document::LabelKind>(index);
        changeLabel([kind](document::Label& label) { label.kind = kind; });
        // Checked after the callback, so it sees the text the field holds by then. With no text
        // yet, the cursor goes where one must be typed.
        if (kind == document::LabelKind::Text && labelText_->text().isEmpty()) {
            labelText_->setFocus();
        }
    });
    connect(labelPlaces_, &QComboBox::activated, this, [changeLabel](int index) {
        changeLabel([index](document::Label& label) {
            label.place = static_cast<document::LabelPlace>(index);
        });
    });
    // clicked, not toggled, because setChecked in showCallout would emit the latter and look like
    // an edit.
    connect(labelAtDetail_, &QCheckBox::clicked, this, [changeLabel](bool shown) {
        changeLabel([shown](document::Label& label) { label.atDetail = shown; });
    });
    // The text has its own callback, apart from changeLabel, and takes the same order as the
    // number fields: clear first, then report, so a refusal raised in reply remains.
    connect(labelText_, &QLineEdit::returnPressed, this, [this] {
        clearRefusal();
        if (onLabelText) {
            onLabelText(labelText_->text());
        }
    });

    styleToggle_ = new QToolButton(this);
    styleToggle_->setObjectName(QStringLiteral("styleToggle"));
    styleToggle_->setCheckable(true);
    styleToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The closed arrow matches the unchecked button and the hidden section below; from then on the
    // toggled slot keeps all three in step.
    styleToggle_->setArrowType(Qt::RightArrow);
    styleToggle_->setAutoRaise(true);
    grid->addWidget(styleToggle_, row++, 0, 1, 2);
    style_ = new StyleInspector(this);
    style_->hide();
    grid->addWidget(style_, row++, 0, 1, 2);
    connect(styleToggle_, &QToolButton::toggled, this, [this](bool shown) {
        styleToggle_->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
        style_->setVisible(shown);
    });

    edge_ = new QLabel(this);
    edge_->setObjectName(QStringLiteral("pastEdge"));
    edge_->setWordWrap(true);
    edge_->hide();
    grid->addWidget(edge_, row++, 0, 1, 2);
    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("refusal"));
    refusal_->setWordWrap(true);
    QPalette red = refusal_->palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
    refusal_->setPalette(red);
    refusal_->hide();
    grid->addWidget(refusal_, row++, 0, 1, 2);
    // The row after the last one takes all spare height, which keeps the controls packed at the
    // top.
    grid->setRowStretch(row, 1);
    setFixedWidth(230);
    // Must stay last: it writes to every caption, list and title created above, and to style_.
    retranslate();
}

// Replaces texts only. The list entries are renamed in place rather than rebuilt, so the current
// choices survive a change of language.
void CalloutInspector::retranslate() {
    detailTitle_->setText(
        QStringLiteral("<b>%1</b>")
            .arg(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Petit cercle (détail)"))));
    lensTitle_->setText(
        QStringLiteral("<b>%1</b>")
            .arg(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Grand cercle (loupe)"))));
    for (const Field field : {Field::DetailX, Field::LensX}) {
        captions_[field]->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Centre, X")));
    }
    for (const Field field : {Field::DetailY, Field::LensY}) {
        captions_[field]->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Centre, Y")));
    }
    captions_[Field::Magnification]->setText(
        translated(QT_TRANSLATE_NOOP("CalloutInspector", "Grossissement ×")));
    captions_[Field::Aspect]->setText(
        translated(QT_TRANSLATE_NOOP("CalloutInspector", "Largeur / hauteur")));
    shapeCaption_->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Forme")));
    samplingCaption_->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Échantillonnage")));
    lock_->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Garder le grossissement")));
    lock_->setToolTip(translated(QT_TRANSLATE_NOOP(
        "CalloutInspector", "Agrandir l'un des deux cercles agrandit l'autre d'autant.")));
    edge_->setText(translated(
        QT_TRANSLATE_NOOP("CalloutInspector",
                          "Le détail dépasse le bord de la photo : la loupe y montre les "
                          "pixels du bord.")));
    // Bounded by the list's count, which the constructor took from the size of kShapes, so the
    // index stays within the array.
    for (int i = 0; i < shapes_->count(); ++i) {
        shapes_->setItemText(i, translated(kShapes[i]));
    }
    labelTitle_->setText(QStringLiteral("<b>%1</b>")
                             .arg(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Étiquette"))));
    labelKindCaption_->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Genre")));
    labelTextCaption_->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Texte")));
    labelText_->setToolTip(labelTextTip());
    labelPlaceCaption_->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Coin")));
    labelAtDetail_->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Aussi au détail")));
    for (int i = 0; i < labelKinds_->count(); ++i) {
        labelKinds_->setItemText(i, translated(kLabelKinds[i]));
    }
    for (int i = 0; i < labelPlaces_->count(); ++i) {
        labelPlaces_->setItemText(i, translated(kLabelPlaces[i]));
    }
    for (int i = 0; i < samplings_->count(); ++i) {
        samplings_->setItemText(i, translated(kSamplings[i]));
    }
    // The radius captions depend on the shape last shown, not on the language alone.
    showRadiusCaptions(shown_.shape);
    styleToggle_->setText(translated(QT_TRANSLATE_NOOP("CalloutInspector", "Style de la loupe")));
    style_->retranslate();
}

void CalloutInspector::showRadiusCaptions(document::Shape shape) {
    for (const Field field : {Field::DetailRadius, Field::LensRadius}) {
        captions_[field]->setText(translated(radiusCaption(shape)));
    }
}

// Overwrites every field, including text typed but not submitted, and drops any refusal. The slots
// for edits listen to Enter, activated and clicked, none of which these setters emit, so showing a
// callout reports no change.
void CalloutInspector::showCallout(const document::Callout& callout, bool pastEdge) {
    shown_ = callout;
    clearRefusal();
    for (const auto& [field, edit] : fields_) {
        edit->setText(editing::fieldText(callout, field));
        // Back to the start, so that a text wider than the field shows its beginning rather than
        // its end.
        edit->setCursorPosition(0);
    }
    // Only a rectangle has a ratio to choose; for the other shapes the value is shown but cannot
    // be edited.
    fields_[Field::Aspect]->setEnabled(callout.shape == document::Shape::Rectangle);
    // A lens showing a picture of its own magnifies nothing.
    fields_[Field::Magnification]->setEnabled(!callout.hasOwnPicture());
    shapes_->setCurrentIndex(static_cast<int>(callout.shape));
    samplings_->setCurrentIndex(static_cast<int>(callout.sampling));
    showRadiusCaptions(callout.shape);
    // The notice speaks of edge pixels seen through the lens, which does not apply when the lens
    // shows its own picture.
    edge_->setVisible(pastEdge && !callout.hasOwnPicture());
    // Without a label, its corner and its copy at the detail mean nothing and are greyed out,
    // still showing their stored values. The text field stays enabled.
    const bool labelled = callout.label.kind != document::LabelKind::None;
    labelKinds_->setCurrentIndex(static_cast<int>(callout.label.kind));
    labelText_->setText(callout.label.text);
    labelText_->setCursorPosition(0);
    labelPlaces_->setCurrentIndex(static_cast<int>(callout.label.place));
    labelPlaces_->setEnabled(labelled);
    labelAtDetail_->setChecked(callout.label.atDetail);
    labelAtDetail_->setEnabled(labelled);
}

// Leaves the typed text in place to be corrected. Clearing first means that at most one field is
// marked at a time, as the two refusals share one message line.
void CalloutInspector::refuseLabelText(const QString& reason) {
    clearRefusal();
    labelTextRefused_ = true;
    QPalette tinted = labelText_->palette();
    tinted.setColor(QPalette::Base, kRefusedBase);
    labelText_->setPalette(tinted);
    labelText_->setToolTip(reason);
    refusal_->setText(reason);
    refusal_->show();
}

// The field is remembered in refused_ so that clearRefusal knows which one to restore.
void CalloutInspector::refuse(Field field, const QString& reason) {
    clearRefusal();
    refused_ = field;
    QPalette tinted = fields_[field]->palette();
    tinted.setColor(QPalette::Base, kRefusedBase);
    fields_[field]->setPalette(tinted);
    fields_[field]->setToolTip(reason);
    refusal_->setText(reason);
    refusal_->show();
}

// Does no harm when nothing is refused, so callers need not check. An empty QPalette drops the
// tint and lets the field inherit its colours again. A number field goes back to having no tip,
// while the label's text gets its usual one.
void CalloutInspector::clearRefusal() {
    if (refused_) {
        fields_[*refused_]->setPalette(QPalette());
        fields_[*refused_]->setToolTip({});
        refused_.reset();
    }
    if (labelTextRefused_) {
        labelText_->setPalette(QPalette());
        labelText_->setToolTip(labelTextTip());
        labelTextRefused_ = false;
    }
    refusal_->hide();
}

bool CalloutInspector::keepMagnification() const {
    return lock_->isChecked();
}

// Goes through the checkbox, so a real change also calls onKeepMagnification; setting the value it
// already has calls nothing.
void CalloutInspector::setKeepMagnification(bool keep) {
    lock_->setChecked(keep);
}

}  // namespace lupora::app
