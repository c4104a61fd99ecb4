#include "cli/Render.h"

#include "archive/EditableArchive.h"
#include "archive/PngWork.h"
#include "cli/StagedOutput.h"
#include "cli/StandardStreams.h"
#include "cli/WorkJson.h"
#include "messages/Messages.h"
#include "pictures/CentredSquare.h"
#include "pictures/ExifJpegRotate.h"
#include "pictures/FileChecks.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/PictureFormat.h"
#include "pictures/SaveOptions.h"
#include "pictures/Snippet.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lupora::cli {
namespace {

// The scratch folder of this run's imports and exports, in a temporary folder of its own made
// on first use: the window program's scratch folder and its last exported archive are never
// touched, and a run that neither imports nor exports needs no temporary folder at all. Noted
// in the journal of temporaries, so that the next start removes it when this run is killed.
class Scratch {
  public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        if (!root_.isEmpty()) {
            platform::removeTree(root_);
            platform::forgetTemporary(QFile::encodeName(root_));
        }
    }

    platform::ScratchPlace place() const {
        return {file(QStringLiteral("export")), file(QStringLiteral("export.lup"))};
    }

    // A file of the run's own in the temporary folder.
    QString file(const QString& name) const {
        if (root_.isEmpty()) {
            root_ = platform::createTemporaryFolder(QDir::tempPath(), QStringLiteral("render"));
            if (root_.isEmpty()) {
                const int error = errno;
                throw platform::Failure(
                    platform::texts::cannotCreateFile(QDir::toNativeSeparators(QDir::tempPath()),
                                                      platform::texts::systemError(error)));
            }
        }
        return QDir(root_).filePath(name);
    }

  private:
    mutable QString root_;
};

void tell(const Report& report, const QString& text) {
    if (report.tell) {
        report.tell(text);
    }
}

void warn(const Report& report, const QString& text) {
    if (report.warn) {
        report.warn(text);
    }
}

// The inputs named "-" read from standard input, which is first saved in the run's temporary
// folder: the readers take files, and a picture or an archive is read more than once.
class Inputs {
  public:
    Inputs(const RenderRequest& request, const Scratch& scratch, const Report& report)
        : scratch_(scratch), report_(report) {
        const bool reads =
            isStandardStream(request.archive) || isStandardStream(request.photo) ||
            isStandardStream(request.pairsJson) ||
            std::any_of(request.pairPictures.begin(), request.pairPictures.end(),
                        [](const PairPicture& p) { return isStandardStream(p.file); });
        if (reads && standardInputIsTerminal()) {
            throw CommandLineError(QString::fromUtf8(
                "L'entrée standard est un terminal : « - » lit un fichier ou un tube donné avec "
                "« < » ou « | »."));
        }
    }

    // The file to read for `name`, and the text that tells where a failure to read it comes
    // from when the message names no file.
    QString path(const QString& name) const {
        if (!isStandardStream(name)) {
            return name;
        }
        if (saved_.isEmpty()) {
            saved_ = scratch_.file(QStringLiteral("entree-standard"));
            saveStandardInput(saved_);
            if (QFileInfo(saved_).size() == 0) {
                throw platform::Failure(QString::fromUtf8("aucun octet à lire."));
            }
        }
        return saved_;
    }

    // Runs `read`; a failure of standard input says so first.
    template <typename Read>
    auto reading(const QString& name, const char* option, Read&& read) const {
        try {
            const HeldStandardError held(report_.tell);
            return read(path(name));
        } catch (const CommandLineError&) {
            throw;
        } catch (...) {
            if (!isStandardStream(name)) {
                throw;
            }
            throw platform::Failure(
                QString::fromUtf8("%1 - (entrée standard) : %2")
                    .arg(QLatin1String(option), messages::errorText(std::current_exception())));
        }
    }

  private:
    const Scratch& scratch_;
    const Report& report_;
    mutable QString saved_;
};

