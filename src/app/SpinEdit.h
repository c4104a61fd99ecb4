#pragma once

#include <QAbstractSpinBox>

namespace lupora::app {

// An integer field with up and down arrows whose value is whatever its text reads as. A typed
// value outside MinValue..MaxValue stays as typed, and counts as typed, until the field loses
// the focus or the program sets a value; a text that is no integer counts as MinValue.
class TSpinEdit final : public QAbstractSpinBox {
    Q_OBJECT

  public:
    TSpinEdit(int minValue, int maxValue, QWidget* parent = nullptr);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }

    int Value() const;
    // Brings the value into range and shows it.
    void setValue(int value);

    void stepBy(int steps) override;

  signals:
    // Every change of the text, typed or set.
    void OnChange();

  protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int clamped(long long value) const;

    int min_;
    int max_;
};

}  // namespace lupora::app
