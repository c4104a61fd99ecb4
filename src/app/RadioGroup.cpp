#include "app/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace lupora::app {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        buttons_ << button;
    }
    placeButtons();
}

int RadioGroup::index() const {
    return group_->checkedId();
}

void RadioGroup::setIndex(int index) {
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    placeButtons();
}

// The items share the group's inside evenly below its caption, each its own band.
void RadioGroup::placeButtons() {
    if (buttons_.isEmpty()) {
        return;
    }
    const QRect inside = contentsRect();
    const int band = inside.height() / static_cast<int>(buttons_.size());
    for (int i = 0; i < buttons_.size(); ++i) {
        // The longest item needs nearly the whole width: only the frame's own line is left.
        buttons_[i]->setGeometry(4, inside.top() + i * band, width() - 6, band);
    }
}

}  // namespace lupora::app