QString shown(const QString& name) {
    return isStandardStream(name) ? QString::fromUtf8("l'entrée standard")
                                  : QString::fromUtf8("« %1 »").arg(pictures::displayPath(name));
}

// What is told of the photo once it is read: its damage (which --strict refuses), its size.
void tellOpened(const RenderRequest& request, const QString& damage, QSize size,
                const Report& report) {
    if (!damage.isEmpty()) {
        if (request.strict) {
            throw platform::Failure(QString::fromUtf8("Photo refusée (--strict) : %1").arg(damage));
        }
        warn(report, damage);
    }
    tell(report, QString::fromUtf8("photo ouverte : %1, %2 × %3 pixels")
                     .arg(shown(request.photo))
                     .arg(size.width())
                     .arg(size.height()));
}

document::Work load(const RenderRequest& request, const Inputs& inputs, const Scratch& scratch,
                    const Report& report) {
    if (request.archive.isEmpty()) {
        QString damage;
        document::Work work =
            inputs.reading(request.photo, "--photo", [&damage](const QString& path) {
                document::Document opened;
                damage = pictures::openPicture(opened, path);
                return std::move(opened.work);
            });
        tellOpened(request, damage, work.background.size(), report);
        return work;
    }
    archive::ImportResult imported = inputs.reading(
        request.archive, "--archive",
        [&](const QString& path) { return archive::importWorkFile(path, scratch.place()); });
    for (const QString& text : messages::pairLineMessages(imported.faults)) {
        warn(report, text);
    }
    if (imported.failure) {
        const QString text = messages::importFailed(messages::errorText(imported.failure));
        throw platform::Failure(isStandardStream(request.archive)
                                    ? QString::fromUtf8("--archive - (entrée standard) : ") + text
                                    : text);
    }
    tell(report, QString::fromUtf8("archive importée : %1, %2 paire(s)")
                     .arg(shown(request.archive))
                     .arg(imported.work.callouts.size()));
    return std::move(imported.work);
}

// The callouts of --pairs-json after those of the work, its outline over the work's. Returns
// what the document said of the pictures of its callouts.
std::vector<std::optional<QSize>> addJsonPairs(const RenderRequest& request, const Inputs& inputs,
                                               document::Work& work, const Report& report) {
    if (request.pairsJson.isEmpty()) {
        return {};
    }
    WorkJson json = inputs.reading(request.pairsJson, "--pairs-json", [&](const QString& path) {
        if (!isStandardStream(request.pairsJson)) {
            pictures::requireRegularFile(path);
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw platform::Failure(platform::texts::cannotOpenFile(
                pictures::displayPath(request.pairsJson), file.errorString()));
        }
        if (file.size() > kMaxWorkJsonBytes) {
            throw platform::Failure(platform::texts::fileTooLarge(
                pictures::displayPath(request.pairsJson), kMaxWorkJsonBytes));
        }
        try {
            return readWorkJson(file.readAll());
        } catch (const JsonError& error) {
            // Standard input is named by reading() itself.
            if (isStandardStream(request.pairsJson)) {
                throw;
            }
            throw platform::Failure(QString::fromUtf8("--pairs-json %1 : %2")
                                        .arg(shown(request.pairsJson), error.text()));
        }
    });
    if (json.photo && work.hasPicture() && *json.photo != work.background.size()) {
        warn(report, QString::fromUtf8("--pairs-json : le JSON décrit une photo de %1 × %2 pixels, "
                                       "celle-ci en fait %3 × %4.")
                         .arg(json.photo->width())
                         .arg(json.photo->height())
                         .arg(work.background.width())
                         .arg(work.background.height()));
    }
    std::vector<std::optional<QSize>> pictures(work.callouts.size());
    for (std::size_t i = 0; i < json.callouts.size(); ++i) {
        work.callouts.push_back(std::move(json.callouts[i]));
        pictures.push_back(json.pictureSizes[i]);
    }
    work.outline.penWidth = json.penWidth.value_or(work.outline.penWidth);
    work.outline.colour = json.colour.value_or(work.outline.colour);
    work.spotlight = json.spotlight.value_or(work.spotlight);
    tell(report, QString::fromUtf8("JSON lu : %1, %2 paire(s)")
                     .arg(shown(request.pairsJson))
                     .arg(json.callouts.size()));
    return pictures;
}

