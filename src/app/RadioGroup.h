#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace lupora::app {

// A captioned group of mutually exclusive options, laid out one under the other; index() is
// the chosen one.
class RadioGroup final : public QGroupBox {
  public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int index() const;
    void setIndex(int index);

    const QList<QRadioButton*>& buttons() const { return buttons_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeButtons();

    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
};

}  // namespace lupora::app
