#include "app/History.h"

#include <QUndoCommand>

#include <map>
#include <utility>

namespace lupora::app {

using document::Work;

namespace {

void addPictures(const Work& work, std::map<qint64, qint64>& pictures) {
    work.forEachPicture([&pictures](const document::Picture& picture) {
        if (!picture.isNull()) {
            pictures.emplace(picture.cacheKey(), picture.sizeInBytes());
        }
    });
}

// The bytes of the pictures the works hold, each counted once, that `now` does not hold.
qint64 heldApart(const std::vector<const Work*>& works, const Work& now) {
    std::map<qint64, qint64> held;
    for (const Work* work : works) {
        addPictures(*work, held);
    }
    std::map<qint64, qint64> current;
    addPictures(now, current);
    qint64 total = 0;
    for (const auto& [key, bytes] : held) {
        // If the works hold A (10 MB) in several steps and B (4 MB) once, and the current work
        // still shows A, the total is 4 MB: dropping steps would not free A.
        total += current.contains(key) ? 0 : bytes;
    }
    return total;
}

}  // namespace

// One step: the work before and after it. The step has been done when it is pushed, so its first
// redo does nothing.
class WorkStep final : public QUndoCommand {
  public:
    WorkStep(History& history, const QString& what, Work before, Work after, int kind,
             QString nameBefore, QString nameAfter)
        : QUndoCommand(what),
          history_(history),
          before_(std::move(before)),
          after_(std::move(after)),
          nameBefore_(std::move(nameBefore)),
          nameAfter_(std::move(nameAfter)),
          kind_(kind) {}

    void undo() override { history_.restore(before_, nameBefore_); }
    void redo() override {
        if (pushed_) {
            history_.restore(after_, nameAfter_);
        }
        pushed_ = true;
    }
    int id() const override { return kind_; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const WorkStep*>(other);
        after_ = next->after_;
        nameAfter_ = next->nameAfter_;
        setObsolete(after_ == before_ && nameAfter_ == nameBefore_);
        return true;
    }

    const Work& before() const { return before_; }
    const Work& after() const { return after_; }
    const QString& nameBefore() const { return nameBefore_; }
    const QString& nameAfter() const { return nameAfter_; }
    int kind() const { return kind_; }

  private:
    History& history_;
    Work before_;
    Work after_;
    QString nameBefore_;
    QString nameAfter_;
    int kind_;
    bool pushed_ = false;
};

History::History(document::Document& doc, std::function<void()> restored)
    : doc_(doc), restored_(std::move(restored)), saved_(doc.work.withoutPixels()) {}

void History::restore(const Work& work, const QString& name) {
    name_ = name;
    doc_.restore(work);
    if (restored_) {
        restored_();
    }
}

void History::markSaved() {
    saved_ = doc_.work.withoutPixels();
}

bool History::unsaved() const {
    if (doc_.work.callouts.empty() && saved_.callouts.empty()) {
        return false;
    }
    return !(doc_.work.withoutPixels() == saved_);
}

void History::done(const QString& what, Work before, Work after, int kind,
                   std::optional<QString> nameBefore) {
    if (before == after) {
        // Nothing to take back: the name stays as the change left it.
        return;
    }
    Work now = after;
    stack_.push(new WorkStep(*this, what, std::move(before), std::move(after), kind,
                             nameBefore.value_or(name_), name_));
    forgetOldest(now);
}

qint64 History::heldBytes(const Work& now) const {
    std::vector<const Work*> works;
    for (int i = 0; i < stack_.count(); ++i) {
        const auto* step = static_cast<const WorkStep*>(stack_.command(i));
        works.push_back(&step->before());
        works.push_back(&step->after());
    }
    return heldApart(works, now);
}

// Qt's stack forgets only its newest steps, so the steps kept are pushed again, oldest first,
// without being done again.
void History::forgetOldest(const Work& now) {
    if (heldBytes(now) <= limit_) {
        return;
    }
    struct Kept {
        QString what;
        Work before, after;
        QString nameBefore, nameAfter;
        int kind;
    };
    std::vector<Kept> kept;
    for (int i = 0; i < stack_.count(); ++i) {
        const auto* step = static_cast<const WorkStep*>(stack_.command(i));
        kept.push_back({step->text(), step->before(), step->after(), step->nameBefore(),
                        step->nameAfter(), step->kind()});
    }
    // Steps are pushed only at the top, so every step is in the undo part here.
    std::size_t first = 0;
    const auto heldFrom = [&](std::size_t from) {
        std::vector<const Work*> works;
        for (std::size_t i = from; i < kept.size(); ++i) {
            works.push_back(&kept[i].before);
            works.push_back(&kept[i].after);
        }
        return heldApart(works, now);
    };
    while (first < kept.size() && heldFrom(first) > limit_) {
        ++first;
    }
    stack_.clear();
    for (std::size_t i = first; i < kept.size(); ++i) {
        // A kind of -1 never merges, and runs of one kind were merged already: a fresh kind
        // for each keeps them apart.
        stack_.push(new WorkStep(*this, kept[i].what, std::move(kept[i].before),
                                 std::move(kept[i].after), -1, std::move(kept[i].nameBefore),
                                 std::move(kept[i].nameAfter)));
    }
}

}  // namespace lupora::app
