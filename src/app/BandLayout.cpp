#include "app/BandLayout.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>

namespace lupora::app {
namespace {

constexpr int kMargin = 4;    // around the band, when it flows
constexpr int kSpacing = 6;   // between groups
constexpr int kLabelGap = 4;  // between a label and the control it names
// The least width a stretching control takes beside other groups on their row; with less room
// left there, its group starts a row of its own.
constexpr int kLeastStretch = 60;

}  // namespace

BandLayout::BandLayout(QWidget* band, int designedHeight)
    : QLayout(band), designedHeight_(designedHeight) {
    setContentsMargins(0, 0, 0, 0);
}

BandLayout::~BandLayout() {
    for (Control& control : controls_) {
        delete control.item;
    }
}

void BandLayout::addControl(QWidget* control, const QRect& designed, int group) {
    addChildWidget(control);
    controls_.push_back({new QWidgetItem(control), designed, group});
    invalidate();
}

void BandLayout::setFullRow(int group, QWidget* stretch) {
    fullRows_.emplace_back(group, stretch);
    invalidate();
}

void BandLayout::addItem(QLayoutItem* item) {
    controls_.push_back({item, item->geometry(), static_cast<int>(controls_.size())});
}

QLayoutItem* BandLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? controls_[static_cast<std::size_t>(index)].item
                                         : nullptr;
}

QLayoutItem* BandLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = controls_[static_cast<std::size_t>(index)].item;
    controls_.erase(controls_.begin() + index);
    return item;
}

int BandLayout::count() const {
    return static_cast<int>(controls_.size());
}

// A label is as wide as its text; a button as designed, or wider when its text needs it (in a
// wider font); any other control as designed.
int BandLayout::neededWidth(const Control& control) const {
    QWidget* widget = control.item->widget();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->fontMetrics().horizontalAdvance(label->text());
    }
    const bool button = qobject_cast<const QAbstractButton*>(widget) != nullptr;
    return button ? std::max(control.designed.width(), widget->minimumSizeHint().width())
                  : control.designed.width();
}

// The designed places with each control as wide as it needs; a control that a label of its
// group, grown with its font, comes too close to moves right to keep a small gap.
std::vector<QRect> BandLayout::designedPlaces() const {
    std::vector<QRect> places;
    places.reserve(controls_.size());
    for (const Control& control : controls_) {
        places.emplace_back(control.designed.topLeft(),
                            QSize(neededWidth(control), control.designed.height()));
    }
    for (std::size_t l = 0; l < places.size(); ++l) {
        if (qobject_cast<const QLabel*>(controls_[l].item->widget()) == nullptr) {
            continue;
        }
        for (std::size_t c = 0; c < places.size(); ++c) {
            const bool beside = c != l && controls_[c].group == controls_[l].group &&
                                places[c].left() > places[l].left() &&
                                places[c].top() <= places[l].bottom() &&
                                places[l].top() <= places[c].bottom();
            const int least = places[l].right() + 1 + kLabelGap;
            if (beside && places[c].left() < least) {
                places[c].moveLeft(least);
            }
        }
    }
    return places;
}

std::map<int, QRect> BandLayout::blocksOf(const std::vector<QRect>& places,
                                          std::vector<int>* order) const {
    std::map<int, QRect> blocks;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int group = controls_[i].group;
        QRect& block = blocks[group];
        block = block.isNull() ? places[i] : block.united(places[i]);
        if (order != nullptr && std::find(order->begin(), order->end(), group) == order->end()) {
            order->push_back(group);
        }
    }
    return blocks;
}

// The rows of a flowed band: the distinct tops of its groups.
int BandLayout::rowsOf(const std::vector<QRect>& places) const {
    std::vector<int> tops;
    for (const auto& [group, block] : blocksOf(places)) {
        if (std::find(tops.begin(), tops.end(), block.top()) == tops.end()) {
            tops.push_back(block.top());
        }
    }
    return static_cast<int>(tops.size());
}

bool BandLayout::fullRow(int group) const {
    return std::any_of(fullRows_.begin(), fullRows_.end(),
                       [group](const auto& row) { return row.first == group; });
}

