/*
 * The text of the line edit is the only state: value() parses it at each call, and setting,
 * stepping or leaving the field rewrites it. Only showValue() and typing can put a number out of
 * range there.
 */
#include "app/SpinEdit.h"

#include "platform/Strings.h"

#include <QLineEdit>

#include <algorithm>

namespace lupora::app {

SpinEdit::SpinEdit(int minValue, int maxValue, QWidget* parent)
    : QAbstractSpinBox(parent), min_(minValue), max_(maxValue) {
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::changed);
    setValue(minValue);
}

int SpinEdit::value() const {
    return platform::tryParseInteger(lineEdit()->text()).value_or(min_);
}

int SpinEdit::clamped(long long value) const {
    return static_cast<int>(std::clamp<long long>(value, min_, max_));
}

void SpinEdit::setValue(int value) {
    lineEdit()->setText(QString::number(clamped(value)));
}

void SpinEdit::showValue(int value) {
    lineEdit()->setText(QString::number(value));
}

void SpinEdit::stepBy(int steps) {
    // Added as long long, so a step up from 2147483647 cannot overflow before the clamp. With a
    // range of 1 to 100, a typed 250 stepped down once gives 249, then 100.
    setValue(clamped(static_cast<long long>(value()) + steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    const int value = this->value();
    StepEnabled enabled = StepNone;
    if (value < max_) {
        enabled |= StepUpEnabled;
    }
    if (value > min_) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    const int value = this->value();
    if (clamped(value) != value) {
        setValue(value);
    }
}

}  // namespace lupora::app