// A callout of the JSON that had a picture of its own gets it from --pair-image: the text
// carries its size only, and showing the detail instead would not be the work described.
void checkJsonPictures(const RenderRequest& request,
                       const std::vector<std::optional<QSize>>& pictures) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (pictures[i] && std::none_of(request.pairPictures.begin(), request.pairPictures.end(),
                                        [&](const PairPicture& p) { return p.index == index; })) {
            throw CommandLineError(
                QString::fromUtf8("--pairs-json : la paire %1 a une image à elle (%2 × %3 "
                                  "pixels), que le JSON ne porte pas : donnez-la avec "
                                  "--pair-image %1=FICHIER, ou mettez \"picture\": null pour "
                                  "montrer le détail agrandi.")
                    .arg(index)
                    .arg(pictures[i]->width())
                    .arg(pictures[i]->height()));
        }
    }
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
    for (const auto& [option, index] : styleIndices(request.style)) {
        check(option, index);
    }
    for (const PairLabel& label : request.pairLabels) {
        check("--label", label.index);
    }
    for (const PairLabelPlace& place : request.pairLabelPlaces) {
        check("--label-place", place.index);
    }
}

// On top of what the archive gave the pairs: the preset first, then each pair's choices.
void giveStyles(const RenderRequest& request, document::Work& work) {
    applyStyleRequest(request.style, work);
    for (const PairShape& shape : request.pairShapes) {
        document::Callout& callout = work.callouts[static_cast<std::size_t>(shape.index)];
        callout.shape = shape.shape;
        callout.aspect = shape.aspect;
    }
    for (const PairSampling& sampling : request.pairSamplings) {
        work.callouts[static_cast<std::size_t>(sampling.index)].sampling = sampling.sampling;
    }
    if (request.labelKind) {
        for (document::Callout& callout : work.callouts) {
            callout.label =
                *request.labelKind == document::LabelKind::None
                    ? document::Label{}
                    : document::Label{
                          *request.labelKind, {}, callout.label.place, callout.label.atDetail};
        }
    }
    for (const PairLabel& label : request.pairLabels) {
        document::Label& own = work.callouts[static_cast<std::size_t>(label.index)].label;
        own.kind = document::LabelKind::Text;
        own.text = label.text;
    }
    for (const PairLabelPlace& place : request.pairLabelPlaces) {
        work.callouts[static_cast<std::size_t>(place.index)].label.place = place.place;
    }
    if (request.labelsAtDetail) {
        for (document::Callout& callout : work.callouts) {
            callout.label.atDetail = callout.label.kind != document::LabelKind::None;
        }
    }
}

// The picture dialog's cut: the largest centred square of the upright picture, its pixels the
// callout's own.
void givePictures(const RenderRequest& request, const Inputs& inputs, document::Work& work) {
    for (const PairPicture& picture : request.pairPictures) {
        const QImage upright =
            inputs.reading(picture.file, "--pair-image", [](const QString& path) {
                QImage read;
                pictures::readUpright(path, read);
                return read;
            });
        work.callouts[static_cast<std::size_t>(picture.index)].picture =
            pictures::centredSquare(upright);
    }
}

