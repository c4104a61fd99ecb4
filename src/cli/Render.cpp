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

archive::OutlineSettings load(const RenderRequest& request, document::Document& doc,
                              const Scratch& scratch, const Warn& warn) {
    if (request.archive.isEmpty()) {
        pictures::openPicture(doc, request.photo);
        return {};
    }
    archive::ImportResult imported = archive::importEditable(request.archive, scratch.place());
    for (const QString& text : messages::pairLineMessages(imported.faults)) {
        warn(text);
    }
    if (imported.failure) {
        throw platform::Failure(messages::importFailed(messages::errorText(imported.failure)));
    }
    const archive::OutlineSettings settings = imported.state.settings;
    archive::adoptImport(doc, std::move(imported.state));
    return settings;
}

void checkPairIndices(const RenderRequest& request, const document::Document& doc) {
    const auto count = static_cast<std::int64_t>(doc.cercles.size());
    for (const PairPicture& picture : request.pairPictures) {
        if (picture.index >= count) {
            throw CommandLineError(
                QString::fromUtf8("--pair-image %1 : il n'y a pas de paire %1 (%2 paire(s), "
                                  "numérotées à partir de 0).")
                    .arg(picture.index)
                    .arg(count));
        }
    }
}

// The picture dialog's cut: the largest centred square of the upright picture, its pixels the
// pair's own.
void givePictures(const RenderRequest& request, document::Document& doc) {
    for (const PairPicture& picture : request.pairPictures) {
        document::Bitmap upright;
        pictures::exifJPEGRotate(picture.file, upright);
        *doc.cercles[static_cast<std::size_t>(picture.index)].image =
            pictures::centredSquare(upright);
    }
}

// The staged file's name says nothing of the format: the request's options always name it.
void savePicture(const RenderRequest& request, const document::Document& doc,
                 const render::OutlineStyle& style, const QString& path) {
    if (!pictures::hasPicture(doc)) {
        throw platform::Failure(messages::nothingToSave());
    }
    pictures::writeFinalPicture(doc, style, path, request.saveOptions);
}

// The window's export, with the name given: the failure is told as the window tells it.
void exportArchive(const document::Document& doc, const archive::OutlineSettings& settings,
                   const QString& path, const Scratch& scratch) {
    const platform::ScratchPlace place = scratch.place();
    const auto failure = messages::failureOf([&] {
        archive::exportEditable(doc, settings, place);
        platform::copyFileAtomically(place.firstCopy, path);
    });
    if (failure) {
        throw platform::Failure(messages::exportFailed(*failure));
    }
}

}  // namespace

void render(const RenderRequest& request, const Warn& warn) {
    const Scratch scratch;
    document::Document doc;
    archive::OutlineSettings settings = load(request, doc, scratch, warn);

    for (const document::lupora& pair : request.pairs) {
        // Every pair gets a picture object of its own, as a pair made by presses does.
        doc.cercles.push_back(
            {pair.petitcercle, pair.grandcercle, std::make_shared<document::Bitmap>()});
    }
    checkPairIndices(request, doc);
    givePictures(request, doc);
    settings.penWidth = request.penWidth.value_or(settings.penWidth);
    settings.colour = request.colour.value_or(settings.colour);

    std::unique_ptr<StagedOutput> picture, editable;
    if (!request.save.isEmpty()) {
        picture = std::make_unique<StagedOutput>(request.save);
        const render::FixedOutline style(settings.colour, settings.penWidth);
        savePicture(request, doc, style, picture->path());
    }
    if (!request.exportTo.isEmpty()) {
        editable = std::make_unique<StagedOutput>(request.exportTo);
        exportArchive(doc, settings, editable->path(), scratch);
    }
    for (StagedOutput* output : {picture.get(), editable.get()}) {
        if (output != nullptr) {
            output->commit();
        }
    }
}

}  // namespace lupora::cli
