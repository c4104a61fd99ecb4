#pragma once

#include <QLayout>
#include <QRect>

#include <map>
#include <vector>

namespace lupora::app {

// The band of commands: each control at its designed place while the band is wide enough and
// no control's text overlaps another; otherwise, in a narrow window or with a wider font, the
// controls flow group by group, in the order they were added, each group on the first row with
// room for it, onto as many rows as they need. Either
// way each control is at least as wide as its text needs, and nothing is cut or out of reach.
// The band's height follows (heightForWidth), the designed one while the full layout fits.
class BandLayout final : public QLayout {
  public:
    // `designedHeight` is the band's height in its full layout; controls may reach below it.
    BandLayout(QWidget* band, int designedHeight);
    ~BandLayout() override;

    // A control at its designed place, in `group`: the controls of a group keep their places
    // relative to one another when the band flows. A group marked `fullRow` ends its row, its
    // controls side by side and its `stretch` control taking the width that is left; it starts
    // a row of its own when too little is left beside the groups before it.
    void addControl(QWidget* control, const QRect& designed, int group);
    void setFullRow(int group, QWidget* stretch);

    // Folded, the band shows its first row only (all of it while the full layout holds): for a
    // window too small for the whole band. heightForWidth follows; fullHeightForWidth and
    // firstRowHeightForWidth give the band's height unfolded and folded.
    void setFolded(bool folded);
    bool folded() const { return folded_; }
    int fullHeightForWidth(int width) const;
    int firstRowHeightForWidth(int width) const;

    // The rows the band shows now: 1 while the full layout holds or while it is folded.
    int rows() const { return rows_; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

  private:
    struct Control {
        QLayoutItem* item;
        QRect designed;
        int group;
    };

    // Where each control goes in a band `width` wide, and the band's height.
    // `asDesigned`, when given, tells whether the full layout held; `firstRowHeight` the band's
    // height with its first row only.
    std::vector<QRect> arrange(int width, int& height, bool* asDesigned = nullptr,
                               int* firstRowHeight = nullptr) const;
    std::vector<QRect> designedPlaces() const;
    // Each group's bounding box at the places given, and the groups in the order of the band.
    std::map<int, QRect> blocksOf(const std::vector<QRect>& places,
                                  std::vector<int>* order = nullptr) const;
    bool fullRow(int group) const;
    int rowsOf(const std::vector<QRect>& places) const;
    int neededWidth(const Control& control) const;

    std::vector<Control> controls_;
    std::vector<std::pair<int, QWidget*>> fullRows_;
    int designedHeight_;
    bool heightPending_ = false;
    int rows_ = 1;
    bool folded_ = false;
};

}  // namespace lupora::app
