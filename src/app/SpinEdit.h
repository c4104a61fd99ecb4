#pragma once

#include <QAbstractSpinBox>

namespace lupora::app {

// An integer field with up and down arrows whose value is whatever its text reads as. A typed
// value outside minValue..maxValue stays as typed, and counts as typed, until the field loses
// the focus or the program sets a value; a text that is no integer counts as minValue.
class SpinEdit final : public QAbstractSpinBox {
    Q_OBJECT

  public:
    SpinEdit(int minValue, int maxValue, QWidget* parent = nullptr);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }

    int value() const;
    // Brings the value into range and shows it.
    void setValue(int value);
    // Shows the value as it is, in range or not, as if typed: leaving the field brings it into
    // range.
    void showValue(int value);

    void stepBy(int steps) override;

  signals:
    // Every change of the text, typed or set.
    void changed();

  protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int clamped(long long value) const;

    int min_;
    int max_;
};

}  // namespace lupora::app
