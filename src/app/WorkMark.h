#pragma once

#include "document/Document.h"
#include "platform/Colour.h"

#include <QImage>

#include <vector>

namespace lupora::app {

// What the work was when it was last exported or imported (or at the start), to tell whether
// quitting would lose anything. Pictures are told apart by their cache keys, which Qt never gives
// twice in a run and changes whenever pixels change, so the mark holds no pixels. The pair being
// entered is not work: no archive holds it.
class WorkMark {
  public:
    void set(const document::Document& doc, int penWidth, platform::TColor colour);

    // Whether quitting now would lose something: the work differs from the mark, and either of
    // them has a pair (a photo opened and left without callouts is on disk already).
    bool unsaved(const document::Document& doc, int penWidth, platform::TColor colour) const;

  private:
    struct Pair {
        document::cercle small, big;
        qint64 picture = 0;
        bool operator==(const Pair&) const = default;
    };
    static std::vector<Pair> pairsOf(const document::Document& doc);

    qint64 background_ = 0;
    std::vector<Pair> pairs_;
    int penWidth_ = document::kMinPenWidth;
    platform::TColor colour_ = platform::clRed;
};

}  // namespace lupora::app
