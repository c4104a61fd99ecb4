/*
 * Keeps the value as the field's text alone: reading parses the text, setting clamps a number and
 * rewrites it, and stepping does both.
 */
#include "app/SpinEdit.h"

#include "platform/Strings.h"

#include <QLineEdit>

#include <algorithm>

namespace lupora::app {

TSpinEdit::TSpinEdit(int minValue, int maxValue, QWidget* parent)
    : QAbstractSpinBox(parent), min_(minValue), max_(maxValue) {
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::OnChange);
    setValue(minValue);
}

int TSpinEdit::Value() const {
    return platform::TryStrToInt(lineEdit()->text()).value_or(min_);
}

int TSpinEdit::clamped(long long value) const {
    return static_cast<int>(std::clamp<long long>(value, min_, max_));
}

void TSpinEdit::setValue(int value) {
    lineEdit()->setText(QString::number(clamped(value)));
}

void TSpinEdit::stepBy(int steps) {
    // The sum is made in long long, so a step near the limits of int cannot overflow before it is
    // clamped. With a range of 0 to 100 and 150 typed, one step down goes through 149 to 100.
    setValue(clamped(static_cast<long long>(Value()) + steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    const int value = Value();
    StepEnabled enabled = StepNone;
    if (value < max_) {
        enabled |= StepUpEnabled;
    }
    if (value > min_) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    const int value = Value();
    // A text that is no integer reads as min_, which is in range, so it stays as typed.
    if (clamped(value) != value) {
        setValue(value);
    }
}

}  // namespace lupora::app
