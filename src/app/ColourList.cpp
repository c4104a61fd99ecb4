/*
 * Fills a combo box with named colours, each entry holding its number as item data, and reads or
 * sets the choice through that number. Entries below namedCount_ are the fixed ones; setColour
 * keeps at most one more after them. The tooltip is worked out again when the selection, size,
 * font or style changes.
 */
#include "app/ColourList.h"

#include "platform/ColourText.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionComboBox>

namespace lupora::app {
namespace {

QIcon swatch(platform::Colour colour, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor::fromRgb(platform::resolveColour(colour)));
    // The outline falls one pixel beyond the rectangle's width and height: for 16 by 12, a 15 by
    // 11 rectangle keeps it inside.
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

}  // namespace

ColourList::ColourList(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(16, 12));
    for (const platform::NamedColour& entry : platform::colourListEntries()) {
        addColour(entry.value);
    }
    // Counted before any extra entry exists, so it is also the index where the extra goes.
    namedCount_ = count();
    connect(this, &QComboBox::currentIndexChanged, this, [this] { tellCutName(); });
}

void ColourList::showPopup() {
    QAbstractItemView* const list = view();
    // Set before the base class opens the list; the scroll bar's width is reserved even when none
    // shows.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                          list->verticalScrollBar()->sizeHint().width());
    QComboBox::showPopup();
}

bool ColourList::showsWhole(int index) const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The swatch, a small gap, then the name.
    return iconSize().width() + 4 + fontMetrics().horizontalAdvance(itemText(index)) <=
           field.width();
}

void ColourList::tellCutName() {
    setToolTip(currentIndex() < 0 || showsWhole(currentIndex()) ? QString() : currentText());
}

void ColourList::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    tellCutName();
}

void ColourList::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        tellCutName();
    }
}

void ColourList::addColour(platform::Colour colour) {
    // Stored as uint, the type setColour searches for and colour() reads back.
    addItem(swatch(colour, iconSize()), platform::colourText(colour),
            QVariant::fromValue<uint>(colour));
}

platform::Colour ColourList::colour() const {
    return currentIndex() < 0 ? platform::clBlack : currentData().value<uint>();
}

void ColourList::setColour(platform::Colour colour) {
    const int index = findData(QVariant::fromValue<uint>(colour));
    if (index >= 0 && index < namedCount_) {
        setCurrentIndex(index);
        return;
    }
    // The extra entry is made before the old one goes, so the selection never passes through
    // an unrelated colour on its way.
    const bool hadExtra = count() > namedCount_;
    addColour(colour);
    setCurrentIndex(count() - 1);
    if (hadExtra) {
        // With 20 named colours, the old extra is at 20 and the new at 21, which slides down to 20
        // still selected.
        removeItem(namedCount_);
    }
}

}  // namespace lupora::app
