/*
 * An editable combo box that shows a zoom and turns typed text, list choices and arrow keys into
 * calls of its handlers. It does not adopt a new zoom itself: the handler's owner applies it and
 * calls showZoom, the one place that sets shown_. Typed text goes through zoomOf, while a list
 * entry carries its zoom as item data.
 */
#include "app/ZoomField.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QWheelEvent>

#include <iterator>

namespace lupora::app {
namespace {

// The list's entries after the two commands.
constexpr int kListedZooms[] = {15, 25, 35, 50, 75, 100, 200, 400, 800, 1600};
// Stored as item data like the zooms, and distinct from them since they are all positive.
constexpr int kFitEntry = -1;

QString translated(const char* text) {
    return QCoreApplication::translate("MainWindow", text);
}

}  // namespace

// The space is non-breaking, and typed() compares the field with this exact form.
QString zoomText(int zoom) {
    return QStringLiteral("%1\u00a0%").arg(zoom);
}

ZoomField::ZoomField(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No completion from the list: "1" typed stays "1", never "15 %".
    setCompleter(nullptr);
    // The two commands must stay at indexes 0 and 1, where retranslate() fills in their texts.
    addItem(QString(), kFitEntry);
    addItem(QString(), 100);
    for (const int zoom : kListedZooms) {
        addItem(zoomText(zoom), zoom);
    }
    setMaxVisibleItems(count());
    retranslate();
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { typed(); });
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

void ZoomField::retranslate() {
    setItemText(0, translated(QT_TRANSLATE_NOOP("MainWindow", "Ajuster à la fenêtre (Ctrl+9)")));
    setItemText(1, translated(QT_TRANSLATE_NOOP("MainWindow", "Taille réelle (Ctrl+0)")));
    setToolTip(translated(QT_TRANSLATE_NOOP(
        "MainWindow",
        "Zoom de 5 à 1600 % : Ctrl+plus et Ctrl+moins, Ctrl+molette, Ctrl+9 pour ajuster à la "
        "fenêtre, Ctrl+0 pour la taille réelle")));
    // Renaming the current entry also rewrites the field's text, so the zoom is put back. During
    // construction shown_ is still 0 and nothing is written.
    if (shown_ > 0) {
        showZoom(shown_);
    }
}

// The list is as wide as its longest entry in the font it shows, whatever the field's width.
void ZoomField::showPopup() {
    // Measured at each opening, so that entries retranslated since the last one count.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + 8);
    QComboBox::showPopup();
}

void ZoomField::keyPressEvent(QKeyEvent* event) {
    const bool up = event->key() == Qt::Key_Up;
    if ((up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier) {
        if (onStep) {
            onStep(up ? 1 : -1);
        }
        // The key is consumed even without a handler, so QComboBox never changes the entry with
        // it.
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ZoomField::wheelEvent(QWheelEvent* event) {
    // An ignored event goes on to the parent widget.
    event->ignore();
}

void ZoomField::showZoom(int zoom) {
    shown_ = zoom;
    // setText does not emit editingFinished, so this never leads back into typed().
    lineEdit()->setText(zoomText(zoom));
}

QString ZoomField::text() const {
    return lineEdit()->text();
}

std::optional<int> ZoomField::zoomOf(const QString& text) {
    QString digits = text.trimmed();
    if (digits.endsWith(QLatin1Char('%'))) {
        digits.chop(1);
        digits = digits.trimmed();
    }
    // Five digits give at most 99999, so the sum below cannot overflow; "00035" still reads as 35.
    if (digits.isEmpty() || digits.size() > 5) {
        return std::nullopt;
    }
    int zoom = 0;
    for (const QChar c : digits) {
        // Only ASCII digits pass, so "-20" and "12.5" name no zoom.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        zoom = zoom * 10 + (c.unicode() - '0');
    }
    if (zoom < kLeastZoom || zoom > kMostZoom) {
        return std::nullopt;
    }
    return zoom;
}

// Enter or leaving the field: a zoom typed is taken; the shown one again is nothing.
void ZoomField::typed() {
    const QString written = text();
    if (written == zoomText(shown_) || findText(written) >= 0) {
        return;  // as shown, or an entry of the list, which `chosen` takes
    }
    const std::optional<int> zoom = zoomOf(written);
    if (!zoom) {
        // For "2000", above kMostZoom, the old zoom returns first, then the tip appears at the
        // field's lower left corner.
        showZoom(shown_);
        QToolTip::showText(mapToGlobal(QPoint(0, height())),
                           translated(QT_TRANSLATE_NOOP(
                               "MainWindow", "Le zoom va de 5 à 1600 %, en nombre entier.")),
                           this);
        return;
    }
    if (onZoomChosen) {
        onZoomChosen(*zoom);
    }
}

void ZoomField::chosen(int index) {
    const int entry = itemData(index).toInt();
    // The handler runs before the last line, so if it calls showZoom, the new shown_ is what gets
    // written. "Taille réelle" holds 100 and takes the same path as a listed zoom.
    if (entry == kFitEntry) {
        if (onFitChosen) {
            onFitChosen();
        }
    } else if (onZoomChosen) {
        onZoomChosen(entry);
    }
    // The field shows the zoom, not the entry's text.
    showZoom(shown_);
}

}  // namespace lupora::app
