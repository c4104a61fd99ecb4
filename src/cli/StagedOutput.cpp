#include "cli/StagedOutput.h"

#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    // taken over. The mode is the one any new file of the user gets. Noted as a temporary file,
    // so that the next start removes it when this run is killed before the commit.
    const int fd = platform::createTemporaryBeside(target, staged_);
    if (fd < 0) {
        const int error = errno;
        staged_.clear();
        failFor(target, error);
    }
    ::close(fd);
}

StagedOutput::~StagedOutput() {
    if (!committed_ && !staged_.isEmpty()) {
        ::unlink(staged_.constData());
        platform::forgetTemporary(staged_);
    }
}

QString StagedOutput::path() const {
    return QFile::decodeName(staged_);
}

// The writer put the staged file on the disk (it was renamed there whole); it is again before
// the rename, at no cost then, so that every rename of ours follows its file's sync. The
// folder's sync after it keeps the new name through a power cut.
void StagedOutput::commit() {
    const platform::UniqueFd fd(::open(staged_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || !platform::syncDescriptor(fd.get()) ||
        !platform::renameEntry(QFile::decodeName(staged_), target_)) {
        failFor(target_, errno);
    }
    committed_ = true;
    platform::forgetTemporary(staged_);
    if (!platform::syncFolder(QFileInfo(target_).absolutePath())) {
        failFor(target_, errno);
    }
}

}  // namespace lupora::cli
