#pragma once

#include "document/Document.h"
#include "editing/Adjusting.h"

#include <QPoint>

#include <cstddef>
#include <functional>
#include <optional>

class QWidget;

namespace lupora::app {

class History;
class ViewZoom;
class WindowDialogs;
struct MainWindowControls;

// What the pointer does in the view: the presses of the chosen action, the drags of "Déplacer
// ou agrandir les cercles" with the pointer's shape over their handles, and the entry of a
// callout, press by press, with its preview under the pointer. Positions are device pixels of
// the view, counted from its top-left corner.
class ViewInput {
  public:
    // The callout selected in "Déplacer ou agrandir les cercles" and the part of it the
    // keyboard moves: the circle pressed, or both with Maj.
    struct Selection {
        std::size_t callout = 0;
        editing::Part part = editing::Part::Both;
        bool operator==(const Selection&) const = default;
    };

    ViewInput(document::Document& doc, WindowDialogs& dialogs, MainWindowControls& ui,
              History& history, const ViewZoom& zoom, QWidget* window);

    // A press: the chosen action at the picture pixel under it. The press that finishes a
    // callout is a step; the deletion and the pictures it asks for are steps of their own.
    void press(Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y);

    // A drag: the press, the pointer's moves with the button down, and the release, which
    // makes the drag one step (none when nothing moved).
    void dragStart(Qt::KeyboardModifiers keys, int x, int y);
    void dragMove(int x, int y);
    void dragEnd(int x, int y);
    bool dragging() const { return hold_.has_value(); }

    // The pointer over the view, with the keys held then, and leaving it. Maj pressed or let
    // go without a move changes what a drag would do: the pointer's shape says so.
    void pointerAt(Qt::KeyboardModifiers keys, int x, int y);
    void pointerGone();
    void keysChanged(Qt::KeyboardModifiers keys);

    // Escape: the callout being entered is abandoned, or a drag puts its callout back as it
    // was. Backspace: the entry takes back its last press.
    void abandon();
    void stepBack();

    // What the view shows beyond the work: the callout the next press would make, and the
    // callout that "Supprimer ces cercles ?" is about while the question is up.
    std::optional<document::Callout> preview() const;
    std::optional<std::size_t> offeredForDeletion() const;

    // The selection, while "Déplacer ou agrandir les cercles" is chosen and its callout exists.
    // A press there selects the callout it takes, a press beside every callout none.
    std::optional<Selection> selection() const;
    void select(std::optional<Selection> selection);
    // Tab and Maj+Tab: the next or the previous callout in the list, whole, round the end.
    // False when there is no callout to select.
    bool selectNext(bool backwards);
    // An arrow key: the selected part moved by (dx, dy) picture pixels. The moves of one part
    // in a row make one step.
    void moveSelection(int dx, int dy);
    // Suppr: the selected callout offered for deletion, as a press in "Supprimer des cercles"
    // offers it.
    void offerSelectedDeletion();
    // Told when the selection changes.
    std::function<void()> onSelectionChanged;
    // "Garder le grossissement": a drag that resizes one outline resizes the other too.
    bool keepMagnification = false;
    // Gives a callout just made by presses its look (the chosen preset's), in the same step.
    std::function<void(document::Callout&)> styleNewCallout;

  private:
    document::Point pictureAt(int x, int y) const;
    void updatePointerShape(int x, int y, Qt::KeyboardModifiers keys);
    double gripTolerance() const;
    void showMagnification(int x, int y);
    void offerDeletion(std::size_t callout);
    void setSelection(std::optional<Selection> selection);

    document::Document& doc_;
    WindowDialogs& dialogs_;
    MainWindowControls& ui_;
    History& history_;
    const ViewZoom& zoom_;
    QWidget* window_;
    std::optional<editing::Hold> hold_;
    std::optional<document::Work> beforeDrag_;
    // The picture pixel and the view's device pixel under the pointer, while it is over the
    // view.
    std::optional<document::Point> pointer_;
    std::optional<QPoint> pointerInView_;
    std::optional<std::size_t> offeredForDeletion_;
    std::optional<Selection> selection_;
};

}  // namespace lupora::app
