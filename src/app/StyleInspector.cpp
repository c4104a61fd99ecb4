/*
 * Builds a small form of Qt controls for a callout's style, the work's spotlight and the presets,
 * and keeps the last style and spotlight shown or reported as the reference for spotting changes.
 * showStyle() loads values into the controls without reporting them; a user's change goes through
 * tell(), or the spotlight handler, which compares with that reference, updates it and calls the
 * matching callback. The callbacks are plain function members that may be empty, so each is tested
 * before its call. Preset choices and button presses are only passed on: nothing here changes a
 * style because of them.
 */
#include "app/StyleInspector.h"

#include "archive/CalloutStyles.h"
#include "platform/Colour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <iterator>

namespace lupora::app {
namespace {

// The lookup happens at each call, so calling again after a language change gives the new text.
// The context must be the same as in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing and
// returns the French literal.
QString translated(const char* text) {
    return QCoreApplication::translate("StyleInspector", text);
}

// The position in this array is the row in the dash list, which showStyle() and tell() cast from
// and to document::Dash. Reordering the entries without the enum would put the wrong name on a
// pattern.
const char* const kDashes[] = {
    QT_TRANSLATE_NOOP("StyleInspector", "Plein"),
    QT_TRANSLATE_NOOP("StyleInspector", "Tirets"),
    QT_TRANSLATE_NOOP("StyleInspector", "Pointillés"),
};

// The item data of a colour list: the colour, or these for the first and last items.
constexpr qlonglong kNone = -1;
// tell() reads every negative item data as "no colour", so both markers have to stay below zero.
constexpr qlonglong kOther = -2;

// The colour is resolved for painting only; the item data keeps the value as it was given, and
// that is what a choice reports.
QIcon swatch(platform::Colour colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(QColor::fromRgb(platform::resolveColour(colour)));
    return QIcon(pixmap);
}

}  // namespace

// The controls are children of this widget, so Qt deletes them with it and the members are plain
// pointers.
StyleInspector::StyleInspector(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Takes the caption by reference because it creates the label and stores it in the member.
    // Each call uses up one grid row, so the order of the calls is the order on screen.
    const auto add = [&](QLabel*& caption, QWidget* control) {
        caption = new QLabel(this);
        caption->setBuddy(control);
        grid->addWidget(caption, row, 0);
        grid->addWidget(control, row++, 1);
    };
    colours_ = new QComboBox(this);
    colours_->setObjectName(QStringLiteral("ownColour"));
    add(colourCaption_, colours_);
    pen_ = new QSpinBox(this);
    pen_->setObjectName(QStringLiteral("ownPen"));
    // The minimum, 0, is displayed as the special text that retranslate() sets, not as a number.
    pen_->setRange(0, document::kMaxPenWidth);
    add(penCaption_, pen_);
    dashes_ = new QComboBox(this);
    dashes_->setObjectName(QStringLiteral("dash"));
    // The rows are added blank to fix their number; retranslate() writes the names in place, which
    // leaves the current row alone when the language changes.
    for (std::size_t i = 0; i < std::size(kDashes); ++i) {
        dashes_->addItem(QString());
    }
    add(dashCaption_, dashes_);
    halos_ = new QComboBox(this);
    halos_->setObjectName(QStringLiteral("halo"));
    add(haloCaption_, halos_);
    shadow_ = new QCheckBox(this);
    shadow_->setObjectName(QStringLiteral("shadow"));
    grid->addWidget(shadow_, row++, 0, 1, 2);
    spotlight_ = new QSpinBox(this);
    spotlight_->setObjectName(QStringLiteral("spotlight"));
    spotlight_->setRange(0, 100);
    spotlight_->setSuffix(QStringLiteral(" %"));
    add(spotlightCaption_, spotlight_);
    blur_ = new QSpinBox(this);
    blur_->setObjectName(QStringLiteral("spotlightBlur"));
    blur_->setRange(0, document::kMaxSpotlightBlur);
    blur_->setSuffix(QStringLiteral(" px"));
    add(blurCaption_, blur_);
    presets_ = new QComboBox(this);
    presets_->setObjectName(QStringLiteral("preset"));
    add(presetCaption_, presets_);
    auto* buttons = new QHBoxLayout;
    applyOne_ = new QPushButton(this);
    applyAll_ = new QPushButton(this);
    savePreset_ = new QPushButton(this);
    deletePreset_ = new QPushButton(this);
    // deletablePresets_ is empty until showPresets() fills it, so there is nothing to delete yet.
    deletePreset_->setEnabled(false);
    // Saving and deleting on a row of their own, so that the four stay legible in a narrow
    // inspector.
    auto* keeping = new QHBoxLayout;
    for (QPushButton* button : {applyOne_, applyAll_, savePreset_, deletePreset_}) {
        // In a dialog a push button is auto-default unless told otherwise, and Enter typed in one
        // of the fields could then press it.
        button->setAutoDefault(false);
        (button == applyOne_ || button == applyAll_ ? buttons : keeping)->addWidget(button);
    }
    grid->addLayout(buttons, row++, 0, 1, 2);
    grid->addLayout(keeping, row++, 0, 1, 2);
    // activated comes only from the user, not from setCurrentIndex(). Row 0 is reported as an
    // empty name rather than by its text, which changes with the language.
    connect(presets_, &QComboBox::activated, this, [this](int index) {
        const bool chosen = index > 0;
        enablePresetButtons();
        if (onPresetChosen) {
            onPresetChosen(chosen ? presets_->itemText(index) : QString());
        }
    });
    // Only the scope is passed on; the receiver has to know the chosen preset from onPresetChosen
    // or from its own call to showPresets().
    connect(applyOne_, &QPushButton::clicked, this, [this] {
        if (onApplyPreset) {
            onApplyPreset(false);
        }
    });
    connect(applyAll_, &QPushButton::clicked, this, [this] {
        if (onApplyPreset) {
            onApplyPreset(true);
        }
    });
    connect(savePreset_, &QPushButton::clicked, this, [this] {
        if (onSavePreset) {
            onSavePreset();
        }
    });
    connect(deletePreset_, &QPushButton::clicked, this, [this] {
        if (onDeletePreset && deletablePresets_.contains(presets_->currentText())) {
            onDeletePreset(presets_->currentText());
        }
    });

    const auto colourChosen = [this](QComboBox* list) {
        if (showing_) {
            return;
        }
        // The list now stands on "Autre couleur…", which is not a colour. The chooser starts from
        // the colour last shown, or from red for the outline and white for the halo when there was
        // none.
        if (list->currentData().toLongLong() == kOther) {
            const platform::Colour initial = list == colours_
                                                 ? shown_.colour.value_or(platform::clRed)
                                                 : shown_.halo.value_or(platform::clWhite);
            const std::optional<platform::Colour> picked =
                chooseColour ? chooseColour(initial) : std::nullopt;
            if (!picked) {
                // Cancelled, or no chooser set: showing the old style again takes the list off
                // "Autre couleur…" with nothing reported.
                showStyle(shown_, shownSpotlight_);
                return;
            }
            // Makes the picked colour the current item before tell() reads the list; otherwise
            // tell() would find kOther, a negative, and report no colour.
            fillColours(list, *picked);
        }
        tell();
    };
    // The lambda is captured by copy because the constructor's local is gone by the time the
    // signal arrives.
    connect(colours_, &QComboBox::activated, this,
            [this, colourChosen] { colourChosen(colours_); });
    connect(halos_, &QComboBox::activated, this, [this, colourChosen] { colourChosen(halos_); });
    connect(dashes_, &QComboBox::activated, this, [this] { tell(); });
    connect(shadow_, &QCheckBox::toggled, this, [this] { tell(); });
    connect(pen_, &QSpinBox::valueChanged, this, [this] { tell(); });
    // Serves both spin boxes and sends the pair whole: raising the percentage to 40 with the blur
    // at 6 reports {40, 6}. The reference is updated before the callback, so a showStyle() made
    // from within it is not overwritten afterwards.
    const auto spotlightChanged = [this] {
        const document::Spotlight chosen{spotlight_->value(), blur_->value()};
        if (showing_ || chosen == shownSpotlight_) {
            return;
        }
        shownSpotlight_ = chosen;
        if (onSpotlight) {
            onSpotlight(shownSpotlight_);
        }
    };
    connect(spotlight_, &QSpinBox::valueChanged, this, spotlightChanged);
    connect(blur_, &QSpinBox::valueChanged, this, spotlightChanged);
    // Has to come last: it writes to every control, and its closing showStyle() fills the two
    // colour lists for the first time.
    retranslate();
}

void StyleInspector::fillColours(QComboBox* list, const std::optional<platform::Colour>& shown) {
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItem(list == colours_
                      ? translated(QT_TRANSLATE_NOOP("StyleInspector", "Celle du travail"))
                      : translated(QT_TRANSLATE_NOOP("StyleInspector", "Aucun")),
                  kNone);
    // Starting as true when there is no colour also keeps the loop from dereferencing an empty
    // optional, since the comparison is then skipped.
    bool found = !shown.has_value();
    for (const platform::NamedColour& named : platform::colourListEntries()) {
        list->addItem(swatch(named.value), QLatin1String(named.name),
                      static_cast<qlonglong>(named.value));
        found = found || named.value == *shown;
    }
    // A colour outside the named ones gets an item of its own just before the last, so that
    // findData() below has something to select. It lasts until the next rebuild.
    if (!found) {
        list->addItem(swatch(*shown), archive::styleColourText(*shown),
                      static_cast<qlonglong>(*shown));
    }
    list->addItem(translated(QT_TRANSLATE_NOOP("StyleInspector", "Autre couleur…")), kOther);
    list->setCurrentIndex(list->findData(shown ? static_cast<qlonglong>(*shown) : kNone));
}

void StyleInspector::showPresets(const QStringList& names, const QString& chosen,
                                 const QStringList& deletable) {
    const QSignalBlocker blocker(presets_);
    // Stored before enablePresetButtons(), which reads it.
    deletablePresets_ = deletable;
    presets_->clear();
    presets_->addItem(translated(QT_TRANSLATE_NOOP("StyleInspector", "Aucun")));
    presets_->addItems(names);
    // Row 0 is "Aucun", so names start at row 1: with two names and the second chosen, indexOf()
    // gives 1 and the row is 2. An unknown name gives -1 + 1 = 0, that is "Aucun".
    const int index =
        chosen.isEmpty() ? 0 : std::max(0, static_cast<int>(names.indexOf(chosen)) + 1);
    presets_->setCurrentIndex(index);
    enablePresetButtons();
}

// Called after a user's choice and after showPresets(), whose own change of row sends no signal.
void StyleInspector::enablePresetButtons() {
    const bool chosen = presets_->currentIndex() > 0;
    applyOne_->setEnabled(chosen);
    applyAll_->setEnabled(chosen);
    deletePreset_->setEnabled(chosen && deletablePresets_.contains(presets_->currentText()));
}

// Setting a spin box or the check box emits its change signal even from code, so these are blocked
// while values go in one by one; a half-loaded form would otherwise be reported as a new style.
// showing_ makes the handlers return early as a second guard.
void StyleInspector::showStyle(const document::CalloutStyle& style,
                               const document::Spotlight& spotlight) {
    showing_ = true;
    shown_ = style;
    shownSpotlight_ = spotlight;
    fillColours(colours_, style.colour);
    fillColours(halos_, style.halo);
    {
        const QSignalBlocker blockPen(pen_);
        const QSignalBlocker blockDash(dashes_);
        const QSignalBlocker blockShadow(shadow_);
        const QSignalBlocker blockSpotlight(spotlight_);
        const QSignalBlocker blockBlur(blur_);
        pen_->setValue(style.penWidth);
        dashes_->setCurrentIndex(static_cast<int>(style.dash));
        shadow_->setChecked(style.shadow);
        spotlight_->setValue(spotlight.dimming);
        blur_->setValue(spotlight.blur);
    }
    showing_ = false;
}

void StyleInspector::tell() {
    if (showing_) {
        return;
    }
    // Starting from the style shown carries over anything in it that has no control here.
    document::CalloutStyle style = shown_;
    const auto colourOf = [](QComboBox* list) -> std::optional<platform::Colour> {
        const qlonglong data = list->currentData().toLongLong();
        if (data < 0) {
            return std::nullopt;
        }
        return static_cast<platform::Colour>(data);
    };
    style.colour = colourOf(colours_);
    style.halo = colourOf(halos_);
    style.penWidth = pen_->value();
    // currentIndex() is -1 when no row is current; that counts as the first pattern.
    style.dash = static_cast<document::Dash>(std::max(0, dashes_->currentIndex()));
    style.shadow = shadow_->isChecked();
    // Choosing the current item again still emits activated; it stops here and makes no step.
    if (style == shown_) {
        return;
    }
    // Updated before the callback, so that a showStyle() called from it has the last word.
    shown_ = style;
    if (onStyle) {
        onStyle(style);
    }
}

void StyleInspector::retranslate() {
    colourCaption_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Couleur")));
    penCaption_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Épaisseur")));
    pen_->setSpecialValueText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Celle du travail")));
    dashCaption_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Tracé")));
    for (int i = 0; i < dashes_->count(); ++i) {
        dashes_->setItemText(i, translated(kDashes[i]));
    }
    haloCaption_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Liseré")));
    shadow_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Ombre sous la loupe")));
    spotlightCaption_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Pénombre")));
    spotlight_->setToolTip(translated(QT_TRANSLATE_NOOP(
        "StyleInspector",
        "Assombrit toute la photo hors des détails et des loupes (0 : aucune, 100 : noir)")));
    blurCaption_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Flou")));
    blur_->setToolTip(translated(
        QT_TRANSLATE_NOOP("StyleInspector",
                          "Floute aussi la photo hors des détails et des loupes, sur tant de "
                          "pixels autour de chacun (avec une pénombre)")));
    presetCaption_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Préréglage")));
    presets_->setToolTip(translated(
        QT_TRANSLATE_NOOP("StyleInspector", "Les nouvelles loupes prennent ce préréglage")));
    // The preset list is still empty when the constructor calls this. Later only row 0 is
    // translated; the presets keep the names they were given.
    if (presets_->count() > 0) {
        presets_->setItemText(0, translated(QT_TRANSLATE_NOOP("StyleInspector", "Aucun")));
    }
    applyOne_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Appliquer")));
    applyOne_->setToolTip(
        translated(QT_TRANSLATE_NOOP("StyleInspector", "Donne le préréglage à cette loupe")));
    applyAll_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "À toutes")));
    applyAll_->setToolTip(
        translated(QT_TRANSLATE_NOOP("StyleInspector", "Donne le préréglage à toutes les loupes")));
    savePreset_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Enregistrer…")));
    savePreset_->setToolTip(translated(QT_TRANSLATE_NOOP(
        "StyleInspector", "Enregistre le style de cette loupe et la pénombre comme préréglage")));
    deletePreset_->setText(translated(QT_TRANSLATE_NOOP("StyleInspector", "Supprimer…")));
    deletePreset_->setToolTip(translated(QT_TRANSLATE_NOOP(
        "StyleInspector", "Supprime ce préréglage enregistré (ceux du programme restent)")));
    // The first and last items of the colour lists get their text in fillColours(), so the lists
    // are rebuilt by showing the same values again, with no callback.
    showStyle(shown_, shownSpotlight_);
}

}  // namespace lupora::app