std::vector<QRect> BandLayout::arrange(int width, int& height, bool* asDesigned,
                                       int* firstRowHeight) const {
    std::vector<QRect> places = designedPlaces();
    // The full layout holds while every control fits across and none covers another.
    bool designed = true;
    for (std::size_t i = 0; i < places.size() && designed; ++i) {
        designed = places[i].right() < width;
        for (std::size_t j = i + 1; j < places.size() && designed; ++j) {
            designed = !places[i].intersects(places[j]);
        }
    }
    if (asDesigned != nullptr) {
        *asDesigned = designed;
    }
    if (designed) {
        height = designedHeight_;
        if (firstRowHeight != nullptr) {
            *firstRowHeight = height;
        }
        return places;
    }

    // Each group keeps its own arrangement, moved as one block. Row by row, the groups go left
    // to right in the band's order, each on the first row with room for it, so that a narrow
    // group fills the end of a row that a wider one left. A full-row group ends its row, its
    // controls side by side and its stretching one taking what the others leave.
    std::vector<int> order;
    std::map<int, QRect> blocks = blocksOf(places, &order);
    const auto fullOf = [this](int group) {
        return std::find_if(fullRows_.begin(), fullRows_.end(),
                            [group](const auto& row) { return row.first == group; });
    };
    // A full-row group's controls, left to right, and the width of all but the stretching one.
    const auto membersOf = [&](int group, int& fixed) {
        std::vector<std::size_t> members;
        fixed = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (controls_[i].group == group) {
                members.push_back(i);
                fixed += controls_[i].item->widget() == fullOf(group)->second
                             ? 0
                             : places[i].width() + 4;
            }
        }
        std::sort(members.begin(), members.end(), [&places](std::size_t a, std::size_t b) {
            return places[a].left() < places[b].left();
        });
        return members;
    };
    int y = kMargin;
    int rowHeight = 0;
    while (!order.empty()) {
        int x = kMargin;
        rowHeight = 0;
        for (auto it = order.begin(); it != order.end();) {
            const int group = *it;
            const QRect block = blocks[group];
            const bool first = x == kMargin;  // the first group of a row always goes there
            const auto full = fullOf(group);
            if (full == fullRows_.end()) {
                if (!first && x + block.width() > width - kMargin) {
                    ++it;
                    continue;
                }
                for (std::size_t i = 0; i < places.size(); ++i) {
                    if (controls_[i].group == group) {
                        places[i].translate(QPoint(x, y) - block.topLeft());
                    }
                }
                x += block.width() + kSpacing;
                rowHeight = std::max(rowHeight, block.height());
                it = order.erase(it);
                continue;
            }
            int fixed = 0;
            const std::vector<std::size_t> members = membersOf(group, fixed);
            if (!first && x + fixed + kLeastStretch > width - kMargin) {
                ++it;
                continue;
            }
            for (const std::size_t i : members) {
                QWidget* widget = controls_[i].item->widget();
                const bool stretch = widget == full->second;
                const int w =
                    stretch ? std::max(40, width - kMargin - x - fixed) : places[i].width();
                const int h = stretch ? widget->sizeHint().height() : places[i].height();
                places[i] = QRect(x, y, w, h);
                x += w + 4;
                rowHeight = std::max(rowHeight, h);
            }
            order.erase(it);
            break;  // nothing else on this row
        }
        if (firstRowHeight != nullptr && y == kMargin) {
            *firstRowHeight = y + rowHeight + kMargin;
        }
        if (!order.empty()) {
            y += rowHeight + kSpacing;
        }
    }
    height = y + rowHeight + kMargin;
    return places;
}

QSize BandLayout::sizeHint() const {
    QRect all;
    for (const QRect& place : designedPlaces()) {
        all = all.united(place);
    }
    return {all.right() + 1, designedHeight_};
}

// The narrowest band: its widest group on a row of its own.
QSize BandLayout::minimumSize() const {
    int widest = 0;
    for (const auto& [group, block] : blocksOf(designedPlaces())) {
        widest = std::max(widest, fullRow(group) ? 0 : block.width());
    }
    return {widest + 2 * kMargin, designedHeight_};
}

int BandLayout::heightForWidth(int width) const {
    int height = 0;
    int firstRow = 0;
    arrange(width, height, nullptr, &firstRow);
    return folded_ ? firstRow : height;
}

int BandLayout::fullHeightForWidth(int width) const {
    int height = 0;
    arrange(width, height);
    return height;
}

int BandLayout::firstRowHeightForWidth(int width) const {
    int height = 0;
    int firstRow = 0;
    arrange(width, height, nullptr, &firstRow);
    return firstRow;
}

void BandLayout::setFolded(bool folded) {
    if (folded != folded_) {
        folded_ = folded;
        invalidate();
    }
}

// Places are in the band's own coordinates, its frame included, as the full layout gives them.
void BandLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    int height = 0;
    const int width = parentWidget() != nullptr ? parentWidget()->width() : rect.width();
    bool designed = false;
    int firstRow = 0;
    const std::vector<QRect> places = arrange(width, height, &designed, &firstRow);
    rows_ = designed || folded_ ? 1 : rowsOf(places);
    if (folded_) {
        height = firstRow;
    }
    // A text that grew or shrank can change the rows the band needs: its height follows, once
    // this layout pass is over.
    QWidget* band = parentWidget();
    if (band != nullptr && band->height() != height && !heightPending_) {
        heightPending_ = true;
        QTimer::singleShot(0, band, [this, band] {
            heightPending_ = false;
            band->setFixedHeight(heightForWidth(band->width()));
        });
    }
    // Placed as they are, not as their size policies would have them: the band's slider is
    // taller than its hint, its lower part below the band.
    // Folded, only the first row shows.
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (QWidget* widget = controls_[i].item->widget()) {
            widget->setGeometry(places[i]);
            widget->setVisible(!folded_ || places[i].top() < firstRow - kMargin);
        } else {
            controls_[i].item->setGeometry(places[i]);
        }
    }
}

}  // namespace lupora::app
