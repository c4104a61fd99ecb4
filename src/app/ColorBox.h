#pragma once

#include "platform/Colour.h"

#include <QComboBox>

namespace lupora::app {

// The list of named colours, each shown with a swatch and its name; its value is the chosen
// Colour. A colour set by the program that the list does not offer (an archive may carry one)
// is shown as one extra entry after the named ones, under its colour text, so the value is
// never silently changed.
class TColorBox final : public QComboBox {
  public:
    explicit TColorBox(QWidget* parent = nullptr);

    platform::TColor Selected() const;
    void setSelected(platform::TColor colour);

  private:
    void addColour(platform::TColor colour);

    int namedCount_ = 0;
};

}  // namespace lupora::app
