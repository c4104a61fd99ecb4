#include "app/ViewInput.h"

#include "app/History.h"
#include "app/MainWindowControls.h"
#include "app/PictureView.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "app/ViewZoom.h"
#include "app/WindowDialogs.h"
#include "editing/ClickEditing.h"
#include "messages/Messages.h"

#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>

#include <cmath>

namespace lupora::app {
namespace {

QString stepOfGrip(editing::Grip grip) {
    switch (grip) {
        case editing::Grip::MoveSmall:
            return messages::moveSmallStep();
        case editing::Grip::MoveBig:
            return messages::moveBigStep();
        case editing::Grip::ResizeSmall:
            return messages::resizeSmallStep();
        case editing::Grip::ResizeBig:
            return messages::resizeBigStep();
        case editing::Grip::MovePair:
            break;
    }
    return messages::movePairStep();
}

editing::Part partOfGrip(editing::Grip grip) {
    switch (grip) {
        case editing::Grip::MoveSmall:
        case editing::Grip::ResizeSmall:
            return editing::Part::Detail;
        case editing::Grip::MoveBig:
        case editing::Grip::ResizeBig:
            return editing::Part::Lens;
        case editing::Grip::MovePair:
            break;
    }
    return editing::Part::Both;
}

QString stepOfPart(editing::Part part) {
    switch (part) {
        case editing::Part::Detail:
            return messages::moveSmallStep();
        case editing::Part::Lens:
            return messages::moveBigStep();
        case editing::Part::Both:
            break;
    }
    return messages::movePairStep();
}

// The moves of one part of one callout by the keyboard merge into one step; each has its own
// kind, apart from the window's own (the colour and the pen width).
constexpr int kKeyMoveKind = 100;

}  // namespace

ViewInput::ViewInput(document::Document& doc, WindowDialogs& dialogs, MainWindowControls& ui,
                     History& history, const ViewZoom& zoom, QWidget* window)
    : doc_(doc), dialogs_(dialogs), ui_(ui), history_(history), zoom_(zoom), window_(window) {}

document::Point ViewInput::pictureAt(int x, int y) const {
    return editing::viewToPicture(x, y, zoom_.zoom(), doc_.work.background.size());
}

void ViewInput::press(Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y) {
    if (ui_.actionGroup->index() == editing::kAdjustCircles) {
        if (button == Qt::LeftButton) {
            // The keys go to the view then: Tab, the arrows and Suppr act on the selection.
            ui_.view->setFocus(Qt::MouseFocusReason);
            dragStart(keys, x, y);
        }
        return;
    }
    editing::PressRequest asked;
    // The press that finishes a callout is a step; the others only move the entry on.
    history_.change(messages::addPairStep(), [&] {
        const std::size_t count = doc_.work.callouts.size();
        asked = editing::press(doc_, x, y, zoom_.zoom(), ui_.actionGroup->index());
        if (doc_.work.callouts.size() == count + 1 && styleNewCallout) {
            styleNewCallout(doc_.work.callouts.back());
        }
    });
    if (asked.deletion) {
        offerDeletion(*asked.deletion);
    }
    // Each callout's picture chosen or emptied is a step of its own.
    for (const std::size_t callout : asked.pictures) {
        history_.change(messages::pairPictureStep(),
                        [&] { dialogs_.editCalloutPicture(window_, doc_.work, callout); });
    }
    ui_.view->paintNow();
}

// The callout is shown while the question is up, and shown plainly again whatever the answer.
void ViewInput::offerDeletion(std::size_t callout) {
    offeredForDeletion_ = callout;
    const auto plain = qScopeGuard([this] { offeredForDeletion_.reset(); });
    ui_.view->paintNow();
    if (dialogs_.confirm(messages::deletePairQuestion())) {
        history_.change(messages::deletePairStep(), [&] { editing::removePair(doc_, callout); });
        if (selection_ && selection_->callout == callout) {
            setSelection(std::nullopt);
        }
    }
}

void ViewInput::dragStart(Qt::KeyboardModifiers keys, int x, int y) {
    hold_ =
        editing::holdAt(doc_, pictureAt(x, y), gripTolerance(), keys.testFlag(Qt::ShiftModifier));
    setSelection(hold_ ? std::optional(Selection{hold_->pair, partOfGrip(hold_->grip)})
                       : std::nullopt);
    if (hold_) {
        hold_->keepMagnification = keepMagnification;
        beforeDrag_ = doc_.work;
        ui_.view->setCursor(Qt::ClosedHandCursor);
        dragMove(x, y);
    }
}

void ViewInput::dragMove(int x, int y) {
    if (!hold_ || hold_->pair >= doc_.work.callouts.size()) {
        return;
    }
    document::Callout& callout = doc_.work.callouts[hold_->pair];
    const document::Callout moved = editing::dragTo(doc_, *hold_, pictureAt(x, y));
    callout.detail = moved.detail;
    callout.lens = moved.lens;
    showMagnification(x, y);
    ui_.view->update();
}

// The ratio of the radii beside the pointer while a callout is dragged.
void ViewInput::showMagnification(int x, int y) {
    QLabel* label = ui_.magnificationLabel;
    const auto ratio = editing::magnification(doc_.work.callouts[hold_->pair]);
    if (!ratio) {
        label->hide();
        return;
    }
    label->setText(editing::magnificationText(*ratio));
    label->adjustSize();
    const qreal dpr = ui_.view->devicePixelRatio();
    const QPoint at = ui_.view->mapTo(ui_.scrollArea->viewport(),
                                      QPoint(static_cast<int>(x / dpr), static_cast<int>(y / dpr)));
    label->move(at + QPoint(16, 16));
    label->show();
    label->raise();
}

void ViewInput::dragEnd(int x, int y) {
    if (!hold_) {
        return;
    }
    dragMove(x, y);
    const editing::Grip grip = hold_->grip;
    hold_.reset();
    ui_.magnificationLabel->hide();
    ui_.view->unsetCursor();
    if (beforeDrag_) {
        history_.done(stepOfGrip(grip), std::move(*beforeDrag_), doc_.work);
        beforeDrag_.reset();
    }
    ui_.view->paintNow();
}

// The preview follows the pointer only while a callout is being entered; elsewhere a move
// costs no paint.
void ViewInput::pointerAt(Qt::KeyboardModifiers keys, int x, int y) {
    const bool shown = pointer_ && editing::entryPreview(doc_, *pointer_);
    pointer_ = pictureAt(x, y);
    pointerInView_ = QPoint(x, y);
    if (shown || editing::entryPreview(doc_, *pointer_)) {
        ui_.view->update();
    }
    updatePointerShape(x, y, keys);
}

void ViewInput::pointerGone() {
    pointerInView_.reset();
    if (!hold_) {
        ui_.view->unsetCursor();
    }
    if (pointer_) {
        pointer_.reset();
        ui_.view->update();
    }
}

// Maj alone, without a move of the mouse: the pointer where it last was says what a drag from
// there would now do.
void ViewInput::keysChanged(Qt::KeyboardModifiers keys) {
    if (pointerInView_ && !hold_) {
        updatePointerShape(pointerInView_->x(), pointerInView_->y(), keys);
    }
}

// In "Déplacer ou agrandir les cercles" the pointer says what a drag from it would do: a
// four-way arrow to move, a two-way arrow along the radius to resize.
void ViewInput::updatePointerShape(int x, int y, Qt::KeyboardModifiers keys) {
    if (ui_.actionGroup->index() != editing::kAdjustCircles) {
        ui_.view->unsetCursor();
        return;
    }
    const document::Point p = pictureAt(x, y);
    const auto hold = editing::holdAt(doc_, p, gripTolerance(), keys.testFlag(Qt::ShiftModifier));
    if (!hold) {
        ui_.view->unsetCursor();
        return;
    }
    const bool small = hold->grip == editing::Grip::ResizeSmall;
    if (!small && hold->grip != editing::Grip::ResizeBig) {
        ui_.view->setCursor(Qt::SizeAllCursor);
        return;
    }
    const document::Point c = small ? hold->original.detail.centre : hold->original.lens.centre;
    // The angle of the pointer seen from the centre, in eighths of a turn.
    const double angle = std::atan2(static_cast<double>(p.y) - c.y, static_cast<double>(p.x) - c.x);
    const int octant = static_cast<int>(std::lround(angle / (M_PI / 4))) & 3;
    static constexpr Qt::CursorShape kShapes[] = {Qt::SizeHorCursor, Qt::SizeFDiagCursor,
                                                  Qt::SizeVerCursor, Qt::SizeBDiagCursor};
    ui_.view->setCursor(kShapes[octant]);
}

// A few screen pixels around an outline, and the half of the outline's pen, in picture pixels.
double ViewInput::gripTolerance() const {
    return (4.0 + doc_.work.outline.penWidth / 2.0) / zoom_.ratio();
}

void ViewInput::abandon() {
    if (hold_) {
        if (hold_->pair < doc_.work.callouts.size()) {
            doc_.work.callouts[hold_->pair].detail = hold_->original.detail;
            doc_.work.callouts[hold_->pair].lens = hold_->original.lens;
        }
        hold_.reset();
        beforeDrag_.reset();
        ui_.magnificationLabel->hide();
        ui_.view->unsetCursor();
        ui_.view->paintNow();
        return;
    }
    if (editing::abandonEntry(doc_)) {
        ui_.view->paintNow();
    }
}

void ViewInput::stepBack() {
    if (editing::stepBack(doc_)) {
        ui_.view->paintNow();
    }
}

std::optional<document::Callout> ViewInput::preview() const {
    if (!pointer_ || ui_.actionGroup->index() != editing::kAddCircles) {
        return std::nullopt;
    }
    return editing::entryPreview(doc_, *pointer_);
}

std::optional<ViewInput::Selection> ViewInput::selection() const {
    if (!selection_ || selection_->callout >= doc_.work.callouts.size() ||
        ui_.actionGroup->index() != editing::kAdjustCircles) {
        return std::nullopt;
    }
    return selection_;
}

void ViewInput::select(std::optional<Selection> selection) {
    setSelection(selection);
}

void ViewInput::setSelection(std::optional<Selection> selection) {
    if (selection_ == selection) {
        return;
    }
    selection_ = selection;
    if (onSelectionChanged) {
        onSelectionChanged();
    }
}

bool ViewInput::selectNext(bool backwards) {
    const std::size_t count = doc_.work.callouts.size();
    if (count == 0 || ui_.actionGroup->index() != editing::kAdjustCircles) {
        return false;
    }
    const auto now = selection();
    std::size_t next = 0;
    if (!now) {
        next = backwards ? count - 1 : 0;
    } else {
        next = backwards ? (now->callout + count - 1) % count : (now->callout + 1) % count;
    }
    setSelection(Selection{next, editing::Part::Both});
    return true;
}

void ViewInput::moveSelection(int dx, int dy) {
    const auto now = selection();
    if (!now || hold_) {
        return;
    }
    history_.change(
        stepOfPart(now->part),
        [&] {
            document::Callout& callout = doc_.work.callouts[now->callout];
            callout = editing::movedBy(doc_.work, callout, now->part, dx, dy);
        },
        kKeyMoveKind + static_cast<int>(now->callout % 1000000) * 3 + static_cast<int>(now->part));
    ui_.view->paintNow();
}

void ViewInput::offerSelectedDeletion() {
    if (const auto now = selection(); now && !hold_) {
        offerDeletion(now->callout);
    }
}

std::optional<std::size_t> ViewInput::offeredForDeletion() const {
    if (offeredForDeletion_ && *offeredForDeletion_ < doc_.work.callouts.size()) {
        return offeredForDeletion_;
    }
    return std::nullopt;
}

}  // namespace lupora::app