// The staged file's name says nothing of the format: the request's options always name it.
// With --embed-work, the work's archive is made first and carried by the PNG's own chunks.
void savePicture(const RenderRequest& request, const document::Work& work, const QString& path,
                 const Scratch& scratch) {
    if (!work.hasPicture()) {
        throw platform::Failure(messages::nothingToSave());
    }
    if (!request.embedWork) {
        pictures::writeFinalPicture(work, path, request.saveOptions);
        return;
    }
    const platform::ScratchPlace place = scratch.place();
    const QString carried = archive::embeddedArchivePath(place);
    const auto removeCarried = qScopeGuard([&] { QFile::remove(carried); });
    pictures::SaveOptions options = request.saveOptions;
    options.pngChunks = [&](QIODevice& out) { archive::writeWorkChunks(carried, out); };
    if (const auto failure = messages::failureOf([&] { archive::exportForPng(work, place); })) {
        throw platform::Failure(messages::exportFailed(*failure));
    }
    pictures::writeFinalPicture(work, path, options);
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

// An output: a file staged beside its target, or standard output's file in the temporary
// folder, written out once every output is whole.
class Output {
  public:
    Output(const QString& target, const Scratch& scratch, const QString& standardName)
        : target_(target) {
        if (isStandardStream(target)) {
            if (standardOutputIsTerminal()) {
                throw CommandLineError(QString::fromUtf8(
                    "La sortie standard est un terminal : « - » écrit dans un fichier ou un tube "
                    "donné avec « > » ou « | »."));
            }
            path_ = scratch.file(standardName);
        } else {
            staged_ = std::make_unique<StagedOutput>(target);
            path_ = staged_->path();
        }
    }

    QString path() const { return path_; }

    void toStandardOutput() const {
        if (!staged_) {
            writeFileToStandardOutput(path_);
        }
    }

    void commit() const {
        if (staged_) {
            staged_->commit();
        }
    }

    QString shown() const {
        return staged_ ? QString::fromUtf8("« %1 »").arg(pictures::displayPath(target_))
                       : QString::fromUtf8("la sortie standard");
    }

  private:
    QString target_;
    QString path_;
    std::unique_ptr<StagedOutput> staged_;
};

// Whether the run is a photo of a file put under callouts given on the line and saved as a
// JPEG, and nothing else: the photo's rows can then go to the composition and the encoder as
// they are decoded, on other cores.
bool streamsPhoto(const RenderRequest& request) {
    return request.archive.isEmpty() && !request.photo.isEmpty() &&
           !isStandardStream(request.photo) && request.pairsJson.isEmpty() &&
           request.pairPictures.empty() && !request.save.isEmpty() && !request.embedWork &&
           request.exportTo.isEmpty() && request.snippet.isEmpty() && !request.describe &&
           pictures::saveFormatFor(request.saveOptions, request.save) ==
               pictures::SaveFormat::Jpeg &&
           pictures::pictureFormatOf(request.photo) == pictures::PictureFormat::Jpeg;
}

// The callouts of the line, their styles and the outline, over the work of the photo.
void applyRequest(const RenderRequest& request, document::Work& work) {
    for (const document::Callout& callout : request.pairs) {
        work.callouts.push_back({callout.detail, callout.lens, {}});
    }
    checkPairIndices(request, work);
    giveStyles(request, work);
    work.outline.penWidth = request.penWidth.value_or(work.outline.penWidth);
    work.outline.colour = request.colour.value_or(work.outline.colour);
}

// The run of streamsPhoto: the photo decoded on a thread of its own while the work is made and
// the picture composed and encoded band by band behind it. What is told, and what fails first,
// is what the other path tells: the photo's damage and size once it is whole, before anything
// that came after the opening (a fault of the line, a failure to write) is let through.
void renderStreamed(const RenderRequest& request, const Inputs& inputs, const Scratch& scratch,
                    const Report& report) {
    const pictures::PhotoFileState state = pictures::PhotoFileState::of(request.photo);
    std::optional<pictures::UprightJpegReading> reading;
    inputs.reading(request.photo, "--photo", [&](const QString& path) {
        reading.emplace(path);
        return 0;
    });
    bool settled = false;
    const auto settle = [&] {
        if (std::exchange(settled, true)) {
            return;
        }
        tellOpened(request, reading->finish(), reading->picture().size(), report);
    };
    std::unique_ptr<Output> picture;
    try {
        document::Work work;
        work.background = reading->picture();
        work.metadata = inputs.reading(request.photo, "--photo", [&](const QString& path) {
            return pictures::photoMetadata(path, state);
        });
        applyRequest(request, work);
        picture = std::make_unique<Output>(request.save, scratch, QStringLiteral("image"));
        pictures::writeFinalPicture(work, picture->path(), request.saveOptions, &*reading);
    } catch (...) {
        settle();
        throw;
    }
    settle();
    picture->toStandardOutput();
    picture->commit();
    tell(report, QString::fromUtf8("image enregistrée : %1").arg(picture->shown()));
}

// The work the request makes of its input, before any output: the archive or the photo (a
// series has neither, or an archive), then the pairs, their pictures and styles, the outline.
document::Work madeWork(const RenderRequest& request, const Inputs& inputs, const Scratch& scratch,
                        const Report& report) {
    document::Work work = request.archive.isEmpty() && request.photo.isEmpty()
                              ? document::Work{}
                              : load(request, inputs, scratch, report);
    const std::vector<std::optional<QSize>> jsonPictures =
        addJsonPairs(request, inputs, work, report);
    for (const document::Callout& callout : request.pairs) {
        work.callouts.push_back({callout.detail, callout.lens, {}});
    }
    checkPairIndices(request, work);
    checkJsonPictures(request, jsonPictures);
    givePictures(request, inputs, work);
    giveStyles(request, work);
    work.outline.penWidth = request.penWidth.value_or(work.outline.penWidth);
    work.outline.colour = request.colour.value_or(work.outline.colour);
    return work;
}

}  // namespace

