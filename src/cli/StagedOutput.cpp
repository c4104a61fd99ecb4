/*
 * Reserves an empty, randomly named file in the target's folder, lets a writer fill it through
 * path(), and renames it over the target on commit(). The destructor removes whatever was not
 * committed.
 */
#include "cli/StagedOutput.h"

#include "platform/ErrorTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace lupora::cli {
namespace {

[[noreturn]] void failFor(const QString& target, int error) {
    throw platform::Failure(platform::texts::cannotCreateFile(QDir::toNativeSeparators(target),
                                                              platform::texts::systemError(error)));
}

}  // namespace

StagedOutput::StagedOutput(const QString& target) : target_(target) {
    const QFileInfo info(target);
    if (info.isDir()) {
        failFor(target, EISDIR);
    }
    // O_EXCL with a random name: an existing file, or a link planted under the name, is never
    // taken over. The mode is the one any new file of the user gets.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Staying in the target's folder keeps the later rename within one directory; the leading
        // dot hides the file from plain listings.
        staged_ = QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() +
                                    QLatin1String(".lupora-render-") +
                                    QString::number(QRandomGenerator::global()->generate(), 36));
        const int fd =
            ::open(staged_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        // Only a name collision is worth another random name; other errors end the loop at once.
        if (errno != EEXIST) {
            break;
        }
    }
    // Saved first, because later calls may change errno. After 100 collisions it holds EEXIST.
    const int error = errno;
    staged_.clear();
    failFor(target, error);
}

StagedOutput::~StagedOutput() {
    if (!committed_ && !staged_.isEmpty()) {
        ::unlink(staged_.constData());
    }
}

QString StagedOutput::path() const {
    return QFile::decodeName(staged_);
}

void StagedOutput::commit() {
    // rename() replaces an existing target in one step. If it fails, committed_ stays false and
    // the destructor deletes the staged file.
    if (std::rename(staged_.constData(), QFile::encodeName(target_).constData()) != 0) {
        failFor(target_, errno);
    }
    committed_ = true;
}

}  // namespace lupora::cli
