#pragma once

#include <QByteArray>
#include <QString>

namespace lupora::cli {

// An output file made under another name in its target's folder, which takes the target's place
// only on commit(). Until then a file already at the target keeps its content, and a staged file
// that is never committed is removed. Staging every output first lets a run that writes two
// files fail on the second without having replaced the first.
class StagedOutput {
  public:
    // Creates the empty staged file. Fails with a Failure naming the target when its folder
    // cannot take a new file, or when the target is a folder.
    explicit StagedOutput(const QString& target);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // Where the writer puts the output; writers that replace files atomically may replace it.
    QString path() const;

    // Renames the staged file onto the target. Fails with a Failure; the staged file then goes.
    void commit();

  private:
    QString target_;
    QByteArray staged_;
    bool committed_ = false;
};

}  // namespace lupora::cli
