#pragma once

#include "document/Document.h"
#include "platform/Colour.h"

#include <QString>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace lupora::app {

// The work as a step leaves it: background, pairs with their pictures, pen width and outline
// colour. Pictures are held as values sharing their pixels with the document's, so a snapshot
// costs no pixels, and a picture changed in place later does not change the snapshot.
struct Work {
    struct Pair {
        document::cercle small;
        document::cercle big;
        document::Bitmap picture;
    };

    document::Bitmap background;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Pair> pairs;
    int penWidth = document::kMinPenWidth;
    platform::TColor colour = platform::clRed;

    static Work of(const document::Document& doc, int penWidth, platform::TColor colour);

    // Puts the background and the pairs back in the document. A background other than the
    // document's starts the entry again (or stops it, with no picture); otherwise a pair being
    // entered stays as it is.
    void restoreTo(document::Document& doc) const;

    // The same work: the same pixels by identity (the pictures' cache keys), pairs, settings.
    bool operator==(const Work& other) const;
};

// Undo and redo of the changes to the work, on Qt's undo stack. Each step holds the work before
// and after it; undo puts back the first, redo the second, through `restore`. Pictures that
// only the history holds are bounded: past the limit, the oldest steps are forgotten.
class History {
  public:
    // About 1 GiB of pictures held by the history alone.
    static constexpr qint64 kDefaultLimit = qint64{1} << 30;

    explicit History(std::function<void(const Work&)> restore);

    QUndoStack& stack() { return stack_; }

    // A step just done, named for the buttons ("ajout de cercles"). Nothing is recorded when it
    // changed nothing. Steps of the same `kind` (>= 0) in a row make one step, as the pen width
    // typed digit by digit; one that comes back to where its run began goes away.
    void done(const QString& what, Work before, Work after, int kind = -1);

    void setLimit(qint64 bytes) { limit_ = bytes; }
    // The bytes of the pictures the history holds that the work `now` does not.
    qint64 heldBytes(const Work& now) const;

  private:
    friend class WorkStep;
    void forgetOldest(const Work& now);

    std::function<void(const Work&)> restore_;
    QUndoStack stack_;
    qint64 limit_ = kDefaultLimit;
};

}  // namespace lupora::app
