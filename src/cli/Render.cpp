#include "cli/Render.h"

#include "archive/EditableArchive.h"
#include "cli/StagedOutput.h"
#include "messages/Messages.h"
#include "pictures/CentredSquare.h"
#include "pictures/ExifJpegRotate.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "platform/Files.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

namespace lupora::cli {
namespace {

// The scratch folder of this run's imports and exports, in a temporary folder of its own made
// on first use: the window program's scratch folder and its last exported archive are never
// touched, and a run that neither imports nor exports needs no temporary folder at all.
class Scratch {
  public:
    platform::ScratchPlace place() const {
        if (!root_) {
            root_ = std::make_unique<QTemporaryDir>();
            if (!root_->isValid()) {
                const int error = errno;
                throw platform::Failure(
                    platform::texts::cannotCreateFile(QDir::toNativeSeparators(QDir::tempPath()),
                                                      platform::texts::systemError(error)));
            }
        }
        return {root_->filePath(QStringLiteral("export")),
                root_->filePath(QStringLiteral("export.lup"))};
    }

  private:
    mutable std::unique_ptr<QTemporaryDir> root_;
};

document::Work load(const RenderRequest& request, const Scratch& scratch, const Warn& warn) {
    if (request.archive.isEmpty()) {
        document::Document opened;
        if (const QString damage = pictures::openPicture(opened, request.photo);
            !damage.isEmpty()) {
            if (request.strict) {
                throw platform::Failure(
                    QString::fromUtf8("Photo refusée (--strict) : %1").arg(damage));
            }
            warn(damage);
        }
        return std::move(opened.work);
    }
    archive::ImportResult imported = archive::importEditable(request.archive, scratch.place());
    for (const QString& text : messages::pairLineMessages(imported.faults)) {
        warn(text);
    }
    if (imported.failure) {
        throw platform::Failure(messages::importFailed(messages::errorText(imported.failure)));
    }
    return std::move(imported.work);
}

void checkPairIndices(const RenderRequest& request, const document::Work& work) {
    const auto count = static_cast<std::int64_t>(work.callouts.size());
    const auto check = [count](const char* option, std::int32_t index) {
        if (index >= count) {
            throw CommandLineError(
                QString::fromUtf8("%1 %2 : il n'y a pas de paire %2 (%3 paire(s), "
                                  "numérotées à partir de 0).")
                    .arg(QLatin1String(option))
                    .arg(index)
                    .arg(count));
        }
    };
    for (const PairPicture& picture : request.pairPictures) {
        check("--pair-image", picture.index);
    }
    for (const PairShape& shape : request.pairShapes) {
        check("--shape", shape.index);
    }
    for (const PairSampling& sampling : request.pairSamplings) {
        check("--sampling", sampling.index);
    }
}

// On top of what the archive gave the pairs.
void giveStyles(const RenderRequest& request, document::Work& work) {
    for (const PairShape& shape : request.pairShapes) {
        document::Callout& callout = work.callouts[static_cast<std::size_t>(shape.index)];
        callout.shape = shape.shape;
        callout.aspect = shape.aspect;
    }
    for (const PairSampling& sampling : request.pairSamplings) {
        work.callouts[static_cast<std::size_t>(sampling.index)].sampling = sampling.sampling;
    }
}

// The picture dialog's cut: the largest centred square of the upright picture, its pixels the
// callout's own.
void givePictures(const RenderRequest& request, document::Work& work) {
    for (const PairPicture& picture : request.pairPictures) {
        QImage upright;
        pictures::readUpright(picture.file, upright);
        work.callouts[static_cast<std::size_t>(picture.index)].picture =
            pictures::centredSquare(upright);
    }
}

// The staged file's name says nothing of the format: the request's options always name it.
void savePicture(const RenderRequest& request, const document::Work& work, const QString& path) {
    if (!work.hasPicture()) {
        throw platform::Failure(messages::nothingToSave());
    }
    pictures::writeFinalPicture(work, path, request.saveOptions);
}

// The window's export, with the name given: the failure is told as the window tells it.
void exportArchive(const document::Work& work, const QString& path, const Scratch& scratch) {
    const platform::ScratchPlace place = scratch.place();
    const auto failure = messages::failureOf([&] {
        archive::exportEditable(work, place);
        platform::copyFileAtomically(place.firstCopy, path);
    });
    if (failure) {
        throw platform::Failure(messages::exportFailed(*failure));
    }
}

}  // namespace

void render(const RenderRequest& request, const Warn& warn) {
    const Scratch scratch;
    document::Work work = load(request, scratch, warn);
    for (const document::Callout& callout : request.pairs) {
        work.callouts.push_back({callout.detail, callout.lens, {}});
    }
    checkPairIndices(request, work);
    givePictures(request, work);
    giveStyles(request, work);
    work.outline.penWidth = request.penWidth.value_or(work.outline.penWidth);
    work.outline.colour = request.colour.value_or(work.outline.colour);

    std::unique_ptr<StagedOutput> picture, editable;
    if (!request.save.isEmpty()) {
        picture = std::make_unique<StagedOutput>(request.save);
        savePicture(request, work, picture->path());
    }
    if (!request.exportTo.isEmpty()) {
        editable = std::make_unique<StagedOutput>(request.exportTo);
        exportArchive(work, editable->path(), scratch);
    }
    for (StagedOutput* output : {picture.get(), editable.get()}) {
        if (output != nullptr) {
            output->commit();
        }
    }
}

}  // namespace lupora::cli
