#pragma once

#include <QComboBox>

#include <functional>
#include <optional>

class QKeyEvent;
class QWheelEvent;

namespace lupora::app {

// The zoom's field beside its slider: it shows the zoom ("35 %"), takes any zoom typed from
// kLeastZoom to kMostZoom percent, with its sign or without, and lists "Ajuster à la fenêtre",
// "Taille réelle" and the usual zooms. A text that is no zoom in range puts the zoom shown
// back and says so beside the field.
class ZoomField final : public QComboBox {
  public:
    static constexpr int kLeastZoom = 5;
    static constexpr int kMostZoom = 1600;

    explicit ZoomField(QWidget* parent = nullptr);

    // The zoom shown, set by the window: no call of the handlers below.
    void showZoom(int zoom);
    // The field's text as it reads now.
    QString text() const;

    // The zoom a text names: digits, then spaces and a percent sign if any; nothing when it
    // names none from kLeastZoom to kMostZoom.
    static std::optional<int> zoomOf(const QString& text);

    // A zoom typed or chosen in the list, "Ajuster à la fenêtre", and the up or down arrow
    // (one notch up or down, as Ctrl+plus and Ctrl+minus).
    std::function<void(int zoom)> onZoomChosen;
    std::function<void()> onFitChosen;
    std::function<void(int notches)> onStep;

    // The list's texts and the tooltip in the language spoken now.
    void retranslate();

  protected:
    void showPopup() override;
    // The arrows step the zoom rather than the list's entry; the wheel, which would go through
    // the list and could fit the photo by chance, does nothing here.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void typed();
    void chosen(int index);

    int shown_ = 0;
};

// A zoom as the window writes it, with the French space before the sign: "35 %".
QString zoomText(int zoom);

}  // namespace lupora::app
