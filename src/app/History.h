#pragma once

#include "document/Document.h"

#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace lupora::app {

// The history of a window's work on Qt's undo stack, and where the work was last saved. Each
// step holds the work before and after it; undo puts the first back in the document, redo the
// second, then `restored` is called. Pictures that only the history holds are bounded: past the
// limit, the oldest steps are forgotten.
class History {
  public:
    // About 1 GiB of pictures held by the history alone.
    static constexpr qint64 kDefaultLimit = qint64{1} << 30;

    History(document::Document& doc, std::function<void()> restored);

    QUndoStack& stack() { return stack_; }
    const QUndoStack& stack() const { return stack_; }

    // Runs a change of the document's work and records it as one step named `what` ("ajout de
    // cercles") when it changed anything. A change may also name the work (nameWork): the name
    // goes back with undo and comes again with redo.
    template <typename Change>
    void change(const QString& what, Change&& change, int kind = -1) {
        document::Work before = doc_.work;
        QString nameBefore = name_;
        std::forward<Change>(change)();
        done(what, std::move(before), doc_.work, kind, std::move(nameBefore));
    }

    // A step just done. Nothing is recorded when it changed nothing. Steps of the same `kind`
    // (>= 0) in a row make one step, as the pen width typed digit by digit; one that comes back
    // to where its run began goes away. `nameBefore` is the work's name before the step (none:
    // the same as now).
    void done(const QString& what, document::Work before, document::Work after, int kind = -1,
              std::optional<QString> nameBefore = std::nullopt);

    // The name of the file the work came from or was last exported to ("IMG_0042.jpg",
    // "travail.lup"), for the window's title; empty while it has none.
    const QString& workName() const { return name_; }
    void nameWork(const QString& name) { name_ = name; }

    void setLimit(qint64 bytes) { limit_ = bytes; }
    // The bytes of the pictures the history holds that the work `now` does not.
    qint64 heldBytes(const document::Work& now) const;

    // The work as it is now is where the user keeps it: it was just exported or imported.
    void markSaved();
    // Whether quitting now would lose something: the work differs from the one last marked,
    // and either of them has a callout (a photo opened and left without callouts is on disk
    // already). The callout being entered is no work: no archive holds it.
    bool unsaved() const;

  private:
    friend class WorkStep;
    void restore(const document::Work& work, const QString& name);
    void forgetOldest(const document::Work& now);

    document::Document& doc_;
    std::function<void()> restored_;
    QUndoStack stack_;
    qint64 limit_ = kDefaultLimit;
    // Without its pixels: the mark keeps no picture alive.
    document::Work saved_;
    QString name_;
};

}  // namespace lupora::app
