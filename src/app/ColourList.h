#pragma once

#include "platform/Colour.h"

#include <QComboBox>

namespace lupora::app {

// The list of named colours, each shown with a swatch and its name; its value is the chosen
// Colour. A colour set by the program that the list does not offer (an archive may carry one)
// is shown as one extra entry after the named ones, under its colour text, so the value is
// never silently changed.
// The box keeps its designed width, which a few long system colour names pass: the open list
// is as wide as its longest entry, and a name the closed box cuts is its tooltip.
class ColourList final : public QComboBox {
  public:
    explicit ColourList(QWidget* parent = nullptr);

    platform::Colour colour() const;
    void setColour(platform::Colour colour);

    void showPopup() override;
    // Whether the closed box shows the whole of the entry's name beside its swatch.
    bool showsWhole(int index) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void tellCutName();
    void addColour(platform::Colour colour);

    int namedCount_ = 0;
};

}  // namespace lupora::app
