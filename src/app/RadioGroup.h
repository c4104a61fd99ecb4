#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace lupora::app {

// A captioned group of mutually exclusive options, laid out one under the other; ItemIndex is
// the chosen one.
class TRadioGroup final : public QGroupBox {
  public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    void setItemIndex(int index);

    const QList<QRadioButton*>& buttons() const { return buttons_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeButtons();

    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
};

}  // namespace lupora::app