document::Work requestedWork(const RenderRequest& request, const Report& report) {
    const Scratch scratch;
    const Inputs inputs(request, scratch, report);
    return madeWork(request, inputs, scratch, report);
}

void render(const RenderRequest& request, const Report& report) {
    if (streamsPhoto(request)) {
        const Scratch scratch;
        const Inputs inputs(request, scratch, report);
        renderStreamed(request, inputs, scratch, report);
        return;
    }
    const Scratch scratch;
    const Inputs inputs(request, scratch, report);
    const document::Work work = madeWork(request, inputs, scratch, report);

    std::unique_ptr<Output> picture, editable;
    std::unique_ptr<StagedOutput> snippet;
    if (!request.save.isEmpty()) {
        picture = std::make_unique<Output>(request.save, scratch, QStringLiteral("image"));
        savePicture(request, work, picture->path(), scratch);
    }
    if (!request.exportTo.isEmpty()) {
        editable = std::make_unique<Output>(request.exportTo, scratch, QStringLiteral("copie.lup"));
        exportArchive(work, editable->path(), scratch);
    }
    if (!request.snippet.isEmpty()) {
        snippet = std::make_unique<StagedOutput>(request.snippet);
        pictures::writeSnippet(work, *request.snippetKind, snippet->path(),
                               request.saveOptions.render.connector);
    }
    if (request.describe) {
        writeStandardOutput(describeWork(work));
    }
    for (const Output* output : {picture.get(), editable.get()}) {
        if (output != nullptr) {
            output->toStandardOutput();
        }
    }
    if (snippet) {
        snippet->commit();
    }
    for (const Output* output : {picture.get(), editable.get()}) {
        if (output != nullptr) {
            output->commit();
        }
    }
    if (picture) {
        tell(report, QString::fromUtf8("image enregistrée : %1").arg(picture->shown()));
    }
    if (editable) {
        tell(report, QString::fromUtf8("fichier modifiable exporté : %1").arg(editable->shown()));
    }
}

}  // namespace lupora::cli
